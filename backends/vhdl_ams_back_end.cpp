#include "backends/entries.h"

#include "generate/system_creation.h"

#include <QFile>

namespace backends {

namespace {

QString writeDesign(const Subject &subject, const QString &folder)
{
    const CreationResult result =
        createSystem(subject.model, *subject.system,
                     {QFile::encodeName(folder).toStdString(),
                      QFile::encodeName(subject.patterns).toStdString()});
    if (result.written)
        return {};
    QStringList reasons;
    for (const string &reason : result.reasons)
        reasons << widen(reason);
    return reasons.isEmpty() ? QStringLiteral("not every file could be written")
                             : reasons.join(QLatin1Char('\n'));
}

} // namespace

BackEnd vhdlAmsBackEnd()
{
    return {"vhdl-ams",
            QT_TRANSLATE_NOOP("backends", "the system's VHDL-AMS design, a folder of files"),
            "", Reads::System, false, writeDesign};
}

} // namespace backends
