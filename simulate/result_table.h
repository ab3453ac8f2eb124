#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace whole_file {
class Writer;
}

namespace simulate {

// Samples of a simulation: one row per time, one column per state.
struct ResultTable
{
    std::vector<double> times;
    std::vector<std::string> columns;
    std::vector<bool> messenger;  // per column: a messenger RNA
    // Per column: for a messenger RNA, the column of the protein it is
    // translated into; -1 otherwise or when that protein is not a column.
    std::vector<int> protein;
    std::vector<double> values;   // row after row, columns.size() values each

    std::size_t rowCount() const { return times.size(); }
    double at(std::size_t row, std::size_t column) const
    {
        return values[row * columns.size() + column];
    }
    std::optional<std::size_t> column(const std::string &name) const;
};

enum class Messengers { Omitted, Included };

// The CSV of a run, a row at a time, so a long run need not hold its samples.
// Nothing appears at `path` until commit() succeeds; a writer destroyed
// before that leaves the old file as it was.
class CsvWriter
{
public:
    CsvWriter(const QString &path, const ResultTable &header, Messengers messengers);
    ~CsvWriter();
    CsvWriter(const CsvWriter &) = delete;
    CsvWriter &operator=(const CsvWriter &) = delete;

    bool open(QString *error);
    // One sample: its time and one value per column of the header.
    void addRow(double time, const double *values);
    bool commit(QString *error);

private:
    void writeLine();

    whole_file::Writer *file;
    std::vector<std::size_t> written; // the header's columns the file has
    QByteArray line;
};

// Writes the table as CSV: a `time` column, then one column per species named
// as the species is, messenger RNAs only when asked. Numbers are written in
// their shortest form that reads back as the same double. The file appears
// whole or not at all; on failure `error` says why.
bool writeCsv(const ResultTable &table, const QString &path, Messengers messengers,
              QString *error);

} // namespace simulate
