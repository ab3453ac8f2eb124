// Sequences of the requests a window makes, sent to the Model as its adapter
// sends them. After every request: a refused one changed nothing and said
// why; every stored name follows the name rules and every stored value is
// usable; system creation wrote only under generated_files, and a refused
// creation wrote nothing.
#include "generate/system_creation.h"
#include "io/model_file.h"
#include "model/law_expression.h"
#include "model/identifier_rules.h"
#include "model/model.h"
#include "model/reaction_request.h"
#include "model/system_request.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Turns fuzz bytes into a chain of requests against one Model and aborts at the first broken rule.
// Each input gets a fresh Session, whose run() draws the request kinds and whose step() draws the
// arguments, sends the request and compares the model and, for a system creation, the files with
// their state before. checkStore() then walks the whole store, whether the request was accepted or
// refused. The working directory made by Scratch is shared by all inputs of the process, so
// generated_files is cleared before each one.
const char *const kNames[] = {
    "X", "Y", "P", "M", "Q", "x", "LacI", "Gfp", "GFP", "R1", "R2", "S", "V1", "V2", "V3",
    "X_term", "Gfp_capacitor", "E_R1", "Comp", "signal", "ktr", "a", "../x", "a b", "",
    "X__Y", "Y_", "1X",
};

const double kValues[] = {1.0, 0.0, -0.0, -1.0, 2.5, 0.1, 0.123456789, 1e6,
                          std::nextafter(1e6, 2e6),
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::max()};

const double kTimes[] = {0.1, 1000, 5, 0, -1, 1e-15, 2e-15, 6.5536e-11, 1e-300, 4.94e-324,
                         1e300, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()};

enum class Request { AddSpecies, RemoveSpecies, ModifySpecies, AddReaction, RemoveReaction,
                     CreateSystem, AddGeneralReaction, AddParameter, AddCompartment, Rename,
                     RemoveWithLaws, kMaxValue = RemoveWithLaws };

// Laws a user may type, their names filled in from the input.
const char *const kLawShapes[] = {"%*%", "%*%/(% + %)", "%^%/(%^% + %^%) - %*%",
                                  "exp(-time/%)*min(%, 1e-3)", "-%^-%", "pow(%, .5)*ln(%)",
                                  "% - (% - %)", "%/0", "sqrt(-%)"};

// The abort is what makes libFuzzer report the input as a crash and keep it.
void fail(const std::string &why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    std::abort();
}

// Everything a request may change, comparable as a whole.
struct Snapshot
{
    std::vector<std::pair<std::string, double>> species;
    std::vector<std::vector<std::string>> reactions;
    std::vector<std::vector<std::string>> systems;
    std::string saved; // all the rest too, as the model file holds it

    bool operator==(const Snapshot &other) const
    {
        if (reactions != other.reactions || systems != other.systems || saved != other.saved
            || species.size() != other.species.size())
            return false;
        // Bit for bit, so that a NaN compares equal to itself.
        for (size_t i = 0; i < species.size(); ++i)
            if (species[i].first != other.species[i].first
                || std::memcmp(&species[i].second, &other.species[i].second, sizeof(double)) != 0)
                return false;
        return true;
    }
};

std::vector<std::string> namesAndValues(const std::vector<Species> &list)
{
    std::vector<std::string> names;
    for (const Species &s : list)
        names.push_back(s.getName() + "=" + std::to_string(s.getInitialValue()));
    return names;
}

Snapshot snapshot(const Model &model)
{
    Snapshot shot;
    for (const Species &s : model.speciesStore())
        shot.species.emplace_back(s.getName(), s.getInitialValue());
    for (const Reaction &r : model.reactionStore()) {
        std::vector<std::string> record{entityNameOf(r), std::to_string(r.type),
                                        r.product.getName()};
        for (const auto &part : {namesAndValues(sensedOrBound(r)), namesAndValues(r.microRNA)})
            record.insert(record.end(), part.begin(), part.end());
        shot.reactions.push_back(record);
    }
    for (const SystemRequest &s : model.systems()) {
        std::vector<std::string> record{s.name, std::to_string(s.simulation_time),
                                        std::to_string(s.step_time)};
        record.insert(record.end(), s.reactions.begin(), s.reactions.end());
        record.push_back("|");
        record.insert(record.end(), s.driven.begin(), s.driven.end());
        shot.systems.push_back(record);
    }
    shot.saved = model_file::text(model).toStdString();
    return shot;
}

void requireLegal(const std::string &name, const char *what)
{
    const std::string problem = identifier_rules::problem(name);
    if (!problem.empty())
        fail(std::string("stored ") + what + " name refused by the rules: " + problem);
}

// The caller passes the set in, so that names seen in one list still count as taken when the next
// list is checked with the same set. On return it holds the folded names of both.
void requireDistinct(const std::vector<Species> &species, std::set<std::string> &seen)
{
    for (const Species &s : species)
        if (!seen.insert(identifier_rules::folded(s.getName())).second)
            fail("a reaction names species " + s.getName() + " twice");
}

void checkStore(const Model &model)
{
    std::set<std::string> species;
    for (const Species &s : model.speciesStore()) {
        requireLegal(s.getName(), "species");
        if (!species.insert(identifier_rules::folded(s.getName())).second)
            fail("two stored species differ only in case: " + s.getName());
        if (!std::isfinite(s.getInitialValue()) || s.getInitialValue() < 0)
            fail("stored initial value unusable for " + s.getName());
    }
    for (const Reaction &r : model.reactionStore()) {
        requireLegal(r.name, "reaction");
        if (r.type == GeneralType) {
            for (const auto *list : {&r.reactants, &r.products})
                for (const Participant &p : *list) {
                    requireLegal(p.species.getName(), "participant");
                    if (p.stoichiometry < 1 || p.stoichiometry > kMaxStoichiometry)
                        fail("a stored stoichiometry out of range in " + r.name);
                }
            for (const Species &m : r.modifiers)
                requireLegal(m.getName(), "modifier");
            if (r.form == RateForm::Expression && !law_expression::parse(r.law).ok())
                fail("a stored law does not read back: " + r.law);
            continue;
        }
        requireLegal(r.product.getName(), "product");
        std::set<std::string> terminals;
        requireDistinct(sensedOrBound(r), terminals);
        requireDistinct(r.microRNA, terminals);
        if (r.type == ComplexationType
            && terminals.count(identifier_rules::folded(r.product.getName())) != 0)
            fail("a complex is one of its bound species in " + r.name);
    }
    for (const SystemRequest &s : model.systems()) {
        requireLegal(s.name, "system");
        if (!(s.step_time > 0 && s.step_time < s.simulation_time
              && std::isfinite(s.simulation_time)))
            fail("a created system has unusable times: " + s.name);
    }
}

// Every file under the working directory with its content.
std::map<QString, QByteArray> filesHere()
{
    std::map<QString, QByteArray> files;
    QDirIterator it(".", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened still gets an entry, so its appearance or disappearance is
        // noticed.
        files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }
    return files;
}

// A creation of `system` writes only under generated_files, and removes
// only files that its own earlier list named.
void checkWrittenPlaces(const std::map<QString, QByteArray> &before,
                        const std::map<QString, QByteArray> &after, const std::string &system)
{
    const QString output = QStringLiteral("./generated_files/");
    const auto list = before.find(output + QString::fromStdString(system) + ".files");
    for (const auto &[path, content] : after) {
        if (path.startsWith("./generated_files/"))
            continue;
        const auto earlier = before.find(path);
        if (earlier == before.end() || earlier->second != content)
            fail("system creation wrote outside generated_files: " + path.toStdString());
    }
    for (const auto &[path, content] : before) {
        if (after.count(path) != 0)
            continue;
        const QByteArray line = "\n" + path.mid(output.size()).toUtf8() + "\n";
        if (!path.startsWith(output) || list == before.end() || !list->second.contains(line))
            fail("system creation removed " + path.toStdString());
    }
}

// A working directory of its own, on a memory file system where there is
// one, holding the shipped patterns.
struct Scratch
{
    Scratch() : dir(QDir("/dev/shm").exists() ? "/dev/shm/tolvane_fuzz_XXXXXX"
                                              : QDir::tempPath() + "/tolvane_fuzz_XXXXXX")
    {
        // The order matters: the current directory has to be the scratch one before the relative
        // pattern_files is made, and the copies below land there for the same reason.
        if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !QDir().mkpath("pattern_files"))
            fail("no scratch directory");
        const QDir shipped(TOLVANE_PATTERN_DIR);
        for (const QString &name : shipped.entryList(QDir::Files))
            if (!QFile::copy(shipped.filePath(name), "pattern_files/" + name))
                fail("cannot copy the patterns");
    }
    QTemporaryDir dir;
};

class Session
{
public:
    explicit Session(FuzzedDataProvider &input) : input(input) {}

    void run()
    {
        int creations = 0;
        while (input.remaining_bytes() > 0) {
            const Request request = input.ConsumeEnum<Request>();
            // Each creation reads the whole working directory twice, so a third and later ones are
            // skipped. The counter moves only for creations, and the skipped request has already
            // consumed input, so the loop still ends.
            if (request == Request::CreateSystem && ++creations > 2)
                continue;
            step(request);
        }
    }

private:
    std::string name()
    {
        if (input.ConsumeBool())
            return input.PickValueInArray(kNames);
        return input.ConsumeRandomLengthString(24);
    }

    // The count runs from 0 to most inclusive. Repeated, empty and illegal names are left in,
    // since refusing them is the model's part.
    std::vector<std::string> names(size_t most)
    {
        std::vector<std::string> list;
        const size_t count = input.ConsumeIntegralInRange<size_t>(0, most);
        for (size_t i = 0; i < count; ++i)
            list.push_back(name());
        return list;
    }

    double value()
    {
        return input.ConsumeBool() ? input.PickValueInArray(kValues)
                                   : input.ConsumeFloatingPoint<double>();
    }

    std::string law()
    {
        if (input.ConsumeBool())
            return input.ConsumeRandomLengthString(80);
        std::string text = input.PickValueInArray(kLawShapes);
        for (std::size_t at; (at = text.find('%')) != std::string::npos;)
            text.replace(at, 1, name());
        return text;
    }

    std::vector<ReactionRequest::Share> shares(size_t most)
    {
        std::vector<ReactionRequest::Share> list;
        for (const std::string &species : names(most))
            list.push_back({species, input.ConsumeIntegralInRange<int>(-1, kMaxStoichiometry + 1)});
        return list;
    }

    drive_schedule::Levels levels()
    {
        drive_schedule::Levels levels;
        levels.low = value();
        levels.high = value();
        levels.starts_high = input.ConsumeBool();
        levels.form = input.PickValueInArray(drive_schedule::kForms);
        levels.start = time();
        levels.width = time();
        levels.period = time();
        levels.duty = value();
        return levels;
    }

    double time()
    {
        return input.ConsumeBool() ? input.PickValueInArray(kTimes)
                                   : input.ConsumeFloatingPoint<double>();
    }

    void step(Request request)
    {
        const Snapshot before = snapshot(model);
        const auto files_before = request == Request::CreateSystem
                                      ? filesHere() : std::map<QString, QByteArray>();
        // Why a refused request was refused; empty when it was done.
        std::string why;
        bool accepted = false;
        std::string created_name;
        switch (request) {
        case Request::AddSpecies:
            why = model.addSpecies(name(), value());
            break;
        case Request::RemoveSpecies:
            why = model.removeSpecies(name());
            break;
        case Request::ModifySpecies:
            why = model.modifySpecies(name(), value());
            break;
        case Request::AddReaction: {
            ReactionRequest reaction;
            reaction.type = input.ConsumeBool() ? ComplexationType : SynthesisType;
            reaction.name = name();
            reaction.inputs = names(4);
            reaction.product = name();
            reaction.repressors = names(3);
            reaction.microRNA = names(3);
            why = model.addReaction(reaction);
            break;
        }
        case Request::RemoveReaction:
            why = model.removeReaction(name());
            break;
        case Request::CreateSystem: {
            SystemRequest system;
            system.name = name();
            created_name = system.name;
            system.reactions = names(4);
            system.driven = names(17);
            if (input.ConsumeBool())
                for (size_t i = 0, n = input.ConsumeIntegralInRange<size_t>(0, 3); i < n; ++i)
                    system.levels.push_back(levels());
            system.step_time = time();
            system.simulation_time = time();
            const CreationResult created =
                createSystem(model, system, {"generated_files", "pattern_files"});
            if (created.written)
                model.rememberSystem(system);
            for (const std::string &reason : created.reasons)
                why += reason;
            for (const std::string &path : created.failed_paths)
                why += path;
            accepted = created.written;
            break;
        }
        case Request::AddGeneralReaction: {
            ReactionRequest reaction;
            reaction.type = GeneralType;
            reaction.name = name();
            reaction.reactants = shares(3);
            reaction.products = shares(3);
            reaction.modifiers = names(2);
            reaction.reversible = input.ConsumeBool();
            reaction.form = input.PickValueInArray({RateForm::MassAction, RateForm::MichaelisMenten,
                                                    RateForm::Hill, RateForm::Expression});
            if (reaction.form == RateForm::Expression)
                reaction.law = law();
            if (input.ConsumeBool())
                for (size_t i = 0, n = input.ConsumeIntegralInRange<size_t>(0, 6); i < n; ++i)
                    reaction.constants.push_back(value());
            why = model.addReaction(reaction);
            break;
        }
        case Request::AddParameter: {
            Parameter parameter;
            parameter.name = name();
            parameter.value = value();
            if (input.ConsumeBool()) {
                parameter.minimum = value();
                parameter.maximum = value();
            }
            parameter.description = input.ConsumeRandomLengthString(40);
            why = model.addParameter(parameter);
            break;
        }
        case Request::AddCompartment:
            why = model.addCompartment({name(), value()});
            break;
        case Request::Rename: {
            const std::string from = name(), to = name();
            switch (input.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: why = model.renameSpecies(from, to); break;
            case 1: why = model.renameParameter(from, to); break;
            case 2: why = model.renameCompartment(from, to); break;
            default: why = model.setSpeciesCompartment(from, to); break; // `to` a compartment
            }
            break;
        }
        case Request::RemoveWithLaws: {
            const std::string what = name();
            why = input.ConsumeBool() ? model.removeParameterWithDependants(what)
                                      : model.removeCompartment(what);
            break;
        }
        }
        if (request != Request::CreateSystem)
            accepted = why.empty();
        if (!accepted) {
            if (!(snapshot(model) == before))
                fail("a refused request changed the model");
            if (why.empty())
                fail("a refused request gave no reason");
        }
        checkStore(model);
        if (request == Request::CreateSystem) {
            const auto files_after = filesHere();
            checkWrittenPlaces(files_before, files_after, created_name);
            // Every refusal here comes from the checks, before any write.
            if (!accepted && files_after != files_before)
                fail("a refused system creation wrote files");
        }
    }

    FuzzedDataProvider &input;
    Model model;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Scratch scratch;
    // Must follow the construction of scratch, because the relative path is resolved in the
    // directory that scratch makes current. The copied patterns stay for the next input.
    QDir("generated_files").removeRecursively();
    FuzzedDataProvider input(data, size);
    Session(input).run();
    return 0;
}
