#include "plot/analysis_plots.h"

#include "io/whole_file.h"
#include "plot/palette.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace plot {

namespace {

constexpr int kOuterAlpha = 50, kInnerAlpha = 100;

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

QValueAxis *valueAxis(QChart *chart, const QString &title, Qt::Alignment side)
{
    auto *axis = new QValueAxis(chart);
    axis->setTitleText(title);
    chart->addAxis(axis, side);
    return axis;
}

void attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

QLineSeries *lineOf(const std::vector<double> &x, const std::vector<double> &y)
{
    auto *line = new QLineSeries;
    QList<QPointF> points;
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i]))
            points.append({x[i], y[i]});
    line->replace(points);
    return line;
}

// The range the lines span, widened a little above and never empty.
void fitValues(QValueAxis *axis, double low, double high)
{
    if (!(low <= high)) {
        low = 0.0;
        high = 1.0;
    }
    if (high == low)
        high = low + (low == 0.0 ? 1.0 : std::abs(low) * 0.1);
    axis->setRange(low, low + (high - low) * 1.05);
    axis->applyNiceNumbers();
}

void widen(double value, double &low, double &high)
{
    if (!std::isfinite(value))
        return;
    low = std::min(low, value);
    high = std::max(high, value);
}

// A grid value as an axis label.
QString gridLabel(double value)
{
    return QString::number(value, 'g', 3);
}

// Where the edges of cell i of n lie along [from, from + span).
double cellEdge(int i, int n, double from, double span)
{
    return from + span * double(i) / double(n);
}

void paintHeatMap(QPainter &painter, const HeatMap &map, QRect area)
{
    painter.fillRect(area, Qt::white);
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    const int left = area.left() + 3 * line + metrics.horizontalAdvance(QStringLiteral("0.000e-00"));
    const int top = area.top() + 2 * line;
    const int scale_width = line;
    const int right = area.right() - 5 * line - scale_width
                      - metrics.horizontalAdvance(QStringLiteral("0.000e-00"));
    const int bottom = area.bottom() - 3 * line;
    const QRect cells(QPoint(left, top), QPoint(std::max(left + 1, right), std::max(top + 1, bottom)));
    const int nx = int(map.xs.size()), ny = int(map.ys.size());

    double low = HUGE_VAL, high = -HUGE_VAL;
    for (double v : map.values)
        widen(v, low, high);
    const bool any = low <= high;
    const double span = any && high > low ? high - low : 1.0;

    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRect(area.left(), area.top(), area.width(), 2 * line), Qt::AlignCenter,
                     map.title);
    painter.setFont(QFont());
    painter.setPen(Qt::NoPen);
    // Cells edge to edge on whole pixels: smoothed edges would show seams.
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (nx > 0 && ny > 0 && map.values.size() == std::size_t(nx) * std::size_t(ny))
        for (int ix = 0; ix < nx; ++ix)
            for (int iy = 0; iy < ny; ++iy) {
                const double v = map.values[std::size_t(ix) * std::size_t(ny) + std::size_t(iy)];
                const double x0 = cellEdge(ix, nx, cells.left(), cells.width());
                const double x1 = cellEdge(ix + 1, nx, cells.left(), cells.width());
                // The first y at the bottom.
                const double y0 = cellEdge(ny - iy - 1, ny, cells.top(), cells.height());
                const double y1 = cellEdge(ny - iy, ny, cells.top(), cells.height());
                painter.setBrush(std::isfinite(v) ? scaleColor((v - low) / span)
                                                  : QColor(Qt::lightGray));
                painter.drawRect(QRect(QPoint(int(std::lround(x0)), int(std::lround(y0))),
                                       QPoint(int(std::lround(x1)) - 1, int(std::lround(y1)) - 1)));
            }
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cells);

    // Ticks at the first, middle and last grid values, on their cells' centres.
    const auto ticks = [](int n) {
        std::vector<int> at{0};
        if (n > 2)
            at.push_back(n / 2);
        if (n > 1)
            at.push_back(n - 1);
        return at;
    };
    for (int ix : ticks(nx)) {
        const double x = cellEdge(ix, nx, cells.left(), cells.width()) + cells.width() / (2.0 * nx);
        painter.drawLine(QPointF(x, cells.bottom()), QPointF(x, cells.bottom() + line / 3.0));
        painter.drawText(QRectF(x - 4 * line, cells.bottom() + line / 2.0, 8 * line, line),
                         Qt::AlignHCenter | Qt::AlignTop, gridLabel(map.xs[std::size_t(ix)]));
    }
    for (int iy : ticks(ny)) {
        const double y = cellEdge(ny - iy - 1, ny, cells.top(), cells.height())
                         + cells.height() / (2.0 * ny);
        painter.drawLine(QPointF(cells.left() - line / 3.0, y), QPointF(cells.left(), y));
        painter.drawText(QRectF(area.left() + 2 * line, y - line / 2.0,
                                cells.left() - area.left() - 2.5 * line, line),
                         Qt::AlignRight | Qt::AlignVCenter, gridLabel(map.ys[std::size_t(iy)]));
    }
    painter.drawText(QRect(cells.left(), cells.bottom() + 3 * line / 2, cells.width(), line),
                     Qt::AlignCenter,
                     map.log_x ? QCoreApplication::translate("plot", "%1 (log)").arg(map.x_title)
                               : map.x_title);
    painter.save();
    painter.translate(area.left() + line, cells.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-cells.height() / 2, -line / 2, cells.height(), line), Qt::AlignCenter,
                     map.log_y ? QCoreApplication::translate("plot", "%1 (log)").arg(map.y_title)
                               : map.y_title);
    painter.restore();

    // The colour scale: its ends labelled with the lowest and highest values.
    const QRect bar(cells.right() + 2 * line, cells.top(), scale_width, cells.height());
    for (int y = 0; y < bar.height(); ++y) {
        painter.setPen(scaleColor(1.0 - double(y) / std::max(1, bar.height() - 1)));
        painter.drawLine(bar.left(), bar.top() + y, bar.right(), bar.top() + y);
    }
    painter.setPen(Qt::black);
    painter.drawRect(bar);
    const int labels = bar.right() + line / 2;
    const int label_width = area.right() - labels;
    if (any) {
        for (int k = 0; k <= 4; ++k) {
            const double share = k / 4.0;
            const double y = bar.bottom() - share * bar.height();
            painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + line / 3.0, y));
            painter.drawText(QRectF(labels, y - line / 2.0, label_width, line),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QString::number(low + share * (high - low), 'g', 4));
        }
    }
    painter.drawText(QRect(bar.left() - line, bar.top() - 3 * line / 2, label_width + 2 * line, line),
                     Qt::AlignLeft, map.value_title);
}

class HeatMapView : public QWidget
{
public:
    HeatMapView(const HeatMap *map, QWidget *parent) : QWidget(parent), map(map)
    {
        setMinimumSize(400, 300);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintHeatMap(painter, *map, rect());
    }

private:
    const HeatMap *map;
};

} // namespace

QColor scaleColor(double share)
{
    // A few stops of a perceptually even scale, linear between them.
    static const std::array<QColor, 5> stops = {QColor(0x44, 0x01, 0x54), QColor(0x3b, 0x52, 0x8b),
                                                QColor(0x21, 0x91, 0x8c), QColor(0x5e, 0xc9, 0x62),
                                                QColor(0xfd, 0xe7, 0x25)};
    const double at = std::clamp(std::isfinite(share) ? share : 0.0, 0.0, 1.0) * (stops.size() - 1);
    const std::size_t i = std::min(std::size_t(at), stops.size() - 2);
    const double t = at - double(i);
    const QColor &a = stops[i], &b = stops[i + 1];
    return QColor::fromRgbF(float(a.redF() + t * (b.redF() - a.redF())),
                            float(a.greenF() + t * (b.greenF() - a.greenF())),
                            float(a.blueF() + t * (b.blueF() - a.blueF())));
}

QChart *curveChart(const CurvePlot &plot)
{
    QChart *chart = newChart(plot.title);
    QAbstractAxis *x = nullptr;
    if (plot.log_x) {
        auto *axis = new QLogValueAxis(chart);
        axis->setTitleText(plot.x_title);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setMinorTickCount(8);
        chart->addAxis(axis, Qt::AlignBottom);
        x = axis;
    } else {
        x = valueAxis(chart, plot.x_title, Qt::AlignBottom);
    }
    QValueAxis *y = valueAxis(chart, plot.y_title, Qt::AlignLeft);
    double low = HUGE_VAL, high = -HUGE_VAL, left = HUGE_VAL, right = -HUGE_VAL;
    for (std::size_t c = 0; c < plot.curves.size(); ++c) {
        const Curve &curve = plot.curves[c];
        QLineSeries *line = lineOf(curve.x, curve.y);
        line->setName(curve.name);
        line->setPen(QPen(paletteColor(c), kLineWidth));
        line->setPointsVisible(curve.x.size() <= 40);
        attach(chart, line, x, y);
        for (const QPointF &p : line->points()) {
            widen(p.y(), low, high);
            widen(p.x(), left, right);
        }
    }
    fitValues(y, std::min(low, 0.0), high);
    if (left < right) {
        x->setRange(left, right);
        // A linear axis ends on round numbers; a logarithmic one on the grid's ends.
        if (auto *linear = qobject_cast<QValueAxis *>(x))
            linear->applyNiceNumbers();
    }
    return chart;
}

QChart *bandChart(const BandPlot &plot)
{
    QChart *chart = newChart(plot.title);
    QValueAxis *x = valueAxis(chart, QCoreApplication::translate("plot", "Time (s)"),
                              Qt::AlignBottom);
    QValueAxis *y = valueAxis(chart, plot.y_title, Qt::AlignLeft);
    double low = 0.0, high = -HUGE_VAL, end = 0.0;
    const auto area = [&](const Band &band, const std::vector<double> &from,
                          const std::vector<double> &to, QColor color) {
        if (from.empty() || to.empty())
            return;
        auto *upper = lineOf(band.times, to);
        auto *lower = lineOf(band.times, from);
        auto *filled = new QAreaSeries(upper, lower);
        upper->setParent(filled);
        lower->setParent(filled);
        filled->setPen(Qt::NoPen);
        filled->setBrush(color);
        attach(chart, filled, x, y);
        for (const QPointF &p : upper->points())
            widen(p.y(), low, high);
        // The band names itself with its line; the legend lists the line.
        for (QLegendMarker *marker : chart->legend()->markers(filled))
            marker->setVisible(false);
    };
    for (std::size_t b = 0; b < plot.bands.size(); ++b) {
        const Band &band = plot.bands[b];
        QColor outer = paletteColor(b), inner = paletteColor(b);
        outer.setAlpha(kOuterAlpha);
        inner.setAlpha(kInnerAlpha);
        area(band, band.outer_low, band.outer_high, outer);
        area(band, band.inner_low, band.inner_high, inner);
        QLineSeries *mean = lineOf(band.times, band.mean);
        mean->setName(band.name);
        mean->setPen(QPen(paletteColor(b), kLineWidth));
        attach(chart, mean, x, y);
        for (const QPointF &p : mean->points())
            widen(p.y(), low, high);
        if (!band.times.empty())
            end = std::max(end, band.times.back());
    }
    x->setRange(0.0, end > 0.0 ? end : 1.0);
    fitValues(y, low, high);
    return chart;
}

Histogram histogramOf(const std::vector<double> &molecules)
{
    Histogram histogram;
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (double m : molecules)
        widen(m, low, high);
    if (!(low <= high))
        return histogram;
    const double spread = high - low + 1.0;
    histogram.width = spread <= 2.0 * kHistogramBins ? 1.0 : std::ceil(spread / kHistogramBins);
    const auto bars = std::size_t(std::ceil(spread / histogram.width));
    histogram.runs.assign(bars, 0.0);
    for (std::size_t i = 0; i < bars; ++i)
        histogram.lower.push_back(low + double(i) * histogram.width);
    for (double m : molecules)
        if (std::isfinite(m))
            histogram.runs[std::min(bars - 1, std::size_t((m - low) / histogram.width))] += 1.0;
    return histogram;
}

QChart *histogramChart(const QString &title, const Histogram &histogram)
{
    QChart *chart = newChart(title);
    chart->legend()->hide();
    QValueAxis *x = valueAxis(chart, QCoreApplication::translate("plot", "Molecules"),
                              Qt::AlignBottom);
    QValueAxis *y = valueAxis(chart, QCoreApplication::translate("plot", "Runs"), Qt::AlignLeft);
    // Bars as one stepped outline filled down to 0.
    auto *outline = new QLineSeries;
    QList<QPointF> points;
    double most = 0.0;
    for (std::size_t i = 0; i < histogram.runs.size(); ++i) {
        const double from = histogram.lower[i] - 0.5, to = from + histogram.width;
        points << QPointF(from, 0.0) << QPointF(from, histogram.runs[i])
               << QPointF(to, histogram.runs[i]) << QPointF(to, 0.0);
        most = std::max(most, histogram.runs[i]);
    }
    outline->replace(points);
    auto *bars = new QAreaSeries(outline);
    outline->setParent(bars);
    bars->setBrush(kPalette[0].lighter(130));
    bars->setPen(QPen(kPalette[0], 1.0));
    attach(chart, bars, x, y);
    if (!points.isEmpty()) {
        x->setRange(points.front().x(), points.back().x());
        x->applyNiceNumbers();
    }
    fitValues(y, 0.0, most);
    return chart;
}

QByteArray imagePng(const QImage &image)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return encoded;
}

QByteArray chartPng(QChart *chart, QSize size)
{
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(size);
    return imagePng(view.grab().toImage());
}

QImage heatMapImage(const HeatMap &map, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintHeatMap(painter, map, image.rect());
    return image;
}

AnalysisPlot::AnalysisPlot(const QString &title, QChart *chart, QWidget *parent)
    : QWidget(parent, Qt::Window), shown_chart(chart)
{
    setWindowTitle(title);
    auto *view = new QChartView(chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setRubberBand(QChartView::RectangleRubberBand);
    picture = view;
    addCommands();
}

AnalysisPlot::AnalysisPlot(const QString &title, HeatMap heat_map, QWidget *parent)
    : QWidget(parent, Qt::Window), map(std::make_unique<HeatMap>(std::move(heat_map)))
{
    setWindowTitle(title);
    picture = new HeatMapView(map.get(), this);
    addCommands();
}

void AnalysisPlot::addCommands()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture, 1);
    auto *commands = new QHBoxLayout;
    commands->addStretch(1);
    csv_button = new QPushButton(tr("Export &CSV..."), this);
    csv_button->setObjectName(QStringLiteral("exportCsvButton"));
    csv_button->setVisible(false);
    commands->addWidget(csv_button);
    connect(csv_button, &QPushButton::clicked, this, &AnalysisPlot::askCsvPath);
    auto *save = new QPushButton(tr("Export &PNG..."), this);
    save->setObjectName(QStringLiteral("exportPngButton"));
    commands->addWidget(save);
    layout->addLayout(commands);
    connect(save, &QPushButton::clicked, this, &AnalysisPlot::askPngPath);
    resize(kPictureSize);
}

QByteArray AnalysisPlot::pngBytes() const
{
    if (map)
        return imagePng(heatMapImage(*map, picture->size()));
    return imagePng(picture->grab().toImage());
}

bool AnalysisPlot::exportPng(const QString &path, QString *error) const
{
    const QByteArray encoded = pngBytes();
    const QString problem = !encoded.isEmpty()
                                ? whole_file::write(path, encoded)
                                : whole_file::failure(path, tr("the picture could not be encoded"));
    if (error)
        *error = problem;
    return problem.isEmpty();
}

void AnalysisPlot::setTable(QByteArray csv)
{
    csv_table = std::move(csv);
    csv_button->setVisible(!csv_table.isEmpty());
}

bool AnalysisPlot::exportCsv(const QString &path, QString *error) const
{
    const QString problem = whole_file::write(path, csv_table);
    if (error)
        *error = problem;
    return problem.isEmpty();
}

void AnalysisPlot::askCsvPath()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Export CSV"), QString(),
                                                tr("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    QString error;
    if (!exportCsv(path, &error))
        QMessageBox::warning(this, tr("Export CSV"), error);
}

void AnalysisPlot::askPngPath()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Export PNG"), QString(),
                                                tr("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    QString error;
    if (!exportPng(path, &error))
        QMessageBox::warning(this, tr("Export PNG"), error);
}

} // namespace plot
