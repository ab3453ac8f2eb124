#include "backends/entries.h"

#include "backends/system_network.h"
#include "kinetics/law_display.h"

#include <QSaveFile>

namespace backends {

namespace {

QString writeEquations(const Subject &subject, const QString &path)
{
    QString error;
    const auto network = networkOf(subject, &error);
    if (!network)
        return error;
    const QByteArray bytes = QByteArray::fromStdString(kinetics::equationsText(*network));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace

BackEnd equationsBackEnd()
{
    return {"equations",
            QT_TRANSLATE_NOOP("backends", "d[X]/dt of every species of the system as the preview "
                                          "integrates them, with the constants' values, as text"),
            ".txt", Reads::System, false, writeEquations};
}

} // namespace backends
