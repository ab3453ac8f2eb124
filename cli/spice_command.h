#pragma once

#include "cli/command_table.h"

#include <QString>

class QCommandLineParser;
#include <QStringList>

class QTextStream;

// tolvane-cli spice MODEL.json [--system NAME] [--netlist OUT.cir] [--run]
//                  [--csv OUT.csv] [--png OUT.png] [--drive SPECIES=FORM,...]...
namespace cli {

extern const Command spiceCommand;

struct SpiceOptions
{
    QString model_path;
    QString system;  // empty: the file's only system
    QString netlist; // empty: no netlist file
    bool run = false;
    QString csv;     // empty: no CSV (given, it implies --run)
    QString png;     // empty: no picture (given, it implies --run)
    QStringList drives = {}; // --drive, each changing one driven species' drive
};

// Adds --netlist and --run to the parser's options.
void addSpiceOptions(QCommandLineParser &parser);
bool spiceOptionsSet(const QCommandLineParser &parser);

// Writes one system's SPICE netlist and/or runs it in ngspice, writing the
// node voltages as CSV and/or a picture. ngspice's own messages go to `err`
// when it refuses the circuit or fails.
int spice(const SpiceOptions &options, QTextStream &out, QTextStream &err);

} // namespace cli
