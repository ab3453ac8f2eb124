#pragma once

#include "cli/command_table.h"
#include "cli/commands.h"
#include "simulate/traces.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <signal.h>

class QCommandLineParser;
class QCoreApplication;
class QTextStream;

// tolvane-cli simulate MODEL.json [--system NAME] [--csv OUT.csv] [--png OUT.png]
namespace cli {

extern const Command simulateCommand;

// The exit status of a run stopped by Ctrl+C, as a shell reports a process
// that SIGINT ended.
constexpr int kInterrupted = 130;

struct SimulateOptions
{
    QString model_path;
    QString system; // empty: the file's only system
    QString csv;    // empty: no CSV
    QString png;    // empty: no picture
    QStringList drives = {}; // --drive, each changing one driven species' drive
};

// A PNG is drawn with Qt Charts and a diagram with Qt's graphics scene, which
// need a GUI application; it runs on the offscreen platform, so no display is
// needed. Every other use gets a plain core application.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv);

// Adds --csv, --png and --drive to the parser's options.
void addSimulateOptions(QCommandLineParser &parser);
// Whether --csv, --png or --drive was given, which only simulate takes.
bool simulateOptionsSet(const QCommandLineParser &parser);

// Simulates one system of the file and writes its samples (messenger RNAs
// left out) as CSV and/or as a picture of the plot. The samples stream to
// the CSV as they come; the picture is drawn from a decimated copy. On a
// terminal the progress shows on `err`. Ctrl+C stops the run with
// kInterrupted and leaves no file behind.
int simulate(const SimulateOptions &options, QTextStream &out, QTextStream &err);

// Catches SIGINT while it lives, then gives the old handling back. Only the
// first is caught: a second Ctrl+C ends a process that does not stop.
class InterruptCatcher
{
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher &) = delete;
    InterruptCatcher &operator=(const InterruptCatcher &) = delete;
    // Set once Ctrl+C asked the run to stop.
    static const std::atomic<bool> &flag();

private:
    struct sigaction previous = {};
};

// Draws `traces` as the plot window would: the picture's PNG bytes, empty
// when it could not be encoded.
QByteArray drawPicture(const QString &system, simulate::Traces traces);

// A file of a run, written out whole and waiting to take its target's place.
struct PendingFile
{
    QString path;
    QString done;                    // the line told once it is in place
    std::function<QString()> commit; // why it could not be; empty when in place
};
// A picture of `bytes` for `path`, written out now and committed later;
// answers why it could not be written out, empty when it is pending in `files`.
QString pendPicture(const QString &system, const QByteArray &bytes, const QString &path,
                    std::vector<PendingFile> &files);
// Reports a file that could not be written, `error` telling why, unless
// Ctrl+C came first; answers the exit status.
int failedWrite(const QString &system, const QString &error, QTextStream &err);
// Commits `files` in order while Ctrl+C is honoured: one that came before a
// commit keeps that file and every later one out, and the message says which
// were written. Answers the exit status.
int commitFiles(const QString &system, const std::vector<PendingFile> &files, QTextStream &out,
                QTextStream &err);
// Reports a run that Ctrl+C stopped before anything was written.
int interruptedRun(const QString &system, QTextStream &err);

} // namespace cli
