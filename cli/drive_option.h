#pragma once

#include "model/system_request.h"

#include <QString>
#include <QStringList>

namespace cli {

// The syntax of one --drive: a driven species, its schedule's form and any
// of its levels and times, those left out kept from the model file.
extern const char *const kDriveSyntax;

// `request` with each driven species `drives` names set to its drive, e.g.
// "aTc=ramp,start=100,width=900" or "IPTG=square,start=0,period=600,duty=0.25,high=2".
// Empty when taken; otherwise why not, and `request` is left as it was.
QString applyDrives(SystemRequest &request, const QStringList &drives);

} // namespace cli
