#include "simulate/result_table.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSaveFile>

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
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

bool writeCsv(const ResultTable &table, const QString &path, Messengers messengers,
              QString *error)
{
    std::vector<std::size_t> written;
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        if (messengers == Messengers::Included || !table.messenger[c])
            written.push_back(c);

    QSaveFile file(path);
    const auto failed = [&] {
        if (error)
            *error = QCoreApplication::translate("simulate", "Cannot write %1: %2")
                         .arg(path, file.errorString());
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    QByteArray line = "time";
    for (std::size_t c : written)
        line += ',' + csvField(table.columns[c]);
    file.write(line + '\n');
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        line = number(table.times[row]);
        for (std::size_t c : written)
            line += ',' + number(table.at(row, c));
        file.write(line + '\n');
    }
    return file.commit() || failed();
}

} // namespace simulate
