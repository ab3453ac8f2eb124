#pragma once

#include "generate/system_creation.h"

#include <QString>

class Model;
struct SystemRequest;

// The command line's one call of system creation: the design of `request`
// written into `output` (which receives Reactions/, ResandCap/ and the
// system's files) from the pattern files in `patterns`.
CreationResult generateSystem(const Model &model, const SystemRequest &request,
                              const QString &output, const QString &patterns);
