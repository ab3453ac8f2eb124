#pragma once

#include "app/lazy_parts.h"

#include <QStringList>

// The parts from the first of `module_files` that loads, and that file in
// `loaded_file`; null with every file's reason in `error` when none does. A
// loaded module stays loaded.
LazyParts *loadLazyParts(const QStringList &module_files, QString *error,
                         QString *loaded_file = nullptr);

// The module files the program tries, in order: beside it, as in the build
// folder, then where the install rules put it.
QStringList programModuleFiles();
