#pragma once

#include <QIcon>

// The program's icon, read from the working directory; a missing file gives
// an empty icon.
QIcon programIcon();
