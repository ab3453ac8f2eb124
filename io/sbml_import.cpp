#include "io/sbml_import.h"

#include "io/input_file.h"
#include "io/model_file.h"
#include "io/sbml_names.h"
#include "io/sbml_reading.h"
#include "io/sbml_text.h"
#include "io/xml_shape.h"
#include "model/law_expression.h"
#include "model/identifier_rules.h"
#include "model/number_text.h"
#include "model/shown_text.h"
#include "model/value_ranges.h"

#include <map>
#include <set>

namespace sbml_import {

const qint64 kMaxFileSize = 16 * 1024 * 1024;
const int kMaxDepth = 256;

namespace {

using sbml_text::qt;
using sbml_text::tr;

QString outside(const QString &what, double value, double minimum, double maximum)
{
    return tr("%1 %2 is outside the range %3 to %4")
        .arg(what, numberText(value), numberText(minimum), numberText(maximum));
}

// The nearest name the rules allow: the document's characters that a name
// may not hold become single underscores, and a reserved or taken name gets
// the first free `suffix`, _1, _2, ... `taken` tells whether a folded name is
// taken already; `tried` keeps, by base, the last number tried, so that many
// names on one base are not each tried from 1.
template<typename Taken>
string legalName(const string &name, const char *suffix, const Taken &taken,
                 std::map<string, int> &tried)
{
    string base;
    for (char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                             || (c >= '0' && c <= '9');
        if (allowed)
            base += c;
        else if (!base.empty() && base.back() != '_')
            base += '_';
    }
    while (!base.empty() && base.back() == '_')
        base.pop_back();
    if (base.empty() || !((base[0] >= 'a' && base[0] <= 'z') || (base[0] >= 'A' && base[0] <= 'Z')))
        base.insert(0, "n_");
    const std::size_t room = std::size_t(identifier_rules::kMaxNameLength) - 8;
    if (base.size() > room)
        base.resize(room);
    while (base.back() == '_')
        base.pop_back();
    const auto free = [&](const string &candidate) {
        return identifier_rules::problem(candidate).empty()
               && !taken(identifier_rules::folded(candidate));
    };
    if (free(base))
        return base;
    if (free(base + suffix))
        return base + suffix;
    for (int &i = tried[identifier_rules::folded(base)];;)
        if (const string numbered = base + "_" + std::to_string(++i); free(numbered))
            return numbered;
}

class Builder
{
public:
    explicit Builder(Reading reading) : reading(std::move(reading)) {}

    Import build()
    {
        // Names kept as they are come first, so that a renamed one never takes them.
        for (const ReadSpecies &s : reading.species)
            if (identifier_rules::problem(s.name).empty())
                kept_species.insert(identifier_rules::folded(s.name));
        for (const StatedReaction &r : reading.reactions)
            if (identifier_rules::problem(r.request.name).empty())
                kept_reactions.insert(identifier_rules::folded(r.request.name));
        for (ReadSpecies &s : reading.species) {
            const string id = s.name;
            s.name = legal(s.name, QT_TRANSLATE_NOOP("sbml", "species %1 is named %2: %3"),
                           "_sp", species_names, species_renamed, kept_species, species_numbers);
            if (s.name != id)
                s.source_id = id;
        }
        addCompartments();
        for (ReadSpecies &s : reading.species)
            addSpecies(s);
        for (StatedReaction &r : reading.reactions) {
            renameSpecies(r.request);
            r.request.name = legal(r.request.name,
                                   QT_TRANSLATE_NOOP("sbml", "reaction %1 is named %2: %3"), "_r",
                                   reaction_names, reaction_renamed, kept_reactions,
                                   reaction_numbers);
            addReaction(r);
        }
        for (const Unread &u : reading.unread)
            result.report.reactions.push_back({qt(u.sbml_id), u.reason});
        for (SystemRequest &system : reading.systems) {
            for (string &name : system.reactions)
                if (reaction_renamed.count(name))
                    name = reaction_renamed.at(name);
            for (string &name : system.driven)
                if (species_renamed.count(name))
                    name = species_renamed.at(name);
            addSystem(system);
        }
        result.report.notes << reading.notes;
        // what the document's reading derived comes before the renamings
        result.report.derived = reading.derived + result.report.derived;
        // Every refusal a model file makes applies to what was imported.
        const model_file::Reading check =
            model_file::parse(model_file::text(model), tr("the imported model"));
        if (!check.model) {
            result.error = check.error;
            return std::move(result);
        }
        result.model = std::move(model);
        return std::move(result);
    }

private:
    // The document's compartments, in the species' namespace; the one
    // Tolvane's own export names for the default compartment stays that.
    void addCompartments()
    {
        for (const auto &[id, size] : reading.compartments) {
            if (id == sbml_names::kCompartment && size == 1.0) {
                compartment_names[id] = {};
                continue;
            }
            const string name =
                legal(id, QT_TRANSLATE_NOOP("sbml", "compartment %1 is named %2: %3"), "_c",
                      species_names, species_renamed, kept_species, species_numbers);
            if (const QString refusal = qt(model.addCompartment({name, size})); !refusal.isEmpty())
                result.report.notes << tr("Compartment %1 is not imported (%2); its species are "
                                          "in the default compartment.")
                                           .arg(sbml_text::shown(id), refusal);
            else
                compartment_names[id] = name;
        }
    }

    void addSpecies(const ReadSpecies &s)
    {
        QString refusal = s.refusal;
        const value_ranges::Range range = value_ranges::kInitialValue;
        if (refusal.isEmpty() && !(s.initial >= range.minimum && s.initial <= range.maximum))
            refusal = outside(tr("its initial concentration"), s.initial, range.minimum,
                              range.maximum);
        if (refusal.isEmpty())
            refusal = qt(model.addSpecies(s.name, s.initial, s.source_id,
                                          compartmentOf(s)));
        if (!refusal.isEmpty())
            result.report.species.push_back({qt(s.name), refusal});
    }

    string compartmentOf(const ReadSpecies &s) const
    {
        const auto found = compartment_names.find(s.compartment);
        return found == compartment_names.end() ? string() : found->second;
    }

    QString reactionProblem(const ReactionRequest &r)
    {
        if (traitsOf(r.type).general) {
            for (const auto *side : {&r.reactants, &r.products})
                for (const ReactionRequest::Share &share : *side)
                    if (!model.findSpecies(share.species))
                        return tr("it names species %1, which is not imported")
                            .arg(sbml_text::shown(share.species));
            for (const std::string &name : r.modifiers)
                if (!model.findSpecies(name))
                    return tr("it names species %1, which is not imported")
                        .arg(sbml_text::shown(name));
            return qt(model.addReaction(r));
        }
        for (const auto *group : {&r.inputs, &r.repressors, &r.microRNA})
            for (const std::string &name : *group)
                if (!model.findSpecies(name))
                    return tr("it names species %1, which is not imported")
                        .arg(sbml_text::shown(name));
        if (!model.findSpecies(r.product))
            return tr("it names species %1, which is not imported")
                .arg(sbml_text::shown(r.product));
        const auto &table = constantTableOf(r.type);
        for (std::size_t i = 0; i < table.size() && i < r.constants.size(); ++i)
            if (!(r.constants[i] >= table[i].minimum && r.constants[i] <= table[i].maximum))
                return outside(tr("its constant %1").arg(QLatin1String(table[i].key)),
                               r.constants[i], table[i].minimum, table[i].maximum);
        return qt(model.addReaction(r));
    }

    void addReaction(const StatedReaction &r)
    {
        const QString problem = reactionProblem(r.request);
        if (problem.isEmpty())
            return;
        result.report.reactions.push_back({qt(r.sbml_id), problem});
    }

    // The name a species or reaction gets, noted when it differs.
    string legal(const string &name, const char *text, const char *suffix,
                 std::set<string> &taken, std::map<string, string> &renamed,
                 const std::set<string> &kept, std::map<string, int> &tried)
    {
        QString problem = qt(identifier_rules::problem(name));
        if (problem.isEmpty() && taken.count(identifier_rules::folded(name)) != 0)
            problem = tr("the name \"%1\" differs only in letter case from another one")
                          .arg(sbml_text::shown(name));
        const auto avoided = [&](const string &folded) {
            return taken.count(folded) != 0 || kept.count(folded) != 0;
        };
        const string chosen = problem.isEmpty() ? name : legalName(name, suffix, avoided, tried);
        taken.insert(identifier_rules::folded(chosen));
        if (chosen != name) {
            renamed[name] = chosen;
            result.report.derived << tr(text).arg(sbml_text::shown(name),
                                                  sbml_text::shown(chosen), problem);
        }
        return chosen;
    }

    void renameSpecies(ReactionRequest &r) const
    {
        const auto rename = [&](string &name) {
            if (const auto found = species_renamed.find(name); found != species_renamed.end())
                name = found->second;
        };
        for (auto *group : {&r.inputs, &r.repressors, &r.microRNA, &r.modifiers})
            for (string &name : *group)
                rename(name);
        rename(r.product);
        for (auto *side : {&r.reactants, &r.products})
            for (ReactionRequest::Share &share : *side)
                rename(share.species);
        if (r.law.empty())
            return;
        law_expression::Expr law = law_expression::parse(r.law).expr;
        // Through names no document id has, so that a swap of two names holds.
        std::vector<std::pair<string, string>> steps;
        for (const string &name : law_expression::names(law))
            if (const auto found = species_renamed.find(name); found != species_renamed.end())
                steps.emplace_back(name, found->second);
        for (std::size_t i = 0; i < steps.size(); ++i)
            law = law_expression::renamed(std::move(law), steps[i].first,
                                          "0renamed" + std::to_string(i));
        for (std::size_t i = 0; i < steps.size(); ++i)
            law = law_expression::renamed(std::move(law), "0renamed" + std::to_string(i),
                                          steps[i].second);
        r.law = law_expression::text(law);
    }

    void addSystem(const SystemRequest &system)
    {
        QString problem;
        for (const string &name : system.reactions)
            if (!model.findReaction(entityNameOf(name)))
                problem = tr("its reaction %1 is not imported").arg(sbml_text::shown(name));
        for (const string &name : system.driven)
            if (!model.findSpecies(name))
                problem = tr("its driven species %1 is not imported").arg(sbml_text::shown(name));
        const value_ranges::Range simulation = value_ranges::kSimulationTime;
        const value_ranges::Range step = value_ranges::kStepTime;
        if (!(system.simulation_time >= simulation.minimum
              && system.simulation_time <= simulation.maximum))
            problem = outside(tr("its simulation time"), system.simulation_time,
                              simulation.minimum, simulation.maximum);
        if (!(system.step_time >= step.minimum && system.step_time <= step.maximum))
            problem = outside(tr("its step time"), system.step_time, step.minimum, step.maximum);
        if (problem.isEmpty())
            problem = qt(model.rememberSystem(system));
        if (!problem.isEmpty())
            result.report.notes
                << tr("System %1 is not imported: %2.").arg(sbml_text::shown(system.name), problem);
    }

    Reading reading;
    Model model;
    Import result;
    std::set<string> species_names, reaction_names; // folded, given so far
    std::set<string> kept_species, kept_reactions;  // folded, legal as the document has them
    // by folded base, the last number a renamed species or reaction was given
    std::map<string, int> species_numbers, reaction_numbers;
    // the document's ids and the names they are given
    std::map<string, string> species_renamed, reaction_renamed;
    std::map<string, string> compartment_names; // document id to the model's name
};

Import refusal(const QString &error)
{
    Import refused;
    refused.error = error;
    return refused;
}

} // namespace

QString Report::text() const
{
    QStringList lines;
    if (!reactions.empty()) {
        lines << tr("Reactions not imported:");
        for (const ReactionLeftOut &r : reactions)
            lines << QStringLiteral("  %1: %2").arg(shown_text::shown(r.id), r.reason);
    }
    if (!species.empty()) {
        lines << tr("Species refused:");
        for (const SpeciesRefused &s : species)
            lines << QStringLiteral("  %1: %2").arg(shown_text::shown(s.name), s.reason);
    }
    if (!notes.isEmpty()) {
        lines << tr("Also left out:");
        for (const QString &note : notes)
            lines << QStringLiteral("  ") + note;
    }
    if (!derived.isEmpty()) {
        lines << tr("Read in Tolvane's terms:");
        for (const QString &line : derived)
            lines << QStringLiteral("  ") + line;
    }
    return lines.join(QLatin1Char('\n'));
}

Import parse(const std::string &text)
{
    if (text.size() > std::size_t(kMaxFileSize))
        return refusal(input_file::tooLarge(kMaxFileSize));
    // libsbml never sees a document that could overflow its stack.
    const QString shape = xml_shape::problem(text, kMaxDepth);
    if (!shape.isEmpty())
        return refusal(shape);
    Reading reading = readDocument(text);
    if (!reading.error.isEmpty())
        return refusal(reading.error);
    return Builder(std::move(reading)).build();
}

Import read(const QString &path)
{
    const QString shown_path = shown_text::shown(path);
    const input_file::Content content = input_file::read(path, kMaxFileSize);
    if (!content.bytes)
        return refusal(tr("Could not read %1: %2").arg(shown_path, content.problem));
    Import import = parse(content.bytes->toStdString());
    if (!import.error.isEmpty()) {
        QStringList lines = import.error.split(QLatin1Char('\n'));
        for (QString &line : lines)
            line.prepend(shown_path + QLatin1String(": "));
        import.error = lines.join(QLatin1Char('\n'));
    }
    return import;
}

} // namespace sbml_import
