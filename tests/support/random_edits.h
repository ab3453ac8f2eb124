#pragma once

#include "edit/model_editor.h"
#include "io/model_file.h"

#include <QUndoStack>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Random edits of a ModelEditor, each checked against the promise that the
// model stays whole: its saved text opens again, as the same model. Shared
// by the property test (choices from a seeded generator) and the fuzz target
// (choices from the input bytes).
namespace random_edits {

// Where the choices come from.
class Chooser
{
public:
    virtual ~Chooser() = default;
    // A number below n (n > 0).
    virtual unsigned below(unsigned n) = 0;
    // Whether there is a choice left to make.
    virtual bool more() const = 0;
};

class SeededChooser : public Chooser
{
public:
    explicit SeededChooser(std::uint32_t seed) : engine(seed) {}
    unsigned below(unsigned n) override
    {
        return std::uniform_int_distribution<unsigned>(0, n - 1)(engine);
    }
    bool more() const override { return true; }

private:
    std::mt19937 engine;
};

class ByteChooser : public Chooser
{
public:
    ByteChooser(const std::uint8_t *data, std::size_t size) : data(data), size(size) {}
    unsigned below(unsigned n) override { return at < size ? data[at++] % n : 0; }
    bool more() const override { return at < size; }

private:
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
};

// Few names, some alike but for letter case, so that edits meet each other.
inline const std::vector<std::string> kSpecies{"LacI", "TetR", "Gfp", "Cro", "cro", "AraC"};
inline const std::vector<std::string> kReactions{"MakeLac", "MakeTet", "Bind", "makelac",
                                                 "MakeLac_copy"};
inline const std::vector<std::string> kSystems{"Sys", "Other", "sys"};
// Parameters and compartments, some named as a species or as time.
inline const std::vector<std::string> kParameters{"k1", "Km", "K1", "tau", "time", "Gfp"};
inline const std::vector<std::string> kCompartments{"cell", "nucleus", "Cell", "k1"};
inline const std::vector<double> kVolumes{1.0, 1e-15, 0.5, 2.0, 1e3, 0.0, -1.0};
// Values a user types, the limits and a step beyond them.
inline const std::vector<double> kInitialValues{0.0, 1e-6, 5e-3, 7.5e-4, 1e-4, 1.0,
                                               99.99, 1e6, 2e6, -1.0};
inline const std::vector<double> kConstants{0.0,  1e-6, 1e-4, 5e-3, 7.5e-4, 0.2,
                                            1.0,  2.0,  20.0, 1e6,  1e9,    -2.0};
// Drive levels: the range's ends and values between; rarely a step beyond an end.
inline const std::vector<double> kLevels{0.0, 1e-6, 0.5, 1.0, 2.5, 1e6};
inline const std::vector<double> kBadLevels{2e6, -1.0};

inline const std::string &pick(Chooser &choose, const std::vector<std::string> &names)
{
    return names[choose.below(unsigned(names.size()))];
}

// A stored name most of the time, else one of `pool` (maybe unknown).
template<typename Store, typename Name>
std::string nameIn(Chooser &choose, const Store &store, Name name,
                   const std::vector<std::string> &pool)
{
    if (!store.empty() && choose.below(4) != 0)
        return name(store[choose.below(unsigned(store.size()))]);
    return pick(choose, pool);
}

inline std::string speciesName(Chooser &choose, const Model &model)
{
    return nameIn(choose, model.speciesStore(), [](const Species &s) { return s.getName(); },
                  kSpecies);
}

inline std::string reactionName(Chooser &choose, const Model &model)
{
    return nameIn(choose, model.reactionStore(), [](const Reaction &r) { return r.name; },
                  kReactions);
}

inline std::string systemName(Chooser &choose, const Model &model)
{
    return nameIn(choose, model.systems(), [](const SystemRequest &s) { return s.name; },
                  kSystems);
}

inline std::vector<std::string> speciesList(Chooser &choose, const Model &model, unsigned most)
{
    std::vector<std::string> names;
    for (unsigned n = choose.below(most + 1); n > 0; --n)
        names.push_back(speciesName(choose, model));
    return names;
}

inline ReactionRequest reactionRequest(Chooser &choose, const Model &model,
                                       const std::string &name)
{
    ReactionRequest request;
    request.name = name;
    request.type = choose.below(2) == 0 ? SynthesisType : ComplexationType;
    request.inputs = speciesList(choose, model, 2);
    if (request.type == SynthesisType) {
        request.repressors = speciesList(choose, model, 1);
        request.microRNA = speciesList(choose, model, 1);
    }
    request.product = speciesName(choose, model);
    // Now and then a synthesis without a messenger RNA, mostly without the
    // microRNAs it cannot have; rarely a complexation asked to be one-step.
    if (choose.below(request.type == SynthesisType ? 3 : 8) == 0) {
        request.one_step = true;
        if (choose.below(4) != 0)
            request.microRNA.clear();
    }
    if (choose.below(2) == 0) {
        const std::vector<constants::Constant> &table = constantTableOf(request.type);
        request.constants = constants::defaults(table);
        // Some requests give the constants of before the later ones came.
        if (choose.below(4) == 0)
            request.constants.resize(constants::earlierCount(table));
        for (double &value : request.constants)
            if (choose.below(3) == 0)
                value = kConstants[choose.below(unsigned(kConstants.size()))];
    }
    return request;
}

inline std::string parameterName(Chooser &choose, const Model &model)
{
    return nameIn(choose, model.parameterStore(), [](const Parameter &p) { return p.name; },
                  kParameters);
}

inline std::string compartmentName(Chooser &choose, const Model &model)
{
    return nameIn(choose, model.compartmentStore(), [](const Compartment &c) { return c.name; },
                  kCompartments);
}

inline Parameter parameter(Chooser &choose, const std::string &name)
{
    Parameter p;
    p.name = name;
    p.value = kConstants[choose.below(unsigned(kConstants.size()))];
    if (choose.below(3) == 0) {
        p.minimum = kConstants[choose.below(unsigned(kConstants.size()))];
        p.maximum = kConstants[choose.below(unsigned(kConstants.size()))];
    }
    if (choose.below(2) == 0)
        p.description = choose.below(2) == 0 ? "a rate" : "\"quoted\", with a\nline";
    return p;
}

// A law over the model's names (or others), in every form the reader takes.
inline std::string lawText(Chooser &choose, const Model &model)
{
    const auto name = [&]() -> std::string {
        switch (choose.below(5)) {
        case 0: return parameterName(choose, model);
        case 1: return compartmentName(choose, model);
        case 2: return "time";
        default: return speciesName(choose, model);
        }
    };
    const char *const shapes[] = {"%a*%b", "%a*%b/(%c + %b)", "%a*%b^2/(%c^2 + %b^2)",
                                  "exp(-%a/%c) - min(%b, 1e-3)", "%a - (%b - %c)", "-%a^-%b",
                                  "pow(%a, .5)*ln(%b)", "%a/"};
    std::string law = shapes[choose.below(8)];
    for (std::size_t at; (at = law.find('%')) != std::string::npos;)
        law.replace(at, 2, name());
    return law;
}

inline std::vector<ReactionRequest::Share> shares(Chooser &choose, const Model &model,
                                                  unsigned most)
{
    std::vector<ReactionRequest::Share> out;
    for (unsigned n = choose.below(most + 1); n > 0; --n)
        out.push_back({speciesName(choose, model), int(choose.below(kMaxStoichiometry + 1))});
    return out;
}

inline ReactionRequest generalRequest(Chooser &choose, const Model &model,
                                      const std::string &name)
{
    ReactionRequest request;
    request.name = name;
    request.type = GeneralType;
    request.reactants = shares(choose, model, 2);
    request.products = shares(choose, model, 2);
    request.modifiers = speciesList(choose, model, 1);
    request.reversible = choose.below(3) == 0;
    const RateForm forms[] = {RateForm::MassAction, RateForm::MichaelisMenten, RateForm::Hill,
                              RateForm::Expression};
    request.form = forms[choose.below(4)];
    if (request.form == RateForm::Expression)
        request.law = lawText(choose, model);
    if (choose.below(2) == 0) {
        request.constants = constants::defaults(constants::general());
        for (double &value : request.constants)
            if (choose.below(3) == 0)
                value = kConstants[choose.below(unsigned(kConstants.size()))];
    }
    return request;
}

inline double driveLevel(Chooser &choose)
{
    const std::vector<double> &values = choose.below(16) == 0 ? kBadLevels : kLevels;
    return values[choose.below(unsigned(values.size()))];
}

inline drive_schedule::Levels driveLevels(Chooser &choose)
{
    drive_schedule::Levels levels;
    if (choose.below(2) == 0)
        levels.low = driveLevel(choose);
    if (choose.below(2) == 0)
        levels.high = driveLevel(choose);
    levels.starts_high = choose.below(2) == 0;
    // Half of them on a schedule of their own, its times now and then
    // off their range (zero, past the run, negative; a duty of 0 or 1).
    if (choose.below(2) == 0) {
        levels.form = drive_schedule::kForms[choose.below(5)];
        const std::vector<double> times{0.25, 0.5, 0.0, 10.0, 250.0, 1e7, -1.0};
        const std::vector<double> duties{0.5, 0.01, 0.99, 1.0, 0.0};
        const auto time = [&] { return times[choose.below(choose.below(4) == 0 ? 7 : 3)]; };
        const drive_schedule::FormFields fields = drive_schedule::fieldsOf(levels.form);
        if (fields.start)
            levels.start = time();
        if (fields.width)
            levels.width = time();
        if (fields.period)
            levels.period = time();
        if (fields.duty)
            levels.duty = duties[choose.below(choose.below(8) == 0 ? 5 : 3)];
    }
    return levels;
}

inline SystemRequest systemRequest(Chooser &choose, const Model &model, const std::string &name)
{
    SystemRequest request;
    request.name = name;
    for (unsigned n = choose.below(3) + 1; n > 0; --n)
        request.reactions.push_back(reactionName(choose, model));
    for (unsigned n = choose.below(3); n > 0; --n)
        request.driven.push_back(speciesName(choose, model));
    // Levels for all or some of them, rarely for one more than there are.
    if (choose.below(3) != 0) {
        size_t count = request.driven.size();
        if (count > 0 && choose.below(3) == 0)
            count = choose.below(unsigned(count));
        else if (choose.below(12) == 0)
            ++count;
        for (size_t n = 0; n < count; ++n)
            request.levels.push_back(driveLevels(choose));
    }
    const double times[] = {1.0, 5.0, 100.0, 1000.0, 10000.0};
    const double steps[] = {0.05, 0.1, 0.25, 1.0};
    request.simulation_time = times[choose.below(5)];
    request.step_time = steps[choose.below(4)];
    return request;
}

// One random edit, undo or redo. Answers what it did, for a failure's story.
inline std::string editOnce(Chooser &choose, ModelEditor &editor)
{
    const Model &m = editor.model();
    QUndoStack &stack = *editor.undoStack();
    const auto part = [&] {
        const Part parts[] = {Part::Species, Part::Reaction, Part::System};
        return parts[choose.below(3)];
    };
    switch (choose.below(33)) {
    case 0:
    case 1: {
        const std::string name = pick(choose, kSpecies);
        const double value = kInitialValues[choose.below(unsigned(kInitialValues.size()))];
        const std::string in = choose.below(3) == 0 ? compartmentName(choose, m) : std::string();
        editor.addSpecies(name, value, in);
        return "add species " + name + (in.empty() ? "" : " in " + in);
    }
    case 2: {
        const std::string name = speciesName(choose, m);
        editor.modifySpecies(name, kInitialValues[choose.below(unsigned(kInitialValues.size()))]);
        return "modify species " + name;
    }
    case 3: {
        const std::string name = speciesName(choose, m);
        const std::string to = pick(choose, kSpecies);
        editor.renameSpecies(name, to);
        return "rename species " + name + " to " + to;
    }
    case 4:
    case 5: {
        const std::string name = pick(choose, kReactions);
        editor.addReaction(reactionRequest(choose, m, name));
        return "add reaction " + name;
    }
    case 6: {
        const std::string name = reactionName(choose, m);
        const std::string to = choose.below(2) == 0 ? name : pick(choose, kReactions);
        editor.replaceReaction(name, reactionRequest(choose, m, to));
        return "replace reaction " + name + " by " + to;
    }
    case 7: {
        const std::string name = reactionName(choose, m);
        const std::string to = pick(choose, kReactions);
        editor.renameReaction(name, to);
        return "rename reaction " + name + " to " + to;
    }
    case 8: {
        const std::string name = reactionName(choose, m);
        editor.duplicateReaction(name);
        return "duplicate reaction " + name;
    }
    case 9:
    case 10:
    case 30:
    case 31: {
        const std::string name = pick(choose, kSystems);
        editor.rememberSystem(systemRequest(choose, m, name));
        return "create system " + name;
    }
    case 11: {
        const std::string name = systemName(choose, m);
        const std::string to = choose.below(2) == 0 ? name : pick(choose, kSystems);
        editor.replaceSystem(name, systemRequest(choose, m, to));
        return "replace system " + name + " by " + to;
    }
    case 12: {
        const std::string name = systemName(choose, m);
        const std::string to = pick(choose, kSystems);
        editor.renameSystem(name, to);
        return "rename system " + name + " to " + to;
    }
    case 13: {
        const Part p = part();
        const std::string name = p == Part::Species    ? speciesName(choose, m)
                                 : p == Part::Reaction ? reactionName(choose, m)
                                                       : systemName(choose, m);
        editor.remove(p, name);
        return "remove " + name;
    }
    case 14: {
        const Part p = part();
        const std::string name = p == Part::Species    ? speciesName(choose, m)
                                 : p == Part::Reaction ? reactionName(choose, m)
                                                       : systemName(choose, m);
        // A reaction may instead be taken out of the systems that use it.
        if (p == Part::Reaction && choose.below(2) == 0) {
            editor.removeTakenOut(name);
            return "remove, taken out of its systems, " + name;
        }
        editor.removeWithDependants(p, name);
        return "remove with dependants " + name;
    }
    case 18:
    case 19: {
        const std::string name = pick(choose, kReactions);
        editor.addReaction(generalRequest(choose, m, name));
        return "add general reaction " + name;
    }
    case 20: {
        const std::string name = reactionName(choose, m);
        const std::string to = choose.below(2) == 0 ? name : pick(choose, kReactions);
        editor.replaceReaction(name, generalRequest(choose, m, to));
        return "replace reaction " + name + " by a general one " + to;
    }
    case 21: {
        const std::string name = pick(choose, kParameters);
        editor.addParameter(parameter(choose, name));
        return "add parameter " + name;
    }
    case 22: {
        const std::string name = parameterName(choose, m);
        editor.modifyParameter(name, parameter(choose, name));
        return "modify parameter " + name;
    }
    case 23: {
        const std::string name = parameterName(choose, m);
        const std::string to = pick(choose, choose.below(2) == 0 ? kParameters : kSpecies);
        editor.renameParameter(name, to);
        return "rename parameter " + name + " to " + to;
    }
    case 24: {
        const std::string name = parameterName(choose, m);
        editor.removeParameterWithDependants(name);
        return "remove parameter with dependants " + name;
    }
    case 25: {
        const std::string name = pick(choose, kCompartments);
        editor.addCompartment({name, kVolumes[choose.below(unsigned(kVolumes.size()))]});
        return "add compartment " + name;
    }
    case 26: {
        const std::string name = compartmentName(choose, m);
        editor.modifyCompartment(name, kVolumes[choose.below(unsigned(kVolumes.size()))]);
        return "modify compartment " + name;
    }
    case 27: {
        const std::string name = compartmentName(choose, m);
        const std::string to = pick(choose, kCompartments);
        editor.renameCompartment(name, to);
        return "rename compartment " + name + " to " + to;
    }
    case 28: {
        const std::string name = compartmentName(choose, m);
        editor.removeCompartment(name);
        return "remove compartment " + name;
    }
    case 29: {
        const std::string name = speciesName(choose, m);
        const std::string to = choose.below(3) == 0 ? std::string() : compartmentName(choose, m);
        editor.setSpeciesCompartment(name, to);
        return "move species " + name + " to compartment " + to;
    }
    case 15:
    case 16:
        stack.undo();
        return "undo";
    case 17:
        stack.redo();
        return "redo";
    default: {
        // A model that went through a file, or a fresh one.
        if (choose.below(2) == 0) {
            editor.replaceModel(Model(), QStringLiteral("New model"));
            return "new model";
        }
        const model_file::Reading again = model_file::parse(model_file::text(m), "again");
        if (again.model)
            editor.replaceModel(*again.model, QStringLiteral("Open"));
        return "open the saved model";
    }
    }
}

// Why the editor's model breaks the promise; empty when it keeps it.
inline std::string brokenPromise(const ModelEditor &editor)
{
    const QByteArray text = model_file::text(editor.model());
    const model_file::Reading reading = model_file::parse(text, QStringLiteral("saved.json"));
    if (!reading.model)
        return "the saved model does not open: " + reading.error.toStdString();
    if (*reading.model != editor.model())
        return "the saved model opens as another model:\n" + text.toStdString();
    if (model_file::text(*reading.model) != text)
        return "the opened model saves to other text";
    return {};
}

// Undo then redo of the last step gives the same model again.
inline std::string brokenUndo(ModelEditor &editor)
{
    QUndoStack &stack = *editor.undoStack();
    if (!stack.canUndo())
        return {};
    const Model before = editor.model();
    stack.undo();
    stack.redo();
    return editor.model() == before ? std::string() : "undo then redo changed the model";
}

} // namespace random_edits
