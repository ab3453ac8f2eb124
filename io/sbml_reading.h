#pragma once

#include "model/reaction_request.h"
#include "model/system_request.h"

#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

// The seam between libsbml and the model on the way in: what an SBML
// document says, as plain records and the model's reaction requests (see
// sbml_document.h for why no file includes both libsbml and the model's
// Reaction). The reader decides which reactions it recognises; the model
// side decides what the model accepts.
namespace sbml_import {

struct ReadSpecies
{
    std::string name;
    double initial = 0.0;
    QString refusal; // why the document's value cannot be an initial concentration
    std::string source_id; // the document's identifier, when it is not the name
    std::string compartment; // the document's compartment, when the model keeps it
};

// A reaction the document states, as a request to the model.
struct StatedReaction
{
    std::string sbml_id; // the document's reaction that names it in reports
    ReactionRequest request;
};

// A document reaction that gives no Tolvane reaction, and why.
struct Unread
{
    std::string sbml_id;
    QString reason;
};

struct Reading
{
    QString error; // the document cannot be read at all: one line per problem
    // The document's compartments and sizes in litres, unless its species
    // live in one of size 1: then every species is in the model's default
    // compartment, the laws being read per concentration.
    std::vector<std::pair<std::string, double>> compartments;
    std::vector<ReadSpecies> species; // document order, messenger RNAs left out
    std::vector<StatedReaction> reactions;
    std::vector<SystemRequest> systems;
    std::vector<Unread> unread;
    QStringList notes; // what else the document holds that is not imported
    QStringList derived; // what was read in another form than the document's, and how
};

// Reads SBML Level 2 or 3 text.
Reading readDocument(const std::string &text);

} // namespace sbml_import
