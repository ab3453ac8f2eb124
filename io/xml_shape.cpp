#include "io/xml_shape.h"

#include "model/shown_text.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QXmlStreamReader>

namespace xml_shape {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("xml_shape", text);
}

QString atLine(qint64 line, const QString &reason)
{
    return tr("line %1: %2").arg(line).arg(reason);
}

} // namespace

QString problem(const std::string &text, int max_depth)
{
    QXmlStreamReader reader(
        QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > max_depth)
                return atLine(reader.lineNumber(),
                              tr("the elements nest more than %1 deep, the most Tolvane reads")
                                  .arg(max_depth));
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // What the stream reader cannot read is refused here as well: the rest of
    // the document was never measured.
    if (reader.hasError())
        return atLine(reader.lineNumber(), shown_text::escaped(reader.errorString()));
    return {};
}

} // namespace xml_shape
