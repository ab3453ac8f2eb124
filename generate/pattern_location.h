#pragma once

#include <QString>
#include <QStringList>

// Where the pattern files are: the working directory's pattern_files first,
// so a build folder or a user's own copy wins, then the installed ones under
// the executable's prefix (bin/../share/tolvane/pattern_files).
struct PatternLocation
{
    QString folder;       // the folder found; empty when there is none
    QStringList searched; // the places looked in, in order, as the user writes them

    bool found() const { return !folder.isEmpty(); }
    // Why no system can be created when nothing was found, naming the places.
    QString missingText() const;
};

PatternLocation locatePatternFolder(const QString &working_dir, const QString &executable_dir);

// The same search from this process' working directory and executable.
PatternLocation locatePatternFolder();
