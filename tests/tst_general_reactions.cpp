// General reactions: what the model keeps and refuses, renames and
// dependants, undo, the model file, their laws against hand-written
// formulas, and the preview against closed-form solutions.
#include "analyse/steady_state.h"
#include "analyse/stochastic.h"
#include "io/model_file.h"
#include "io/sbml_export.h"
#include "io/sbml_import.h"
#include "kinetics/general_law.h"
#include "kinetics/model_network.h"
#include "model/constants.h"
#include "model/model.h"
#include "model/model_delta.h"
#include "model/value_ranges.h"
#include "simulate/simulation.h"
#include "support/sbml_min_max.h"
#include "support/scratch_dir.h"
#include "support/sbml_reference.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <functional>

Q_DECLARE_METATYPE(ReactionRequest)

namespace {

void require(const string &refusal)
{
    if (!refusal.empty())
        qFatal("fixture refused: %s", refusal.c_str());
}

using Share = ReactionRequest::Share;

ReactionRequest general(const string &name, std::vector<Share> reactants,
                        std::vector<Share> products, RateForm form = RateForm::MassAction,
                        std::vector<double> constants = {}, const string &law = {})
{
    ReactionRequest request;
    request.name = name;
    request.type = GeneralType;
    request.reactants = std::move(reactants);
    request.products = std::move(products);
    request.form = form;
    request.constants = std::move(constants);
    request.law = law;
    return request;
}

// Species X, Y, W, Enz (an enzyme) and a parameter k.
Model smallModel()
{
    Model model;
    for (const auto &[name, value] : std::vector<std::pair<string, double>>{
             {"X", 2.0}, {"Y", 0.0}, {"W", 0.5}, {"Enz", 0.1}})
        require(model.addSpecies(name, value));
    require(model.addParameter({"k", 0.3, 0.0, 10.0, "a rate"}));
    return model;
}

// kf kr V Km n, in the order of constants::general().
std::vector<double> rates(double kf, double kr = 0.0, double V = 1.0, double Km = 1.0,
                          double n = 1.0)
{
    return {kf, kr, V, Km, n};
}

struct Run
{
    kinetics::Network network;
    simulate::ResultTable table;
};

Run preview(const Model &model, const std::vector<string> &reactions, double time, double step)
{
    Model copy = model;
    require(copy.rememberSystem({"S", reactions, {}, time, step}));
    kinetics::BuildResult built = kinetics::networkOf(copy, *copy.findSystem("S"));
    if (!built.ok())
        qFatal("not built: %s", qPrintable(built.error));
    simulate::Options options;
    options.relative_tolerance = 1e-10;
    options.absolute_tolerance_share = 1e-14;
    const simulate::Outcome outcome = simulate::run(built.network, options);
    if (!outcome.finished())
        qFatal("not run: %s", qPrintable(outcome.message));
    return {built.network, outcome.table};
}

// The largest difference of a column from a closed form over every sample,
// relative to the column's scale.
double worst(const Run &run, const string &column, const std::function<double(double)> &exact,
             double scale)
{
    const std::size_t c = *run.table.column(column);
    double largest = 0.0;
    for (std::size_t r = 0; r < run.table.rowCount(); ++r)
        largest = std::max(largest,
                           std::abs(run.table.at(r, c) - exact(run.table.times[r])) / scale);
    return largest;
}

double logUniform(QRandomGenerator &random, double low, double high)
{
    return std::exp(std::log(low) + random.generateDouble() * (std::log(high) - std::log(low)));
}

// A constant of the general table: log-uniform over its range, at times at an end.
double randomConstant(QRandomGenerator &random, const constants::Constant &c)
{
    const int pick = int(random.bounded(8));
    if (pick == 0)
        return c.maximum;
    if (pick == 1 && !c.divisor)
        return c.minimum;
    if (c.minimum < 0.0)
        return (random.bounded(2) ? 1.0 : -1.0) * logUniform(random, 1e-3, c.maximum);
    return logUniform(random, 1e-6, c.maximum);
}

// A model of general reactions over the whole legal range: every form,
// stoichiometry up to the largest, reversible or not, modifiers, parameters,
// compartments, and an expression reading all of them and time.
Model randomModel(QRandomGenerator &random)
{
    Model model;
    const int compartments = int(random.bounded(3));
    for (int i = 0; i < compartments; ++i)
        require(model.addCompartment(
            {"cell" + std::to_string(i), logUniform(random, 1e-6, value_ranges::kVolume.maximum)}));
    const int species = 2 + int(random.bounded(7));
    for (int i = 0; i < species; ++i) {
        const int in = int(random.bounded(compartments + 1)) - 1;
        require(model.addSpecies("S" + std::to_string(i), logUniform(random, 1e-6, 1e6), {},
                                 in < 0 ? string() : "cell" + std::to_string(in)));
    }
    const int parameters = int(random.bounded(3));
    for (int i = 0; i < parameters; ++i) {
        const double value = logUniform(random, 1e-9, 1e9);
        require(model.addParameter({"p" + std::to_string(i), value, 0.0, value * 10.0,
                                    random.bounded(2) ? "" : "a \"quoted\" note"}));
    }
    const int reactions = 1 + int(random.bounded(6));
    for (int r = 0; r < reactions; ++r) {
        // Species drawn without repeats for the sides and the modifiers.
        std::vector<int> order(static_cast<size_t>(species));
        for (int i = 0; i < species; ++i)
            order[size_t(i)] = i;
        for (int i = species - 1; i > 0; --i)
            std::swap(order[size_t(i)], order[size_t(random.bounded(i + 1))]);
        const auto name = [&](int i) { return "S" + std::to_string(order[size_t(i)]); };
        const int reactant_count = int(random.bounded(std::min(species, 4)));
        const int product_count =
            reactant_count == 0 ? 1 : int(random.bounded(std::min(species - reactant_count, 3) + 1));
        const int modifier_count = int(
            random.bounded(std::min(species - reactant_count - product_count, 2) + 1));
        const auto stoichiometry = [&] {
            return random.bounded(5) == 0 ? kMaxStoichiometry : 1 + int(random.bounded(3));
        };
        ReactionRequest request =
            general("R" + std::to_string(r), {}, {},
                    RateForm(random.bounded(4)));
        int next = 0;
        for (int i = 0; i < reactant_count; ++i)
            request.reactants.push_back({name(next++), stoichiometry()});
        for (int i = 0; i < product_count; ++i)
            request.products.push_back({name(next++), stoichiometry()});
        for (int i = 0; i < modifier_count; ++i)
            request.modifiers.push_back(name(next++));
        const bool one_substrate = reactant_count == 1;
        if (request.form == RateForm::MichaelisMenten && !one_substrate)
            request.form = RateForm::MassAction;
        if (request.form == RateForm::Hill && !one_substrate && modifier_count == 0)
            request.form = RateForm::Expression;
        request.reversible = random.bounded(2) == 1
                             && (request.form == RateForm::MassAction
                                 || request.form == RateForm::Expression);
        for (const constants::Constant &c : constants::general())
            request.constants.push_back(randomConstant(random, c));
        if (request.form == RateForm::Expression) {
            string law = "2.5e-3*time";
            for (const Share &s : request.reactants)
                law += "*" + s.species + "^" + std::to_string(s.stoichiometry);
            for (const string &m : request.modifiers)
                law += "/(1 + " + m + ")";
            for (int i = 0; i < parameters; ++i)
                law += " + p" + std::to_string(i) + "*exp(-time)";
            if (compartments > 0)
                law += " - min(cell0, 1)*0";
            request.law = law;
        }
        require(model.addReaction(request));
    }
    return model;
}

// A model whose run stays well inside what two integrators agree on to 1e-6:
// every form, stoichiometry up to 3, reversible or not, modifiers, a
// parameter, compartments of other volumes; constants log-uniform over
// 0.05..2.
Model moderateModel(QRandomGenerator &random)
{
    Model model;
    require(model.addCompartment({"small", logUniform(random, 0.1, 1.0)}));
    require(model.addCompartment({"large", logUniform(random, 1.0, 10.0)}));
    const int species = 3 + int(random.bounded(4));
    for (int i = 0; i < species; ++i) {
        const char *in[] = {"", "small", "large"};
        require(model.addSpecies("S" + std::to_string(i), logUniform(random, 0.1, 2.0), {},
                                 in[random.bounded(3)]));
    }
    require(model.addParameter({"p", logUniform(random, 0.05, 2.0), 0.0, 10.0, {}}));
    const int reactions = 2 + int(random.bounded(4));
    for (int r = 0; r < reactions; ++r) {
        std::vector<int> order(static_cast<size_t>(species));
        for (int i = 0; i < species; ++i)
            order[size_t(i)] = i;
        for (int i = species - 1; i > 0; --i)
            std::swap(order[size_t(i)], order[size_t(random.bounded(i + 1))]);
        const auto name = [&](int i) { return "S" + std::to_string(order[size_t(i)]); };
        const RateForm form = RateForm(random.bounded(4));
        ReactionRequest request = general("R" + std::to_string(r), {}, {}, form);
        // A regulated Hill law makes its products whatever their sources
        // hold, so it has none: it would use them below 0.
        const bool regulated = form == RateForm::Hill && random.bounded(2);
        const int reactants =
            form == RateForm::MassAction ? int(random.bounded(3)) : (regulated ? 0 : 1);
        int next = 0;
        for (int i = 0; i < reactants; ++i)
            request.reactants.push_back({name(next++), 1 + int(random.bounded(3))});
        // No reaction makes more molecules than it uses, so that no run
        // grows without bound.
        int budget = 0;
        for (const Share &share : request.reactants)
            budget += share.stoichiometry;
        if (reactants == 0)
            budget = 1 + int(random.bounded(3));
        const int products = reactants == 0 ? 1 : int(random.bounded(3));
        for (int i = 0; i < products && next < species && budget > 0; ++i) {
            const int count = 1 + int(random.bounded(std::min(budget, 3)));
            request.products.push_back({name(next++), count});
            budget -= count;
        }
        if (next < species && (regulated || (form != RateForm::Hill && random.bounded(2))))
            request.modifiers.push_back(name(next++));
        request.reversible = (form == RateForm::MassAction || form == RateForm::Expression)
                             && random.bounded(2);
        for (const constants::Constant &c : constants::general())
            request.constants.push_back(c.minimum < 0.0 && random.bounded(2)
                                            ? -logUniform(random, 0.5, 3.0)
                                            : logUniform(random, 0.05, 2.0));
        // A substrate that represses its own use would be used below 0, and
        // one of n < 1 is used up in a finite time, after which the share's
        // floor draws on at a rate the two integrators keep apart.
        if (form == RateForm::Hill && request.modifiers.empty())
            request.constants[4] = 1.0 + 2.0 * random.generateDouble();
        if (form == RateForm::Expression) {
            string law = "p";
            for (const Share &share : request.reactants)
                law += "*" + share.species + "^" + std::to_string(share.stoichiometry);
            for (const string &m : request.modifiers)
                law += "*" + m + "/(0.5 + " + m + ")";
            if (request.reversible)
                for (const Share &share : request.products)
                    law += " - 0.1*" + share.species;
            request.law = law + "*(1 + 0.01*small)";
        }
        require(model.addReaction(request));
    }
    std::vector<string> names;
    for (const Reaction &r : model.reactionStore())
        names.push_back(r.name);
    require(model.rememberSystem({"S", names, {}, 10.0, 0.5}));
    return model;
}

} // namespace

class TestGeneralReactions : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void namesShareOneNamespace();
    void renamesFollow();
    void dependants();
    void undoDeltas();
    void fileRoundTrips();
    void oldModelsKeepVersion2();
    void fileRefusals_data();
    void fileRefusals();
    void lawsAgainstFormulas_data();
    void lawsAgainstFormulas();
    void derivativesAgainstDifferences();
    void previewAgainstClosedForms_data();
    void previewAgainstClosedForms();
    void michaelisMentenImplicitSolution();
    void sbmlExportAgreesWithPreview();
    void sbmlRoundTripKeepsTheDynamics();
    void steadyStates();
    void commandLine();
};

void TestGeneralReactions::refusals_data()
{
    QTest::addColumn<ReactionRequest>("request");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("nothing changes") << general("R", {}, {})
                                     << "The reaction has neither reactants nor products: it would change nothing";
    QTest::newRow("unknown species") << general("R", {{"X", 1}}, {{"Z", 1}})
                                     << "No stored species has the name \"Z\"";
    QTest::newRow("stoichiometry 0") << general("R", {{"X", 0}}, {{"Y", 1}})
                                     << "The stoichiometry 0 of \"X\" is outside 1 to 20";
    QTest::newRow("stoichiometry too large") << general("R", {{"X", 21}}, {{"Y", 1}})
                                             << "The stoichiometry 21 of \"X\" is outside 1 to 20";
    QTest::newRow("reactant twice") << general("R", {{"X", 1}, {"X", 1}}, {{"Y", 1}})
                                    << "Species \"X\" is named twice as a reactant: give it a stoichiometry instead";
    ReactionRequest modifier_reactant = general("R", {{"X", 1}}, {{"Y", 1}});
    modifier_reactant.modifiers = {"X"};
    QTest::newRow("modifier and reactant")
        << modifier_reactant
        << "Species \"X\" is a modifier and a reactant or product: a modifier is not used up, so it is only one of them";
    QTest::newRow("michaelis-menten of two")
        << general("R", {{"X", 1}, {"W", 1}}, {{"Y", 1}}, RateForm::MichaelisMenten)
        << "A Michaelis-Menten law reads its one reactant: the reaction has 2";
    ReactionRequest reversible_hill = general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::Hill);
    reversible_hill.reversible = true;
    QTest::newRow("reversible hill")
        << reversible_hill
        << "A Hill law is stated irreversible here: write a reversible one as an expression";
    QTest::newRow("law does not parse")
        << general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::Expression, {}, "k*X +")
        << "The law at character 6: expected a number, a name or \"(\", found the end";
    // 1,001 terms typed as "X+X+..." (2,001 characters) are 4,001 written "X + X + ...".
    QString long_sum = QStringLiteral("X");
    for (int i = 1; i < 1001; ++i)
        long_sum += QStringLiteral("+X");
    QTest::newRow("law too long written out")
        << general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::Expression, {}, long_sum.toStdString())
        << "Written out, the law is longer than 4000 characters";
    QTest::newRow("law too long as typed")
        << general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::Expression, {},
                   std::string(4001, ' ') + "X")
        << "The law is longer than 4000 characters";
    QTest::newRow("law names nothing known")
        << general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::Expression, {}, "k*X*q")
        << "The law names \"q\", which is no species, parameter or compartment of the model";
    QTest::newRow("law reads a stranger")
        << general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::Expression, {}, "k*X*W")
        << "The law reads species \"W\", which is no reactant, product or modifier of the reaction: add it as a modifier";
    QTest::newRow("text of another form")
        << general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::MassAction, {}, "k*X")
        << "Only a law of the expression form has a text";
    QTest::newRow("constant out of range")
        << general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::MassAction, rates(-1.0))
        << "The constant kf -1 is below its minimum 0";
    ReactionRequest with_product = general("R", {{"X", 1}}, {{"Y", 1}});
    with_product.product = "Y";
    QTest::newRow("old-style product")
        << with_product << "A general reaction names its species as reactants, products and modifiers";
    ReactionRequest synthesis_with_law{"R", SynthesisType, {}, {}, {}, "Y", {}};
    synthesis_with_law.law = "X";
    QTest::newRow("synthesis with a law")
        << synthesis_with_law
        << "Only a general reaction has reactants, products, modifiers or a law of its own";
}

void TestGeneralReactions::refusals()
{
    QFETCH(ReactionRequest, request);
    QFETCH(QString, refusal);
    Model model = smallModel();
    const Model before = model;
    const string answer = model.addReaction(request);
    QVERIFY2(!answer.empty(), "accepted");
    // The range message is the model's own for every constant.
    if (refusal.startsWith(QLatin1String("The constant kf")))
        QVERIFY2(widen(answer).startsWith(QLatin1String("The constant kf")), answer.c_str());
    else
        QCOMPARE(widen(answer), refusal);
    QVERIFY(model == before);
}

void TestGeneralReactions::namesShareOneNamespace()
{
    Model model = smallModel();
    QVERIFY(!model.addParameter({"a", 1.0, 0.0, 2.0, {}}).empty()); // the species A
    QVERIFY(!model.addSpecies("K", 1.0).empty());                   // the parameter k
    QVERIFY(!model.addParameter({"time", 1.0, 0.0, 2.0, {}}).empty());
    QVERIFY(!model.addCompartment({"k", 1.0}).empty());
    QVERIFY(!model.addCompartment({"cell", 0.0}).empty());
    QVERIFY(!model.addParameter({"p", 3.0, 0.0, 2.0, {}}).empty()); // outside its range
    require(model.addCompartment({"cell", 2.0}));
    QVERIFY(!model.renameSpecies("X", "Cell").empty());
    QVERIFY(!model.renameParameter("k", "b").empty());
    require(model.renameParameter("k", "K")); // its own name in another case
}

void TestGeneralReactions::renamesFollow()
{
    Model model = smallModel();
    require(model.addCompartment({"cell", 2.0}));
    ReactionRequest request = general("R", {{"X", 2}}, {{"Y", 1}}, RateForm::Expression, {},
                                      "k*X^2*Enz/(cell + X)");
    request.modifiers = {"Enz"};
    require(model.addReaction(request));
    require(model.renameSpecies("X", "Monomer"));
    require(model.renameParameter("k", "kon"));
    require(model.renameCompartment("cell", "nucleus"));
    require(model.renameSpecies("Enz", "Enzyme"));
    const Reaction &r = model.reactionStore().front();
    QCOMPARE(r.law, string("kon*Monomer^2*Enzyme/(nucleus + Monomer)"));
    QCOMPARE(r.reactants.front().species.getName(), string("Monomer"));
    QCOMPARE(r.reactants.front().stoichiometry, 2);
    QCOMPARE(r.modifiers.front().getName(), string("Enzyme"));
    // A copy is the same reaction under another name.
    const string law = r.law;
    require(model.duplicateReaction("R"));
    const Reaction &copy = model.reactionStore().back();
    QCOMPARE(copy.name, string("R_copy"));
    QCOMPARE(copy.law, law);
    QCOMPARE(copy.reactants.front().stoichiometry, 2);
    QCOMPARE(copy.modifiers.front().getName(), string("Enzyme"));
}

void TestGeneralReactions::dependants()
{
    Model model = smallModel();
    require(model.addReaction(
        general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::Expression, {}, "k*X")));
    require(model.addReaction(general("Other", {{"W", 1}}, {})));
    require(model.rememberSystem({"S", {"R", "Other"}, {}, 100.0, 1.0}));
    QCOMPARE(widen(model.removeParameter("k")),
             QString("Parameter \"k\" is used by 1 reaction (\"R\") and 1 system (\"S\")"));
    QCOMPARE(model.dependantsOf(Part::Species, "Y").reactions, std::vector<string>{"R"});
    QCOMPARE(model.dependantsOf(Part::Species, "W").reactions, std::vector<string>{"Other"});
    require(model.removeParameterWithDependants("k"));
    QVERIFY(!model.findParameter("k"));
    QVERIFY(!model.findReaction(entityNameOf("R")));
    QVERIFY(!model.findSystem("S"));
    QVERIFY(model.findReaction(entityNameOf("Other")));
    require(model.addCompartment({"cell", 2.0}));
    require(model.setSpeciesCompartment("W", "cell"));
    QCOMPARE(widen(model.removeCompartment("cell")),
             QString("Compartment \"cell\" holds species \"W\": move its species first"));
    require(model.removeWithDependants(Part::Species, "W"));
    require(model.removeCompartment("cell"));
}

void TestGeneralReactions::undoDeltas()
{
    QRandomGenerator random(3);
    for (int i = 0; i < 30; ++i) {
        const Model before = randomModel(random);
        Model after = before;
        // Every kind of change that general models add.
        switch (i % 5) {
        case 0: require(after.addParameter({"q", 1.0, 0.0, 1.0, "x"})); break;
        case 1: require(after.addCompartment({"elsewhere", 0.5})); break;
        case 2: require(after.renameSpecies("S0", "First")); break;
        case 3: require(after.removeWithDependants(Part::Species, "S1")); break;
        case 4:
            require(after.replaceReaction(
                "R0", general("R0", {{"S0", 3}}, {{"S1", 1}}, RateForm::MassAction,
                              rates(2.0, 1.0))));
            break;
        }
        const ModelDelta delta = ModelDelta::between(before, after);
        Model redone = before;
        delta.apply(redone);
        QVERIFY(redone == after);
        QCOMPARE(model_file::text(redone), model_file::text(after));
        delta.revert(redone);
        QVERIFY(redone == before);
        QCOMPARE(model_file::text(redone), model_file::text(before));
    }
}

void TestGeneralReactions::fileRoundTrips()
{
    QRandomGenerator random(17);
    for (int i = 0; i < 200; ++i) {
        const Model model = randomModel(random);
        const QByteArray text = model_file::text(model);
        const model_file::Reading reading = model_file::parse(text, "random.json");
        QVERIFY2(reading.model, qPrintable(reading.error));
        QVERIFY(*reading.model == model);
        QCOMPARE(model_file::text(*reading.model), text);
        QCOMPARE(QJsonDocument::fromJson(text).object().value("version").toInt(), 3);
    }
}

void TestGeneralReactions::oldModelsKeepVersion2()
{
    Model model;
    require(model.addSpecies("X", 1.0));
    require(model.addSpecies("Y", 0.0));
    require(model.addReaction({"Make", SynthesisType, {"X"}, {}, {}, "Y", {}}));
    const QByteArray text = model_file::text(model);
    QCOMPARE(QJsonDocument::fromJson(text).object().value("version").toInt(), 2);
    const auto version = [&model] {
        return QJsonDocument::fromJson(model_file::text(model)).object().value("version").toInt();
    };
    // A drive of another form than counting, or a run longer than version 2
    // held, needs version 3, and so does one parameter.
    require(model.rememberSystem({"S", {"Make"}, {"X"}, 1000.0, 1.0}));
    QCOMPARE(version(), 2);
    drive_schedule::Levels ramp;
    ramp.form = drive_schedule::Form::Ramp;
    ramp.start = 10.0;
    ramp.width = 100.0;
    require(model.rememberSystem({"S", {"Make"}, {"X"}, 1000.0, 1.0, {ramp}}));
    QCOMPARE(version(), 3);
    require(model.rememberSystem({"S", {"Make"}, {"X"}, 20000.0, 1.0}));
    QCOMPARE(version(), 3);
    require(model.removeSystem("S"));
    QCOMPARE(version(), 2);
    require(model.addParameter({"k", 1.0, 0.0, 2.0, {}}));
    QCOMPARE(version(), 3);
}

void TestGeneralReactions::fileRefusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    const QByteArray head = R"({"format": "tolvane-model", "version": 3, "species": [{"name": "X", "initial_value": 1}, {"name": "Y", "initial_value": 0}], "systems": [], "reactions": [)";
    const auto with = [&](const QByteArray &reaction) { return head + reaction + "]}"; };
    QTest::newRow("general in version 2")
        << QByteArray(R"({"format": "tolvane-model", "version": 2, "species": [{"name": "X", "initial_value": 1}], "systems": [], "reactions": [{"name": "R", "kind": "general"}]})")
        << "f.json: reactions[0].kind: \"general\" is not a kind of reaction (\"synthesis\" or \"complexation\")";
    QTest::newRow("parameters in version 2")
        << QByteArray(R"({"format": "tolvane-model", "version": 2, "species": [], "systems": [], "reactions": [], "parameters": []})")
        << "f.json: parameters: is not a field of this part of the file";
    QTest::newRow("stoichiometry not whole")
        << with(R"({"name": "R", "kind": "general", "reactants": [{"species": "X", "stoichiometry": 1.5}], "products": [], "modifiers": [], "reversible": false, "rate_form": "mass_action", "constants": {"kf": 1}})")
        << "f.json: reactions[0].reactants[0].stoichiometry: should be a whole number";
    QTest::newRow("unknown form")
        << with(R"({"name": "R", "kind": "general", "reactants": [{"species": "X", "stoichiometry": 1}], "products": [], "modifiers": [], "reversible": false, "rate_form": "cubic", "constants": {}})")
        << "f.json: reactions[0].rate_form: \"cubic\" is not a rate form (mass_action, michaelis_menten, hill, expression)";
    QTest::newRow("constant the law does not read")
        << with(R"({"name": "R", "kind": "general", "reactants": [{"species": "X", "stoichiometry": 1}], "products": [], "modifiers": [], "reversible": false, "rate_form": "mass_action", "constants": {"kf": 1, "kr": 2}})")
        << "f.json: reactions[0].constants.kr: is not a constant this law reads (kf)";
    QTest::newRow("law with an error")
        << with(R"({"name": "R", "kind": "general", "reactants": [{"species": "X", "stoichiometry": 1}], "products": [], "modifiers": [], "reversible": false, "rate_form": "expression", "constants": {}, "law": "A*(B"})")
        << "f.json: reactions[0]: The law at character 5: expected \")\", found the end";
    QTest::newRow("unknown compartment")
        << QByteArray(R"({"format": "tolvane-model", "version": 3, "species": [{"name": "X", "initial_value": 1, "compartment": "nowhere"}], "systems": [], "reactions": []})")
        << "f.json: species[0].compartment: no compartment is named \"nowhere\"";
    QTest::newRow("parameter as a species' name")
        << QByteArray(R"({"format": "tolvane-model", "version": 3, "species": [{"name": "X", "initial_value": 1}], "parameters": [{"name": "x", "value": 1, "minimum": 0, "maximum": 2}], "systems": [], "reactions": []})")
        << "f.json: species[0].name: \"X\" is already the name of parameters[0] (letter case does not count)";
}

void TestGeneralReactions::fileRefusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    const model_file::Reading reading = model_file::parse(file, "f.json");
    QVERIFY(!reading.model);
    QCOMPARE(reading.error, error);
}

void TestGeneralReactions::lawsAgainstFormulas_data()
{
    QTest::addColumn<ReactionRequest>("request");
    QTest::addColumn<double>("expected"); // at X = 2, Y = 0.5, W = 0.5, Enz = 0.1, k = 0.3, t = 4
    ReactionRequest reversible = general("R", {{"X", 2}, {"W", 1}}, {{"Y", 3}},
                                         RateForm::MassAction, rates(1.5, 0.25));
    reversible.reversible = true;
    QTest::newRow("reversible mass action") << reversible << 1.5 * 4 * 0.5 - 0.25 * 0.125;
    ReactionRequest catalysed = reversible;
    catalysed.modifiers = {"Enz"};
    QTest::newRow("reversible mass action, catalysed")
        << catalysed << 0.1 * (1.5 * 4 * 0.5 - 0.25 * 0.125);
    ReactionRequest enzyme = general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::MichaelisMenten,
                                     rates(1.0, 0.0, 7.0, 0.5));
    enzyme.modifiers = {"Enz"};
    QTest::newRow("michaelis-menten of an enzyme") << enzyme << 7.0 * 0.1 * 2.0 / 2.5;
    QTest::newRow("hill of its substrate")
        << general("R", {{"X", 1}}, {}, RateForm::Hill, rates(1.0, 0.0, 3.0, 1.5, 2.5))
        << 3.0 * std::pow(2.0, 2.5) / (std::pow(1.5, 2.5) + std::pow(2.0, 2.5));
    ReactionRequest repressed = general("R", {}, {{"Y", 1}}, RateForm::Hill,
                                        rates(1.0, 0.0, 3.0, 0.2, -2.0));
    repressed.modifiers = {"W", "Enz"};
    QTest::newRow("hill of a repressor, times an enzyme")
        << repressed << 3.0 * 0.1 * 0.04 / (0.04 + 0.25);
    ReactionRequest expression = general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::Expression, {},
                                         "k*X*exp(-time/4) + log10(100)*sqrt(X)");
    QTest::newRow("expression with time") << expression
                                          << 0.3 * 2.0 * std::exp(-1.0) + 2.0 * std::sqrt(2.0);
}

void TestGeneralReactions::lawsAgainstFormulas()
{
    QFETCH(ReactionRequest, request);
    QFETCH(double, expected);
    Model model = smallModel();
    require(model.modifySpecies("Y", 0.5));
    require(model.addReaction(request));
    const std::vector<string> order{"X", "Y", "W", "Enz"};
    const auto state_of = [&](const std::string &name) {
        return std::size_t(std::find(order.begin(), order.end(), name) - order.begin());
    };
    const kinetics::Law law =
        kinetics::generalLaw(model, model.reactionStore().front(), state_of);
    const double c[] = {2.0, 0.5, 0.5, 0.1};
    QVERIFY(std::abs(law.evaluate(c, 4.0) - expected) <= 1e-14 * std::abs(expected));
}

void TestGeneralReactions::derivativesAgainstDifferences()
{
    // Each law of random models, its exact derivative by each species
    // against a central difference.
    QRandomGenerator random(23);
    int checked = 0;
    for (int i = 0; i < 40; ++i) {
        const Model model = randomModel(random);
        std::vector<string> order;
        for (const Species &s : model.speciesStore())
            order.push_back(s.getName());
        const auto state_of = [&](const std::string &name) {
            return std::size_t(std::find(order.begin(), order.end(), name) - order.begin());
        };
        for (const Reaction &reaction : model.reactionStore()) {
            const kinetics::Law law = kinetics::generalLaw(model, reaction, state_of);
            std::vector<double> c(order.size());
            for (double &x : c)
                x = 0.5 + random.generateDouble();
            for (std::size_t s : law.reads()) {
                const double h = 1e-6 * c[s];
                std::vector<double> up = c, down = c;
                up[s] += h;
                down[s] -= h;
                const double numeric = (law.evaluate(up.data(), 2.0) - law.evaluate(down.data(), 2.0)) / (2 * h);
                const double exact = law.derivative(s).evaluate(c.data(), 2.0);
                if (!std::isfinite(numeric) || std::abs(numeric) > 1e12)
                    continue;
                ++checked;
                // The difference cannot resolve less than the law's own rounding.
                const double rounding = 1e-13 * std::abs(law.evaluate(c.data(), 2.0)) / h;
                QVERIFY2(std::abs(exact - numeric)
                             <= 1e-5 * std::max({1.0, std::abs(exact), std::abs(numeric)})
                                    + rounding,
                         qPrintable(QString("%1 %2 by %3: %4 against %5 (%6)")
                                        .arg(widen(reaction.name), rateFormTag(reaction.form))
                                        .arg(s)
                                        .arg(exact)
                                        .arg(numeric)
                                        .arg(QString::fromUtf8(QJsonDocument(QJsonDocument::fromJson(model_file::text(model)).object().value("reactions").toArray().at(int(&reaction - model.reactionStore().data())).toObject()).toJson(QJsonDocument::Compact)))));
            }
        }
    }
    QVERIFY(checked > 50);
}

void TestGeneralReactions::previewAgainstClosedForms_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("first order A -> B") << 0;
    QTest::newRow("dimerisation 2A -> B") << 1;
    QTest::newRow("reversible A <-> B") << 2;
    QTest::newRow("transport into a smaller compartment") << 3;
    QTest::newRow("production at a rate growing with time") << 4;
}

void TestGeneralReactions::previewAgainstClosedForms()
{
    QFETCH(int, which);
    Model model;
    const double a0 = 2.0, k = 0.3, kr = 0.1;
    require(model.addCompartment({"small", 0.25}));
    require(model.addSpecies("X", a0));
    require(model.addSpecies("Y", 0.0));
    require(model.addSpecies("Inside", 0.0, {}, "small"));
    require(model.addParameter({"k", k, 0.0, 1.0, {}}));
    ReactionRequest reversible = general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::MassAction,
                                         rates(k, kr));
    reversible.reversible = true;
    const ReactionRequest requests[] = {
        general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::MassAction, rates(k)),
        general("R", {{"X", 2}}, {{"Y", 1}}, RateForm::MassAction, rates(k)),
        reversible,
        general("R", {{"X", 1}}, {{"Inside", 1}}, RateForm::Expression, {}, "k*X"),
        general("R", {}, {{"Y", 1}}, RateForm::Expression, {}, "k*time"),
    };
    require(model.addReaction(requests[which]));
    const Run run = preview(model, {"R"}, 20.0, 0.5);
    const auto decay = [&](double t) { return a0 * std::exp(-k * t); };
    // 2A -> B at rate k*A^2 takes 2 A per event: dA/dt = -2k A^2.
    const auto dimer = [&](double t) { return a0 / (1.0 + 2.0 * k * a0 * t); };
    const auto relaxed = [&](double t) {
        const double equilibrium = a0 * kr / (k + kr);
        return equilibrium + (a0 - equilibrium) * std::exp(-(k + kr) * t);
    };
    double error = 0.0;
    switch (which) {
    case 0:
        error = std::max(worst(run, "X", decay, a0),
                         worst(run, "Y", [&](double t) { return a0 - decay(t); }, a0));
        break;
    case 1:
        error = std::max(worst(run, "X", dimer, a0),
                         worst(run, "Y", [&](double t) { return (a0 - dimer(t)) / 2; }, a0));
        break;
    case 2:
        error = std::max(worst(run, "X", relaxed, a0),
                         worst(run, "Y", [&](double t) { return a0 - relaxed(t); }, a0));
        break;
    case 3:
        // The amount leaving A's unit volume arrives in a quarter of it.
        error = std::max(worst(run, "X", decay, a0),
                         worst(run, "Inside",
                               [&](double t) { return (a0 - decay(t)) / 0.25; }, a0 / 0.25));
        break;
    case 4:
        error = worst(run, "Y", [&](double t) { return k * t * t / 2; }, k * 200.0);
        break;
    }
    QVERIFY2(error < 1e-7, qPrintable(QString::number(error)));
}

void TestGeneralReactions::michaelisMentenImplicitSolution()
{
    // S -> P at V*E*S/(Km + S) with E held: t = (Km*ln(S0/S) + S0 - S)/(V*E).
    Model model;
    const double s0 = 5.0, e = 0.2, V = 3.0, Km = 1.5;
    require(model.addSpecies("S", s0));
    require(model.addSpecies("P", 0.0));
    require(model.addSpecies("Enz", e));
    ReactionRequest request = general("R", {{"S", 1}}, {{"P", 1}}, RateForm::MichaelisMenten,
                                      rates(1.0, 0.0, V, Km));
    request.modifiers = {"Enz"};
    require(model.addReaction(request));
    const Run run = preview(model, {"R"}, 20.0, 0.5);
    const std::size_t s = *run.table.column("S"), p = *run.table.column("P"),
                      enzyme = *run.table.column("Enz");
    for (std::size_t r = 1; r < run.table.rowCount(); ++r) {
        const double S = run.table.at(r, s);
        const double t = (Km * std::log(s0 / S) + s0 - S) / (V * e);
        QVERIFY2(std::abs(t - run.table.times[r]) < 1e-6 * run.table.times[r],
                 qPrintable(QString("%1 against %2").arg(t).arg(run.table.times[r])));
        QVERIFY(std::abs(run.table.at(r, p) + S - s0) < 1e-9);
        QCOMPARE(run.table.at(r, enzyme), e);
    }
}

void TestGeneralReactions::sbmlExportAgreesWithPreview()
{
    // The exported document integrated as written, by libsbml's evaluation
    // and CVODE over amounts, against the preview.
    QRandomGenerator random(29);
    for (int i = 0; i < 25; ++i) {
        const Model model = moderateModel(random);
        const sbml_export::Export exported = sbml_export::exportSystem(model, "S");
        QVERIFY2(exported.ok(), qPrintable(exported.error));
        std::vector<string> reactions;
        for (const Reaction &r : model.reactionStore())
            reactions.push_back(r.name);
        if (qEnvironmentVariableIsSet("SHOW_MODELS"))
            qWarning("%s", model_file::text(model).constData());
        const Run run = preview(model, reactions, 10.0, 0.5);
        sbml_reference::Options options;
        // libsbml evaluates max() and min() wrongly when they read a name.
        const sbml_reference::Trajectory reference = sbml_reference::integrate(
            sbml_min_max::asPiecewise(exported.document), run.table.times, options);
        QVERIFY2(reference.ok(), reference.error.c_str());
        for (std::size_t c = 0; c < run.table.columns.size(); ++c) {
            const int column = reference.column(run.table.columns[c]);
            QVERIFY(column >= 0);
            double scale = 1e-6;
            for (std::size_t r = 0; r < run.table.rowCount(); ++r)
                scale = std::max(scale, std::abs(run.table.at(r, c)));
            for (std::size_t r = 0; r < run.table.rowCount(); ++r) {
                const double ours = run.table.at(r, c);
                const double theirs = reference.values[r][size_t(column)];
                QVERIFY2(std::abs(ours - theirs) <= 1e-6 * scale,
                         qPrintable(QString("model %1, %2 at %3: %4 against %5\n%6")
                                        .arg(i)
                                        .arg(QString::fromStdString(run.table.columns[c]))
                                        .arg(run.table.times[r])
                                        .arg(ours)
                                        .arg(theirs)
                                        .arg(QString::fromUtf8(model_file::text(model)))));
            }
        }
    }
}

void TestGeneralReactions::sbmlRoundTripKeepsTheDynamics()
{
    // Exported and read back, each general reaction comes in as an
    // expression with its constants as numbers, or as the synthesis or
    // complexation its law is (a regulated production is a one-step gene,
    // which also senses its regulator at 1e-9 per second): the same
    // equations. Every other model keeps its compartments, which come back
    // with their volumes.
    QRandomGenerator random(31);
    for (int i = 0; i < 40; ++i) {
        Model model = moderateModel(random);
        if (i % 2 == 1)
            for (const Species &s : std::vector<Species>(model.speciesStore()))
                require(model.setSpeciesCompartment(s.getName(), {}));
        const sbml_export::Export exported = sbml_export::exportSystem(model, "S");
        QVERIFY2(exported.ok(), qPrintable(exported.error));
        const sbml_import::Import imported = sbml_import::parse(exported.document);
        QVERIFY2(imported.ok(), qPrintable(imported.error));
        if (!imported.report.reactions.empty() && qEnvironmentVariableIsSet("SHOW_MODELS"))
            qWarning("%s", model_file::text(model).constData());
        QVERIFY2(imported.report.reactions.empty(), qPrintable(imported.report.text()));
        for (const Species &s : model.speciesStore())
            if (const Species *again = imported.model->findSpecies(s.getName()))
                QCOMPARE(imported.model->volumeOf(*again), model.volumeOf(s));
        std::vector<string> reactions, back;
        for (const Reaction &r : model.reactionStore())
            reactions.push_back(r.name);
        for (const Reaction &r : imported.model->reactionStore())
            back.push_back(r.name);
        const Run original = preview(model, reactions, 10.0, 0.5);
        const Run again = preview(*imported.model, back, 10.0, 0.5);
        for (std::size_t c = 0; c < original.table.columns.size(); ++c) {
            const auto column = again.table.column(original.table.columns[c]);
            if (!column && qEnvironmentVariableIsSet("SHOW_MODELS"))
                qWarning("%s\n=====\n%s", model_file::text(model).constData(),
                         model_file::text(*imported.model).constData());
            QVERIFY2(column, qPrintable(QString("model %1 lost %2\n%3\n%4")
                                            .arg(i)
                                            .arg(QString::fromStdString(original.table.columns[c]))
                                            .arg(QString::fromUtf8(model_file::text(model)))
                                            .arg(QString::fromUtf8(model_file::text(*imported.model)))));
            const std::size_t k = *column;
            for (std::size_t r = 0; r < original.table.rowCount(); ++r)
                QVERIFY2(std::abs(original.table.at(r, c) - again.table.at(r, k))
                             <= 1e-7 * std::max(1.0, std::abs(original.table.at(r, c))),
                         qPrintable(QString("model %1, %2 at %3: %4 against %5")
                                        .arg(i)
                                        .arg(QString::fromStdString(original.table.columns[c]))
                                        .arg(original.table.times[r])
                                        .arg(original.table.at(r, c))
                                        .arg(again.table.at(r, k))));
        }
    }
}

void TestGeneralReactions::steadyStates()
{
    // 2X <-> Y at kf, kr: the steady state keeps X + 2Y and has kf X^2 = kr Y.
    Model model;
    require(model.addSpecies("X", 2.0));
    require(model.addSpecies("Y", 0.0));
    ReactionRequest dimer = general("R", {{"X", 2}}, {{"Y", 1}}, RateForm::MassAction,
                                    rates(0.5, 0.2));
    dimer.reversible = true;
    require(model.addReaction(dimer));
    require(model.rememberSystem({"S", {"R"}, {}, 100.0, 1.0}));
    const kinetics::BuildResult built = kinetics::networkOf(model, *model.findSystem("S"));
    QVERIFY(built.ok());
    const analyse::SteadyOutcome found = analyse::findSteadyStates(built.network, {});
    QCOMPARE(found.states.size(), std::size_t(1));
    // 0.5 X^2 = 0.2 (2 - X)/2: X^2 + 0.2 X - 0.4 = 0
    const double x = (-0.2 + std::sqrt(0.04 + 1.6)) / 2.0;
    const std::size_t xi = *built.network.stateIndex("X"), yi = *built.network.stateIndex("Y");
    QVERIFY(std::abs(found.states.front().values[xi] - x) < 1e-9);
    QVERIFY(std::abs(found.states.front().values[yi] - (2.0 - x) / 2.0) < 1e-9);
    QCOMPARE(found.states.front().stability, analyse::Stability::Stable);

    // A law of time has none.
    require(model.addReaction(general("Feed", {}, {{"X", 1}}, RateForm::Expression, {},
                                      "0.1*time")));
    require(model.rememberSystem({"S", {"R", "Feed"}, {}, 100.0, 1.0}));
    const kinetics::BuildResult fed = kinetics::networkOf(model, *model.findSystem("S"));
    QVERIFY(fed.ok());
    const analyse::SteadyOutcome none = analyse::findSteadyStates(fed.network, {});
    QVERIFY(none.states.empty());
    QCOMPARE(none.message, QString("A rate law reads the time, so the equations change with it "
                                   "and have no steady state."));
    // Nor does counting molecules event by event hold for it.
    QCOMPARE(analyse::optionsProblem(fed.network, {}),
             QString("A rate law reads the time: its rates do not hold between events."));
}

void TestGeneralReactions::commandLine()
{
    // X -> Y at k X: simulate and ngspice write the closed form's samples.
    ScratchDir scratch(ScratchDir::NoOutputTree);
    Model model;
    require(model.addSpecies("X", 2.0));
    require(model.addSpecies("Y", 0.0));
    require(model.addReaction(general("R", {{"X", 1}}, {{"Y", 1}}, RateForm::MassAction,
                                      rates(0.25))));
    require(model.rememberSystem({"S", {"R"}, {}, 20.0, 1.0}));
    QVERIFY(model_file::save(model, "m.json").isEmpty());
    const auto run = [](const QStringList &arguments) {
        QProcess cli;
        cli.start(TOLVANE_CLI, arguments);
        cli.waitForFinished(60000);
        return std::make_pair(cli.exitCode(), QString::fromUtf8(cli.readAllStandardError()));
    };
    QCOMPARE(run({"simulate", "m.json", "--csv", "s.csv"}).first, 0);
    QFile csv("s.csv");
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines.front(), QByteArray("time,X,Y"));
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].split(',');
        const double t = cells[0].toDouble(), x = cells[1].toDouble(), y = cells[2].toDouble();
        QVERIFY(std::abs(x - 2.0 * std::exp(-0.25 * t)) < 1e-6);
        QVERIFY(std::abs(x + y - 2.0) < 1e-9);
    }
    // check passes, and ngspice runs the netlist to the same closed form.
    QCOMPARE(run({"check", "m.json"}).first, 0);
    const auto spiced = run({"spice", "m.json", "--netlist", "s.cir", "--run", "--csv", "n.csv"});
    QVERIFY2(spiced.first == 0, qPrintable(spiced.second));
    QVERIFY(QFile::exists("s.cir"));
    QFile ngspice("n.csv");
    QVERIFY(ngspice.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = ngspice.readAll().trimmed().split('\n');
    QCOMPARE(rows.size(), 22);
    for (int i = 1; i < rows.size(); ++i) {
        const QList<QByteArray> cells = rows[i].split(',');
        const double t = cells[0].toDouble(), x = cells[1].toDouble();
        QVERIFY2(std::abs(x - 2.0 * std::exp(-0.25 * t)) < 1e-4,
                 qPrintable(QString::fromLatin1(rows[i])));
    }
}

QTEST_GUILESS_MAIN(TestGeneralReactions)
#include "tst_general_reactions.moc"
