#pragma once

#include "model/model.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// SBML into a fresh model. A document Tolvane exported comes back as the
// model it was written from; from other tools, every species comes in with
// its initial concentration, and each reaction that Tolvane recognises once
// the document is normalised (sbml_normal_form.h) and its laws are read in
// the forms people write (sbml_rate_law.h). What is left out is listed in the
// report, for the user to accept or not; what was derived, approximated or
// renamed is listed after it.
namespace sbml_import {

struct ReactionLeftOut
{
    QString id; // the document's reaction
    QString reason;
};

struct SpeciesRefused
{
    QString name;
    QString reason;
};

struct Report
{
    std::vector<ReactionLeftOut> reactions;
    std::vector<SpeciesRefused> species;
    QStringList notes; // other parts of the document that are not imported
    // What was derived, approximated or renamed: nothing is left out by it.
    QStringList derived;

    // Nothing of the document is left out.
    bool isEmpty() const { return reactions.empty() && species.empty() && notes.isEmpty(); }
    // The report as the user reads it, one item a line: what is left out,
    // then what was derived. Empty when there is neither.
    QString text() const;
};

struct Import
{
    std::optional<Model> model; // set unless the document could not be read
    Report report;
    QString error; // why nothing was read: each problem with its line number
    bool ok() const { return model.has_value(); }
};

// The largest document read, in bytes: libsbml holds about sixteen times its
// size in memory.
extern const qint64 kMaxFileSize;
// The deepest nesting of elements read. libsbml's reader recurses once per
// level and overflows an 8 MiB stack near 5,300 levels of MathML and 11,100 of
// other elements (1 MiB: 640 and 1,360); the documents Tolvane exports nest
// 16 deep.
extern const int kMaxDepth;

// The model of SBML Level 2 or 3 text, of at most kMaxFileSize bytes and
// kMaxDepth levels.
Import parse(const std::string &text);
// The model of the SBML file at `path`; refuses what is not a regular file.
Import read(const QString &path);

} // namespace sbml_import
