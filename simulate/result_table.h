#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace simulate {

// Samples of a simulation: one row per time, one column per state.
struct ResultTable
{
    std::vector<double> times;
    std::vector<std::string> columns;
    std::vector<bool> messenger;  // per column: a messenger RNA
    std::vector<double> values;   // row after row, columns.size() values each

    std::size_t rowCount() const { return times.size(); }
    double at(std::size_t row, std::size_t column) const
    {
        return values[row * columns.size() + column];
    }
    std::optional<std::size_t> column(const std::string &name) const;
};

enum class Messengers { Omitted, Included };

// Writes the table as CSV: a `time` column, then one column per species named
// as the species is, messenger RNAs only when asked. Numbers are written in
// their shortest form that reads back as the same double. The file appears
// whole or not at all; on failure `error` says why.
bool writeCsv(const ResultTable &table, const QString &path, Messengers messengers,
              QString *error);

} // namespace simulate
