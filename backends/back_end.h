#pragma once

#include "model/model.h"

#include <QString>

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
};

} // namespace backends
