#include "io/sbml_import.h"
#include "kinetics/model_network.h"
#include "model/pattern_defaults.h"
#include "simulate/simulation.h"
#include "support/sbml_reference.h"

#include <QFile>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

// Published gene circuits (tests/data/sbml/published, see its README) through
// the import and the preview, held against libsbml's own evaluation of each
// document integrated by CVODE (support/sbml_reference.h).

using Exact = std::function<double(double)>;
using Messengers = std::map<std::string, std::string>; // document mRNA -> its protein
using Starts = std::map<std::string, double>;           // species -> concentration
Q_DECLARE_METATYPE(Exact)
Q_DECLARE_METATYPE(Starts)
Q_DECLARE_METATYPE(Messengers)

namespace {

QString publishedFile(const QString &name)
{
    return QStringLiteral(TOLVANE_TEST_DATA_DIR "/sbml/published/") + name;
}

std::string readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll().toStdString();
}

// A Level 2 Version 4 document with compartment c of size 2.
std::string level2(const std::string &body, const std::string &functions = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<sbml xmlns=\"http://www.sbml.org/sbml/level2/version4\" level=\"2\" version=\"4\">"
           "<model id=\"closed\">"
           + functions
           + "<listOfCompartments><compartment id=\"c\" size=\"2\"/></listOfCompartments>"
           + body + "</model></sbml>";
}

std::string math(const std::string &content)
{
    return "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">" + content + "</math>";
}

// A reaction from `reactant` (none when empty) to `product` (none when empty).
std::string reaction(const std::string &id, const std::string &reactant,
                     const std::string &product, const std::string &law,
                     const std::string &locals = {})
{
    std::string text = "<reaction id=\"" + id + "\" reversible=\"false\">";
    if (!reactant.empty())
        text += "<listOfReactants><speciesReference species=\"" + reactant
                + "\"/></listOfReactants>";
    if (!product.empty())
        text += "<listOfProducts><speciesReference species=\"" + product
                + "\"/></listOfProducts>";
    text += "<kineticLaw>" + math(law);
    if (!locals.empty())
        text += "<listOfParameters>" + locals + "</listOfParameters>";
    return text + "</kineticLaw></reaction>";
}

// k * A * c: a first-order loss of A, in amount per time.
const std::string kAc = "<apply><times/><ci>k</ci><ci>A</ci><ci>c</ci></apply>";

std::vector<double> everyHalf(double end)
{
    std::vector<double> times;
    for (int i = 0; i * 0.5 <= end; ++i)
        times.push_back(i * 0.5);
    return times;
}

// The largest value any species reaches: the scale of a run.
double largestValue(const sbml_reference::Trajectory &reference)
{
    double largest = 0.0;
    for (const auto &row : reference.values)
        for (const double v : row)
            largest = std::max(largest, std::abs(v));
    return largest;
}

// The times of the maxima of a sampled series after `from`, each refined by
// the parabola through the sample and its two neighbours.
std::vector<double> peakTimes(const std::vector<double> &times, const std::vector<double> &values,
                              double from)
{
    std::vector<double> peaks;
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
        if (times[i] < from || !(values[i] > values[i - 1] && values[i] >= values[i + 1]))
            continue;
        const double h = times[i + 1] - times[i];
        const double curvature = values[i - 1] - 2 * values[i] + values[i + 1];
        const double shift = curvature == 0.0
                                 ? 0.0
                                 : 0.5 * (values[i - 1] - values[i + 1]) / curvature;
        peaks.push_back(times[i] + shift * h);
    }
    return peaks;
}

// The mean spacing of the peaks.
double period(const std::vector<double> &peaks)
{
    return (peaks.back() - peaks.front()) / double(peaks.size() - 1);
}

struct Run
{
    simulate::Outcome outcome;
    QString error;
};

// The preview of every reaction of `model`, nothing driven, at a tolerance a
// hundred times tighter than its default: over hundreds of minutes of an
// oscillation the default's drift alone comes near the 1e-6 compared, and
// what is compared should be the import, not the step control. The system
// is not kept in the model: a run over several periods of a circuit counted
// in minutes is longer than the 10,000 s the system dialog offers.
Run preview(const Model &model, double sim_time, double step_time,
            double absolute_share = simulate::Options().absolute_tolerance_share)
{
    SystemRequest request;
    request.name = "published";
    for (const Reaction &r : model.reactionStore())
        request.reactions.push_back(r.name);
    request.simulation_time = sim_time;
    request.step_time = step_time;
    Run run;
    const kinetics::BuildResult built = kinetics::networkOf(model, request);
    if (!built.ok()) {
        run.error = built.error;
        return run;
    }
    simulate::Options options;
    options.relative_tolerance = 1e-10;
    options.absolute_tolerance_share = absolute_share;
    run.outcome = simulate::run(built.network, options);
    if (!run.outcome.finished())
        run.error = run.outcome.message;
    return run;
}

// The preview's column showing document species `id`: its own, or the
// messenger RNA the preview makes for the protein the document translates it
// into.
std::optional<std::size_t> columnOf(const simulate::ResultTable &table, const std::string &id,
                                    const Messengers &messengers)
{
    if (const auto own = table.column(id))
        return own;
    const auto made = messengers.find(id);
    if (made == messengers.end())
        return std::nullopt;
    const auto protein = table.column(made->second);
    for (std::size_t c = 0; protein && c < table.columns.size(); ++c)
        if (table.messenger[c] && table.protein[c] == int(*protein))
            return c;
    return std::nullopt;
}

QStringList leftOutOf(const sbml_import::Report &report)
{
    QStringList lines;
    for (const sbml_import::ReactionLeftOut &r : report.reactions)
        lines << r.id + QStringLiteral(": ") + r.reason;
    return lines;
}

} // namespace

class TestSbmlPublished : public QObject
{
    Q_OBJECT

private slots:
    void referenceClosedForms_data();
    void referenceClosedForms();
    void referenceRefusals();
    void referenceOnTheToggleSwitch();
    void published_data();
    void published();
    void reactionShares();
    void reasonNamesTheForm();
    void repressilatorPeriod();
};

void TestSbmlPublished::referenceClosedForms_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("species");
    QTest::addColumn<Exact>("exact");
    QTest::addColumn<Starts>("starts");

    const std::string k05 = "<parameter id=\"k\" value=\"0.5\"/>";
    const std::string speciesA3 =
        "<listOfSpecies><species id=\"A\" compartment=\"c\" initialConcentration=\"3\"/>"
        "</listOfSpecies>";
    const Exact decay = [](double t) { return 3.0 * std::exp(-0.5 * t); };

    // The law gives amount per time: the concentration falls at k, not at k
    // times the compartment's size.
    QTest::newRow("concentration, law in amount per time")
        << QString::fromStdString(level2(speciesA3 + "<listOfParameters>" + k05
                                         + "</listOfParameters><listOfReactions>"
                                         + reaction("loss", "A", "", kAc)
                                         + "</listOfReactions>"))
        << "A" << decay << Starts{};

    // A start given apart replaces the document's.
    QTest::newRow("start replaced")
        << QString::fromStdString(level2(speciesA3 + "<listOfParameters>" + k05
                                         + "</listOfParameters><listOfReactions>"
                                         + reaction("loss", "A", "", kAc)
                                         + "</listOfReactions>"))
        << "A" << Exact([](double t) { return std::exp(-0.5 * t); }) << Starts{{"A", 1.0}};

    // A in amount: the law reads 3 e^{-kt} items, the concentration is half.
    QTest::newRow("amount species")
        << QString::fromStdString(level2(
               "<listOfSpecies><species id=\"A\" compartment=\"c\" initialAmount=\"3\" "
               "hasOnlySubstanceUnits=\"true\"/></listOfSpecies><listOfParameters>"
               + k05 + "</listOfParameters><listOfReactions>"
               + reaction("loss", "A", "", "<apply><times/><ci>k</ci><ci>A</ci></apply>")
               + "</listOfReactions>"))
        << "A" << Exact([](double t) { return 1.5 * std::exp(-0.5 * t); }) << Starts{};

    QTest::newRow("local parameter over a global one")
        << QString::fromStdString(level2(speciesA3
                                         + "<listOfParameters><parameter id=\"k\" value=\"5\"/>"
                                           "</listOfParameters><listOfReactions>"
                                         + reaction("loss", "A", "", kAc, k05)
                                         + "</listOfReactions>"))
        << "A" << decay << Starts{};

    QTest::newRow("function definition")
        << QString::fromStdString(level2(
               speciesA3 + "<listOfParameters>" + k05 + "</listOfParameters><listOfReactions>"
                   + reaction("loss", "A", "",
                              "<apply><times/><apply><ci>f</ci><ci>k</ci><ci>A</ci></apply>"
                              "<ci>c</ci></apply>")
                   + "</listOfReactions>",
               "<listOfFunctionDefinitions><functionDefinition id=\"f\">"
                   + math("<lambda><bvar><ci>x</ci></bvar><bvar><ci>y</ci></bvar>"
                          "<apply><times/><ci>x</ci><ci>y</ci></apply></lambda>")
                   + "</functionDefinition></listOfFunctionDefinitions>"))
        << "A" << decay << Starts{};

    // k = ln 2 / half through a rule that reads another rule's result, and A
    // starting where an initial assignment puts it: 3 * 2^(-t/2).
    QTest::newRow("rules and an initial assignment")
        << QString::fromStdString(level2(
               "<listOfSpecies><species id=\"A\" compartment=\"c\" initialConcentration=\"0\"/>"
               "</listOfSpecies><listOfParameters><parameter id=\"k\" constant=\"false\"/>"
               "<parameter id=\"rate\" constant=\"false\"/>"
               "<parameter id=\"half\" value=\"2\"/><parameter id=\"a0\" value=\"1.5\"/>"
               "</listOfParameters><listOfInitialAssignments><initialAssignment symbol=\"A\">"
               + math("<apply><times/><cn>2</cn><ci>a0</ci></apply>")
               + "</initialAssignment></listOfInitialAssignments><listOfRules>"
                 "<assignmentRule variable=\"k\">"
               + math("<ci>rate</ci>") + "</assignmentRule><assignmentRule variable=\"rate\">"
               + math("<apply><divide/><apply><ln/><cn>2</cn></apply><ci>half</ci></apply>")
               + "</assignmentRule></listOfRules><listOfReactions>"
               + reaction("loss", "A", "", kAc) + "</listOfReactions>"))
        << "A" << Exact([](double t) { return 3.0 * std::pow(2.0, -t / 2.0); }) << Starts{};

    // T follows A by a rule, T = A / 2: 1.5 e^{-kt}.
    QTest::newRow("rule to a species")
        << QString::fromStdString(level2(
               "<listOfSpecies><species id=\"A\" compartment=\"c\" initialConcentration=\"3\"/>"
               "<species id=\"T\" compartment=\"c\" initialConcentration=\"1\"/>"
               "</listOfSpecies><listOfParameters>"
               + k05 + "</listOfParameters><listOfRules><assignmentRule variable=\"T\">"
               + math("<apply><divide/><ci>A</ci><cn>2</cn></apply>")
               + "</assignmentRule></listOfRules><listOfReactions>"
               + reaction("loss", "A", "", kAc) + "</listOfReactions>"))
        << "T" << Exact([](double t) { return 1.5 * std::exp(-0.5 * t); }) << Starts{};

    // B held at 2 feeds A at kin*B; A is lost at k: A = kin B/k (1 - e^{-kt}) + e^{-kt}.
    const std::string source = level2(
        "<listOfSpecies><species id=\"A\" compartment=\"c\" initialConcentration=\"1\"/>"
        "<species id=\"B\" compartment=\"c\" initialConcentration=\"2\" "
        "boundaryCondition=\"true\"/></listOfSpecies><listOfParameters>"
        + k05 + "<parameter id=\"kin\" value=\"0.3\"/></listOfParameters><listOfReactions>"
        + reaction("feed", "B", "A", "<apply><times/><ci>kin</ci><ci>B</ci><ci>c</ci></apply>")
        + reaction("loss", "A", "", kAc) + "</listOfReactions>");
    QTest::newRow("boundary source, fed species")
        << QString::fromStdString(source) << "A"
        << Exact([](double t) { return 1.2 * (1 - std::exp(-0.5 * t)) + std::exp(-0.5 * t); })
        << Starts{};
    QTest::newRow("boundary source, held") << QString::fromStdString(source) << "B"
                                           << Exact([](double) { return 2.0; }) << Starts{};

    // Level 3 keeps a law's own constants as local parameters.
    QTest::newRow("level 3 local parameter")
        << QString::fromStdString(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version1/core\" level=\"3\" "
               "version=\"1\"><model id=\"closed\"><listOfCompartments><compartment id=\"c\" "
               "size=\"2\" constant=\"true\"/></listOfCompartments><listOfSpecies>"
               "<species id=\"A\" compartment=\"c\" initialConcentration=\"3\" "
               "hasOnlySubstanceUnits=\"false\" boundaryCondition=\"false\" constant=\"false\"/>"
               "</listOfSpecies><listOfParameters><parameter id=\"k\" value=\"5\" "
               "constant=\"true\"/></listOfParameters><listOfReactions><reaction id=\"loss\" "
               "reversible=\"false\" fast=\"false\"><listOfReactants><speciesReference "
               "species=\"A\" stoichiometry=\"1\" constant=\"true\"/></listOfReactants>"
               "<kineticLaw>"
               + math(kAc)
               + "<listOfLocalParameters><localParameter id=\"k\" value=\"0.5\"/>"
                 "</listOfLocalParameters></kineticLaw></reaction></listOfReactions></model>"
                 "</sbml>")
        << "A" << decay << Starts{};
}

void TestSbmlPublished::referenceClosedForms()
{
    QFETCH(QString, document);
    QFETCH(QString, species);
    QFETCH(Exact, exact);
    QFETCH(Starts, starts);

    const std::vector<double> times = everyHalf(20.0);
    sbml_reference::Options options;
    options.starts = starts;
    const sbml_reference::Trajectory run =
        sbml_reference::integrate(document.toStdString(), times, options);
    QVERIFY2(run.ok(), run.error.c_str());
    const int column = run.column(species.toStdString());
    QVERIFY(column >= 0);
    QCOMPARE(run.times, times);
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double got = run.values[i][std::size_t(column)], want = exact(times[i]);
        // Far inside the 1e-6 the published models are held to.
        QVERIFY2(std::abs(got - want) <= 1e-9 * std::abs(want) + 1e-13,
                 qPrintable(QStringLiteral("t = %1: %2, expected %3")
                                .arg(times[i])
                                .arg(got, 0, 'g', 15)
                                .arg(want, 0, 'g', 15)));
    }
}

// What the reference cannot mean, it refuses rather than integrates wrongly.
void TestSbmlPublished::referenceRefusals()
{
    const std::string rate_rule = level2(
        "<listOfSpecies><species id=\"A\" compartment=\"c\" initialConcentration=\"1\"/>"
        "</listOfSpecies><listOfRules><rateRule variable=\"A\">"
        + math("<cn>1</cn>") + "</rateRule></listOfRules>");
    QVERIFY(!sbml_reference::integrate(rate_rule, {0.0, 1.0}).ok());
    // A species both ruled and moved by a reaction has no one value.
    const std::string ruled_and_moved = level2(
        "<listOfSpecies><species id=\"A\" compartment=\"c\" initialConcentration=\"1\"/>"
        "</listOfSpecies><listOfParameters><parameter id=\"k\" value=\"1\"/>"
        "</listOfParameters><listOfRules><assignmentRule variable=\"A\">"
        + math("<cn>1</cn>") + "</assignmentRule></listOfRules><listOfReactions>"
        + reaction("loss", "A", "", kAc) + "</listOfReactions>");
    QCOMPARE(sbml_reference::integrate(ruled_and_moved, {0.0, 1.0}).error,
             std::string("the rule to species A sets one that reactions move"));
    const std::string timed = level2(
        "<listOfSpecies><species id=\"A\" compartment=\"c\" initialConcentration=\"1\"/>"
        "</listOfSpecies><listOfReactions>"
        + reaction("r", "A", "",
                   "<csymbol encoding=\"text\" "
                   "definitionURL=\"http://www.sbml.org/sbml/symbols/time\">t</csymbol>")
        + "</listOfReactions>");
    const sbml_reference::Trajectory run = sbml_reference::integrate(timed, {0.0, 1.0});
    QCOMPARE(run.error, std::string("a formula reads the time"));
}

// The published toggle switch through the reference (function definitions,
// local parameters, a rule over species): with no IPTG its steady state
// solves U (1 + V^beta) = alpha1 and V (1 + U) = alpha2, with the document's
// alpha1 = 156.25, alpha2 = 15.6, beta = 2.5 and losses at 1.
void TestSbmlPublished::referenceOnTheToggleSwitch()
{
    const sbml_reference::Trajectory run = sbml_reference::integrate(
        readText(publishedFile(QStringLiteral("BIOMD0000000507_urn.xml"))), {0.0, 60.0});
    QVERIFY2(run.ok(), run.error.c_str());
    const double u = run.values.back()[std::size_t(run.column("species_1"))];
    const double v = run.values.back()[std::size_t(run.column("species_2"))];
    QVERIFY(u > 0.0 && v > 0.0);
    QVERIFY(std::abs(u * (1 + std::pow(v, 2.5)) - 156.25) <= 1e-8 * 156.25);
    QVERIFY(std::abs(v * (1 + u) - 15.6) <= 1e-8 * 15.6);
    QCOMPARE(run.values.back()[std::size_t(run.column("species_3"))], 0.0);
}

void TestSbmlPublished::published_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("speciesCount");    // in the document
    QTest::addColumn<int>("reactions");       // in the document
    QTest::addColumn<QStringList>("leftOut"); // "id: reason", as the report gives them
    QTest::addColumn<QStringList>("notes");   // the rest the report says is left out
    QTest::addColumn<Starts>("starts");       // the starts those notes say are not kept
    QTest::addColumn<double>("simTime");
    QTest::addColumn<double>("stepTime");
    QTest::addColumn<Messengers>("messengers");
    QTest::addColumn<double>("seconds"); // in the document's unit of time
    QTest::addColumn<double>("molar");   // mol/L in the document's unit of concentration
    // The draws Tolvane's syntheses add, per unit of the document's time: each
    // senses each of its regulators at 1e-9 per second.
    QTest::addColumn<Starts>("draws");
    // Species the import does not keep (sinks, rule readouts, the empty set
    // a document writes for nothing): they are not compared.
    QTest::addColumn<QStringList>("sinks");
    // The absolute tolerances of the preview and the reference, as shares
    // of their concentration scales: a species that decays by many orders
    // of magnitude is compared near 0 against a floor below the defaults.
    QTest::addColumn<double>("previewShare");
    QTest::addColumn<double>("referenceShare");
    const double preview_share = simulate::Options().absolute_tolerance_share;
    const double reference_share = sbml_reference::Options().absolute_tolerance_share;

    // One item in a cubic micron (1e-15 litre), in moles per litre.
    const double item_per_cubic_micron = 1.0 / (6.02214076e23 * 1e-15);
    // Minutes, items in a cubic micron: over two periods, in seconds and
    // moles per litre. The preview's synthesis also draws each regulator at
    // 1e-9 per second, 6e-8 per minute, which the document does not: alone
    // that would move the samples by 3e-5 of their value over the run, so
    // the reference draws on each repressor too. Every reaction comes in,
    // the messenger Y's start at 20 as its synthesis's mRNA0.
    const double sensed = 60.0 / pattern_defaults::kRepressorSensing;
    QTest::newRow("repressilator")
        << "BIOMD0000000012.xml" << 6 << 12 << QStringList{} << QStringList{} << Starts{}
        << 300.0 << 0.5
        << Messengers{{"X", "PX"}, {"Y", "PY"}, {"Z", "PZ"}} << 60.0 << item_per_cubic_micron
        << Starts{{"PX", sensed}, {"PY", sensed}, {"PZ", sensed}} << QStringList{}
        << preview_share << reference_share;
    // V's production reads Umodif = U/(1 + IPTG/K)^nu, a rule over two species:
    // it comes in as a general reaction with the rule written into its law.
    QTest::newRow("toggle switch")
        << "BIOMD0000000507_urn.xml" << 3 << 4
        << QStringList{}
        << QStringList{}
        << Starts{} << 20.0 << 0.01 << Messengers{} << 1.0 << 1.0 << Starts{} << QStringList{}
        << preview_share << reference_share;
    // The promoter is converted into the messenger, translation uses its
    // messenger up, and GFP's law consumes the promoter's complex: general
    // reactions, with the bindings as complexations; the degraded LasR and
    // AHL (s3, s5) are taken for sinks. Species s1 falls by eleven
    // orders of magnitude, below the default tolerances' reach.
    QTest::newRow("quorum-sensing receiver")
        << "BIOMD0000000438.xml" << 10 << 7
        << QStringList{}
        << QStringList{"Species s5 only collects what reactions lose, and nothing reads it: "
                       "it is left out as a sink, and the reactions into it are losses; its "
                       "own amount is not kept.",
                       "Species s3 only collects what reactions lose, and nothing reads it: "
                       "it is left out as a sink, and the reactions into it are losses; its "
                       "own amount is not kept."}
        << Starts{} << 200.0 << 0.1 << Messengers{{"s2", "s19"}} << 1.0 << 1.0 << Starts{}
        << QStringList{"s3", "s5"} << 1e-16 << 1e-20;
    // Hours and micromoles: three days of the PER clock. Its phosphorylations
    // and losses are Michaelis-Menten laws, general reactions; PER moves
    // between cytoplasm and nucleus, of one size. Total PER, a rule over the
    // others, and the held EmptySet are not kept.
    QTest::newRow("circadian PER clock")
        << "BIOMD0000000016_urn.xml" << 7 << 10 << QStringList{}
        << QStringList{"The assignment rule of species Pt is not imported: Tolvane's species "
                       "change only through reactions."}
        << Starts{} << 72.0 << 0.1 << Messengers{} << 3600.0 << 1e-6 << Starts{}
        << QStringList{"Pt", "EmptySet"} << preview_share << reference_share;
    // Hours and nanomoles: four days of the PER-TIM clock, every species
    // starting at 0. The PER-TIM complex moves between cytoplasm and
    // nucleus, both of size 1. Total PER and total TIM, rules no law reads,
    // are not kept. From 0 the complexes rise as high powers of time, orders
    // of magnitude below the defaults' absolute floors in the first hour.
    QTest::newRow("circadian PER-TIM clock")
        << "BIOMD0000000021_urn.xml" << 10 << 24 << QStringList{}
        << QStringList{"The rule for Pt is not imported: constant Pt is set by a rule that "
                       "depends on a species.",
                       "The rule for Tt is not imported: constant Tt is set by a rule that "
                       "depends on a species."}
        << Starts{}
        << 96.0 << 0.1 << Messengers{} << 3600.0 << 1e-9 << Starts{} << QStringList{}
        << 1e-22 << 1e-20;
}

void TestSbmlPublished::published()
{
    QFETCH(QString, file);
    QFETCH(int, speciesCount);
    QFETCH(int, reactions);
    QFETCH(QStringList, leftOut);
    QFETCH(QStringList, notes);
    QFETCH(Starts, starts);
    QFETCH(double, simTime);
    QFETCH(double, stepTime);
    QFETCH(Messengers, messengers);
    QFETCH(double, seconds);
    QFETCH(double, molar);
    QFETCH(Starts, draws);
    QFETCH(QStringList, sinks);
    QFETCH(double, previewShare);
    QFETCH(double, referenceShare);

    const QString path = publishedFile(file);
    // The document integrates as written, whatever the import makes of it,
    // but for the starts the import says it does not keep.
    sbml_reference::Options options;
    options.starts = starts;
    options.draws = draws;
    options.absolute_tolerance_share = referenceShare;
    const sbml_reference::Trajectory reference = sbml_reference::integrate(
        readText(path), simulate::sampleTimes(stepTime, simTime), options);
    QVERIFY2(reference.ok(), reference.error.c_str());
    QCOMPARE(reference.species.size(), std::size_t(speciesCount));
    QCOMPARE(reference.reactions, std::size_t(reactions));

    sbml_import::Import imported = sbml_import::read(path);
    QVERIFY2(imported.ok(), qPrintable(imported.error));
    const QStringList got = leftOutOf(imported.report);
    qInfo("%s: %d of %d reactions left out%s%s", qPrintable(file), int(got.size()), reactions,
          got.isEmpty() ? "" : "\n  ", qPrintable(got.join(QStringLiteral("\n  "))));
    for (const QString &note : imported.report.notes)
        qInfo("  note: %s", qPrintable(note));
    QCOMPARE(got, leftOut);
    QCOMPARE(imported.report.notes, notes);
    // A species left out is one the run does not compare.
    for (const sbml_import::SpeciesRefused &s : imported.report.species) {
        qInfo("  species %s left out: %s", qPrintable(s.name), qPrintable(s.reason));
        QVERIFY2(sinks.contains(s.name), qPrintable(s.name));
    }
    if (!leftOut.isEmpty())
        return;

    // The preview runs in seconds and moles per litre, the document in its own units.
    const Run run = preview(*imported.model, simTime * seconds, stepTime * seconds, previewShare);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    const simulate::ResultTable &table = run.outcome.table;
    QCOMPARE(table.times.size(), reference.times.size());
    for (std::size_t i = 0; i < table.times.size(); ++i)
        QVERIFY(std::abs(table.times[i] - reference.times[i] * seconds)
                <= 1e-12 * simTime * seconds);

    // Near zero a relative difference means nothing: below a billionth of the
    // largest value of the run (a thousand times both solvers' absolute
    // tolerances, far below what a plot or the CSV shows) differences count
    // against that floor.
    const double floor = 1e-9 * largestValue(reference);
    double worst = 0.0;
    std::string worst_at;
    for (std::size_t s = 0; s < reference.species.size(); ++s) {
        const std::string &id = reference.species[s];
        if (sinks.contains(QString::fromStdString(id)))
            continue;
        const auto column = columnOf(table, id, messengers);
        QVERIFY2(column, ("no column shows species " + id).c_str());
        for (std::size_t i = 0; i < table.rowCount(); ++i) {
            const double want = reference.values[i][s], value = table.at(i, *column) / molar;
            const double difference = std::abs(value - want) / std::max(std::abs(want), floor);
            if (difference > worst) {
                worst = difference;
                worst_at = id + " at t = " + std::to_string(table.times[i]);
            }
        }
    }
    qInfo("%s: largest relative difference %.3g (%s)", qPrintable(file), worst,
          worst_at.c_str());
    QVERIFY2(worst <= 1e-6, worst_at.c_str());
}

// The share of the published circuits' reactions that come in, as a table;
// the reactions counted by libsbml, not by the import.
void TestSbmlPublished::reactionShares()
{
    std::size_t all = 0, in = 0;
    qInfo("%-28s %9s %5s %7s", "document", "reactions", "in", "share");
    for (const char *file : {"BIOMD0000000012.xml", "BIOMD0000000507_urn.xml",
                             "BIOMD0000000438.xml", "BIOMD0000000016_urn.xml",
                             "BIOMD0000000021_urn.xml"}) {
        const QString path = publishedFile(QString::fromLatin1(file));
        const sbml_reference::Trajectory reference =
            sbml_reference::integrate(readText(path), {0.0});
        QVERIFY2(reference.ok(), reference.error.c_str());
        const sbml_import::Import imported = sbml_import::read(path);
        QVERIFY2(imported.ok(), qPrintable(imported.error));
        const std::size_t came = reference.reactions - imported.report.reactions.size();
        qInfo("%-28s %9zu %5zu %6.1f%%", file, reference.reactions, came,
              100.0 * double(came) / double(reference.reactions));
        all += reference.reactions;
        in += came;
    }
    qInfo("%-28s %9zu %5zu %6.1f%%", "all", all, in, 100.0 * double(in) / double(all));
    QVERIFY(double(in) >= 0.9 * double(all));
}

// GFP's law in the quorum-sensing receiver, (K7 + K8 s17^2/(K9^2 + s17^2))
// (k10 + K11 s17^2/(K12^2 + s17^2) - s45), two Hill terms of s17 and a linear
// one of s45, fits no other kind: it comes in whole as a general reaction
// that reads both.
void TestSbmlPublished::reasonNamesTheForm()
{
    const sbml_import::Import imported =
        sbml_import::read(publishedFile(QStringLiteral("BIOMD0000000438.xml")));
    QVERIFY2(imported.ok(), qPrintable(imported.error));
    const Reaction *gfp = imported.model->findReaction(entityNameOf("re14"));
    QVERIFY(gfp);
    QCOMPARE(gfp->type, GeneralType);
    QVERIFY2(gfp->law.find("s17") != std::string::npos && gfp->law.find("s45") != std::string::npos,
             gfp->law.c_str());
}

// The repressilator, counted in minutes, comes in counted in seconds, and
// the report says so; it keeps oscillating in the preview at the period of
// the published model, 125.35 minutes (Elowitz and Leibler's parameters
// give it; the reference integration of the document finds it), 7,521 s:
// peak to peak of LacI late in the run.
void TestSbmlPublished::repressilatorPeriod()
{
    const QString path = publishedFile(QStringLiteral("BIOMD0000000012.xml"));
    const double minute = 60.0;
    const double sim_time = 3000.0, step_time = 0.25, late = 1500.0; // minutes
    std::vector<double> times;
    for (int i = 0; i * step_time <= sim_time; ++i)
        times.push_back(i * step_time);
    const sbml_reference::Trajectory reference = sbml_reference::integrate(readText(path), times);
    QVERIFY2(reference.ok(), reference.error.c_str());
    std::vector<double> lacI;
    for (const auto &row : reference.values)
        lacI.push_back(row[std::size_t(reference.column("PX"))]);
    const std::vector<double> published_peaks = peakTimes(times, lacI, late);
    QVERIFY(published_peaks.size() >= 4);
    const auto published_height = [&](double t) {
        return lacI[std::size_t(std::llround(t / step_time))];
    };
    QVERIFY(published_height(published_peaks.back())
            >= 0.99 * published_height(published_peaks.front()));
    const double published = period(published_peaks) * minute;
    qInfo("published period %.1f s", published);
    // The reference agrees with the published period to a thousandth.
    QVERIFY2(std::abs(published - 7521.0) <= 0.001 * 7521.0, qPrintable(QString::number(published)));

    sbml_import::Import imported = sbml_import::read(path);
    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QVERIFY(imported.report.reactions.empty());
    const QString time_line = QStringLiteral(
        "The document's unit of time (time) is 60 s: its rates are read per second and its "
        "times in seconds.");
    QVERIFY2(imported.report.derived.contains(time_line), qPrintable(imported.report.text()));
    qInfo("%s", qPrintable(time_line));
    const Run run = preview(*imported.model, sim_time * minute, step_time * minute);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    const simulate::ResultTable &table = run.outcome.table;
    const auto column = table.column("PX");
    QVERIFY(column);
    std::vector<double> shown;
    for (std::size_t i = 0; i < table.rowCount(); ++i)
        shown.push_back(table.at(i, *column));
    const std::vector<double> peaks = peakTimes(table.times, shown, late * minute);
    QVERIFY(peaks.size() >= 4);
    const double preview_period = period(peaks);
    qInfo("preview period %.1f s", preview_period);
    // Still oscillating: the last peak stands as high as the first late one.
    const auto height = [&](double t) {
        return shown[std::size_t(std::llround(t / (step_time * minute)))];
    };
    QVERIFY(height(peaks.back()) >= 0.99 * height(peaks.front()));
    // Within 0.1% (7.5 s) of 7,521 s, and of the reference's period.
    for (const double expected : {7521.0, published})
        QVERIFY2(std::abs(preview_period - expected) <= 0.001 * expected,
                 qPrintable(QStringLiteral("period %1 s, expected %2 s")
                                .arg(preview_period)
                                .arg(expected)));
}

QTEST_GUILESS_MAIN(TestSbmlPublished)
#include "tst_sbml_published.moc"
