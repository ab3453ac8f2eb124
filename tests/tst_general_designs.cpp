// General reactions in the VHDL-AMS design and the SPICE netlist: the
// entity's flux shares against hand-written equations, the test bench's
// storage, random models with general reactions through the ghdl legality
// check, and ngspice running their netlists against the preview.
#include "generate/system_creation.h"
#include "kinetics/model_network.h"
#include "kinetics/sampling.h"
#include "model/constants.h"
#include "model/model.h"
#include "model/species_use.h"
#include "simulate/simulation.h"
#include "spice/ngspice_run.h"
#include "support/wide_random_system.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

Q_DECLARE_METATYPE(ReactionRequest)

namespace {

void require(const string &refusal)
{
    if (!refusal.empty())
        qFatal("fixture refused: %s", refusal.c_str());
}

using Share = ReactionRequest::Share;

// kf kr V Km n, in the order of constants::general().
ReactionRequest general(const string &name, std::vector<Share> reactants,
                        std::vector<Share> products, std::vector<string> modifiers,
                        RateForm form, bool reversible, std::vector<double> constants,
                        const string &law = {})
{
    ReactionRequest request;
    request.name = name;
    request.type = GeneralType;
    request.reactants = std::move(reactants);
    request.products = std::move(products);
    request.modifiers = std::move(modifiers);
    request.form = form;
    request.reversible = reversible;
    request.constants = std::move(constants);
    for (std::size_t i = request.constants.size(); i < constants::general().size(); ++i)
        request.constants.push_back(constants::general()[i].default_value);
    request.law = law;
    return request;
}

// Species Xa, Yb in a compartment of a quarter of the default volume, Wc,
// Enz; a parameter k.
Model smallModel()
{
    Model model;
    require(model.addCompartment({"nucleus", 0.25}));
    require(model.addSpecies("Xa", 2.0));
    require(model.addSpecies("Yb", 0.5, {}, "nucleus"));
    require(model.addSpecies("Wc", 1.0));
    require(model.addSpecies("Enz", 0.1));
    require(model.addParameter({"k", 0.3, 0.0, 10.0, "a rate"}));
    return model;
}

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Writes system "S" of the model's reactions into `folder`; the reasons, if refused.
QString created(const Model &model, const std::vector<string> &reactions,
                const QString &folder, std::vector<string> driven = {})
{
    SystemRequest request;
    request.name = "S";
    request.reactions = reactions;
    request.driven = std::move(driven);
    request.simulation_time = 10;
    request.step_time = 1;
    const CreationResult result =
        createSystem(model, request, {folder.toStdString(), TOLVANE_PATTERN_DIR});
    return result.written ? QString() : QString::fromStdString(result.reasons.front());
}

QString legalityProblem(const QString &output, const QString &system)
{
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start("python3",
                {TOLVANE_LEGALITY_CHECK, "--system", output, output + "/" + system + ".pat"});
    if (!check.waitForFinished(120000))
        return "the check did not finish";
    return check.exitCode() == 0 ? QString() : QString::fromLocal8Bit(check.readAll());
}

// A random model of the whole range with general reactions among the
// others, without the species no reaction names; its system checked.
wide_random_system::WideSystem randomGeneral(unsigned seed)
{
    wide_random_system::WideSystem made = wide_random_system::make(seed, true);
    std::vector<const Reaction *> reactions;
    for (const Reaction &reaction : made.model.reactionStore())
        reactions.push_back(&reaction);
    std::set<string> named;
    for (const Species &species : speciesMet(reactions))
        named.insert(species.getName());
    std::vector<string> unnamed;
    for (const Species &species : made.model.speciesStore())
        if (!named.count(species.getName()))
            unnamed.push_back(species.getName());
    for (const string &name : unnamed)
        require(made.model.removeSpecies(name));
    const std::vector<string> problems = checkSystem(made.model, made.request);
    if (!problems.empty())
        qFatal("model %u: %s", seed, problems.front().c_str());
    return made;
}

bool hasGeneral(const Model &model)
{
    const auto &reactions = model.reactionStore();
    return std::any_of(reactions.begin(), reactions.end(),
                       [](const Reaction &r) { return traitsOf(r.type).general; });
}

// `count` seeds, or as many as TOLVANE_GENERAL_MODELS asks.
void addSeeds(int count)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TOLVANE_GENERAL_MODELS", &ok);
    if (ok && asked > 0)
        count = asked;
    QTest::addColumn<unsigned>("seed");
    for (int i = 1; i <= count; ++i)
        QTest::addRow("model %d", i) << unsigned(i);
}

} // namespace

class TestGeneralDesigns : public QObject
{
    Q_OBJECT

private slots:
    void entityEquations_data();
    void entityEquations();
    void testBenchStoresWhatChanges();
    void randomDesignsAreLegal_data() { addSeeds(60); }
    void randomDesignsAreLegal();
    void runawayGrowth_data();
    void runawayGrowth();
    void ngspiceAgreesWithThePreview_data();
    void ngspiceAgreesWithThePreview();
    void wholeRangeEnginesAgree_data() { addSeeds(60); }
    void wholeRangeEnginesAgree();

private:
    void agree(unsigned seed, const wide_random_system::WideSystem &made);
};

// Each species' flux is the law times its net stoichiometry and the volume
// ratio (the reaction's compartment, its first reactant's, over the
// species'), written out by hand.
void TestGeneralDesigns::entityEquations_data()
{
    QTest::addColumn<ReactionRequest>("reaction");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("reversible dimerisation")
        << general("Dimer", {{"Xa", 2}}, {{"Wc", 1}}, {}, RateForm::MassAction, true,
                   {0.5, 0.1})
        << QStringList{"    kf : real := 0.5;", "    kr : real := 0.1);",
                       "    terminal Xa_term : Xa;", "    terminal Wc_term : Wc);",
                       "  F_Xa == -2.0*(kf*C_Xa*C_Xa - kr*C_Wc);",
                       "  F_Wc == kf*C_Xa*C_Xa - kr*C_Wc;"}
        << QStringList{};
    QTest::newRow("enzyme into a quarter volume")
        << general("Enzyme", {{"Xa", 1}}, {{"Yb", 1}}, {"Enz"}, RateForm::MichaelisMenten,
                   false, {1, 0, 2, 0.4})
        << QStringList{"    V : real := 2.0;", "    Km : real := 0.4);",
                       "    terminal Enz_term : Enz);",
                       "  quantity C_Enz across Enz_term to Enz_cell;",
                       "  F_Xa == -(V*C_Enz*C_Xa/(Km + C_Xa));",
                       "  F_Yb == 4.0*(V*C_Enz*C_Xa/(Km + C_Xa));"}
        << QStringList{"F_Enz", "generic map"};
    QTest::newRow("catalyst")
        << general("Cat", {{"Xa", 1}, {"Wc", 3}}, {{"Xa", 1}, {"Enz", 2}}, {},
                   RateForm::MassAction, false, {7})
        << QStringList{"    kf : real := 7.0);", "  F_Wc == -3.0*(kf*C_Xa*C_Wc*C_Wc*C_Wc);",
                       "  F_Enz == 2.0*(kf*C_Xa*C_Wc*C_Wc*C_Wc);"}
        << QStringList{"F_Xa"};
    QTest::newRow("repressing Hill, no reactant")
        << general("Gate", {}, {{"Xa", 1}}, {"Wc"}, RateForm::Hill, false, {1, 0, 3, 0.2, -2})
        // The share as a logistic of n*(ln S - ln Km); n, negative, is bracketed.
        << QStringList{"    n : real := -2.0);",
                       "  F_Xa == V*exp(realmin((n)*(log(realmax(C_Wc, 0.0) + 1.0e-18) - "
                       "log(Km)), 0.0))/(1.0 + exp(-abs((n)*(log(realmax(C_Wc, 0.0) + 1.0e-18) - "
                       "log(Km)))));"}
        << QStringList{"F_Wc"};
    QTest::newRow("expression of time, a parameter and a volume")
        << general("Decay", {{"Yb", 1}}, {}, {}, RateForm::Expression, false, {},
                   "k*Yb*nucleus*exp(-time)")
        << QStringList{"    k : real := 0.3;", "    nucleus : real := 0.25);",
                       "  F_Yb == -(k*C_Yb*nucleus*exp(-NOW));"}
        << QStringList{"kf"};
    // VHDL-AMS's ** joins primaries: a power of a power, of abs or of a
    // negated term needs its parentheses, whatever the law's own spelling.
    QTest::newRow("powers")
        << general("Powers", {{"Xa", 1}}, {}, {}, RateForm::Expression, false, {},
                   "Xa^2^0.5 + abs(Xa)^1.5 + (-Xa)^2")
        << QStringList{"  F_Xa == -(C_Xa**(2.0**0.5) + (abs(C_Xa))**1.5 + (-C_Xa)**2.0);"}
        << QStringList{};
}

void TestGeneralDesigns::entityEquations()
{
    QFETCH(ReactionRequest, reaction);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    Model model = smallModel();
    require(model.addReaction(reaction));
    QTemporaryDir folder;
    const QString output = folder.filePath("out");
    const QString refused = created(model, {reaction.name}, output);
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    const QString entity =
        readAll(output + "/Reactions/" + QString::fromStdString(reaction.name) + ".vhd");
    const QStringList written = entity.split('\n');
    // A generic's line ends in its comment.
    for (const QString &line : lines)
        QVERIFY2(std::any_of(written.begin(), written.end(),
                             [&](const QString &w) {
                                 return w == line || w.startsWith(line + "  -- ");
                             }),
                 qPrintable(line + "\nnot in\n" + entity));
    for (const QString &word : absent)
        QVERIFY2(!entity.contains(word), qPrintable(word + " in\n" + entity));
    // Its generics keep their defaults, the model's values: no generic map.
    const QString name = QString::fromStdString(reaction.name);
    QVERIFY(readAll(output + "/S.vhd")
                .contains("\t" + name + " : entity E_" + name + "(behavior)\n\t\t\tport map (\n"));
    const QString problem = legalityProblem(output, "S");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// A synthesis makes Xa and loses it at dP; a general reaction turns Xa into
// Yb, which nothing else makes: Yb is stored without a loss, Xa keeps its
// synthesis' loss, and Enz, only read, is held.
void TestGeneralDesigns::testBenchStoresWhatChanges()
{
    Model model = smallModel();
    ReactionRequest gene;
    gene.name = "Gene";
    gene.type = SynthesisType;
    gene.one_step = true;
    gene.product = "Xa";
    require(model.addReaction(gene));
    require(model.addReaction(general("Turn", {{"Xa", 1}}, {{"Yb", 1}}, {"Enz"},
                                      RateForm::MichaelisMenten, false, {1, 0, 2, 0.4})));
    QTemporaryDir folder;
    const QString output = folder.filePath("out");
    const QString refused = created(model, {"Gene", "Turn"}, output);
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    const QString bench = readAll(output + "/S.vhd");
    QVERIFY(bench.contains("E_Xa_resistor : entity Xa_resistor"));
    QVERIFY(bench.contains("E_Yb_capacitor : entity Yb_capacitor"));
    QVERIFY(!bench.contains("E_Yb_resistor"));
    QVERIFY(bench.contains("\tCEnz == 0.1;"));
    QVERIFY(readAll(output + "/S.pat").contains("Yb_capacitor.vhd"));
    const QString problem = legalityProblem(output, "S");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestGeneralDesigns::randomDesignsAreLegal()
{
    QFETCH(unsigned, seed);
    const wide_random_system::WideSystem made = randomGeneral(seed);
    QTemporaryDir folder;
    const QString output = folder.filePath("generated_files");
    const CreationResult result =
        createSystem(made.model, made.request, {output.toStdString(), TOLVANE_PATTERN_DIR});
    QVERIFY2(result.written, result.reasons.empty() ? "" : result.reasons.front().c_str());
    const QString problem =
        legalityProblem(output, QString::fromStdString(made.request.name));
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("model %1: %2").arg(seed).arg(problem)));
}

void TestGeneralDesigns::runawayGrowth_data()
{
    QTest::addColumn<int>("order");       // of the law in A: A' = k A^order
    QTest::addColumn<bool>("pair");       // A + B -> 2A + 2B from A = B instead
    QTest::addColumn<double>("initial");
    QTest::addColumn<double>("kf");
    QTest::addColumn<double>("sim_time");
    // Blow-up at T = 1 / ((order - 1) k A0^(order - 1)).
    QTest::newRow("square, past its end") << 2 << false << 2.0 << 0.5 << 10.0;     // T = 1
    QTest::newRow("square, short of it") << 2 << false << 2.0 << 0.5 << 0.9;       // T = 1
    QTest::newRow("cube, past its end") << 3 << false << 2.0 << 0.25 << 5.0;       // T = 0.5
    QTest::newRow("cube, short of it") << 3 << false << 2.0 << 0.25 << 0.4;        // T = 0.5
    QTest::newRow("a pair, past its end") << 2 << true << 0.5 << 0.8 << 20.0;      // T = 2.5
    QTest::newRow("a pair, short of it") << 2 << true << 0.5 << 0.8 << 2.0;        // T = 2.5
}

// Equations whose growth feeds itself run away in a finite time, the closed
// form's: both engines stop there, the preview saying so rather than
// blaming its solver, and short of it they follow the closed form.
void TestGeneralDesigns::runawayGrowth()
{
    QFETCH(int, order);
    QFETCH(bool, pair);
    QFETCH(double, initial);
    QFETCH(double, kf);
    QFETCH(double, sim_time);
    Model model;
    require(model.addSpecies("Xa", initial));
    if (pair) {
        require(model.addSpecies("Yb", initial));
        require(model.addReaction(general("Grow", {{"Xa", 1}, {"Yb", 1}}, {{"Xa", 2}, {"Yb", 2}}, {},
                                          RateForm::MassAction, false, {kf})));
    } else {
        require(model.addReaction(general("Grow", {{"Xa", order}}, {{"Xa", order + 1}}, {},
                                          RateForm::MassAction, false, {kf})));
    }
    SystemRequest request;
    request.name = "S";
    request.reactions = {"Grow"};
    request.simulation_time = sim_time;
    request.step_time = sim_time / 100.0;
    const std::vector<string> problems = checkSystem(model, request);
    QVERIFY2(problems.empty(), problems.empty() ? "" : problems.front().c_str());
    const kinetics::BuildResult built = kinetics::networkOf(model, request);
    QVERIFY2(built.ok(), qPrintable(built.error));
    const double power = order - 1.0;
    const double end = 1.0 / (power * kf * std::pow(initial, power));
    const simulate::Outcome preview = simulate::run(built.network);
    const spice::Outcome ngspice = spice::run(built.network, request.name);
    if (sim_time > end) {
        QVERIFY(!preview.finished());
        QVERIFY2(preview.message.contains("grow without bound"), qPrintable(preview.message));
        QVERIFY2(std::abs(preview.stopped_at - end) <= 1e-3 * end,
                 qPrintable(QString::number(preview.stopped_at, 'g', 12)));
        QVERIFY(!ngspice.finished());
        const QRegularExpressionMatch at =
            QRegularExpression("stopped at time ([-+.0-9eE]+)").match(ngspice.message);
        QVERIFY2(at.hasMatch(), qPrintable(ngspice.message));
        QVERIFY2(std::abs(at.captured(1).toDouble() - end) <= 1e-3 * end,
                 qPrintable(ngspice.message));
        return;
    }
    QVERIFY2(preview.finished(), qPrintable(preview.message));
    for (std::size_t row = 0; row < preview.table.rowCount(); ++row) {
        const double t = preview.table.times[row];
        const double exact = initial / std::pow(1.0 - t / end, 1.0 / power);
        for (std::size_t c = 0; c < preview.table.columns.size(); ++c)
            QVERIFY2(std::abs(preview.table.at(row, c) - exact) <= 1e-5 * exact,
                     qPrintable(QStringLiteral("%1 at %2 s: %3, not %4")
                                    .arg(QString::fromStdString(preview.table.columns[c]))
                                    .arg(t)
                                    .arg(preview.table.at(row, c), 0, 'g', 12)
                                    .arg(exact, 0, 'g', 12)));
    }
}

void TestGeneralDesigns::ngspiceAgreesWithThePreview_data()
{
    addSeeds(40);
}

// ngspice runs the netlist, the preview integrates the same equations with
// CVODE: two engines, at every sample within 1e-3 of each other, below a
// floor of 1e-6 of the system's concentration scale absolutely.
void TestGeneralDesigns::ngspiceAgreesWithThePreview()
{
    QFETCH(unsigned, seed);
    agree(seed, wide_random_system::makeGeneralNetwork(seed));
}

// The same over the whole range, with the other kinds among them: like the
// whole-range checks of the other kinds, only when asked, as neither engine
// finishes on every such model yet.
void TestGeneralDesigns::wholeRangeEnginesAgree()
{
    if (qEnvironmentVariableIsEmpty("TOLVANE_FULL_RANGE_ENGINES"))
        QSKIP("the engines' whole-range checks run with TOLVANE_FULL_RANGE_ENGINES=1");
    QFETCH(unsigned, seed);
    wide_random_system::WideSystem made = randomGeneral(seed);
    if (!hasGeneral(made.model))
        QSKIP("no general reaction drawn");
    made.request.step_time =
        std::max(made.request.step_time, made.request.simulation_time / 200.0);
    agree(seed, made);
}

void TestGeneralDesigns::agree(unsigned seed, const wide_random_system::WideSystem &made)
{
    const std::vector<string> problems = checkSystem(made.model, made.request);
    QVERIFY2(problems.empty(), problems.empty() ? "" : problems.front().c_str());
    const kinetics::BuildResult built = kinetics::networkOf(made.model, made.request);
    QVERIFY2(built.ok(), qPrintable(built.error));
    const simulate::Outcome a = simulate::run(built.network);
    const spice::Outcome b = spice::run(built.network, made.request.name);
    // Equations that run away (a loop of catalysis growing faster than
    // exponentially) stop both engines at the same time, as they should.
    if (!a.finished() && a.message.contains("grow without bound")) {
        QVERIFY2(!b.finished(), qPrintable(a.message));
        const QRegularExpressionMatch at =
            QRegularExpression("stopped at time ([-+.0-9eE]+)").match(b.message);
        QVERIFY2(at.hasMatch(), qPrintable(b.message));
        QVERIFY2(std::abs(at.captured(1).toDouble() - a.stopped_at) <= 1e-3 * a.stopped_at,
                 qPrintable(a.message + "\n" + b.message));
        return;
    }
    QVERIFY2(a.finished(), qPrintable(a.message));
    QVERIFY2(b.finished(), qPrintable(b.message));
    QCOMPARE(b.table.columns, a.table.columns);
    QCOMPARE(b.table.rowCount(), a.table.rowCount());
    const double floor = 1e-6 * kinetics::concentrationScale(built.network);
    for (std::size_t row = 0; row < a.table.rowCount(); ++row)
        for (std::size_t c = 0; c < a.table.columns.size(); ++c) {
            const double x = a.table.at(row, c), y = b.table.at(row, c);
            const double d = std::abs(x - y) / std::max({std::abs(x), std::abs(y), floor});
            QVERIFY2(d <= 1e-3, qPrintable(QStringLiteral("model %1, %2 at %3 s: ngspice %4, "
                                                          "preview %5")
                                               .arg(seed)
                                               .arg(QString::fromStdString(a.table.columns[c]))
                                               .arg(a.table.times[row])
                                               .arg(y, 0, 'g', 12)
                                               .arg(x, 0, 'g', 12)));
        }
}

QTEST_GUILESS_MAIN(TestGeneralDesigns)
#include "tst_general_designs.moc"
