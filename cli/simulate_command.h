#pragma once

#include "cli/commands.h"

#include <QString>

#include <memory>

class QCommandLineParser;
class QCoreApplication;
class QTextStream;

// tolvane-cli simulate MODEL.json --system NAME [--csv OUT.csv] [--png OUT.png]
namespace cli {

extern const char *const kSimulate;

struct SimulateOptions
{
    QString model_path;
    QString system;
    QString csv; // empty: no CSV
    QString png; // empty: no picture
};

// A PNG is drawn with Qt Charts, which needs a GUI application; it runs on the
// offscreen platform, so no display is needed. Every other use gets a plain
// core application.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv);

// Adds --csv and --png to the parser's options.
void addSimulateOptions(QCommandLineParser &parser);
// Whether --csv or --png was given, which only simulate takes.
bool simulateOptionsSet(const QCommandLineParser &parser);
// Checks the simulate command's arguments (already parsed) and runs it.
ExitStatus simulateFromArguments(const QCommandLineParser &parser, QTextStream &out,
                                 QTextStream &err);

// Simulates one system of the file and writes its samples (messenger RNAs
// left out) as CSV and/or as a picture of the plot.
ExitStatus simulate(const SimulateOptions &options, QTextStream &out, QTextStream &err);

} // namespace cli
