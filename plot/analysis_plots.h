#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QChart;
class QPushButton;

// The analyses' pictures: a scan's curve or heat map, an ensemble's mean
// with its percentile bands and a species' histogram, sensitivities over
// time. The window shows each in a window of its own; tolvane-cli writes
// the same pictures with --png.
namespace plot {

struct Curve
{
    QString name;
    std::vector<double> x, y; // NaN where there is no value: left out of the line
};

struct CurvePlot
{
    QString title, x_title, y_title;
    bool log_x = false;
    std::vector<Curve> curves;
};
QChart *curveChart(const CurvePlot &plot);

// Values over a grid: `values` has one row of xs.size() values per y, read
// as scan points with x the slower axis: values[ix * ys.size() + iy].
struct HeatMap
{
    QString title, x_title, y_title, value_title;
    std::vector<double> xs, ys;
    bool log_x = false, log_y = false;
    std::vector<double> values; // NaN: no value, drawn grey
};
// The heat map with its axes and its colour scale, of `size` pixels.
QImage heatMapImage(const HeatMap &map, QSize size);
// The colour of a share 0..1 of the scale, low dark blue to high yellow.
QColor scaleColor(double share);

struct Band
{
    QString name;
    std::vector<double> times, mean;
    // The outermost and the next percentiles' values, each per time; either
    // pair empty when the ensemble has none.
    std::vector<double> outer_low, outer_high, inner_low, inner_high;
};
struct BandPlot
{
    QString title, y_title;
    std::vector<Band> bands;
};
QChart *bandChart(const BandPlot &plot);

// How many runs held each number of molecules: one bar per count while the
// counts span few, otherwise about kHistogramBins bars of equal width.
struct Histogram
{
    std::vector<double> lower; // each bar's first count
    double width = 1.0;        // counts a bar holds
    std::vector<double> runs;  // runs per bar
};
inline constexpr int kHistogramBins = 40;
Histogram histogramOf(const std::vector<double> &molecules);
QChart *histogramChart(const QString &title, const Histogram &histogram);

// The chart as a PNG of `size` pixels; takes the chart. Empty when it could
// not be encoded.
QByteArray chartPng(QChart *chart, QSize size);
QByteArray imagePng(const QImage &image);

inline constexpr QSize kPictureSize{900, 600};

// One picture in a window of its own, with a button that saves it as PNG.
class AnalysisPlot : public QWidget
{
    Q_OBJECT

public:
    // Shows `chart` (taken) or, when null, the heat map.
    AnalysisPlot(const QString &title, QChart *chart, QWidget *parent = nullptr);
    AnalysisPlot(const QString &title, HeatMap map, QWidget *parent = nullptr);

    QChart *chart() const { return shown_chart; }
    const HeatMap *heatMap() const { return map ? map.get() : nullptr; }
    QByteArray pngBytes() const;
    bool exportPng(const QString &path, QString *error) const;
    // The answer's table, offered for export as CSV.
    void setTable(QByteArray csv);
    const QByteArray &table() const { return csv_table; }
    bool exportCsv(const QString &path, QString *error) const;

private:
    void addCommands();
    void askPngPath();
    void askCsvPath();

    QChart *shown_chart = nullptr;
    QByteArray csv_table;
    QPushButton *csv_button = nullptr;
    std::unique_ptr<HeatMap> map;
    QWidget *picture = nullptr;
};

} // namespace plot
