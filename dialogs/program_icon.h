#pragma once

#include <QIcon>

// The program's icon, read from the working directory, else the installed
// one from the desktop's icon theme; with neither, an empty icon.
QIcon programIcon();
