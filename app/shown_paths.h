#pragma once

#include "model/shown_text.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

// A path the user chose, or a file's name, as the window's titles, menus and
// messages show it: escaped and cut as any outside text.
inline QString shownPath(const QString &path)
{
    return shown_text::shown(QDir::toNativeSeparators(path));
}

inline QString shownFileName(const QString &path)
{
    return shown_text::shown(QFileInfo(path).fileName());
}
