#pragma once

#include "model/model.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// SBML into a fresh model. A document Tolvane exported comes back as the
// model it was written from; from other tools, every species comes in with
// its initial concentration, and each reaction that Tolvane recognises. What
// is left out is listed in the report, for the user to accept or not.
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

    // Nothing of the document is left out.
    bool isEmpty() const { return reactions.empty() && species.empty() && notes.isEmpty(); }
    // The report as the user reads it, one item a line.
    QString text() const;
};

struct Import
{
    std::optional<Model> model; // set unless the document could not be read
    Report report;
    QString error; // why nothing was read: each problem with its line number
    bool ok() const { return model.has_value(); }
};

// The model of SBML Level 2 or 3 text.
Import parse(const std::string &text);
// The model of the SBML file at `path`.
Import read(const QString &path);

} // namespace sbml_import
