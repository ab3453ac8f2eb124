#pragma once

#include "model/narrow_string.h"

#include <QString>

// Outside text (a refused name, a path, an id from a document) as a message
// shows it: at most kMaxShownLength characters, then "...", and every control
// or formatting character as a visible escape (\n, \t, \r, \e, \xHH,
// \uHHHH, a backslash as \\), so that a message stays short and never drives
// the terminal or the layout of a box.
namespace shown_text {

// The most characters of one outside text a message shows.
inline constexpr qsizetype kMaxShownLength = 200;
// What follows the shown part of a longer text.
inline constexpr const char *kCutMark = "...";

QString shown(const QString &text);
// Every character of `text`, escaped as above but not cut: for messages of
// bounded length that may quote outside text, such as libsbml's.
QString escaped(const QString &text);
// A model string (Latin-1, see narrow_string.h).
string shown(const string &text);
// UTF-8 text, as libsbml and command-line arguments give it.
QString shownUtf8(const std::string &text);

} // namespace shown_text
