#include "simulate/result_table.h"

#include "io/whole_file.h"
#include "model/number_text.h"

namespace simulate {

std::optional<std::size_t> ResultTable::column(const std::string &name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name)
            return i;
    return std::nullopt;
}

namespace {

// Species names are identifiers, but a name with a comma or a quote would
// break the header: such a field is quoted.
QByteArray csvField(const std::string &text)
{
    QByteArray field = QByteArray::fromStdString(text);
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n'))
        return field;
    field.replace("\"", "\"\"");
    return '"' + field + '"';
}

QByteArray number(double value)
{
    return QByteArray::fromStdString(roundTripText(value));
}

} // namespace

CsvWriter::CsvWriter(const QString &path, const ResultTable &header, Messengers messengers)
    : file(new whole_file::Writer(path))
{
    for (std::size_t c = 0; c < header.columns.size(); ++c)
        if (messengers == Messengers::Included || !header.messenger[c])
            written.push_back(c);
    line = "time";
    for (std::size_t c : written)
        line += ',' + csvField(header.columns[c]);
    line += '\n';
}

// An uncommitted file drops its temporary.
CsvWriter::~CsvWriter()
{
    delete file;
}

bool CsvWriter::open(QString *error)
{
    const QString problem = file->open();
    if (error)
        *error = problem;
    if (!problem.isEmpty())
        return false;
    writeLine();
    return true;
}

void CsvWriter::writeLine()
{
    file->write(line);
}

void CsvWriter::addRow(double time, const double *values)
{
    line = number(time);
    for (std::size_t c : written)
        line += ',' + number(values[c]);
    line += '\n';
    writeLine();
}

// A file cut short must never replace the old one.
bool CsvWriter::commit(QString *error)
{
    const QString problem = file->commit();
    if (error)
        *error = problem;
    return problem.isEmpty();
}

bool writeCsv(const ResultTable &table, const QString &path, Messengers messengers,
              QString *error)
{
    CsvWriter writer(path, table, messengers);
    if (!writer.open(error))
        return false;
    for (std::size_t row = 0; row < table.rowCount(); ++row)
        writer.addRow(table.times[row], table.values.data() + row * table.columns.size());
    return writer.commit(error);
}

} // namespace simulate
