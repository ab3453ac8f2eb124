#include "generate/system.h"

#include "generate/component_files.h"
#include "generate/design_units.h"
#include "generate/naming.h"
#include "generate/paths.h"
#include "generate/pattern_fill.h"
#include "generate/reaction_files.h"
#include "model/drive_schedule.h"
#include "model/species_use.h"
#include "generate/real_literal.h"
#include "model/constants.h"
#include "model/number_text.h"
#include "model/reaction.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

const char *const kPackagePattern = "biological_systems_pkg.txt";
const char *const kTestBenchPattern = "test_bench_pattern.txt";
const char *const kPortMapPattern = "port_map_pattern.txt";

const char *const kMapIndent = "\t\t\t\t";
const char *const kMapListIndent = "\t\t\t";

// VHDL reads "2e-05" as an integer literal, which may not have a negative
// exponent: a point before the exponent makes it a real literal.
string pointBeforeExponent(string text)
{
    if (text.find('.') == string::npos) {
        const size_t exponent = text.find('e');
        if (exponent != string::npos)
            text.insert(exponent, ".0");
    }
    return text;
}

string timeLiteral(double seconds)
{
    return pointBeforeExponent(numberText(seconds).toStdString());
}

string joined(const std::vector<string> &parts, const string &separator)
{
    string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

string natureText(const string &nature, const string &reference)
{
    return "   nature " + nature + " is\n      CONCENTRATION        across\n"
           "      FLUX        through\n      " + reference + " reference;\n\n";
}

string aliasText(const string &alias, const string &reference)
{
    return "   alias " + alias + " is " + reference + ";\n";
}

string portLine(const string &species)
{
    return kMapIndent + naming::terminal(species) + " => " + naming::terminal(species) + ",\n";
}

// The capacitor that integrates species x, starting from `initial`.
string capacitorInstance(const string &x, const string &initial)
{
    return string("\t") + naming::capacitorLabel(x) + " : entity " + naming::capacitor(x) + "("
           + naming::kArchitecture + ")\n" + kMapListIndent + "generic map ("
           + naming::kInitialGeneric + " => " + initial + ")\n" + kMapListIndent
           + "port map (\n" + kMapIndent + naming::kTermPort + " => " + naming::terminal(x)
           + ",\n" + kMapIndent + naming::kCellPort + " => " + naming::packageCellAlias(x)
           + ");\n";
}

// The loss of species x at `rate` per second, once for all the reactions
// making it.
string lossInstance(const string &x, double rate)
{
    return string("\t") + naming::lossLabel(x) + " : entity " + naming::resistor(x) + "("
           + naming::kArchitecture + ")\n" + kMapListIndent + "generic map ("
           + naming::kResistanceGeneric + " => 1.0/" + realLiteral(rate) + ")\n"
           + kMapListIndent + "port map (\n" + kMapIndent + naming::kTermPort + " => "
           + naming::terminal(x) + ",\n" + kMapIndent + naming::kCellPort + " => "
           + naming::packageCellAlias(x) + ");\n";
}

// "\n\t\t\tgeneric map (\n\t\t\t\tKxa => 0.2,\n...)\n": the reaction's
// constants by generic name, ending where the port map's line begins.
string genericMapText(const Reaction &reaction)
{
    std::vector<string> associations;
    for (const constants::GenericValue &g :
         constants::mappedGenerics(constantTableOf(reaction.type), reaction.constants,
                                   hasMessenger(reaction)))
        associations.push_back(kMapIndent + string(g.generic) + " => "
                               + realLiteral(g.value));
    return "\n" + string(kMapListIndent) + "generic map (\n" + joined(associations, ",\n")
           + ")\n";
}

string quantityLine(const string &species)
{
    return "quantity " + naming::acrossQuantity(species) + " across "
           + naming::throughQuantity(species) + " through " + naming::terminal(species)
           + " to " + naming::entityCellAlias(species) + ";\n";
}

} // namespace

System::System(std::vector<const Reaction *> reactions, const string &tb_entity_name,
               const string &architecture_name, const string &tb_file_name,
               const QStringList &var_species, double sim_time, SpeciesLookup current_species)
    : tb_file_name(tb_file_name),
      architecture_name(architecture_name),
      tb_entity_name(tb_entity_name),
      sim_time(sim_time),
      reactions(std::move(reactions)),
      current_species(std::move(current_species))
{
    for (const QString &v : var_species)
        this->var_species.push_back(narrow(v));
    collectSpecies();
    collectStorage();
    collectHeldSpecies();
}

void System::collectSpecies()
{
    first_copies = speciesMet(reactions);
    for (const Species &species : first_copies)
        system_species.push_back(species.getName());
    for (const Reaction *reaction : reactions) {
        made_species.insert(reaction->product.getName());
        for (const Species &s : consumedSpecies(*reaction))
            bound_species.insert(s.getName());
    }
}

SpeciesRole System::roleOf(const string &species) const
{
    return speciesRole(std::find(var_species.begin(), var_species.end(), species)
                           != var_species.end(),
                       made_species.count(species) != 0, bound_species.count(species) != 0);
}

void System::collectHeldSpecies()
{
    for (size_t i = 0; i < system_species.size(); ++i)
        if (roleOf(system_species[i]) == SpeciesRole::Held) {
            held_species.push_back(system_species[i]);
            held_positions.push_back(i);
        }
}

void System::collectStorage()
{
    std::unordered_map<string, size_t> positions;
    for (size_t i = 0; i < system_species.size(); ++i)
        positions.emplace(system_species[i], i);
    std::unordered_set<string> stored;
    const auto store = [&](const string &x, const Reaction *reaction, bool product) {
        if (roleOf(x) == SpeciesRole::Stored && stored.insert(x).second)
            storage.push_back({positions.at(x), reaction, product});
    };
    for (const Reaction *reaction : instanceOrder())
        store(reaction->product.getName(), reaction, true);
    // An input that a binding takes and nothing makes runs out.
    for (const Reaction *reaction : instanceOrder())
        for (const Species &s : consumedSpecies(*reaction))
            store(s.getName(), reaction, false);
}

std::vector<string> System::storedSpecies() const
{
    std::vector<string> names;
    for (const Storage &stored : storage)
        names.push_back(system_species[stored.position]);
    return names;
}

std::vector<System::PackageNature> System::packageNatures() const
{
    std::unordered_set<string> synthesis_products;
    for (const Reaction *reaction : reactions)
        if (hasMessenger(*reaction))
            synthesis_products.insert(reaction->product.getName());
    std::vector<PackageNature> natures;
    for (const string &x : system_species) {
        natures.push_back({naming::nature(x), naming::referenceTerminal(x),
                           naming::packageCellAlias(x), "the nature of species " + x});
        if (synthesis_products.count(x) != 0)
            natures.push_back({naming::arnmNature(x), naming::arnmReferenceTerminal(x),
                               naming::packageArnmCellAlias(x),
                               "the messenger RNA nature of " + x});
    }
    return natures;
}

string System::natureDeclarations() const
{
    string text;
    for (const PackageNature &n : packageNatures())
        text += natureText(n.nature, n.reference);
    return text;
}

string System::aliasDeclarations() const
{
    string text;
    for (const PackageNature &n : packageNatures())
        text += aliasText(n.alias, n.reference);
    return text;
}

void System::writeNaturesPackage(DesignOutput &out) const
{
    // The system's own file: creating another system leaves it as it is.
    fillPatternFile(out, kPackagePattern, paths::systemPackageSource(tb_file_name),
                    {{"%%Nature_declaration%%", [this] { return natureDeclarations(); }},
                     {"%%Alias_declaration%%", [this] { return aliasDeclarations(); }}});
}

string System::signalDeclaration() const
{
    string text;
    // Each signal starts at its species' starting level, so the operating
    // point at time 0 already sees it.
    std::vector<string> starting_low, starting_high;
    const auto waveforms = drive_schedule::schedule(var_species.size(), sim_time, drive_levels);
    for (size_t i = 0; i < var_species.size(); ++i) {
        if (waveforms[i].levels.form != drive_schedule::Form::Counting)
            continue;
        const bool high = waveforms[i].levels.starts_high;
        (high ? starting_high : starting_low).push_back(naming::driveSignal(var_species[i]));
    }
    if (!starting_low.empty())
        text += "signal " + joined(starting_low, ",") + " : std_logic := '0';\n";
    if (!starting_high.empty())
        text += "signal " + joined(starting_high, ",") + " : std_logic := '1';\n";
    // Other schedules: a level signal that jumps, or the number of the
    // linear piece the drive is on.
    for (size_t i = 0; i < var_species.size(); ++i) {
        const drive_schedule::Waveform &w = waveforms[i];
        if (w.levels.form == drive_schedule::Form::Counting)
            continue;
        text += "signal " + naming::driveSignal(var_species[i])
                + (w.ramps() ? string(" : integer := 0;\n")
                             : " : real := " + realLiteral(w.corners.front().level) + ";\n");
    }
    for (const string &x : system_species)
        text += "terminal " + naming::terminal(x) + " : " + naming::nature(x) + ";\n";
    for (const string &v : var_species)
        text += quantityLine(v);
    for (const string &x : held_species)
        text += quantityLine(x);
    return text + "\n";
}

std::vector<const Reaction *> System::instanceOrder() const
{
    return ::instanceOrder(reactions);
}

string System::mappingText(const Reaction &reaction) const
{
    const string product = reaction.product.getName();
    string text = "\n";
    for (const Species &s : sensedOrBound(reaction))
        text += portLine(s.getName());
    for (const Species &m : reaction.microRNA)
        text += portLine(m.getName());
    text += kMapIndent;
    text += reaction_files::productPort(reaction);
    return text + " => " + naming::terminal(product);
}

std::optional<double> System::lossRate(const Storage &stored) const
{
    if (!stored.product)
        return std::nullopt;
    // Every reaction making the product states the same rate: checkSystem
    // refuses a system where they differ.
    const double rate = productLoss(*stored.reaction).rate;
    if (rate == 0.0)
        return std::nullopt;
    return rate;
}

string System::storageText() const
{
    string text;
    for (const Storage &stored : storage) {
        const string &x = system_species[stored.position];
        text += "\n" + capacitorInstance(x, initialValue(stored.position));
        if (const auto rate = lossRate(stored))
            text += "\n" + lossInstance(x, *rate);
    }
    return text;
}

bool System::writeStorageComponents(DesignOutput &out) const
{
    bool staged = true;
    for (const Storage &stored : storage) {
        const string &x = system_species[stored.position];
        staged = component_files::writeCapacitor(out, component_files::kCapacitorPattern,
                                                 naming::capacitor(x), naming::nature(x))
                 && staged;
        if (lossRate(stored))
            staged = component_files::writeResistor(out, component_files::kResistorPattern,
                                                    naming::resistor(x), naming::nature(x))
                     && staged;
    }
    return staged;
}

string System::portMaps(PatternSet &patterns) const
{
    const auto pattern = patterns.joined(kPortMapPattern);
    string text;
    for (const Reaction *reaction : instanceOrder()) {
        text += fillText(pattern.value_or(string()),
                         {{"%%TB_REACTION_NAME%%",
                           [&] { return naming::instanceLabel(reaction->name); }, true},
                          {"%%TB_ENTITY_NAME%%", [&] { return entityNameOf(*reaction); }},
                          {"%%TB_GENERIC_MAP%%", [&] { return genericMapText(*reaction); }},
                          {"%%TB_MAPPING%%", [&] { return mappingText(*reaction); }}});
        text += "\n";
    }
    // Without the pattern there are no instances, so nothing to store.
    if (pattern)
        text += storageText();
    return text;
}

string System::initialValue(size_t species_index) const
{
    const string &name = system_species[species_index];
    const Species *stored = current_species ? current_species(name) : nullptr;
    const Species &species = stored ? *stored : first_copies[species_index];
    return realLiteral(species.getInitialValue());
}

namespace {

// A schedule's time as the test bench states it: every digit, as its
// changes may lie closer than the counting drive's six digits tell apart.
string exactTime(double seconds)
{
    return realLiteral(seconds);
}

// The linear pieces of a waveform: where each starts, its level there and
// its slope. The first corner of a jump starts none.
struct Piece
{
    double time;
    double level;
    double slope;
};

std::vector<Piece> piecesOf(const drive_schedule::Waveform &w)
{
    std::vector<Piece> pieces;
    const auto &c = w.corners;
    for (size_t i = 0; i < c.size(); ++i) {
        if (i + 1 < c.size() && c[i + 1].time == c[i].time)
            continue;
        const double slope = i + 1 < c.size() ? (c[i + 1].level - c[i].level)
                                                    / (c[i + 1].time - c[i].time)
                                              : 0.0;
        pieces.push_back({c[i].time, c[i].level, slope});
    }
    return pieces;
}

// "L + S * (now - T)", its sign written as VHDL takes it.
string pieceLevel(const Piece &piece)
{
    if (piece.slope == 0.0)
        return realLiteral(piece.level);
    return realLiteral(piece.level) + (piece.slope < 0.0 ? " - " : " + ")
           + realLiteral(std::abs(piece.slope)) + " * (now - " + exactTime(piece.time) + ")";
}

// A schedule that only jumps: its quantity follows a signal of levels.
void jumpingDrive(std::vector<string> &lines, std::vector<string> &waveform_lines,
                  const string &signal, const string &quantity,
                  const drive_schedule::Waveform &w)
{
    lines.push_back("\tbreak on " + signal + ";");
    lines.push_back("\t" + quantity + " == " + signal + ";");
    std::vector<string> elements{realLiteral(w.corners.front().level)};
    for (size_t k = 1; k < w.corners.size(); ++k)
        if (w.corners[k].time > 0.0 && w.corners[k].time == w.corners[k - 1].time)
            elements.push_back(realLiteral(w.corners[k].level) + " after "
                               + exactTime(w.corners[k].time) + " sec");
    for (size_t k = 0; k < elements.size(); ++k)
        waveform_lines.push_back((k == 0 ? "\t" + signal + " <= " : string("\t")) + elements[k]
                                 + (k + 1 < elements.size() ? "," : ";"));
}

// A schedule with ramps: its quantity follows the piece a signal numbers.
void rampingDrive(std::vector<string> &lines, std::vector<string> &waveform_lines,
                  const string &signal, const string &quantity,
                  const drive_schedule::Waveform &w)
{
    const std::vector<Piece> pieces = piecesOf(w);
    lines.push_back("\tbreak on " + signal + ";");
    for (size_t k = 0; k < pieces.size(); ++k) {
        const string head = k == 0                   ? "\tif " + signal + " = 0 use"
                            : k + 1 < pieces.size() ? "\telsif " + signal + " = "
                                                           + std::to_string(k) + " use"
                                                     : string("\telse");
        lines.push_back(head);
        lines.push_back("\t        " + quantity + " == " + pieceLevel(pieces[k]) + ";");
    }
    lines.push_back("\tend use;");
    for (size_t k = 0; k < pieces.size(); ++k)
        waveform_lines.push_back(
            (k == 0 ? "\t" + signal + " <= 0" : "\t" + std::to_string(k) + " after "
                                                    + exactTime(pieces[k].time) + " sec")
            + (k + 1 < pieces.size() ? "," : ";"));
}

} // namespace

string System::signalGeneration() const
{
    const auto waveforms = drive_schedule::schedule(var_species.size(), sim_time, drive_levels);
    std::vector<string> lines;
    std::vector<string> scheduled; // the other schedules' waveforms, after the counting ones
    for (size_t n = 0; n < var_species.size(); ++n) {
        const string &v = var_species[n];
        const string signal = naming::driveSignal(v);
        const string quantity = naming::acrossQuantity(v);
        switch (waveforms[n].levels.form) {
        case drive_schedule::Form::Counting:
            break;
        case drive_schedule::Form::Step:
        case drive_schedule::Form::Pulse:
        case drive_schedule::Form::Square:
        case drive_schedule::Form::Ramp:
            if (waveforms[n].ramps())
                rampingDrive(lines, scheduled, signal, quantity, waveforms[n]);
            else
                jumpingDrive(lines, scheduled, signal, quantity, waveforms[n]);
            continue;
        }
        lines.push_back("\tbreak on " + signal + ";");
        lines.push_back("\tif " + signal + "='1' use");
        lines.push_back("\t        " + quantity + " == " + realLiteral(waveforms[n].level(true))
                        + ";");
        lines.push_back("\telse");
        lines.push_back("\t        " + quantity + " == "
                        + realLiteral(waveforms[n].level(false)) + ";");
        lines.push_back("\tend use;");
    }
    for (size_t i = 0; i < held_species.size(); ++i)
        lines.push_back("\t" + naming::acrossQuantity(held_species[i])
                        + " == " + initialValue(held_positions[i]) + ";");
    for (size_t n = 0; n < waveforms.size(); ++n) {
        const auto &switches = waveforms[n].switches;
        if (waveforms[n].levels.form != drive_schedule::Form::Counting)
            continue;
        lines.push_back("\t" + naming::driveSignal(var_species[n]) + " <= '"
                        + (switches.front().on ? "1" : "0") + "',");
        for (size_t k = 1; k < switches.size(); ++k)
            lines.push_back(string("\t'") + (switches[k].on ? "1" : "0") + "' after "
                            + timeLiteral(switches[k].time) + " sec"
                            + (k + 1 < switches.size() ? "," : ";"));
    }
    lines.insert(lines.end(), scheduled.begin(), scheduled.end());
    return joined(lines, "\n");
}

string System::testBenchSource() const
{
    return paths::testBenchSource(tb_file_name);
}

std::vector<string> System::patternFiles()
{
    return {kPackagePattern, kTestBenchPattern, kPortMapPattern};
}

std::vector<DesignUnit> System::designUnits() const
{
    std::vector<DesignUnit> units;
    for (const Reaction *reaction : reactions) {
        const string product = reaction->product.getName();
        // The test bench writes a complex's capacitor only when it stores it.
        const bool unwritten_capacitor = !reaction_files::writesProductCapacitor(*reaction)
                                         && roleOf(product) != SpeciesRole::Stored;
        for (DesignUnit &unit : reactionUnits(*reaction))
            if (!unwritten_capacitor || unit.entity != naming::capacitor(product))
                units.push_back(std::move(unit));
    }
    for (const Storage &stored : storage)
        if (!stored.product)
            units.push_back(capacitorUnit(system_species[stored.position]));
    return units;
}

bool System::writeTestBench(DesignOutput &out)
{
    tb_pattern = kTestBenchPattern;
    return fillPatternFile(out, tb_pattern, testBenchSource(),
                           {{"%%TB_ENTITY_NAME%%", [this] { return tb_entity_name; }},
                            {"%%TB_ARCHITECTURE_NAME%%", [this] { return architecture_name; }},
                            {"%%TB_SIGNAL_DECLARATION%%", [this] { return signalDeclaration(); }},
                            {"%%TB_PORT_MAP%%",
                             [this, &out] {
                                 // No test bench without its instances.
                                 if (!out.patterns.joined(kPortMapPattern))
                                     out.files.fail(testBenchSource(),
                                                    missingPatternClause(out.patterns,
                                                                         kPortMapPattern),
                                                    FailureLine::WithoutPath);
                                 return portMaps(out.patterns);
                             }},
                            {"%%TB_SIGNAL_GENERATION%%", [this] { return signalGeneration(); }}},
                           FailureLine::WithoutPath);
}

std::vector<Declaration> System::declarations() const
{
    std::vector<Declaration> declared;
    auto declare = [&](const string &identifier, const string &what, bool per_entry = true) {
        declared.push_back({identifier, what, per_entry});
    };
    for (const PackageNature &n : packageNatures()) {
        declare(n.nature, n.what);
        declare(n.reference, "the reference terminal of " + n.what);
        declare(n.alias, "the cell alias of " + n.what);
    }
    for (const DesignUnit &unit : designUnits())
        declare(unit.entity, unit.what, !unit.listed_once);
    declare(tb_entity_name, "the test bench entity of system " + architecture_name);
    declare(architecture_name, "the test bench architecture of system " + architecture_name);
    for (const string &v : var_species)
        declare(naming::driveSignal(v), "the drive signal of species " + v);
    for (const string &x : system_species)
        declare(naming::terminal(x), "the terminal of species " + x);
    for (const std::vector<string> *quantified : {&var_species, &held_species})
        for (const string &x : *quantified) {
            declare(naming::acrossQuantity(x), "the concentration quantity of species " + x);
            declare(naming::throughQuantity(x), "the flux quantity of species " + x);
        }
    for (const Reaction *reaction : instanceOrder())
        declare(naming::instanceLabel(reaction->name),
                "the instance of reaction " + reaction->name);
    for (const Storage &stored : storage) {
        const string &x = system_species[stored.position];
        declare(naming::capacitorLabel(x), "the capacitor instance of " + x);
    }
    for (const Storage &stored : storage)
        if (stored.product) {
            const string &x = system_species[stored.position];
            declare(naming::lossLabel(x), "the loss instance of " + x);
        }
    return declared;
}
