#include "analyse/tables.h"

#include "model/number_text.h"

#include <cmath>

namespace analyse {

QByteArray tableNumber(double value)
{
    if (std::isnan(value))
        return {};
    return QByteArray::fromStdString(roundTripText(value));
}

QByteArray scanTable(const kinetics::Network &network, const Scan &scan,
                     const std::vector<double> &values)
{
    const std::size_t points = scan.pointCount(), width = scan.species.size();
    QByteArray table;
    for (const ScanAxis &axis : scan.axes)
        table += QByteArray::fromStdString(axis.setting.label()) + ',';
    for (std::size_t k = 0; k < width; ++k)
        table += QByteArray::fromStdString(network.states[scan.species[k]].name) + '_'
                 + readoutName(scan.readout) + (k + 1 < width ? "," : "\n");
    for (std::size_t i = 0; i < points; ++i) {
        for (double value : scan.pointValues(i))
            table += tableNumber(value) + ',';
        for (std::size_t k = 0; k < width; ++k)
            table += tableNumber(values[i * width + k]) + (k + 1 < width ? "," : "\n");
    }
    return table;
}

QByteArray ensembleTable(const kinetics::Network &network, const std::vector<std::size_t> &shown,
                         const EnsembleSummary &summary)
{
    const std::vector<double> &percentiles = summary.percentiles;
    QByteArray table = "time";
    for (std::size_t s : shown) {
        const QByteArray name = QByteArray::fromStdString(network.states[s].name);
        table += ',' + name + "_mean," + name + "_sd";
        for (double p : percentiles)
            table += ',' + name + "_p" + tableNumber(p);
    }
    table += '\n';
    for (std::size_t t = 0; t < summary.times.size(); ++t) {
        table += tableNumber(summary.times[t]);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const std::size_t cell = t * shown.size() + k;
            table += ',' + tableNumber(summary.mean[cell]) + ','
                     + tableNumber(summary.deviation[cell]);
            for (std::size_t p = 0; p < percentiles.size(); ++p)
                table += ',' + tableNumber(summary.bands[cell * percentiles.size() + p]);
        }
        table += '\n';
    }
    return table;
}

} // namespace analyse
