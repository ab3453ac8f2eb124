#pragma once

// Every command shows outside text (arguments, names, paths) through it.
#include "model/shown_text.h"

#include <QString>
#include <QStringList>

class QTextStream;

// What tolvane-cli does, apart from reading its arguments: each command
// reads a model file, does its work through the core, reports on `out` and
// `err`, and answers the process's exit status.
namespace cli {

enum ExitStatus {
    kDone = 0,       // everything asked was done
    kRefused = 1,    // a system was refused; the reasons are on `err`
    kUsageError = 2, // bad arguments or a model file that cannot be read
};

struct GenerateOptions
{
    QString model_path;
    QStringList systems; // none: every system of the file
    QString output;
    QString patterns;
};

// Where the design goes and where the patterns come from when the command
// line does not say: the working directory's folders, as for the window.
QString defaultOutputFolder();
QString defaultPatternFolder();

// Writes the named systems (all of the file's when none is named).
ExitStatus generate(const GenerateOptions &options, QTextStream &out, QTextStream &err);
// Checks the file and every system of it without writing anything.
ExitStatus check(const QString &model_path, QTextStream &out, QTextStream &err);

} // namespace cli
