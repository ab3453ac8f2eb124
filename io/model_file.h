#pragma once

#include "model/model.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The model file: a JSON document holding a whole Model (species, reactions
// with their constants, remembered systems). docs/model-format.md describes
// it. Reading checks the whole file and builds a fresh Model; nothing is
// built unless every part of the file is usable.
namespace model_file {

extern const char *const kFormatTag; // the "format" field: "tolvane-model"
extern const int kVersion;           // the newest format version written and read
// The largest file read, in bytes: reading one takes about ten times its size
// in memory.
extern const qint64 kMaxFileSize;

struct Reading
{
    std::optional<Model> model; // set when the file was usable
    QString error;              // otherwise: "FILE: PLACE: REASON"
};

// Reads the model file at `path`; refuses what is not a regular file of at
// most kMaxFileSize bytes.
Reading read(const QString &path);
// Reads a model from the file's text, of at most kMaxFileSize bytes;
// `file_label` names it in the error.
Reading parse(const QByteArray &text, const QString &file_label);

// Whether the model needs format version 3 (general reactions, parameters,
// compartments, drive schedules of other forms, simulations longer than
// 10,000 s); otherwise it is written as version 2, as before them.
bool usesVersion3(const Model &model);

// The file's text for `model`. The same model always gives the same bytes.
QByteArray text(const Model &model);

// Writes `model` to `path` through a temporary file beside it that then
// replaces it, so a failed save leaves the old file whole. Answers why it
// failed, naming the file; empty when it was saved.
QString save(const Model &model, const QString &path);

} // namespace model_file
