#pragma once

#include "model/model.h"

#include <QtGlobal>

// Small models whose every name is known, for the tests of edits.
namespace {

inline void require(const string &refusal)
{
    if (!refusal.empty())
        qFatal("fixture refused: %s", refusal.c_str());
}

// The names of a toggle switch with a reporter, each one a field so that a
// renamed copy can be written down by hand.
struct ToggleNames
{
    string lac = "LacI", tet = "TetR", gfp = "Gfp";
    string make_lac = "MakeLacI", make_tet = "MakeTetR", make_gfp = "MakeGfp";
    string toggle = "Toggle", reporter = "Reporter";
};

// LacI and TetR repress each other's gene, LacI also represses Gfp's.
// Toggle holds the two genes; Reporter holds TetR's and Gfp's and drives LacI.
inline Model toggle(const ToggleNames &n = {})
{
    Model model;
    require(model.addSpecies(n.lac, 1.0));
    require(model.addSpecies(n.tet, 0.5));
    require(model.addSpecies(n.gfp, 0.0));
    require(model.addReaction({n.make_lac, SynthesisType, {}, {n.tet}, {}, n.lac, {}}));
    require(model.addReaction({n.make_tet, SynthesisType, {}, {n.lac}, {}, n.tet, {}}));
    require(model.addReaction(
        {n.make_gfp, SynthesisType, {}, {n.lac}, {}, n.gfp, {0.3, 0.04, 2, -1, 0.2, 0.1, 0.1, 0.05}}));
    require(model.rememberSystem({n.toggle, {n.make_lac, n.make_tet}, {}, 1000.0, 0.1}));
    require(model.rememberSystem({n.reporter, {n.make_tet, n.make_gfp}, {n.lac}, 500.0, 0.5}));
    return model;
}

// Pa -> Pb -> Pc -> Pd, each made by a gene its predecessor activates. Chain
// holds all three genes; Tail holds the last and drives Pc.
inline Model chain()
{
    Model model;
    for (const char *name : {"Pa", "Pb", "Pc", "Pd"})
        require(model.addSpecies(name, 1.0));
    require(model.addReaction({"MakePb", SynthesisType, {"Pa"}, {}, {}, "Pb", {}}));
    require(model.addReaction({"MakePc", SynthesisType, {"Pb"}, {}, {}, "Pc", {}}));
    require(model.addReaction({"MakePd", SynthesisType, {"Pc"}, {}, {}, "Pd", {}}));
    require(model.rememberSystem({"Chain", {"MakePb", "MakePc", "MakePd"}, {}, 1000.0, 0.1}));
    require(model.rememberSystem({"Tail", {"MakePd"}, {"Pc"}, 1000.0, 0.1}));
    return model;
}

} // namespace
