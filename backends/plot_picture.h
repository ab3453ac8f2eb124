#pragma once

#include "simulate/traces.h"

#include <QByteArray>
#include <QString>

namespace backends {

// Draws `traces` as the plot window would: the picture's PNG bytes, empty
// when it could not be encoded. Needs the GUI application.
QByteArray drawPlotPicture(const QString &system, simulate::Traces traces);

} // namespace backends
