#include "io/model_file.h"
#include "io/sbml_export.h"
#include "io/sbml_import.h"
#include "kinetics/model_network.h"
#include "model/constants.h"
#include "model/pattern_defaults.h"
#include "support/sbml_forms.h"

#include <QFile>
#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

using sbml_forms::Document;
using sbml_forms::StatedLaw;
using sbml_forms::StatedSpecies;

Q_DECLARE_METATYPE(sbml_forms::Document)

namespace {

const double kUnset = std::numeric_limits<double>::quiet_NaN();

// The synthesis an import should give, worked out by hand from the law.
struct Expected
{
    QString product;
    QString messenger; // the document's messenger RNA; empty for a one-step synthesis
    QStringList activators, repressors;
    double ktr = kUnset, basal = kUnset, Ka = kUnset, na = kUnset, Kr = kUnset, nr = kUnset;
    double ktl = kUnset, dmRNA = kUnset, dP = kUnset;
};

} // namespace

Q_DECLARE_METATYPE(Expected)

namespace {

// A protein P made by `law` from nothing, with the regulators as modifiers,
// and lost at kd = 0.3.
Document gene(const std::string &law, const std::vector<std::string> &regulators,
              const std::vector<std::pair<std::string, double>> &parameters)
{
    Document d;
    d.species.push_back({"P", 0.1});
    for (const std::string &r : regulators)
        d.species.push_back({r, 0.5});
    d.parameters = parameters;
    d.parameters.push_back({"kd", 0.3});
    d.reactions.push_back({"make", {}, {"P"}, regulators, law, {}, false});
    d.reactions.push_back({"lose", {"P"}, {}, {}, "cell * kd * P", {}, false});
    return d;
}

Expected repressed(double ktr, double Kr, double nr, double basal = 0.0)
{
    Expected e;
    e.product = "P";
    e.repressors = {"R"};
    e.ktr = ktr;
    e.Kr = Kr;
    e.nr = nr;
    e.basal = basal;
    e.dP = 0.3;
    return e;
}

Expected activated(double ktr, double Ka, double na, QStringList group = {"Ua"})
{
    Expected e;
    e.product = "P";
    e.activators = group;
    e.ktr = ktr;
    e.Ka = Ka;
    e.na = na;
    e.basal = 0.0;
    e.dP = 0.3;
    return e;
}

// Each textbook form of regulated production, with the mapping worked out by
// hand: K^n/(K^n+R^n) is Tolvane's 1/(1+(R/K)^n), A^n/(K^n+A^n) its
// 1/(1+(K/A)^n), an added b is ktr*basal.
void addForms()
{
    QTest::addColumn<Document>("document");
    QTest::addColumn<Expected>("expected");

    const std::vector<std::pair<std::string, double>> rep = {{"V", 2}, {"K", 0.5}, {"n", 2}};
    QTest::newRow("V*K^n/(K^n+R^n)")
        << gene("cell * V * K^n / (K^n + R^n)", {"R"}, rep) << repressed(2, 0.5, -2);
    QTest::newRow("V/(1+(R/K)^n)") << gene("V / (1 + (R / K)^n)", {"R"}, rep)
                                   << repressed(2, 0.5, -2);
    QTest::newRow("V/(1+R^n/K^n)") << gene("V / (1 + R^n / K^n)", {"R"}, rep)
                                   << repressed(2, 0.5, -2);
    // V/(K^n+R^n) = (V/K^n) * K^n/(K^n+R^n): ktr = 1/2^2
    QTest::newRow("V/(K^n+R^n)")
        << gene("V / (K^n + R^n)", {"R"}, {{"V", 1}, {"K", 2}, {"n", 2}})
        << repressed(0.25, 2, -2);
    QTest::newRow("alpha/(1+R^n)")
        << gene("alpha / (1 + R^n)", {"R"}, {{"alpha", 3}, {"n", 2.5}})
        << repressed(3, 1, -2.5);
    QTest::newRow("V*A^n/(K^n+A^n)")
        << gene("V * Ua^n / (K^n + Ua^n)", {"Ua"}, {{"V", 1.5}, {"K", 0.3}, {"n", 3}})
        << activated(1.5, 0.3, 3);
    QTest::newRow("V/(1+(K/A)^n)")
        << gene("V / (1 + (K / Ua)^n)", {"Ua"}, {{"V", 1.2}, {"K", 2}, {"n", 1}})
        << activated(1.2, 2, 1);
    QTest::newRow("V*(A+B)^n/(K^n+(A+B)^n)")
        << gene("V * (Ua + Ub)^2 / (K^2 + (Ua + Ub)^2)", {"Ua", "Ub"}, {{"V", 1}, {"K", 0.5}})
        << activated(1, 0.5, 2, {"Ua", "Ub"});
    QTest::newRow("V*(A+B)/(K+A+B)")
        << gene("V * (Ua + Ub) / (K + Ua + Ub)", {"Ua", "Ub"}, {{"V", 2}, {"K", 0.8}})
        << activated(2, 0.8, 1, {"Ua", "Ub"});
    {
        Expected both = activated(4, 0.4, 2);
        both.repressors = {"R"};
        both.Kr = 0.7;
        both.nr = -3;
        QTest::newRow("activator times repressor")
            << gene("V * Ua^2 / (Ka^2 + Ua^2) * Kr^3 / (Kr^3 + R^3)", {"Ua", "R"},
                    {{"V", 4}, {"Ka", 0.4}, {"Kr", 0.7}})
            << both;
    }
    // basal = b/V = 0.2/2
    QTest::newRow("b + V*K^n/(K^n+R^n)")
        << gene("b + V * K^n / (K^n + R^n)", {"R"}, {{"b", 0.2}, {"V", 2}, {"K", 0.5}, {"n", 2}})
        << repressed(2, 0.5, -2, 0.1);
    QTest::newRow("V*(b+K^n/(K^n+R^n))")
        << gene("cell * V * (b + K^n / (K^n + R^n))", {"R"},
                {{"b", 0.25}, {"V", 2}, {"K", 0.5}, {"n", 2}})
        << repressed(2, 0.5, -2, 0.25);
    // (a0 + a1*x)/(1 + x) = a0 + (a1 - a0)*x/(1 + x): ktr = 2, basal = 0.1/2
    {
        Expected e = activated(2, 0.5, 2);
        e.basal = 0.05;
        QTest::newRow("(a0+a1*(A/K)^n)/(1+(A/K)^n)")
            << gene("(a0 + a1 * (Ua / K)^n) / (1 + (Ua / K)^n)", {"Ua"},
                    {{"a0", 0.1}, {"a1", 2.1}, {"K", 0.5}, {"n", 2}})
            << e;
    }
    // = a1 + (a0 - a1)/(1 + x)
    QTest::newRow("(a0+a1*R^n/K^n)/(1+R^n/K^n)")
        << gene("cell * (a0 + a1 * R^n / K^n) / (1 + R^n / K^n)", {"R"},
                {{"a0", 2.1}, {"a1", 0.1}, {"K", 0.5}, {"n", 2}})
        << repressed(2, 0.5, -2, 0.05);
    {
        Expected constant;
        constant.product = "P";
        constant.ktr = 0.7;
        constant.basal = 0.0;
        constant.dP = 0.3;
        QTest::newRow("constant") << gene("cell * k", {}, {{"k", 0.7}}) << constant;
    }
    {
        // The constant production joins the regulated one's basal term: 0.1/2.
        Document d = gene("V * K^n / (K^n + R^n)", {"R"}, rep);
        d.parameters.push_back({"k0", 0.1});
        d.reactions.push_back({"leak", {}, {"P"}, {}, "cell * k0", {}, false});
        QTest::newRow("leak beside a repression") << d << repressed(2, 0.5, -2, 0.05);
    }
    {
        // mRNA M made at a0 + a*K^n/(K^n+P^n), translated into P; basal = 0.05/5
        Document d;
        d.species = {{"M", 0}, {"P", 0.1}};
        d.parameters = {{"a0", 0.05}, {"a", 5},  {"K", 1},   {"n", 2},
                        {"ktl", 2},   {"dm", 0.4}, {"dp", 0.2}};
        d.reactions = {{"transcribe", {}, {"M"}, {"P"}, "a0 + a * K^n / (K^n + P^n)", {}, false},
                       {"translate", {"M"}, {"M", "P"}, {}, "ktl * M", {}, false},
                       {"lose_m", {"M"}, {}, {}, "dm * M", {}, false},
                       {"lose_p", {"P"}, {}, {}, "dp * P", {}, false}};
        Expected e = repressed(5, 1, -2, 0.01);
        e.repressors = {"P"};
        e.messenger = "M";
        e.ktl = 2;
        e.dmRNA = 0.4;
        e.dP = 0.2;
        QTest::newRow("transcription and translation") << d << e;
    }
    {
        // M -> P uses M up: a translation at ktl = 2 whose messenger is also
        // lost at 2 beside its own loss, dmRNA = 0.4 + 2
        Document d;
        d.species = {{"M", 0}, {"P", 0.1}};
        d.parameters = {{"a", 5}, {"K", 1}, {"n", 2}, {"ktl", 2}, {"dm", 0.4}, {"dp", 0.2}};
        d.reactions = {{"transcribe", {}, {"M"}, {"P"}, "a * K^n / (K^n + P^n)", {}, false},
                       {"translate", {"M"}, {"P"}, {}, "ktl * M", {}, false},
                       {"lose_m", {"M"}, {}, {}, "dm * M", {}, false},
                       {"lose_p", {"P"}, {}, {}, "dp * P", {}, false}};
        Expected e = repressed(5, 1, -2, 0.0);
        e.repressors = {"P"};
        e.messenger = "M";
        e.ktl = 2;
        e.dmRNA = 2.4;
        e.dP = 0.2;
        QTest::newRow("translation that uses its messenger up") << d << e;
    }

    {
        Document d = gene("V * rep(R, K, n)", {"R"}, rep);
        d.functions = {{"rep", "lambda(x, k, h, k^h / (k^h + x^h))"}};
        QTest::newRow("function definition") << d << repressed(2, 0.5, -2);
    }
    {
        Document d = gene("V * rep(R, K, n)", {"R"}, rep);
        d.functions = {{"pw", "lambda(x, h, x^h)"},
                       {"rep", "lambda(x, k, h, pw(k, h) / (pw(k, h) + pw(x, h)))"}};
        QTest::newRow("nested function definitions") << d << repressed(2, 0.5, -2);
    }
    {
        // V by a rule over constants, K by an initial assignment.
        Document d = gene("V * K^n / (K^n + R^n)", {"R"},
                          {{"V0", 1}, {"V", 0}, {"K", 9}, {"n", 2}});
        d.rules = {{"V", "2 * V0"}};
        d.assignments = {{"K", "V0 / 2"}};
        QTest::newRow("constants from a rule and an assignment") << d << repressed(2, 0.5, -2);
    }
    {
        Document d = gene("V * K^n / (K^n + R^n)", {"R"}, rep);
        d.species.push_back({"EmptySet", 0, true, true});
        d.reactions[0].reactants = {"EmptySet"};
        d.reactions[1].products = {"EmptySet"};
        QTest::newRow("placeholder source and sink") << d << repressed(2, 0.5, -2);
    }
    {
        Document d = gene("V * K^n / (K^n + R^n)", {"R"}, {});
        d.reactions[0].locals = rep;
        d.level = 2;
        d.version = 4;
        QTest::newRow("Level 2, local parameters") << d << repressed(2, 0.5, -2);
    }
    {
        Document d = gene("cell * V * K^n / (K^n + R^n)", {"R"}, rep);
        d.volume = 2.5;
        QTest::newRow("compartment of size 2.5") << d << repressed(2, 0.5, -2);
    }
}

double constantOf(const Reaction &r, const char *key)
{
    const auto &table = constants::synthesis();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].key, key) == 0)
            return r.constants.at(i);
    qFatal("no constant %s", key);
}

QStringList namesOf(const std::vector<Species> &species)
{
    QStringList names;
    for (const Species &s : species)
        names << QString::fromStdString(s.getName());
    return names;
}

// A system of every imported reaction.
SystemRequest everything(const Model &model)
{
    SystemRequest request;
    request.name = "Everything";
    for (const Reaction &r : model.reactionStore())
        request.reactions.push_back(r.name);
    request.simulation_time = 100;
    request.step_time = 1;
    return request;
}

// Where the mapping is exact, the imported model's right-hand side is the
// document's, as libsbml evaluates its laws, apart from the 1e-9 per second
// at which each synthesis senses each of its regulators: in Tolvane's units,
// concentrations `molar` times the document's and time `seconds` times, so
// that d(molar x)/d(seconds t) is molar/seconds times the document's dx/dt.
void checkRightHandSide(const std::string &text, const std::vector<StatedSpecies> &species,
                        double seconds = 1.0, double molar = 1.0)
{
    const sbml_import::Import imported = sbml_import::parse(text);
    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QVERIFY2(imported.report.isEmpty(), qPrintable(imported.report.text()));
    const Model &m = *imported.model;
    const kinetics::BuildResult built = kinetics::networkOf(m, everything(m));
    QVERIFY2(built.ok(), qPrintable(built.error));
    const kinetics::Network &network = built.network;

    // The document's species each network state stands for.
    std::map<std::string, std::string> source;
    for (const Reaction &r : m.reactionStore())
        if (r.type == SynthesisType && !r.one_step)
            for (const StatedSpecies &s : species)
                if (!m.findSpecies(s.id))
                    source["mRNA_" + r.product.getName()] = s.id;

    std::mt19937 random(5);
    std::uniform_real_distribution<double> level(0.05, 3.0);
    // The share a Hill factor leaves adds a floor to each regulator's level
    // against division by zero: at a regulator of 0.05 molar, raised to a
    // power of up to 2, it moves the rate by this share of itself.
    const double floor_share = 2 * pattern_defaults::kNoDivisionByZero / (0.05 * molar);
    double worst = 0.0;
    for (int trial = 0; trial < 8; ++trial) {
        std::map<std::string, double> state;
        for (const StatedSpecies &s : species)
            if (!s.boundary)
                state[s.id] = level(random);
        const std::map<std::string, double> want = sbml_forms::rates(text, state);
        std::vector<double> y(network.states.size()), dy(y.size());
        // A species renamed on the way in keeps the document's id.
        const auto idOf = [&](const std::string &name) {
            if (source.count(name))
                return source.at(name);
            const Species *stored = m.findSpecies(name);
            return stored && !stored->getSourceId().empty() ? stored->getSourceId() : name;
        };
        for (std::size_t i = 0; i < y.size(); ++i) {
            const std::string &name = network.states[i].name;
            const std::string id = idOf(name);
            QVERIFY2(state.count(id), name.c_str());
            y[i] = molar * state.at(id);
        }
        network.derivatives(y.data(), dy.data());
        for (std::size_t i = 0; i < y.size(); ++i) {
            const std::string &name = network.states[i].name;
            const std::string id = idOf(name);
            double expected = want.at(id) * molar / seconds;
            // A held species does not move, sensed or not.
            const bool moves = network.states[i].kind == kinetics::StateKind::Integrated;
            for (const Reaction &r : m.reactionStore()) {
                if (!moves)
                    break;
                for (const Species &a : r.inputs)
                    if (r.type == SynthesisType && a.getName() == name)
                        expected -= y[i] / pattern_defaults::kActivatorSensing;
                for (const Species &rep : r.repressors)
                    if (rep.getName() == name)
                        expected -= y[i] / pattern_defaults::kRepressorSensing;
            }
            const double scale = std::max(std::abs(expected), std::abs(dy[i]));
            worst = std::max(worst, std::abs(dy[i] - expected) / std::max(scale, 1e-300));
            QVERIFY2(std::abs(dy[i] - expected) <= (1e-11 + floor_share) * scale
                                                        + 1e-15 * molar / seconds,
                     qPrintable(QStringLiteral("%1: Tolvane %2, libsbml %3")
                                    .arg(QString::fromStdString(name))
                                    .arg(dy[i], 0, 'g', 17)
                                    .arg(expected, 0, 'g', 17)));
        }
    }
    qInfo("largest relative difference from libsbml: %.3g", worst);
}

void checkRightHandSide(const Document &document, double seconds = 1.0, double molar = 1.0)
{
    checkRightHandSide(sbml_forms::text(document), document.species, seconds, molar);
}

// A reversible binding as the SBML Test Suite writes one, typed out by hand:
// kf*S1*S2 + (-1)*kr*S3 with -1 an integer of MathML.
std::string sumWithMinusOneText()
{
    QFile file(QStringLiteral(TOLVANE_TEST_DATA_DIR "/sbml/sum_with_minus_one.xml"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll().toStdString();
}

} // namespace

class TestSbmlImportForms : public QObject
{
    Q_OBJECT

private slots:
    void textbookForms_data();
    void textbookForms();
    void sameRightHandSide_data();
    void sameRightHandSide();
    void sumWithMinusOne();
    void unitsAreConverted_data();
    void unitsAreConverted();
    void unitsRefused_data();
    void unitsRefused();
    void unitsOfOneLawDiffer();
    void blockedShapes_data();
    void blockedShapes();
    void bindingAndUnbindingAreOne();
    void reservedNamesAreRenamed();
    void sourceIdsAreWrittenBack();
    void rulesOnSpecies();
    void boundarySpeciesAreNoted();
    void sinksAreLeftOut();
    void hugeFunctionsAreNotWrittenOut();
    void hierarchicalDocuments_data();
    void hierarchicalDocuments();
};

void TestSbmlImportForms::textbookForms_data()
{
    addForms();
}

void TestSbmlImportForms::textbookForms()
{
    QFETCH(Document, document);
    QFETCH(Expected, expected);

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(document));

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QVERIFY2(imported.report.isEmpty(), qPrintable(imported.report.text()));
    const Model &m = *imported.model;
    QCOMPARE(m.reactionStore().size(), std::size_t(1));
    const Reaction &r = m.reactionStore().front();
    QCOMPARE(r.type, SynthesisType);
    QCOMPARE(QString::fromStdString(r.product.getName()), expected.product);
    QCOMPARE(r.one_step, expected.messenger.isEmpty());
    QStringList activators = namesOf(r.inputs), repressors = namesOf(r.repressors);
    activators.sort();
    repressors.sort();
    QCOMPARE(activators, expected.activators);
    QCOMPARE(repressors, expected.repressors);
    const auto check = [&](const char *key, double want) {
        if (std::isnan(want))
            return true;
        const double got = constantOf(r, key);
        if (std::abs(got - want) <= 1e-12 * std::abs(want))
            return true;
        qWarning("%s is %.17g, expected %.17g", key, got, want);
        return false;
    };
    QVERIFY(check("ktr", expected.ktr));
    QVERIFY(check("basal", expected.basal));
    QVERIFY(check("Ka", expected.Ka));
    QVERIFY(check("na", expected.na));
    QVERIFY(check("Kr", expected.Kr));
    QVERIFY(check("nr", expected.nr));
    QVERIFY(check("ktl", expected.ktl));
    QVERIFY(check("dmRNA", expected.dmRNA));
    QVERIFY(check("dP", expected.dP));
    // The messenger RNA is the synthesis's own now.
    if (!expected.messenger.isEmpty())
        QVERIFY(!m.findSpecies(expected.messenger.toStdString()));
    QVERIFY(imported.report.text().contains(QStringLiteral("ktr = ")));
}

void TestSbmlImportForms::sameRightHandSide_data()
{
    addForms();
    {
        Document d;
        d.species = {{"Lig", 1}, {"Rec", 0.5}, {"Cx", 0}};
        d.parameters = {{"kf", 2.5}, {"kr", 0.4}, {"kc", 0.05}};
        d.reactions = {
            {"bind", {"Lig", "Rec"}, {"Cx"}, {}, "cell * (kf * Lig * Rec - kr * Cx)", {}, true},
            {"lose_c", {"Cx"}, {}, {}, "kc * Cx", {}, false}};
        QTest::newRow("reversible binding") << d << Expected{};
    }
    {
        Document d;
        d.species = {{"Lig", 1}, {"Rec", 0.5}, {"Cx", 0}};
        d.parameters = {{"kf", 2.5}, {"kr", 0.4}};
        d.reactions = {
            {"split", {"Cx"}, {"Lig", "Rec"}, {}, "kr * Cx - kf * Lig * Rec", {}, true}};
        QTest::newRow("dissociation written first") << d << Expected{};
    }
    {
        Document d;
        d.species = {{"Lig", 1}, {"Rec", 0.5}, {"Cx", 0}};
        d.parameters = {{"kf", 2.5}, {"kr", 0.4}};
        d.functions = {{"ma", "lambda(k, x, y, k * x * y)"}};
        d.reactions = {
            {"bind", {"Lig", "Rec"}, {"Cx"}, {}, "ma(kf, Lig, Rec) - kr * Cx", {}, true}};
        QTest::newRow("binding through a function definition") << d << Expected{};
    }
    {
        Document d;
        d.volume = 0.5;
        d.species = {{"Lig", 1}, {"Rec", 0.5}, {"Cx", 0}};
        d.parameters = {{"kf", 2.5}, {"kr", 0.4}};
        d.reactions = {{"bind", {"Lig", "Rec"}, {"Cx"}, {},
                        "cell * kf * Lig * Rec - cell * kr * Cx", {}, true}};
        QTest::newRow("compartment in each term") << d << Expected{};
    }
    // A reversible law as a sum whose second term is multiplied by -1.
    for (const char *law : {"cell * (kf * S1 * S2 + (-1) * kr * S3)",
                            "cell * kf * S1 * S2 + -1 * cell * kr * S3",
                            "cell * (kf * S1 * S2 + -(kr * S3))"}) {
        Document d;
        d.volume = 0.8;
        d.species = {{"S1", 1.5}, {"S2", 0.5}, {"S3", 0.25}};
        d.parameters = {{"kf", 0.75}, {"kr", 0.25}};
        d.reactions = {{"reaction1", {"S1", "S2"}, {"S3"}, {}, law, {}, true}};
        QTest::newRow(law) << d << Expected{};
    }
    // A first-order loss at a sum of constants, written as a sum or as a factor.
    for (const char *law : {"cell * (d1 + d2) * P", "cell * d1 * P + cell * d2 * P",
                            "cell * (d1 + 2 * d2) / 2 * P"}) {
        Document d = gene("cell * V * K^n / (K^n + R^n)", {"R"}, {{"V", 2}, {"K", 0.5}, {"n", 2}});
        d.parameters.push_back({"d1", 0.125});
        d.parameters.push_back({"d2", 0.0625});
        d.reactions[1].law = law;
        QTest::newRow(law) << d << Expected{};
    }
    // A binding and its unbinding as two reactions, of two species and of three.
    {
        Document d;
        d.species = {{"Lig", 1}, {"Rec", 0.5}, {"Cx", 0.1}};
        d.parameters = {{"kf", 2.5}, {"kr", 0.4}, {"kc", 0.05}};
        d.reactions = {{"bind", {"Lig", "Rec"}, {"Cx"}, {}, "cell * kf * Lig * Rec", {}, false},
                       {"split", {"Cx"}, {"Lig", "Rec"}, {}, "cell * kr * Cx", {}, false},
                       {"lose_c", {"Cx"}, {}, {}, "cell * kc * Cx", {}, false}};
        QTest::newRow("binding and unbinding apart") << d << Expected{};
        d.species.push_back({"Co", 2});
        d.reactions[0] = {"bind", {"Lig", "Rec", "Co"}, {"Cx"}, {}, "kf * Lig * Rec * Co", {}, false};
        d.reactions[1] = {"split", {"Cx"}, {"Co", "Lig", "Rec"}, {}, "kr * Cx", {}, false};
        QTest::newRow("binding of three and unbinding apart") << d << Expected{};
    }
}

void TestSbmlImportForms::sameRightHandSide()
{
    QFETCH(Document, document);
    checkRightHandSide(document);
}

// The typed-out document comes in as one reversible binding, kp1 = kf and
// km1 = kr, at libsbml's right-hand side.
void TestSbmlImportForms::sumWithMinusOne()
{
    const std::string text = sumWithMinusOneText();
    checkRightHandSide(text, {{"S1", 1}, {"S2", 1.5}, {"S3", 0}});
    if (QTest::currentTestFailed())
        return;
    const sbml_import::Import imported = sbml_import::parse(text);
    const auto &reactions = imported.model->reactionStore();
    QCOMPARE(reactions.size(), std::size_t(1));
    QCOMPARE(reactions.front().type, ComplexationType);
    QCOMPARE(reactions.front().constants, (std::vector<double>{0.9, 0.0, 0.075}));
}

void TestSbmlImportForms::unitsAreConverted_data()
{
    QTest::addColumn<Document>("document");
    QTest::addColumn<double>("seconds"); // in the document's unit of time
    QTest::addColumn<double>("molar");   // mol/L in its unit of concentration
    QTest::addColumn<QStringList>("lines"); // the report's lines on units

    // A repressed gene and a reversible binding of two species, whose kp1
    // is per concentration per unit of time.
    const auto circuit = [] {
        Document d = gene("cell * (b + V * K^n / (K^n + R^n))", {"R"},
                          {{"b", 0.1}, {"V", 2}, {"K", 0.5}, {"n", 2}});
        for (const char *s : {"Lig", "Rec", "Cx"})
            d.species.push_back({s, 0.75});
        d.parameters.push_back({"kf", 2.5});
        d.parameters.push_back({"kr", 0.4});
        d.reactions.push_back({"bind", {"Lig", "Rec"}, {"Cx"}, {},
                               "cell * (kf * Lig * Rec - kr * Cx)", {}, true});
        return d;
    };
    using Unit = sbml_forms::StatedUnit;
    {
        Document d = circuit();
        d.units = {Unit{"hour", {{"second", 1, 0, 3600}}}, Unit{"nM", {{"mole", 1, -9, 1}}}};
        d.time_units = "hour";
        d.substance_units = "nM";
        QTest::newRow("hours, nanomoles in litres")
            << d << 3600.0 << 1e-9
            << QStringList{"The document's unit of time (hour) is 3600 s: its rates are read per "
                           "second and its times in seconds.",
                           "Species P, R, Lig, Rec, Cx are counted in nM per litre, the "
                           "document's units, which is 1e-09 mol/L: their concentrations and "
                           "the constants of their reactions are read in moles per litre."};
    }
    {
        // A cubic micron is 1e-18 m^3, 1e-15 litre.
        Document d = circuit();
        d.units = {Unit{"minute", {{"second", 1, 0, 60}}},
                   Unit{"cubic_micron", {{"metre", 3, -6, 1}}}};
        d.time_units = "minute";
        d.substance_units = "item";
        d.volume_units = "cubic_micron";
        QTest::newRow("minutes, items in cubic microns")
            << d << 60.0 << 1.0 / (6.02214076e23 * 1e-15)
            << QStringList{"The document's unit of time (minute) is 60 s: its rates are read per "
                           "second and its times in seconds.",
                           "Species P, R, Lig, Rec, Cx are counted in item per cubic_micron, the "
                           "document's units, which is 1.66054e-09 mol/L: their concentrations "
                           "and the constants of their reactions are read in moles per litre."};
    }
    {
        Document d = circuit();
        d.units = {Unit{"millilitre", {{"litre", 1, -3, 1}}},
                   Unit{"micromole", {{"mole", 1, -6, 1}}}, Unit{"ms", {{"second", 1, -3, 1}}}};
        d.time_units = "ms";
        d.substance_units = "micromole";
        d.volume_units = "millilitre";
        QTest::newRow("milliseconds, micromoles in millilitres")
            << d << 1e-3 << 1e-3
            << QStringList{"The document's unit of time (ms) is 0.001 s: its rates are read per "
                           "second and its times in seconds.",
                           "Species P, R, Lig, Rec, Cx are counted in micromole per millilitre, "
                           "the document's units, which is 0.001 mol/L: their concentrations "
                           "and the constants of their reactions are read in moles per litre."};
    }
    {
        // Level 2 redefines its built-in units by their ids.
        Document d = circuit();
        d.level = 2;
        d.version = 4;
        d.units = {Unit{"time", {{"second", 1, 0, 60}}}, Unit{"substance", {{"mole", 1, -6, 1}}}};
        QTest::newRow("Level 2, minutes and micromoles")
            << d << 60.0 << 1e-6
            << QStringList{"The document's unit of time (time) is 60 s: its rates are read per "
                           "second and its times in seconds.",
                           "Species P, R, Lig, Rec, Cx are counted in substance per volume, the "
                           "document's units, which is 1e-06 mol/L: their concentrations and "
                           "the constants of their reactions are read in moles per litre."};
    }
    {
        // A Michaelis-Menten conversion fits no other kind: its general law
        // reads the document's concentrations per hour.
        Document d = circuit();
        d.parameters.push_back({"Vm", 1.5});
        d.parameters.push_back({"Km", 0.3});
        d.reactions.push_back({"convert", {"Cx"}, {"Lig"}, {"R"},
                               "cell * Vm * Cx / (Km + Cx) * R", {}, false});
        d.units = {Unit{"hour", {{"second", 1, 0, 3600}}}, Unit{"nM", {{"mole", 1, -9, 1}}}};
        d.time_units = "hour";
        d.substance_units = "nM";
        QTest::newRow("general law, hours and nanomoles")
            << d << 3600.0 << 1e-9
            << QStringList{"The document's unit of time (hour) is 3600 s: its rates are read per "
                           "second and its times in seconds.",
                           "Species P, R, Lig, Rec, Cx are counted in nM per litre, the "
                           "document's units, which is 1e-09 mol/L: their concentrations and "
                           "the constants of their reactions are read in moles per litre."};
    }
    {
        Document d = circuit();
        d.time_units.clear();
        d.substance_units.clear();
        d.volume_units.clear();
        QTest::newRow("undeclared")
            << d << 1.0 << 1.0
            << QStringList{"The document declares no unit of time: its times are read in "
                           "seconds.",
                           "The document declares no units of substance or volume for species "
                           "P, R, Lig, Rec, Cx: their concentrations are read in moles per litre."};
    }
}

// A document in other units comes in in seconds and moles per litre: its
// right-hand side, scaled by hand, is the imported model's, its initial
// values are scaled, and the report says how.
void TestSbmlImportForms::unitsAreConverted()
{
    QFETCH(Document, document);
    QFETCH(double, seconds);
    QFETCH(double, molar);
    QFETCH(QStringList, lines);

    checkRightHandSide(document, seconds, molar);
    if (QTest::currentTestFailed())
        return;
    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(document));
    for (const QString &line : lines)
        QVERIFY2(imported.report.derived.contains(line), qPrintable(imported.report.text()));
    for (const StatedSpecies &s : document.species) {
        const Species *found = imported.model->findSpecies(s.id);
        QVERIFY(found);
        QVERIFY(std::abs(found->getInitialValue() - s.initial * molar) <= 1e-6 * s.initial * molar);
    }
}

void TestSbmlImportForms::unitsRefused_data()
{
    QTest::addColumn<Document>("document");
    QTest::addColumn<QString>("error");   // the whole document refused; empty: it is read
    QTest::addColumn<QString>("species"); // refused
    QTest::addColumn<QString>("reason");

    using Unit = sbml_forms::StatedUnit;
    const Document base = gene("V * K / (K + R)", {"R"}, {{"V", 2}, {"K", 0.5}});
    {
        Document d = base;
        d.units = {Unit{"span", {{"metre", 1, 0, 1}}}};
        d.time_units = "span";
        QTest::newRow("time in metres")
            << d
            << "the document is not read: its unit of time, span, cannot be converted to "
               "seconds: it is no time."
            << "" << "";
    }
    {
        Document d = base;
        d.units = {Unit{"warmth", {{"kelvin", 1, 0, 1}}}};
        d.time_units = "warmth";
        QTest::newRow("time in kelvins")
            << d
            << "the document is not read: its unit of time, warmth, cannot be converted to "
               "seconds: kelvin is no unit of time, amount of substance or volume."
            << "" << "";
    }
    {
        Document d = base;
        d.species[0].substance_units = "gram";
        QTest::newRow("substance in grams")
            << d << "" << "P"
            << "its unit of substance, gram, cannot be converted to moles: gram is a mass, and "
               "the document gives no molar mass to turn it into moles";
    }
    {
        // The species' changes count double: a unit conversion of its own.
        Document d = base;
        d.parameters.push_back({"twice", 2});
        d.species[0].conversion_factor = "twice";
        QTest::newRow("conversion factor")
            << d << "" << "P"
            << "what its reactions move of it is scaled by conversion factor twice, which "
               "Tolvane's reactions do not apply";
    }
    {
        Document d = base;
        d.units = {Unit{"area", {{"metre", 2, 0, 1}}}};
        d.volume_units = "area";
        QTest::newRow("volume in square metres")
            << d << "" << "R"
            << "the unit of volume of its compartment, area, cannot be converted to litres: it "
               "is no volume";
    }
}

// A unit that is not what it stands for is refused with its reason, never
// read as something else: a time unit refuses the document, a species' unit
// the species and what reads it.
void TestSbmlImportForms::unitsRefused()
{
    QFETCH(Document, document);
    QFETCH(QString, error);
    QFETCH(QString, species);
    QFETCH(QString, reason);

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(document));

    if (!error.isEmpty()) {
        QVERIFY(!imported.ok());
        QVERIFY2(imported.error.endsWith(error), qPrintable(imported.error));
        return;
    }
    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QString got;
    for (const sbml_import::SpeciesRefused &s : imported.report.species)
        if (s.name == species)
            got = s.reason;
    QCOMPARE(got, reason);
    QVERIFY(!imported.report.reactions.empty());
    QVERIFY(imported.model->reactionStore().empty());
}

// Two species of one law in different units: no constant of Tolvane's
// relates them, and the reaction says so.
void TestSbmlImportForms::unitsOfOneLawDiffer()
{
    Document d;
    d.species = {{"Lig", 1}, {"Rec", 0.5}, {"Cx", 0}};
    d.species[1].substance_units = "item";
    d.parameters = {{"kf", 2}};
    d.reactions = {{"bind", {"Lig", "Rec"}, {"Cx"}, {}, "cell * kf * Lig * Rec", {}, false}};

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(d));

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QCOMPARE(imported.report.reactions.size(), std::size_t(1));
    QCOMPARE(imported.report.reactions[0].reason,
             QStringLiteral("its species are counted in different units (Cx in mole per litre, "
                            "Rec in item per litre), which one constant cannot relate; nor can "
                            "it be a general reaction: the species it changes are counted in "
                            "different units"));
}

void TestSbmlImportForms::blockedShapes_data()
{
    QTest::addColumn<Document>("document");
    QTest::addColumn<QString>("reaction");
    QTest::addColumn<QString>("reason");

    const auto two = [](const std::vector<std::string> &in, const std::vector<std::string> &out,
                        const std::string &law, bool reversible) {
        Document d;
        for (const char *s : {"A", "B", "C", "D", "S", "P"})
            d.species.push_back({s, 1});
        d.parameters = {{"kf", 1}, {"kr", 0.5}, {"Vm", 2}, {"Km", 0.3}};
        d.reactions = {{"r", in, out, {}, law, {}, reversible}};
        return d;
    };
    QTest::newRow("Michaelis-Menten conversion")
        << two({"S"}, {"P"}, "cell * Vm * S / (Km + S)", false) << "r"
        << QString();
    {
        // The law is multiplied by the compartment's size: its form is the reason.
        Document d = two({"S"}, {"P"}, "cell * Vm * S / (Km + S)", false);
        d.volume = 2.5;
        QTest::newRow("Michaelis-Menten in a compartment of size 2.5") << d << "r" << QString();
    }
    {
        // A law in amount per second without the size: divided by it.
        Document d = two({"S"}, {"P"}, "Vm * S / (Km + S)", false);
        d.volume = 2.5;
        QTest::newRow("Michaelis-Menten without the compartment's size of 2.5")
            << d << "r" << QString();
    }
    QTest::newRow("Michaelis-Menten loss")
        << two({"P"}, {}, "Vm * P / (Km + P)", false) << "r"
        << QString();
    QTest::newRow("reversible conversion")
        << two({"A"}, {"B"}, "kf * A - kr * B", true) << "r"
        << QString();
    QTest::newRow("reversible conversion with two products")
        << two({"A", "B"}, {"C", "D"}, "kf * A * B - kr * C * D", true) << "r"
        << QString();
    QTest::newRow("conversion")
        << two({"A"}, {"B"}, "kf * A", false) << "r"
        << QString();
    {
        Document d = two({}, {"P"}, "kf * A", false);
        d.reactions[0].modifiers = {"A"};
        QTest::newRow("production in proportion to a species")
            << d << "r"
            << QString();
    }
    QTest::newRow("conversion at a rate of no form")
        << two({"A"}, {"B"}, "kf * A * A / (1 + B)", false) << "r"
        << QString();
    QTest::newRow("Hill-type conversion")
        << two({"S"}, {"P"}, "Vm * S^2 / (Km^2 + S^2)", false) << "r"
        << QString();
    QTest::newRow("dissociation alone")
        << two({"C"}, {"A", "B"}, "kf * C", false) << "r"
        << QString();
    QTest::newRow("binding plus a term in the complex")
        << two({"A", "B"}, {"C"}, "kf * A * B + kr * C", false) << "r"
        << QString();
    {
        // It splits C into other species than the binding binds.
        Document d = two({"A", "B"}, {"C"}, "kf * A * B", false);
        d.reactions.push_back({"apart", {"C"}, {"A", "D"}, {}, "kr * C", {}, false});
        QTest::newRow("dissociation into other species")
            << d << "apart"
            << QString();
    }
    QTest::newRow("dimerisation")
        << two({"A", "A"}, {"C"}, "kf * A * A", false) << "r" << QString();
    {
        // Bound with itself and split again: both are general reactions.
        Document d = two({"A", "A"}, {"C"}, "kf * A * A", false);
        d.reactions.push_back({"apart", {"C"}, {"A", "A"}, {}, "kr * C", {}, false});
        QTest::newRow("dimerisation and its split") << d << "apart" << QString();
    }
    QTest::newRow("binding that is not mass action")
        << two({"A", "B"}, {"C"}, "kf * A * B / (Km + A)", false) << "r"
        << QString();
    QTest::newRow("two activators multiplied")
        << gene("V * Ua^2 / (K^2 + Ua^2) * Ub^2 / (K^2 + Ub^2)", {"Ua", "Ub"}, {{"V", 1}, {"K", 1}})
        << "make"
        << QString();
    QTest::newRow("two repressors multiplied")
        << gene("V / (1 + R1^2) / (1 + R2^2)", {"R1", "R2"}, {{"V", 1}}) << "make"
        << QString();
    QTest::newRow("basal above the regulated rate")
        << gene("b + V * K / (K + R)", {"R"}, {{"b", 3}, {"V", 1}, {"K", 1}}) << "make"
        << "its basal term is 3 times its regulated rate: Tolvane's basal share is at most 1";
    QTest::newRow("two regulated terms")
        << gene("V * Ua / (K + Ua) + V * Ub / (K + Ub)", {"Ua", "Ub"}, {{"V", 1}, {"K", 1}}) << "make"
        << QString();
    QTest::newRow("activator and repressor in one sum")
        << gene("V * (Ua / K) / (1 + Ua / K + R / K)", {"Ua", "R"}, {{"V", 1}, {"K", 1}}) << "make"
        << QString();
    {
        Document d = gene("V", {}, {{"V", 1}});
        d.species.push_back({"Q", 1});
        d.rules = {{"kd", "0.1 * Q"}};
        // The rule is written into the loss's law, a general reaction.
        QTest::newRow("constant set from a species") << d << "lose" << QString();
    }
}

// Each shape no other kind has is left out with its own reason, or, where a
// general reaction states it (an empty reason), comes in as one, with the
// document's right-hand side as libsbml evaluates it.
void TestSbmlImportForms::blockedShapes()
{
    QFETCH(Document, document);
    QFETCH(QString, reaction);
    QFETCH(QString, reason);

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(document));

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QString got;
    for (const sbml_import::ReactionLeftOut &r : imported.report.reactions)
        if (r.id == reaction)
            got = r.reason;
    QCOMPARE(got, reason);
    if (!reason.isEmpty())
        return;
    const Reaction *general = imported.model->findReaction(entityNameOf(narrow(reaction)));
    QVERIFY(general);
    QCOMPARE(general->type, GeneralType);
    checkRightHandSide(document);
}

// A binding and the reaction that splits its complex back into what it
// binds are one reversible binding, and the report says which two they were.
void TestSbmlImportForms::bindingAndUnbindingAreOne()
{
    Document d;
    d.species = {{"Lig", 1}, {"Rec", 0.5}, {"Cx", 0}};
    d.parameters = {{"kf", 2.5}, {"kr", 0.4}, {"kc", 0.05}};
    d.reactions = {{"bind", {"Lig", "Rec"}, {"Cx"}, {}, "cell * kf * Lig * Rec", {}, false},
                   {"lose_c", {"Cx"}, {}, {}, "cell * kc * Cx", {}, false},
                   {"split", {"Cx"}, {"Rec", "Lig"}, {}, "cell * kr * Cx", {}, false}};

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(d));

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QVERIFY2(imported.report.isEmpty(), qPrintable(imported.report.text()));
    QCOMPARE(imported.report.derived,
             QStringList{"Reactions bind and split bind Cx and split it again: they are one "
                         "reversible binding with kp1 = 2.5 and km1 = 0.4."});
    const auto &reactions = imported.model->reactionStore();
    QCOMPARE(reactions.size(), std::size_t(1));
    QCOMPARE(reactions.front().type, ComplexationType);
    QCOMPARE(namesOf(reactions.front().inputs), (QStringList{"Lig", "Rec"}));
    QCOMPARE(reactions.front().constants, (std::vector<double>{2.5, 0.05, 0.4}));
}

void TestSbmlImportForms::reservedNamesAreRenamed()
{
    Document d;
    d.species = {{"A", 1}, {"a_sp", 2}, {"Rec", 0.5}, {"Cx", 0}, {"rec", 3}};
    d.parameters = {{"kf", 2}};
    d.reactions = {{"bind", {"A", "Rec"}, {"Cx"}, {}, "kf * A * Rec", {}, false}};

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(d));

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QVERIFY2(imported.report.isEmpty(), qPrintable(imported.report.text()));
    // A_sp is taken by a_sp, which differs only in case: the first free name is A_1.
    // rec differs from Rec only in case, which VHDL does not tell apart.
    QCOMPARE(imported.report.derived,
             (QStringList{"species A is named A_1: The name \"A\" is already used by the "
                          "generated VHDL-AMS code",
                          "species rec is named rec_sp: the name \"rec\" differs only in letter "
                          "case from another one"}));
    const Model &m = *imported.model;
    QCOMPARE(m.findSpecies("A_1")->getInitialValue(), 1.0);
    QCOMPARE(m.findSpecies("a_sp")->getInitialValue(), 2.0);
    QCOMPARE(m.findSpecies("rec_sp")->getInitialValue(), 3.0);
    QCOMPARE(namesOf(m.reactionStore().front().inputs), (QStringList{"A_1", "Rec"}));
}

// A species renamed on the way in keeps the document's identifier through
// the model file, and an export writes it back; reading that export gives
// the same model again. A rename in Tolvane drops it.
void TestSbmlImportForms::sourceIdsAreWrittenBack()
{
    Document d;
    d.species = {{"A", 1}, {"Rec", 0.5}, {"Cx", 0}};
    d.parameters = {{"kf", 2}, {"kc", 0.1}};
    d.reactions = {{"bind", {"A", "Rec"}, {"Cx"}, {}, "kf * A * Rec", {}, false},
                   {"lose", {"Cx"}, {}, {}, "kc * Cx", {}, false}};
    sbml_import::Import imported = sbml_import::parse(sbml_forms::text(d));
    QVERIFY2(imported.ok(), qPrintable(imported.error));
    Model m = std::move(*imported.model);
    QCOMPARE(m.findSpecies("A_sp")->getSourceId(), std::string("A"));
    QCOMPARE(m.findSpecies("Rec")->getSourceId(), std::string());

    const QByteArray file = model_file::text(m);
    QVERIFY2(file.contains("\"source_id\": \"A\""), file.constData());
    const model_file::Reading reread = model_file::parse(file, "the model");
    QVERIFY2(reread.model, qPrintable(reread.error));
    QVERIFY(*reread.model == m);
    QByteArray bad = file;
    bad.replace("\"source_id\": \"A\"", "\"source_id\": \"1A\"");
    const model_file::Reading refused = model_file::parse(bad, "the model");
    QVERIFY(!refused.model);
    QVERIFY2(refused.error.contains("\"1A\" is not an SBML identifier"),
             qPrintable(refused.error));

    SystemRequest system;
    system.name = "Both";
    system.reactions = {"bind"};
    system.simulation_time = 100;
    system.step_time = 1;
    QCOMPARE(m.rememberSystem(system), std::string());
    const sbml_export::Export exported = sbml_export::exportSystem(m, "Both");
    QVERIFY2(exported.ok(), qPrintable(exported.error));
    QVERIFY(exported.document.find("<species id=\"A\"") != std::string::npos);
    QVERIFY(exported.document.find("id=\"A_sp\"") == std::string::npos);

    const sbml_import::Import back = sbml_import::parse(exported.document);
    QVERIFY2(back.ok(), qPrintable(back.error));
    QVERIFY2(back.report.isEmpty() && back.report.derived.isEmpty(),
             qPrintable(back.report.text()));
    QCOMPARE(model_file::text(*back.model), model_file::text(m));

    QCOMPARE(m.renameSpecies("A_sp", "Lig"), std::string());
    QCOMPARE(m.findSpecies("Lig")->getSourceId(), std::string());
    const sbml_export::Export renamed = sbml_export::exportSystem(m, "Both");
    QVERIFY(renamed.document.find("<species id=\"Lig\"") != std::string::npos);
}

// A species a rate rule drives comes in with its initial value, and the
// report says that its rule is not imported; one an assignment rule sets
// at every moment is refused.
void TestSbmlImportForms::rulesOnSpecies()
{
    Document d = gene("V", {}, {{"V", 1}, {"k", 0.5}});
    d.species.push_back({"Driven", 0.25});
    d.species.push_back({"Set", 0});
    d.rules = {{"Set", "2 * P"}};
    std::string text = sbml_forms::text(d);
    const std::string end = "</listOfRules>";
    text.insert(text.find(end), "<rateRule variable=\"Driven\"><math "
                                "xmlns=\"http://www.w3.org/1998/Math/MathML\"><ci>k</ci></math>"
                                "</rateRule>");

    const sbml_import::Import imported = sbml_import::parse(text);

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QCOMPARE(imported.model->findSpecies("Driven")->getInitialValue(), 0.25);
    QVERIFY(imported.report.notes.contains(
        "The rate rule of species Driven is not imported: Tolvane's species change only through "
        "reactions."));
    QCOMPARE(imported.report.species.size(), std::size_t(1));
    QCOMPARE(imported.report.species[0].name, QStringLiteral("Set"));
    QCOMPARE(imported.report.species[0].reason,
             QStringLiteral("its value is set at every moment by an assignment rule"));
}

// A boundary species the document holds, but that a Tolvane binding draws
// on, comes in with a word on the difference.
void TestSbmlImportForms::boundarySpeciesAreNoted()
{
    Document d;
    d.species = {{"Lig", 1, true}, {"Rec", 0.5}, {"Cx", 0}};
    d.parameters = {{"kf", 2}};
    d.reactions = {{"bind", {"Lig", "Rec"}, {"Cx"}, {}, "kf * Lig * Rec", {}, false}};

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(d));

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QVERIFY2(imported.report.isEmpty(), qPrintable(imported.report.text()));
    QCOMPARE(imported.report.derived,
             QStringList{"Species Lig is a boundary species, which the document holds apart "
                         "from its reactions; in Tolvane the reactions that make or bind it "
                         "change it, unless a system drives it."});
    QCOMPARE(imported.model->reactionStore().size(), std::size_t(1));
}

// What P loses piles up in a species that nothing reads: the loss comes in
// as P's, the species is left out, and the report says so.
void TestSbmlImportForms::sinksAreLeftOut()
{
    Document d = gene("V * K^n / (K^n + R^n)", {"R"}, {{"V", 2}, {"K", 0.5}, {"n", 2}});
    d.species.push_back({"P_degraded", 0});
    d.reactions[1].products = {"P_degraded"};

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(d));

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QVERIFY(imported.report.reactions.empty());
    QCOMPARE(imported.report.notes,
             QStringList{"Species P_degraded only collects what reactions lose, and nothing "
                         "reads it: it is left out as a sink, and the reactions into it are "
                         "losses; its own amount is not kept."});
    QVERIFY(!imported.model->findSpecies("P_degraded"));
    QCOMPARE(constantOf(imported.model->reactionStore().front(), "dP"), 0.3);
}

// Definitions that call the one before twice would write out a formula of
// 2^30 terms: they are left as they are, and the report says why.
void TestSbmlImportForms::hugeFunctionsAreNotWrittenOut()
{
    Document d = gene("V * f30(R)", {"R"}, {{"V", 1}});
    d.functions.push_back({"f0", "lambda(x, x)"});
    for (int i = 1; i <= 30; ++i)
        d.functions.push_back({"f" + std::to_string(i),
                               "lambda(x, f" + std::to_string(i - 1) + "(x) + f"
                                   + std::to_string(i - 1) + "(x))"});

    const sbml_import::Import imported = sbml_import::parse(sbml_forms::text(d));

    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QVERIFY2(imported.report.notes.contains(
                 "The document's function definitions are not written out where they are "
                 "used: written out, a formula would hold more than 100000 terms."),
             qPrintable(imported.report.text()));
    // The law is left out, and the loss of what it would make comes in alone.
    QCOMPARE(imported.report.reactions.size(), std::size_t(1));
}

void TestSbmlImportForms::hierarchicalDocuments_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("species");
    QTest::addColumn<QString>("error");

    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version1/core\" "
        "xmlns:comp=\"http://www.sbml.org/sbml/level3/version1/comp/version1\" level=\"3\" "
        "version=\"1\" comp:required=\"true\">\n";
    const QByteArray unit =
        "<comp:modelDefinition id=\"unit\">\n"
        "<listOfCompartments><compartment id=\"cell\" size=\"1\" spatialDimensions=\"3\" "
        "constant=\"true\"/></listOfCompartments>\n"
        "<listOfSpecies><species id=\"P\" compartment=\"cell\" initialConcentration=\"0.5\" "
        "hasOnlySubstanceUnits=\"false\" boundaryCondition=\"false\" constant=\"false\"/>"
        "</listOfSpecies>\n"
        "<listOfParameters><parameter id=\"k\" value=\"0.7\" constant=\"true\"/><parameter "
        "id=\"kd\" value=\"0.3\" constant=\"true\"/></listOfParameters>\n"
        "<listOfReactions>\n"
        "<reaction id=\"make\" reversible=\"false\" fast=\"false\"><listOfProducts>"
        "<speciesReference species=\"P\" stoichiometry=\"1\" constant=\"true\"/>"
        "</listOfProducts><kineticLaw><math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
        "<apply><times/><ci>cell</ci><ci>k</ci></apply></math></kineticLaw></reaction>\n"
        "<reaction id=\"lose\" reversible=\"false\" fast=\"false\"><listOfReactants>"
        "<speciesReference species=\"P\" stoichiometry=\"1\" constant=\"true\"/>"
        "</listOfReactants><kineticLaw><math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
        "<apply><times/><ci>cell</ci><ci>kd</ci><ci>P</ci></apply></math></kineticLaw>"
        "</reaction>\n"
        "</listOfReactions>\n</comp:modelDefinition>\n";
    // Two copies of one gene: the flattened names join submodel and element
    // with a double underscore, which a name may not hold.
    QTest::newRow("two submodels")
        << head
               + "<model id=\"top\"><comp:listOfSubmodels>"
                 "<comp:submodel comp:id=\"g1\" comp:modelRef=\"unit\"/>"
                 "<comp:submodel comp:id=\"g2\" comp:modelRef=\"unit\"/>"
                 "</comp:listOfSubmodels></model>\n"
                 "<comp:listOfModelDefinitions>\n"
               + unit + "</comp:listOfModelDefinitions>\n</sbml>\n"
        << QStringList{"g1_P", "g2_P"} << QString();
    QTest::newRow("definitions without submodels")
        << head + "<model id=\"top\"/>\n<comp:listOfModelDefinitions>\n" + unit
               + "</comp:listOfModelDefinitions>\n</sbml>\n"
        << QStringList{}
        << "line 3: the document is not read: its model holds no species or reactions and uses "
           "none of its 1 model definitions as a submodel.";
    QTest::newRow("submodel in another file")
        << head
               + "<model id=\"top\"><comp:listOfSubmodels>"
                 "<comp:submodel comp:id=\"g1\" comp:modelRef=\"far\"/>"
                 "</comp:listOfSubmodels></model>\n"
                 "<comp:listOfExternalModelDefinitions><comp:externalModelDefinition "
                 "comp:id=\"far\" comp:source=\"gene.xml\" comp:modelRef=\"unit\"/>"
                 "</comp:listOfExternalModelDefinitions>\n</sbml>\n"
        << QStringList{}
        << "line 2: the document is not read: its submodels refer to 1 model(s) in other "
           "files, which Tolvane does not open.";
}

// Submodels come in flattened, each element under a name of its own; a
// submodel kept in another file is refused, never read as an empty model.
void TestSbmlImportForms::hierarchicalDocuments()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, species);
    QFETCH(QString, error);

    const sbml_import::Import imported = sbml_import::parse(text.toStdString());

    if (!error.isEmpty()) {
        QVERIFY(!imported.ok());
        QCOMPARE(imported.error, error);
        return;
    }
    QVERIFY2(imported.ok(), qPrintable(imported.error));
    QVERIFY2(imported.report.isEmpty(), qPrintable(imported.report.text()));
    const Model &m = *imported.model;
    QCOMPARE(namesOf(m.speciesStore()), species);
    QCOMPARE(m.reactionStore().size(), std::size_t(species.size()));
    for (const Reaction &r : m.reactionStore()) {
        QCOMPARE(constantOf(r, "ktr"), 0.7);
        QCOMPARE(constantOf(r, "dP"), 0.3);
    }
    QVERIFY(imported.report.text().contains(QStringLiteral("flattened")));
}

QTEST_GUILESS_MAIN(TestSbmlImportForms)
#include "tst_sbml_import_forms.moc"
