#pragma once

#include <QIcon>

// The program's icon, built into the program in every size the icon theme
// gets.
QIcon programIcon();
