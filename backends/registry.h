#pragma once

#include "backends/back_end.h"

#include <QStringView>

#include <vector>

namespace backends {

// Every output format, in the order they are offered.
const std::vector<BackEnd> &all();
// Null when no back end has the name.
const BackEnd *find(QStringView name);

} // namespace backends
