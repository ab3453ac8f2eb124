#include "plot/analysis_pictures.h"

#include "analyse/settings.h"

#include <QCoreApplication>

#include <cmath>

namespace plot {

namespace {

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("plot", text, nullptr, n);
}

QString nameOf(const kinetics::Network &network, std::size_t state)
{
    return QString::fromStdString(network.states[state].name);
}

} // namespace

CurvePlot scanCurves(const QString &system, const kinetics::Network &network,
                     const analyse::Scan &scan, const std::vector<double> &values)
{
    const analyse::ScanAxis &axis = scan.axes.front();
    const QString readout = QString::fromLatin1(analyse::readoutName(scan.readout));
    const QString setting = QString::fromStdString(axis.setting.label());
    CurvePlot plot;
    plot.title = tr("%1: %2 over %3").arg(system, readout, setting);
    plot.x_title = setting;
    plot.y_title = readout;
    plot.log_x = axis.logarithmic;
    const std::vector<double> grid = axis.values();
    const std::size_t width = scan.species.size();
    for (std::size_t k = 0; k < width; ++k) {
        Curve curve;
        curve.name = nameOf(network, scan.species[k]);
        curve.x = grid;
        for (std::size_t i = 0; i < grid.size(); ++i)
            curve.y.push_back(values[i * width + k]);
        plot.curves.push_back(std::move(curve));
    }
    return plot;
}

HeatMap scanHeatMap(const QString &system, const kinetics::Network &network,
                    const analyse::Scan &scan, const std::vector<double> &values, std::size_t k)
{
    const analyse::ScanAxis &first = scan.axes[0], &second = scan.axes[1];
    const QString species = nameOf(network, scan.species[k]);
    HeatMap map;
    map.title = tr("%1: %2 of %3")
                    .arg(system, QString::fromLatin1(analyse::readoutName(scan.readout)), species);
    map.x_title = QString::fromStdString(first.setting.label());
    map.y_title = QString::fromStdString(second.setting.label());
    map.value_title = species;
    map.xs = first.values();
    map.ys = second.values();
    map.log_x = first.logarithmic;
    map.log_y = second.logarithmic;
    const std::size_t width = scan.species.size();
    for (std::size_t i = 0; i < scan.pointCount(); ++i)
        map.values.push_back(values[i * width + k]);
    return map;
}

BandPlot ensembleBands(const QString &system, const kinetics::Network &network,
                       const std::vector<std::size_t> &shown,
                       const analyse::EnsembleSummary &summary)
{
    const std::size_t width = shown.size(), bands = summary.percentiles.size();
    const auto percentile = [&](std::size_t p) {
        return QString::fromStdString(std::to_string(int(std::lround(summary.percentiles[p]))));
    };
    BandPlot plot;
    plot.title = tr("%1: mean of %n run(s)", int(summary.runs)).arg(system);
    if (bands >= 2)
        plot.title += tr(", bands %1-%2").arg(percentile(0), percentile(bands - 1));
    if (bands >= 4)
        plot.title += tr(" and %1-%2").arg(percentile(1), percentile(bands - 2));
    plot.y_title = tr("Concentration");
    for (std::size_t k = 0; k < width; ++k) {
        Band band;
        band.name = nameOf(network, shown[k]);
        band.times = summary.times;
        for (std::size_t t = 0; t < summary.times.size(); ++t) {
            const std::size_t cell = t * width + k;
            band.mean.push_back(summary.mean[cell]);
            if (bands >= 2) {
                band.outer_low.push_back(summary.bands[cell * bands]);
                band.outer_high.push_back(summary.bands[cell * bands + bands - 1]);
            }
            if (bands >= 4) {
                band.inner_low.push_back(summary.bands[cell * bands + 1]);
                band.inner_high.push_back(summary.bands[cell * bands + bands - 2]);
            }
        }
        plot.bands.push_back(std::move(band));
    }
    return plot;
}

QString histogramTitle(const QString &system, const QString &species, double time,
                       std::size_t runs)
{
    return tr("%1: molecules of %2 at %3 s over %n run(s)", int(runs)).arg(system, species).arg(time);
}

CurvePlot sensitivityCurves(const QString &system, const kinetics::Network &network,
                            const analyse::SensitivityOutcome &outcome, std::size_t state,
                            bool scaled)
{
    const QString name = nameOf(network, state);
    CurvePlot plot;
    plot.title = tr("%1: sensitivities of %2").arg(system, name);
    plot.x_title = tr("Time (s)");
    plot.y_title = scaled ? tr("Scaled sensitivity") : tr("d %1 / d constant").arg(name);
    for (std::size_t j = 0; j < outcome.constants.size(); ++j) {
        const double value = analyse::currentValue(network, outcome.constants[j]);
        Curve curve;
        curve.name = QString::fromStdString(outcome.constants[j].label());
        curve.x = outcome.times;
        for (std::size_t t = 0; t < outcome.times.size(); ++t) {
            const double d = outcome.at(t, state, j);
            const double level = outcome.trajectory[t * outcome.states + state];
            curve.y.push_back(!scaled ? d : level != 0.0 ? d * value / level : NAN);
        }
        plot.curves.push_back(std::move(curve));
    }
    return plot;
}

} // namespace plot
