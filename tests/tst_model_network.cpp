#include "generate/system_creation.h"
#include "kinetics/model_network.h"
#include "model/model.h"
#include "simulate/simulation.h"
#include "support/random_system.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

using Names = std::vector<std::string>;
using Values = std::vector<double>;
using Setup = std::function<void(Model &, SystemRequest &)>;
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Names)
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(SystemRequest)

namespace {

// The dialog's synthesis values in table order: Ka, Kr, na, nr, ktr, ktl, dmRNA, dP.
const Values kGeneDefaults{0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1};

void addSpecies(Model &model, const std::string &name, double initial)
{
    QCOMPARE(QString::fromStdString(model.addSpecies(name, initial)), QString());
}

void addGene(Model &model, const std::string &name, const Names &activators,
             const Names &repressors, const std::string &product, const Names &microRNAs = {},
             const Values &constants = kGeneDefaults)
{
    ReactionRequest request;
    request.name = name;
    request.type = SynthesisType;
    request.inputs = activators;
    request.repressors = repressors;
    request.microRNA = microRNAs;
    request.product = product;
    request.constants = constants;
    QCOMPARE(QString::fromStdString(model.addReaction(request)), QString());
}

void addComplex(Model &model, const std::string &name, const Names &bound,
                const std::string &product, double kp1, double kdc, double km1 = 0.0)
{
    ReactionRequest request;
    request.name = name;
    request.type = ComplexationType;
    request.inputs = bound;
    request.product = product;
    request.constants = {kp1, kdc, km1};
    QCOMPARE(QString::fromStdString(model.addReaction(request)), QString());
}

SystemRequest requestOf(const Names &reactions, const Names &driven = {},
                        double sim_time = 200.0, double step_time = 0.5)
{
    return {"Sys", reactions, driven, sim_time, step_time};
}

// ktr*(a + share of the activators * share of the repressors)/kdm, with the
// patterns' basal share a = 0.01 and 1/(1+(K/x)^n) for each share.
double messengerSteadyState(double activator, double repressor_share = 1.0)
{
    const double Ka = 0.2, na = 2, ktr = 0.1, kdm = 0.1;
    const double activator_share = 1.0 / (1.0 + std::pow(Ka / activator, na));
    return ktr * (0.01 + activator_share * repressor_share) / kdm;
}

} // namespace

class TestModelNetwork : public QObject
{
    Q_OBJECT

private slots:
    void speciesAsSystemCreationListsThem();
    void simulated_data();
    void simulated();
    void refusals_data();
    void refusals();
    void designNamesDoNotStopThePreview();
    void testBenchStatesTheSameStorage();
    void randomDesignsStateTheKineticsNetwork_data();
    void randomDesignsStateTheKineticsNetwork();
};

// A three-way regulated gene whose product binds a further species.
void TestModelNetwork::speciesAsSystemCreationListsThem()
{
    Model model;
    for (const char *name : {"Cpx", "Bnd", "Gfp", "Mir", "Rep", "Act"})
        addSpecies(model, name, 1.0);
    addGene(model, "G", {"Act"}, {"Rep"}, "Gfp", {"Mir"});
    addComplex(model, "X", {"Gfp", "Bnd"}, "Cpx", 1.0, 0.01);
    QVERIFY(model.modifySpecies("Rep", 7.0).empty());   // the stored value counts
    QVERIFY(!model.removeSpecies("Mir").empty());        // a species in use stays

    QString error;
    const kinetics::SystemInput input =
        kinetics::systemInputOf(model, requestOf({"X", "G"}, {"Bnd"}, 100.0, 0.25), &error);
    QCOMPARE(error, QString());
    Names order;
    Values initial;
    for (const kinetics::SpeciesInput &s : input.species) {
        order.push_back(s.name);
        initial.push_back(s.initial);
    }
    QCOMPARE(order, (Names{"Gfp", "Bnd", "Cpx", "Act", "Rep", "Mir"}));
    QCOMPARE(initial, (Values{1, 1, 1, 1, 7, 1}));
    QCOMPARE(input.driven, Names{"Bnd"});
    QCOMPARE(input.sim_time, 100.0);
    QCOMPARE(input.step_time, 0.25);
    QCOMPARE(input.syntheses.size(), std::size_t(1));
    QCOMPARE(input.syntheses[0].activators, Names{"Act"});
    QCOMPARE(input.syntheses[0].repressors, Names{"Rep"});
    QCOMPARE(input.syntheses[0].microRNAs, Names{"Mir"});
    QCOMPARE(input.syntheses[0].constants.nr, 2.0);   // the dialog's -2, as the generic reads it
    QCOMPARE(input.complexations.size(), std::size_t(1));
    QCOMPARE(input.complexations[0].bound, (Names{"Gfp", "Bnd"}));
}

void TestModelNetwork::simulated_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<double>("time");
    QTest::addColumn<Names>("columns");
    QTest::addColumn<Values>("expected");

    // Long after the start, every species made by a gene sits at its steady
    // state: mRNA from the transcription rate over kdm, protein ktl*mRNA/kdp.
    const double held = messengerSteadyState(0.4);
    QTest::newRow("stored activator level, not the reaction's copy")
        << Setup([](Model &m, SystemRequest &r) {
               addSpecies(m, "Act", 1.0);
               addSpecies(m, "Gfp", 0.0);
               addGene(m, "G", {"Act"}, {}, "Gfp");
               QVERIFY(m.modifySpecies("Act", 0.4).empty());
               r = requestOf({"G"});
           })
        << 200.0 << Names{"mRNA_Gfp", "Gfp", "Act"} << Values{held, held, 0.4};

    const double copied = messengerSteadyState(1.0);
    QTest::newRow("a species in use stays stored")
        << Setup([](Model &m, SystemRequest &r) {
               addSpecies(m, "Act", 1.0);
               addSpecies(m, "Gfp", 0.0);
               addGene(m, "G", {"Act"}, {}, "Gfp");
               QVERIFY(!m.removeSpecies("Act").empty());
               r = requestOf({"G"});
           })
        << 200.0 << Names{"mRNA_Gfp", "Gfp"} << Values{copied, copied};

    // Kr = R = 0.02 halves transcription; ktl = 0.2 and dP = 0.05 make the
    // protein four times the messenger.
    const double repressed = 0.1 * (0.01 + 0.5) / 0.1;
    QTest::newRow("repressor only, dialog constants")
        << Setup([](Model &m, SystemRequest &r) {
               addSpecies(m, "Rep", 0.02);
               addSpecies(m, "Gfp", 0.0);
               addGene(m, "G", {}, {"Rep"}, "Gfp", {}, {0.2, 0.02, 2, -2, 0.1, 0.2, 0.1, 0.05});
               r = requestOf({"G"}, {}, 400.0);
           })
        << 400.0 << Names{"mRNA_Gfp", "Gfp"} << Values{repressed, 4 * repressed};

    // A + B -> C with A0 = B0 = 1 and kp1 = 1: A = B = 1/(1 + t), whatever
    // the complex's own loss.
    QTest::newRow("complexation, equal starts")
        << Setup([](Model &m, SystemRequest &r) {
               addSpecies(m, "Act", 1.0);
               addSpecies(m, "Bnd", 1.0);
               addSpecies(m, "Cpx", 0.0);
               addComplex(m, "X", {"Act", "Bnd"}, "Cpx", 1.0, 0.01);
               r = requestOf({"X"}, {}, 10.0, 0.5);
           })
        << 6.0 << Names{"Act", "Bnd"} << Values{1.0 / 7.0, 1.0 / 7.0};
}

void TestModelNetwork::simulated()
{
    QFETCH(Setup, setup);
    QFETCH(double, time);
    QFETCH(Names, columns);
    QFETCH(Values, expected);

    Model model;
    SystemRequest request;
    setup(model, request);
    if (QTest::currentTestFailed())
        return;
    const kinetics::BuildResult built = kinetics::networkOf(model, request);
    QCOMPARE(built.error, QString());
    const simulate::Outcome outcome = simulate::run(built.network);
    QVERIFY2(outcome.finished(), qPrintable(outcome.message));
    const simulate::ResultTable &table = outcome.table;
    const std::size_t row = std::size_t(std::llround(time / request.step_time));
    QCOMPARE(table.times.at(row), time);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto column = table.column(columns[i]);
        QVERIFY2(column, columns[i].c_str());
        const double value = table.at(row, *column);
        QVERIFY2(std::abs(value - expected[i]) <= 1e-5 * std::abs(expected[i]) + 1e-7,
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(QString::fromStdString(columns[i]))
                                .arg(value, 0, 'g', 10)
                                .arg(expected[i], 0, 'g', 10)));
    }
}

void TestModelNetwork::refusals_data()
{
    QTest::addColumn<SystemRequest>("request");
    QTest::addColumn<QString>("reason");

    // The preview refuses what system creation refuses, in its words.
    QTest::newRow("unknown reaction") << requestOf({"G", "Nope"})
                                      << "No stored reaction has the name \"Nope\"";
    QTest::newRow("reaction twice")
        << requestOf({"G", "G"}) << "Reactions chosen more than once: \"G\"";
    QTest::newRow("driven outside the system")
        << requestOf({"G"}, {"Zed"}) << "Variable species that no chosen reaction names: \"Zed\"";
    Names many;
    for (int i = 0; i < 17; ++i)
        many.push_back("S" + std::to_string(i));
    QTest::newRow("more driven than the test bench counts through")
        << requestOf({"G"}, many) << "Too many variable species: 17 given, at most 16";
    QTest::newRow("no step time")
        << requestOf({"G"}, {}, 10.0, 0.0) << "The step time 0 s is not positive";
}

void TestModelNetwork::refusals()
{
    QFETCH(SystemRequest, request);
    QFETCH(QString, reason);

    Model model;
    addSpecies(model, "Act", 1.0);
    addSpecies(model, "Gfp", 0.0);
    addSpecies(model, "Zed", 0.0);
    addGene(model, "G", {"Act"}, {}, "Gfp");
    const kinetics::BuildResult built = kinetics::networkOf(model, request);
    QCOMPARE(built.error, reason);
    QVERIFY(built.network.states.empty());
}

// A system named like one of its species cannot be written, as the names
// would collide in the design; its network is sound, and the preview runs it.
void TestModelNetwork::designNamesDoNotStopThePreview()
{
    Model model;
    addSpecies(model, "Act", 1.0);
    addSpecies(model, "Gfp", 0.0);
    addGene(model, "G", {"Act"}, {}, "Gfp");
    SystemRequest request = requestOf({"G"});
    request.name = "Gfp";
    QCOMPARE(checkSystem(model, request),
             std::vector<string>{"Names collide in the generated code: \"Gfp\" names the nature "
                                 "of species Gfp and the test bench architecture of system Gfp"});
    const kinetics::BuildResult built = kinetics::networkOf(model, request);
    QVERIFY2(built.ok(), qPrintable(built.error));
    QVERIFY(built.network.stateIndex("Gfp"));
}

namespace {

using Levels = std::map<std::string, double>;

// The network's species by what the preview does with them, messenger RNAs
// left out: integrated and held from their initial values, or following a
// drive (given as 0).
struct StateLevels
{
    Levels integrated, constant, following;
};

StateLevels stateLevels(const kinetics::Network &network)
{
    StateLevels levels;
    for (const kinetics::State &state : network.states) {
        if (state.messenger)
            continue;
        if (state.kind == kinetics::StateKind::Integrated)
            levels.integrated[state.name] = state.initial;
        else if (state.kind == kinetics::StateKind::Held)
            levels.constant[state.name] = state.initial;
        else
            levels.following[state.name] = 0.0;
    }
    return levels;
}

// "NAME => value" pairs that a regular expression finds in the test bench.
Levels levelsIn(const QString &bench, const QString &pattern)
{
    Levels found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(bench);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        found[m.captured(1).toStdString()] = m.captured(2).toDouble();
    }
    return found;
}

// What the test bench states of each species: its capacitor's initial value,
// its loss resistor's rate, the value it is held at, and its drive (as 0).
struct BenchLevels
{
    Levels stored, lost, held, driven;
};

BenchLevels benchLevels(const QString &bench)
{
    return {
        levelsIn(bench, R"(E_(\w+)_capacitor : entity \w+\(conservative\)\s*generic map \(initial => ([-\d.e]+)\))"),
        levelsIn(bench, R"(E_(\w+)_resistor : entity \w+\(conservative\)\s*generic map \(resistance => 1\.0/([-\d.e]+)\))"),
        levelsIn(bench, R"(\n\tC(\w+) == ([-\d.e]+);)"),
        levelsIn(bench, R"(if s_(\w+)()='1' use)"),
    };
}

} // namespace

// What the written test bench stores, holds, drives and loses, read from its
// text, is what the preview integrates: a second statement of the same
// physics. The system has two makers of one product, a three-way binding
// that consumes an input, a product made by a binding and a synthesis, a
// product never lost, sensed-only species and a driven one, a one-step gene
// and a binding that comes apart into a product and a driven species.
void TestModelNetwork::testBenchStatesTheSameStorage()
{
    Model model;
    const std::pair<const char *, double> species[] = {
        {"Act", 0.5}, {"Rep", 0.25}, {"Mir", 0.75}, {"Gfp", 2.0}, {"Ara", 3.0},
        {"Lac", 1.5}, {"Cpx", 0.125}, {"Drv", 0.0}, {"Tet", 4.0}, {"Stb", 6.0},
        {"One", 0.5}, {"Pr", 0.375}};
    for (const auto &[name, initial] : species)
        addSpecies(model, name, initial);
    addGene(model, "G1", {"Act"}, {"Rep"}, "Gfp", {"Mir"});
    addGene(model, "G2", {"Drv"}, {}, "Gfp");
    addComplex(model, "B3", {"Gfp", "Ara", "Lac"}, "Cpx", 2.0, 0.1);
    addGene(model, "G3", {"Act"}, {}, "Cpx", {}, {0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1});
    addGene(model, "G4", {}, {"Tet"}, "Stb", {}, {0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.0});
    ReactionRequest one_step;
    one_step.name = "G5";
    one_step.inputs = {"Act"};
    one_step.product = "One";
    one_step.constants = {0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.2};
    one_step.one_step = true;
    QCOMPARE(QString::fromStdString(model.addReaction(one_step)), QString());
    addComplex(model, "B6", {"One", "Drv"}, "Pr", 1.0, 0.05, 0.3);
    const SystemRequest request{
        "Sys", {"G1", "G2", "B3", "G3", "G4", "G5", "B6"}, {"Drv"}, 100.0, 0.5};

    QTemporaryDir out;
    QVERIFY(out.isValid());
    const CreationResult created =
        createSystem(model, request, {out.path().toStdString(), TOLVANE_PATTERN_DIR});
    QVERIFY2(created.written, created.reasons.empty() ? "" : created.reasons.front().c_str());
    QFile file(out.filePath("Sys.vhd"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString bench = QString::fromLatin1(file.readAll());

    const auto [stored, lost, held, driven] = benchLevels(bench);

    const kinetics::BuildResult built = kinetics::networkOf(model, request);
    QVERIFY2(built.ok(), qPrintable(built.error));
    const auto [integrated, constant, following] = stateLevels(built.network);
    Levels losses;
    for (const kinetics::Flux &flux : built.network.fluxes)
        if (flux.kind == kinetics::FluxKind::SpeciesLoss && flux.rate != 0.0)
            losses[built.network.states.at(flux.takes.at(0)).name] = flux.rate;

    // Answers by hand, then each statement against them.
    const Levels expected_stored{{"Gfp", 2.0}, {"Cpx", 0.125}, {"Stb", 6.0}, {"Ara", 3.0},
                                 {"Lac", 1.5}, {"One", 0.5},  {"Pr", 0.375}};
    const Levels expected_held{{"Act", 0.5}, {"Rep", 0.25}, {"Mir", 0.75}, {"Tet", 4.0}};
    const Levels expected_lost{{"Gfp", 0.1}, {"Cpx", 0.1}, {"One", 0.2}, {"Pr", 0.05}};
    QCOMPARE(stored, expected_stored);
    QCOMPARE(integrated, expected_stored);
    QCOMPARE(held, expected_held);
    QCOMPARE(constant, expected_held);
    QCOMPARE(lost, expected_lost);
    QCOMPARE(losses, expected_lost);
    QCOMPARE(driven, (Levels{{"Drv", 0.0}}));
    QCOMPARE(following, (Levels{{"Drv", 0.0}}));
}

namespace {

QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromLatin1(file.readAll());
}

// The species each reaction instance of the test bench connects, by reaction.
std::map<std::string, std::set<std::string>> instanceTerminals(const QString &bench,
                                                               std::map<std::string, int> *count)
{
    std::map<std::string, std::set<std::string>> connected;
    static const QRegularExpression instance(
        R"(\n\t(\w+) : entity E_\w+\(behavior\)\s*generic map \([^)]*\)\s*port map \(([^)]*)\);)");
    static const QRegularExpression association(R"((\w+)_term => (\w+)_term)");
    QRegularExpressionMatchIterator it = instance.globalMatch(bench);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const std::string reaction = m.captured(1).toStdString();
        ++(*count)[reaction];
        QRegularExpressionMatchIterator a = association.globalMatch(m.captured(2));
        while (a.hasNext())
            connected[reaction].insert(a.next().captured(2).toStdString());
    }
    return connected;
}

using GenericValues = std::map<std::string, double>;

// The associations of each reaction instance's generic map, by reaction.
std::map<std::string, GenericValues> instanceGenerics(const QString &bench)
{
    std::map<std::string, GenericValues> generics;
    static const QRegularExpression instance(
        R"(\n\t(\w+) : entity E_\w+\(behavior\)\s*generic map \(([^)]*)\))");
    static const QRegularExpression association(R"((\w+) => ([-+\d.e]+))");
    QRegularExpressionMatchIterator it = instance.globalMatch(bench);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        GenericValues &mine = generics[m.captured(1).toStdString()];
        QRegularExpressionMatchIterator a = association.globalMatch(m.captured(2));
        while (a.hasNext()) {
            const QRegularExpressionMatch g = a.next();
            mine[g.captured(1).toStdString()] = g.captured(2).toDouble();
        }
    }
    return generics;
}

// What an entity declares as a generic's default; nothing when it declares
// no such generic.
std::optional<double> entityDefault(const QString &entity, const QString &generic)
{
    const QRegularExpression declaration(
        QStringLiteral(R"(^\s*%1\s*:\s*real\s*:=\s*([-+\d.e]+))").arg(generic),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = declaration.match(entity);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

// The value an instance gives a generic: its map's, or the entity's default.
std::optional<double> instanceValue(const GenericValues &map, const QString &entity,
                                   const char *generic)
{
    const auto mapped = map.find(generic);
    if (mapped != map.end())
        return mapped->second;
    return entityDefault(entity, generic);
}

// A driven species' drive as the test bench states it: its levels when its
// signal is '1' and '0', then each signal value with the time it takes
// effect, the first at 0.
struct BenchDrive
{
    double high = -1, low = -1;
    std::vector<std::pair<bool, double>> switches;
};

BenchDrive benchDrive(const QString &bench, const QString &x)
{
    BenchDrive drive;
    const QRegularExpression levels(
        QStringLiteral(R"(if s_%1='1' use\n\t\s*C%1 == ([-+\d.e]+);\n\telse\n\t\s*C%1 == ([-+\d.e]+);)")
            .arg(x));
    const QRegularExpressionMatch m = levels.match(bench);
    if (m.hasMatch()) {
        drive.high = m.captured(1).toDouble();
        drive.low = m.captured(2).toDouble();
    }
    const QRegularExpression waveform(QStringLiteral(R"(\n\ts_%1 <= ([^;]*);)").arg(x));
    static const QRegularExpression value(R"('([01])'(?: after ([-+\d.e]+) sec)?)");
    QRegularExpressionMatchIterator it = value.globalMatch(waveform.match(bench).captured(1));
    while (it.hasNext()) {
        const QRegularExpressionMatch v = it.next();
        drive.switches.emplace_back(v.captured(1) == "1",
                                    v.captured(2).isEmpty() ? 0.0 : v.captured(2).toDouble());
    }
    return drive;
}

} // namespace

void TestModelNetwork::randomDesignsStateTheKineticsNetwork_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<bool>("later_forms");
    for (unsigned seed = 1; seed <= 40; ++seed)
        QTest::addRow("model %u", seed) << seed << false;
    for (unsigned seed = 1; seed <= 40; ++seed)
        QTest::addRow("later forms %u", seed) << seed << true;
}

// The design read back from its text is the kinetics network: every species
// of the system is stored, held or driven, exactly one of them, with the same
// initial values; the same losses; each reaction instanced once, on the
// species its fluxes read and move; and every Hill power taken of a regulator
// sum that cannot be below zero. The constants the design states, in maps or
// in its entities, are the fluxes' (ktr, a, kmi, kp1, km1) and the messenger
// RNAs' starts (mRNA0); a gene has a
// messenger RNA and its regulators' factors exactly where the network does;
// each drive has the network's levels and switches.
void TestModelNetwork::randomDesignsStateTheKineticsNetwork()
{
    QFETCH(unsigned, seed);
    QFETCH(bool, later_forms);
    const random_system::RandomSystem made = random_system::make(seed, later_forms);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const CreationResult created =
        createSystem(made.model, made.request, {out.path().toStdString(), TOLVANE_PATTERN_DIR});
    QVERIFY2(created.written, created.reasons.empty() ? "" : created.reasons.front().c_str());
    const QString bench = fileText(out.filePath("Sys.vhd"));

    const auto [stored, lost, held, driven] = benchLevels(bench);
    QCOMPARE(int(bench.count(QStringLiteral("_capacitor : entity"))), int(stored.size()));
    QCOMPARE(int(bench.count(QStringLiteral("_resistor : entity"))), int(lost.size()));

    const kinetics::BuildResult built = kinetics::networkOf(made.model, made.request);
    QVERIFY2(built.ok(), qPrintable(built.error));
    const kinetics::Network &network = built.network;
    const auto [integrated, constant, following] = stateLevels(built.network);
    Levels losses;
    std::map<std::string, std::set<std::string>> moved;
    for (const kinetics::Flux &flux : network.fluxes) {
        if (flux.kind == kinetics::FluxKind::SpeciesLoss) {
            const std::string &x = network.states.at(flux.takes.at(0)).name;
            QVERIFY2(losses.count(x) == 0, x.c_str());
            if (flux.rate != 0.0)
                losses[x] = flux.rate;
            continue;
        }
        for (const auto *group : {&flux.takes, &flux.gives, &flux.factors, &flux.microRNAs,
                                  &flux.activators, &flux.repressors})
            for (std::size_t s : *group)
                if (!network.states[s].messenger)
                    moved[flux.reaction].insert(network.states[s].name);
    }

    // Each species' potential is fixed once: by its capacitor, its held
    // value or its drive.
    std::map<std::string, int> fixings;
    for (const Levels *kind : {&stored, &held, &driven})
        for (const auto &entry : *kind)
            ++fixings[entry.first];
    std::map<std::string, int> once;
    for (const kinetics::State &state : network.states)
        if (!state.messenger)
            once[state.name] = 1;
    QCOMPARE(fixings, once);
    // A driven species is neither stored nor lost.
    for (const auto &entry : driven)
        QVERIFY2(lost.count(entry.first) == 0, entry.first.c_str());

    QCOMPARE(stored, integrated);
    QCOMPARE(held, constant);
    QCOMPARE(driven, following);
    QCOMPARE(lost, losses);

    std::map<std::string, int> instances;
    const auto connected = instanceTerminals(bench, &instances);
    std::map<std::string, int> each_once;
    for (const std::string &reaction : made.request.reactions)
        each_once[reaction] = 1;
    QCOMPARE(instances, each_once);
    QCOMPARE(connected, moved);

    for (const std::string &reaction : made.request.reactions) {
        const QString entity = fileText(out.filePath(
            QStringLiteral("Reactions/%1.vhd").arg(QString::fromStdString(reaction))));
        static const QRegularExpression guarded(
            R"(\(K\w+/\(realmax\([\w+]+, 0\.0\)\+1\.0e-18\)\)\*\*)");
        QCOMPARE(entity.count(guarded), entity.count(QStringLiteral("**")));
    }

    const auto generics = instanceGenerics(bench);
    static const QRegularExpression microRNA_rate(
        R"(\trvar_\w+ : entity \w+\(conservative\)\s*generic map \(([-+\d.e]+)\))");
    std::map<std::string, double> unbinding; // km1 by reaction, as the network has it
    std::set<std::string> drawn_by_microRNAs;
    for (const kinetics::Flux &flux : network.fluxes) {
        if (flux.reaction.empty())
            continue;
        const QString name = QString::fromStdString(flux.reaction);
        const QString entity = fileText(out.filePath(QStringLiteral("Reactions/%1.vhd").arg(name)));
        const GenericValues &map = generics.at(flux.reaction);
        const std::string what = flux.reaction + " in " + QTest::currentDataTag();
        if (flux.kind == kinetics::FluxKind::Transcription) {
            QCOMPARE(instanceValue(map, entity, "ktr"), std::optional<double>(flux.rate));
            QCOMPARE(instanceValue(map, entity, "a"),
                     std::optional<double>(flux.hill.basal));
            const bool messenger = network.states.at(flux.gives.at(0)).messenger;
            QVERIFY2(entity.contains("ARNm_term") == messenger, what.c_str());
            QVERIFY2(entity.contains(messenger ? "FARNm == ktr*(a + " : "prot_flux == ktr*(a + "),
                     what.c_str());
            QVERIFY2((map.count("ktl") && map.count("kdm")) == messenger, what.c_str());
            // The messenger's capacitor starts where the network starts it.
            static const QRegularExpression start(
                R"(arnm_storage : entity \w+\(conservative\)\s*generic map \(initial => ([-+\d.e]+)\))");
            const QRegularExpressionMatch started = start.match(entity);
            const double m0 = messenger ? network.states.at(flux.gives.at(0)).initial : 0.0;
            QCOMPARE(started.hasMatch() ? started.captured(1).toDouble() : 0.0, m0);
            const bool constitutive = flux.activators.empty() && flux.repressors.empty();
            QVERIFY2(entity.contains("ktr*(a + 1.0);") == constitutive, what.c_str());
        } else if (flux.kind == kinetics::FluxKind::MicroRNADraw) {
            drawn_by_microRNAs.insert(flux.reaction);
            const QRegularExpressionMatch rate = microRNA_rate.match(entity);
            QVERIFY2(rate.hasMatch(), what.c_str());
            QCOMPARE(rate.captured(1).toDouble(), flux.rate);
        } else if (flux.kind == kinetics::FluxKind::Binding) {
            QCOMPARE(map.at("kp1"), flux.rate);
            unbinding.emplace(flux.reaction, 0.0);
        } else if (flux.kind == kinetics::FluxKind::Unbinding) {
            unbinding[flux.reaction] = flux.rate;
            // Each bound species gets back km1 times the complex.
            QCOMPARE(int(entity.count(QRegularExpression(R"(\n\s*Funbind_\w+ == km1\*comp_conc;)"))),
                     int(flux.gives.size()));
        }
    }
    for (const auto &[reaction, km1] : unbinding) {
        const QString entity = fileText(
            out.filePath(QStringLiteral("Reactions/%1.vhd").arg(QString::fromStdString(reaction))));
        // No km1 in the entity: the binding does not come apart.
        QCOMPARE(instanceValue(generics.at(reaction), entity, "km1").value_or(0.0), km1);
        QCOMPARE(entity.contains("- km1*comp_conc;"), km1 != 0.0);
    }
    for (const std::string &reaction : made.request.reactions) {
        const QString entity = fileText(
            out.filePath(QStringLiteral("Reactions/%1.vhd").arg(QString::fromStdString(reaction))));
        QCOMPARE(entity.contains("\trvar_"), drawn_by_microRNAs.count(reaction) == 1);
    }

    for (const kinetics::State &state : network.states) {
        if (state.kind != kinetics::StateKind::Driven)
            continue;
        const drive_schedule::Waveform &waveform = network.drives.at(std::size_t(state.drive));
        const BenchDrive drive = benchDrive(bench, QString::fromStdString(state.name));
        QCOMPARE(drive.high, waveform.levels.high);
        QCOMPARE(drive.low, waveform.levels.low);
        QCOMPARE(drive.switches.size(), waveform.switches.size());
        for (std::size_t k = 0; k < drive.switches.size(); ++k) {
            QCOMPARE(drive.switches[k].first, waveform.switches[k].on);
            QVERIFY(std::fabs(drive.switches[k].second - waveform.switches[k].time)
                    <= 1e-5 * waveform.switches[k].time);
        }
    }
}

QTEST_GUILESS_MAIN(TestModelNetwork)
#include "tst_model_network.moc"
