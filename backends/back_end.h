#pragma once

#include "model/model.h"

#include <QString>

#include <functional>
#include <string>

// An output format: what it is called, what it writes from, and its writer.
namespace backends {

// What a back end writes from: one system of the model, or the model itself
// (with the system, when one is given, marked).
enum class Reads { System, Model };

struct Subject
{
    const Model &model;
    const SystemRequest *system = nullptr; // null only for a back end that reads the model
    QString patterns;                      // the pattern folder, for the design
};

// What the work of a back end that draws with widgets hands on from off the
// GUI thread: why it failed, or the drawing, which writes `path` whole or not
// at all and answers why it failed, empty when written; it holds copies of
// all it uses.
struct Prepared
{
    QString error;
    std::function<QString(const QString &path)> draw;
};

struct BackEnd
{
    const char *name;
    const char *description; // translated when shown
    // The file name's ending; empty for a back end that writes a folder.
    const char *extension;
    Reads reads;
    // Draws with Qt's widgets or graphics scene, so it needs the GUI application.
    bool draws;
    // Writes `subject` to `path` whole or not at all; answers why it failed,
    // empty when written.
    QString (*write)(const Subject &subject, const QString &path);
    // For a back end whose drawing needs the GUI thread (a widget's): all of
    // `write` but the drawing (a run), on any thread; the drawing it answers
    // writes on the GUI thread. Null for a back end whose `write` runs on any
    // thread (of the GUI application, if it draws).
    Prepared (*prepare)(const Subject &subject) = nullptr;
};

} // namespace backends
