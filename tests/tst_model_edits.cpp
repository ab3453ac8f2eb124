#include "io/model_file.h"
#include "model/model.h"
#include "support/toggle_model.h"

#include <QtTest>

namespace {

using Names = std::vector<string>;

Names speciesNames(const Model &model)
{
    Names names;
    for (const Species &s : model.speciesStore())
        names.push_back(s.getName());
    return names;
}

Names reactionNames(const Model &model)
{
    Names names;
    for (const Reaction &r : model.reactionStore())
        names.push_back(r.name);
    return names;
}

Names systemNames(const Model &model)
{
    Names names;
    for (const SystemRequest &s : model.systems())
        names.push_back(s.name);
    return names;
}

// The model a model file gives back for `model`: it must open.
Model reopened(const Model &model)
{
    const model_file::Reading reading = model_file::parse(model_file::text(model), "edited");
    if (!reading.model)
        qFatal("the saved model does not open: %s", qPrintable(reading.error));
    return *reading.model;
}

} // namespace

Q_DECLARE_METATYPE(Part)
Q_DECLARE_METATYPE(Names)
Q_DECLARE_METATYPE(ToggleNames)
Q_DECLARE_METATYPE(SystemRequest)
Q_DECLARE_METATYPE(ReactionType)
Q_DECLARE_METATYPE(std::vector<double>)

class TestModelEdits : public QObject
{
    Q_OBJECT

private slots:
    void dependants_data();
    void dependants();
    void removalWaitsForDependants_data();
    void removalWaitsForDependants();
    void renameFollowsEveryReference_data();
    void renameFollowsEveryReference();
    void refusedRename_data();
    void refusedRename();
    void renameThatOverfillsALaw_data();
    void renameThatOverfillsALaw();
    void replaceReactionInPlace();
    void refusedReplacement_data();
    void refusedReplacement();
    void duplicateReaction_data();
    void duplicateReaction();
    void systemRequests_data();
    void systemRequests();
    void valueRanges_data();
    void valueRanges();
    void copiesAreValues();
    void driveLevelsFollowTheirSpecies();
};

void TestModelEdits::dependants_data()
{
    QTest::addColumn<bool>("is_toggle");
    QTest::addColumn<Part>("part");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Names>("reactions");
    QTest::addColumn<Names>("systems");
    // What goes with the removed thing, and what stays.
    QTest::addColumn<Names>("species_left");
    QTest::addColumn<Names>("reactions_left");
    QTest::addColumn<Names>("systems_left");

    QTest::newRow("toggle: LacI, named by all three genes")
        << true << Part::Species << "LacI" << Names{"MakeLacI", "MakeTetR", "MakeGfp"}
        << Names{"Toggle", "Reporter"} << Names{"TetR", "Gfp"} << Names{} << Names{};
    QTest::newRow("toggle: Gfp, one gene and the system that holds it")
        << true << Part::Species << "Gfp" << Names{"MakeGfp"} << Names{"Reporter"}
        << Names{"LacI", "TetR"} << Names{"MakeLacI", "MakeTetR"} << Names{"Toggle"};
    QTest::newRow("toggle: MakeTetR, held by both systems")
        << true << Part::Reaction << "MakeTetR" << Names{} << Names{"Toggle", "Reporter"}
        << Names{"LacI", "TetR", "Gfp"} << Names{"MakeLacI", "MakeGfp"} << Names{};
    QTest::newRow("toggle: MakeLacI") << true << Part::Reaction << "MakeLacI" << Names{}
                                      << Names{"Toggle"} << Names{"LacI", "TetR", "Gfp"}
                                      << Names{"MakeTetR", "MakeGfp"} << Names{"Reporter"};
    QTest::newRow("toggle: a system has none")
        << true << Part::System << "Reporter" << Names{} << Names{} << Names{"LacI", "TetR", "Gfp"}
        << Names{"MakeLacI", "MakeTetR", "MakeGfp"} << Names{"Toggle"};
    QTest::newRow("chain: Pa, the head") << false << Part::Species << "Pa" << Names{"MakePb"}
                                        << Names{"Chain"} << Names{"Pb", "Pc", "Pd"}
                                        << Names{"MakePc", "MakePd"} << Names{"Tail"};
    QTest::newRow("chain: Pc, made by one gene and read by the next, driven by Tail")
        << false << Part::Species << "Pc" << Names{"MakePc", "MakePd"} << Names{"Chain", "Tail"}
        << Names{"Pa", "Pb", "Pd"} << Names{"MakePb"} << Names{};
    QTest::newRow("chain: Pd, the end") << false << Part::Species << "Pd" << Names{"MakePd"}
                                       << Names{"Chain", "Tail"} << Names{"Pa", "Pb", "Pc"}
                                       << Names{"MakePb", "MakePc"} << Names{};
    QTest::newRow("chain: MakePb") << false << Part::Reaction << "MakePb" << Names{}
                                  << Names{"Chain"} << Names{"Pa", "Pb", "Pc", "Pd"}
                                  << Names{"MakePc", "MakePd"} << Names{"Tail"};
}

void TestModelEdits::dependants()
{
    QFETCH(bool, is_toggle);
    QFETCH(Part, part);
    QFETCH(QString, name);
    QFETCH(Names, reactions);
    QFETCH(Names, systems);
    QFETCH(Names, species_left);
    QFETCH(Names, reactions_left);
    QFETCH(Names, systems_left);
    Model model = is_toggle ? toggle() : chain();

    const Dependants found = model.dependantsOf(part, name.toStdString());
    QCOMPARE(found.reactions, reactions);
    QCOMPARE(found.systems, systems);
    QCOMPARE(found.count(), reactions.size() + systems.size());

    QCOMPARE(model.removeWithDependants(part, name.toStdString()), string());
    QCOMPARE(speciesNames(model), species_left);
    QCOMPARE(reactionNames(model), reactions_left);
    QCOMPARE(systemNames(model), systems_left);
    QVERIFY(reopened(model) == model);
}

void TestModelEdits::removalWaitsForDependants_data()
{
    QTest::addColumn<Part>("part");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("species") << Part::Species << "LacI"
                             << "Species \"LacI\" is used by 3 reactions (\"MakeLacI\", "
                                "\"MakeTetR\", \"MakeGfp\") and 2 systems (\"Toggle\", "
                                "\"Reporter\")";
    QTest::newRow("species of one reaction")
        << Part::Species << "Gfp"
        << "Species \"Gfp\" is used by 1 reaction (\"MakeGfp\") and 1 system (\"Reporter\")";
    QTest::newRow("reaction") << Part::Reaction << "MakeTetR"
                              << "Reaction \"MakeTetR\" is used by 2 systems (\"Toggle\", "
                                 "\"Reporter\")";
    QTest::newRow("unknown species") << Part::Species << "Cro"
                                     << "Species does not exists in the list";
    QTest::newRow("species in other case")
        << Part::Species << "laci" << "Species does not exists in the list";
    QTest::newRow("unknown reaction")
        << Part::Reaction << "MakeCro" << "Reaction does not exist in the list";
    QTest::newRow("unknown system") << Part::System << "toggle"
                                    << "System does not exist in the list";
}

void TestModelEdits::removalWaitsForDependants()
{
    QFETCH(Part, part);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    Model model = toggle();
    const string n = name.toStdString();
    const string answer = part == Part::Species    ? model.removeSpecies(n)
                          : part == Part::Reaction ? model.removeReaction(n)
                                                   : model.removeSystem(n);
    QCOMPARE(QString::fromStdString(answer), refusal);
    QVERIFY(model == toggle());
    if (part != Part::System)
        QCOMPARE(QString::fromStdString(model.removeWithDependants(part, n)).isEmpty(),
                 model.dependantsOf(part, n).count() > 0);
}

void TestModelEdits::renameFollowsEveryReference_data()
{
    QTest::addColumn<Part>("part");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("new_name");
    QTest::addColumn<ToggleNames>("expected");

    ToggleNames n;
    n.lac = "Lac"; // a repressor of two genes, a product, a driven species
    QTest::newRow("species in every role") << Part::Species << "LacI" << "Lac" << n;
    n = {};
    n.lac = "LACI";
    QTest::newRow("species, letter case only") << Part::Species << "LacI" << "LACI" << n;
    n = {};
    n.gfp = "Green";
    QTest::newRow("species, a product alone") << Part::Species << "Gfp" << "Green" << n;
    n = {};
    n.make_tet = "ExpressTetR";
    QTest::newRow("reaction in two systems") << Part::Reaction << "MakeTetR" << "ExpressTetR" << n;
    n = {};
    n.make_gfp = "makegfp";
    QTest::newRow("reaction, letter case only") << Part::Reaction << "MakeGfp" << "makegfp" << n;
    n = {};
    n.reporter = "Readout";
    QTest::newRow("system") << Part::System << "Reporter" << "Readout" << n;
    n = {};
    n.toggle = "TOGGLE";
    QTest::newRow("system, letter case only") << Part::System << "Toggle" << "TOGGLE" << n;
    n = {};
    n.toggle = "MakeLacI";
    QTest::newRow("system named as a reaction") << Part::System << "Toggle" << "MakeLacI" << n;
}

void TestModelEdits::renameFollowsEveryReference()
{
    QFETCH(Part, part);
    QFETCH(QString, name);
    QFETCH(QString, new_name);
    QFETCH(ToggleNames, expected);
    Model model = toggle();
    const string from = name.toStdString();
    const string to = new_name.toStdString();
    const string answer = part == Part::Species    ? model.renameSpecies(from, to)
                          : part == Part::Reaction ? model.renameReaction(from, to)
                                                   : model.renameSystem(from, to);
    QCOMPARE(answer, string());
    QVERIFY(model == toggle(expected));
    QVERIFY(reopened(model) == model);
    // The stores answer to the new name alone.
    if (part == Part::Species) {
        QVERIFY(model.findSpecies(to));
        QCOMPARE(model.findSpecies(from) != nullptr, from == to);
    }
}

void TestModelEdits::refusedRename_data()
{
    QTest::addColumn<Part>("part");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("new_name");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("species onto another, other case")
        << Part::Species << "LacI" << "tetr" << "Species already exists in the list";
    QTest::newRow("unknown species") << Part::Species << "Cro" << "Cro2"
                                     << "Species does not exists in the list";
    QTest::newRow("reaction onto another")
        << Part::Reaction << "MakeGfp" << "MAKELACI" << "Reaction already exists in the list";
    QTest::newRow("system onto another")
        << Part::System << "Toggle" << "reporter" << "System already exists in the list";
    QTest::newRow("unknown system") << Part::System << "Other" << "Other2"
                                    << "System does not exist in the list";
}

void TestModelEdits::refusedRename()
{
    QFETCH(Part, part);
    QFETCH(QString, name);
    QFETCH(QString, new_name);
    QFETCH(QString, refusal);
    Model model = toggle();
    const string from = name.toStdString();
    const string to = new_name.toStdString();
    const string answer = part == Part::Species    ? model.renameSpecies(from, to)
                          : part == Part::Reaction ? model.renameReaction(from, to)
                                                   : model.renameSystem(from, to);
    QCOMPARE(QString::fromStdString(answer), refusal);
    QVERIFY(model == toggle());

    // A name the rules refuse is refused for each part alike.
    for (const string &bad : {string("2Fast"), string("a__b"), string("")}) {
        QVERIFY(!model.renameSpecies("LacI", bad).empty());
        QVERIFY(!model.renameReaction("MakeGfp", bad).empty());
        QVERIFY(!model.renameSystem("Toggle", bad).empty());
    }
    QVERIFY(model == toggle());
}

void TestModelEdits::renameThatOverfillsALaw_data()
{
    // The law is the sum of 900 terms of one name: written out, 3597
    // characters with a name of one letter, 4497 with one of two: over the
    // 4000 a law may take.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("new_name");
    QTest::addColumn<bool>("renamed");
    for (const char *kind : {"species", "parameter", "compartment"}) {
        const QString name = QString(kind).left(1).toUpper();
        QTest::addRow("%s to one letter", kind) << kind << name << "Z" << true;
        QTest::addRow("%s to two letters", kind) << kind << name << "ZZ" << false;
    }
}

void TestModelEdits::renameThatOverfillsALaw()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, new_name);
    QFETCH(bool, renamed);
    Model model;
    QVERIFY(model.addCompartment({"C", 2.0}).empty());
    QVERIFY(model.addParameter({"P", 1.0, 0.0, 10.0, {}}).empty());
    QVERIFY(model.addSpecies("S", 1.0).empty());
    QCOMPARE(QString::fromStdString(model.addSpecies("Sub", 1.0, {}, "C")), QString());
    string law = name.toStdString();
    for (int i = 1; i < 900; ++i)
        law += "+" + name.toStdString();
    ReactionRequest request;
    request.name = "R";
    request.type = GeneralType;
    request.reactants = {{"Sub", 1}};
    request.modifiers = {"S"};
    request.form = RateForm::Expression;
    request.law = law;
    QVERIFY(model.addReaction(request).empty());
    const Model before = model;

    const string from = name.toStdString(), to = new_name.toStdString();
    const string answer = kind == "species"     ? model.renameSpecies(from, to)
                          : kind == "parameter" ? model.renameParameter(from, to)
                                                : model.renameCompartment(from, to);
    if (renamed) {
        QCOMPARE(answer, string());
        QCOMPARE(int(model.reactionStore().front().law.size()), 4 * 900 - 3);
        QVERIFY(reopened(model) == model);
    } else {
        QCOMPARE(QString::fromStdString(answer),
                 QString("Renamed, the law of reaction \"R\" would be longer than 4000 characters"));
        QVERIFY(model == before);
    }
}

void TestModelEdits::replaceReactionInPlace()
{
    Model model = toggle();
    // MakeTetR, the middle one, becomes a gene activated by Gfp, renamed.
    const ReactionRequest changed{"TetRFromGfp", SynthesisType, {"Gfp"}, {"LacI"}, {}, "TetR",
                                  {0.5, 0.05, 1, -1, 0.3, 0.3, 0.2, 0.2}};
    QCOMPARE(model.replaceReaction("MakeTetR", changed), string());

    Model expected;
    require(expected.addSpecies("LacI", 1.0));
    require(expected.addSpecies("TetR", 0.5));
    require(expected.addSpecies("Gfp", 0.0));
    require(expected.addReaction({"MakeLacI", SynthesisType, {}, {"TetR"}, {}, "LacI", {}}));
    require(expected.addReaction(changed));
    require(expected.addReaction({"MakeGfp", SynthesisType, {}, {"LacI"}, {}, "Gfp",
                                  {0.3, 0.04, 2, -1, 0.2, 0.1, 0.1, 0.05}}));
    require(expected.rememberSystem({"Toggle", {"MakeLacI", "TetRFromGfp"}, {}, 1000.0, 0.1}));
    require(expected.rememberSystem(
        {"Reporter", {"TetRFromGfp", "MakeGfp"}, {"LacI"}, 500.0, 0.5}));
    QVERIFY(model == expected);
    QVERIFY(reopened(model) == model);

    // Kept name, other kind: a binding of LacI and TetR into Gfp.
    QCOMPARE(model.replaceReaction("MakeLacI", {"MakeLacI", ComplexationType, {"LacI", "TetR"},
                                                {}, {}, "Gfp", {}}),
             string());
    QCOMPARE(reactionNames(model), (Names{"MakeLacI", "TetRFromGfp", "MakeGfp"}));
    QCOMPARE(model.findReaction("E_MakeLacI")->type, ComplexationType);
    QCOMPARE(model.findReaction("E_MakeLacI")->constants, (std::vector<double>{1.0, 0.01, 0.0}));
}

void TestModelEdits::refusedReplacement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("new_name");
    QTest::addColumn<Names>("activators");
    QTest::addColumn<std::vector<double>>("constants");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("unknown reaction") << "MakeCro" << "MakeCro" << Names{"LacI"}
                                      << std::vector<double>{}
                                      << "Reaction does not exist in the list";
    QTest::newRow("onto another's name")
        << "MakeGfp" << "maketetr" << Names{"LacI"} << std::vector<double>{}
        << "Reaction already exists in the list";
    QTest::newRow("unknown species") << "MakeGfp" << "MakeGfp" << Names{"Cro"}
                                     << std::vector<double>{}
                                     << "No stored species has the name \"Cro\"";
    QTest::newRow("Kr of 0") << "MakeGfp" << "MakeGfp" << Names{"LacI"}
                             << std::vector<double>{0.2, 0, 2, -2, 0.1, 0.1, 0.1, 0.1}
                             << "The constant Kr cannot be 0: the design divides by it";
    QTest::newRow("bad name") << "MakeGfp" << "Make Gfp" << Names{"LacI"}
                              << std::vector<double>{} << "";
}

void TestModelEdits::refusedReplacement()
{
    QFETCH(QString, name);
    QFETCH(QString, new_name);
    QFETCH(Names, activators);
    QFETCH(std::vector<double>, constants);
    QFETCH(QString, refusal);
    Model model = toggle();
    const string answer = model.replaceReaction(
        name.toStdString(),
        {new_name.toStdString(), SynthesisType, activators, {}, {}, "Gfp", constants});
    QVERIFY(!answer.empty());
    if (!refusal.isEmpty())
        QCOMPARE(QString::fromStdString(answer), refusal);
    QVERIFY(model == toggle());
}

void TestModelEdits::duplicateReaction_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Names>("taken");
    QTest::addColumn<QString>("copy");
    QTest::newRow("first copy") << "MakeGfp" << Names{} << "MakeGfp_copy";
    QTest::newRow("second copy") << "MakeGfp" << Names{"MakeGfp_copy"} << "MakeGfp_copy2";
    QTest::newRow("taken in other case")
        << "MakeGfp" << Names{"MAKEGFP_COPY", "makegfp_copy2"} << "MakeGfp_copy3";
    // 64 characters: the name is cut to leave room for the suffix.
    const QString longest = "G" + QString(63, 'x');
    QTest::newRow("longest name") << longest << Names{} << "G" + QString(58, 'x') + "_copy";
    // A cut that would end in "_" loses it: no "__" in a name.
    const QString underscored = "G" + QString(57, 'x') + "_yyyyy";
    QTest::newRow("cut at an underscore")
        << underscored << Names{} << "G" + QString(57, 'x') + "_copy";
}

void TestModelEdits::duplicateReaction()
{
    QFETCH(QString, name);
    QFETCH(Names, taken);
    QFETCH(QString, copy);
    Model model;
    require(model.addSpecies("LacI", 1.0));
    require(model.addSpecies("Gfp", 0.0));
    const std::vector<double> constants{0.3, 0.04, 2, -1, 0.2, 0.1, 0.1, 0.05};
    require(model.addReaction({name.toStdString(), SynthesisType, {"LacI"}, {}, {}, "Gfp",
                               constants}));
    for (const string &other : taken)
        require(model.addReaction({other, SynthesisType, {"Gfp"}, {}, {}, "LacI", {}}));
    require(model.rememberSystem({"S", {name.toStdString()}, {"LacI"}, 1000.0, 0.1}));
    const Model before = model;

    QCOMPARE(QString::fromStdString(model.copyNameFor(name.toStdString())), copy);
    QCOMPARE(model.duplicateReaction(name.toStdString()), string());
    // The copy makes the same product at the same rates, so a system may
    // hold both; it comes last and no system names it.
    Model expected = before;
    require(expected.addReaction({copy.toStdString(), SynthesisType, {"LacI"}, {}, {}, "Gfp",
                                  constants}));
    QVERIFY(model == expected);
    QVERIFY(reopened(model) == model);
    QCOMPARE(model.duplicateReaction("Missing"), string("Reaction does not exist in the list"));
    QCOMPARE(model.copyNameFor("Missing"), string());
}

void TestModelEdits::systemRequests_data()
{
    QTest::addColumn<SystemRequest>("request");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<Names>("systems");
    QTest::newRow("new") << SystemRequest{"Third", {"MakeGfp"}, {}, 100.0, 1.0} << ""
                         << Names{"Toggle", "Reporter", "Third"};
    QTest::newRow("same name in other case takes its place")
        << SystemRequest{"TOGGLE", {"MakeGfp"}, {}, 100.0, 1.0} << ""
        << Names{"TOGGLE", "Reporter"};
    QTest::newRow("unknown reaction")
        << SystemRequest{"Third", {"MakeGfp", "MakeCro"}, {}, 100.0, 1.0}
        << "No stored reaction has the name \"MakeCro\"" << Names{"Toggle", "Reporter"};
    QTest::newRow("unknown driven species")
        << SystemRequest{"Third", {"MakeGfp"}, {"Cro"}, 100.0, 1.0}
        << "No stored species has the name \"Cro\"" << Names{"Toggle", "Reporter"};
    QTest::newRow("simulation time too short")
        << SystemRequest{"Third", {"MakeGfp"}, {}, 1.0, 0.1}
        << "The simulation time = 1 is outside the range 5 to 1e7"
        << Names{"Toggle", "Reporter"};
    QTest::newRow("step time too short")
        << SystemRequest{"Third", {"MakeGfp"}, {}, 100.0, 0.01}
        << "The step time = 0.01 is outside the range 0.1 to 1e7"
        << Names{"Toggle", "Reporter"};
    QTest::newRow("bad name") << SystemRequest{"in", {"MakeGfp"}, {}, 100.0, 1.0} << "reserved"
                              << Names{"Toggle", "Reporter"};
    QTest::newRow("drive levels")
        << SystemRequest{"Third", {"MakeGfp"}, {"LacI", "TetR"}, 100.0, 1.0,
                         {{0.0, 1e6, true}, {0.25, 0.5, false}}}
        << "" << Names{"Toggle", "Reporter", "Third"};
    QTest::newRow("high below low: an inverted drive")
        << SystemRequest{"Third", {"MakeGfp"}, {"LacI"}, 100.0, 1.0, {{2.0, 0.5, false}}} << ""
        << Names{"Toggle", "Reporter", "Third"};
    QTest::newRow("low level negative")
        << SystemRequest{"Third", {"MakeGfp"}, {"LacI", "TetR"}, 100.0, 1.0,
                         {{0.0, 1.0, false}, {-1.0, 1.0, false}}}
        << "The low level of driven species \"TetR\" = -1 is outside the range 0 to 1e6"
        << Names{"Toggle", "Reporter"};
    QTest::newRow("high level above range")
        << SystemRequest{"Third", {"MakeGfp"}, {"LacI"}, 100.0, 1.0, {{0.0, 2e6, false}}}
        << "The high level of driven species \"LacI\" = 2e6 is outside the range 0 to 1e6"
        << Names{"Toggle", "Reporter"};
    QTest::newRow("high level not finite")
        << SystemRequest{"Third", {"MakeGfp"}, {"LacI"}, 100.0, 1.0, {{0.0, qQNaN(), false}}}
        << "The high level of driven species \"LacI\" is not a finite number"
        << Names{"Toggle", "Reporter"};
    QTest::newRow("more levels than driven species")
        << SystemRequest{"Third", {"MakeGfp"}, {"LacI"}, 100.0, 1.0,
                         {{0.0, 1.0, false}, {0.0, 2.0, false}}}
        << "The system gives drive levels for 2 species but drives 1"
        << Names{"Toggle", "Reporter"};
    QTest::newRow("levels without a driven species")
        << SystemRequest{"Third", {"MakeGfp"}, {}, 100.0, 1.0, {{0.0, 1.0, false}}}
        << "The system gives drive levels for 1 species but drives 0"
        << Names{"Toggle", "Reporter"};
}

void TestModelEdits::systemRequests()
{
    QFETCH(SystemRequest, request);
    QFETCH(QString, refusal);
    QFETCH(Names, systems);
    Model model = toggle();
    const QString answer = QString::fromStdString(model.rememberSystem(request));
    if (refusal.isEmpty())
        QCOMPARE(answer, QString());
    else
        QVERIFY2(answer.contains(refusal), qPrintable(answer));
    QCOMPARE(systemNames(model), systems);
    QVERIFY(reopened(model) == model);

    // The same request replacing Reporter in its place.
    Model replaced = toggle();
    const QString replacing =
        QString::fromStdString(replaced.replaceSystem("Reporter", request));
    if (request.name == "TOGGLE")
        QCOMPARE(replacing, QString("System already exists in the list"));
    else if (refusal.isEmpty())
        QCOMPARE(systemNames(replaced), (Names{"Toggle", request.name}));
    else
        QVERIFY2(replacing.contains(refusal), qPrintable(replacing));
    QVERIFY(reopened(replaced) == replaced);
}

void TestModelEdits::valueRanges_data()
{
    QTest::addColumn<ReactionType>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("Ka 0") << SynthesisType << 0 << 0.0
                          << "The constant Ka cannot be 0: the design divides by it";
    QTest::newRow("Kr 0") << SynthesisType << 1 << 0.0
                          << "The constant Kr cannot be 0: the design divides by it";
    QTest::newRow("Kr 1e-6") << SynthesisType << 1 << 1e-6 << "";
    QTest::newRow("Ka 1e6") << SynthesisType << 0 << 1e6 << "";
    QTest::newRow("Ka above 1e6") << SynthesisType << 0 << 1.5e6
                                  << "The constant Ka = 1.5e6 is outside the range 0 to 1e6";
    QTest::newRow("ktr 1e6") << SynthesisType << 4 << 1e6 << "";
    QTest::newRow("dP 0") << SynthesisType << 7 << 0.0 << "";
    QTest::newRow("dP 1e-6") << SynthesisType << 7 << 1e-6 << "";
    QTest::newRow("dmRNA negative")
        << SynthesisType << 6 << -1e-6 << "The constant dmRNA = -1e-6 is outside the range 0 to 1e6";
    QTest::newRow("nr positive") << SynthesisType << 3 << 1.0
                                 << "The constant nr = 1 is outside the range -20 to 0";
    QTest::newRow("kp1 1e9") << ComplexationType << 0 << 1e9 << "";
    QTest::newRow("kp1 above 1e9")
        << ComplexationType << 0 << 2e9
        << "The constant kp1 = 2e9 is outside the range 0 to 1e9";
    QTest::newRow("kdc 1e-6") << ComplexationType << 1 << 1e-6 << "";
    QTest::newRow("kdc not finite") << ComplexationType << 1 << qInf()
                                    << "The constant kdc is not a finite number";
    QTest::newRow("basal 0") << SynthesisType << 8 << 0.0 << "";
    QTest::newRow("basal 1") << SynthesisType << 8 << 1.0 << "";
    QTest::newRow("basal above 1") << SynthesisType << 8 << 1.01
                                   << "The constant basal = 1.01 is outside the range 0 to 1";
    QTest::newRow("basal negative") << SynthesisType << 8 << -0.01
                                    << "The constant basal = -0.01 is outside the range 0 to 1";
    QTest::newRow("kmi 0") << SynthesisType << 9 << 0.0 << "";
    QTest::newRow("kmi above 1e6") << SynthesisType << 9 << 2e6
                                   << "The constant kmi = 2e6 is outside the range 0 to 1e6";
    QTest::newRow("km1 1e6") << ComplexationType << 2 << 1e6 << "";
    QTest::newRow("km1 negative") << ComplexationType << 2 << -1.0
                                  << "The constant km1 = -1 is outside the range 0 to 1e6";
    QTest::newRow("km1 not finite") << ComplexationType << 2 << qQNaN()
                                    << "The constant km1 is not a finite number";
}

void TestModelEdits::valueRanges()
{
    QFETCH(ReactionType, type);
    QFETCH(int, index);
    QFETCH(double, value);
    QFETCH(QString, refusal);
    Model model;
    require(model.addSpecies("Pa", 1e6));
    require(model.addSpecies("Pb", 1e-6));
    require(model.addSpecies("AB", 0.0));
    std::vector<double> constants =
        type == SynthesisType ? std::vector<double>{0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1, 0.01, 1.0}
                              : std::vector<double>{1.0, 0.01, 0.0};
    constants[size_t(index)] = value;
    const ReactionRequest request{"R", type, {"Pa", "Pb"}, {}, {}, "AB", constants};
    QCOMPARE(QString::fromStdString(model.addReaction(request)), refusal);
    QCOMPARE(model.reactionStore().size(), size_t(refusal.isEmpty() ? 1 : 0));
    if (refusal.isEmpty())
        QVERIFY(reopened(model) == model);
}

void TestModelEdits::copiesAreValues()
{
    const Model original = toggle();
    Model copy = original;
    QVERIFY(copy == original);
    require(copy.modifySpecies("Gfp", 2.0));
    QVERIFY(copy != original);
    QCOMPARE(original.findSpecies("Gfp")->getInitialValue(), 0.0);

    // Initial values: the widened top is kept, beyond it is refused with the range.
    Model model;
    QCOMPARE(model.addSpecies("Big", 1e6), string());
    QCOMPARE(model.addSpecies("Bigger", 2e6),
             string("The initial value of species \"Bigger\" = 2e6 is outside the range 0 "
                    "to 1e6"));
    QCOMPARE(model.modifySpecies("Big", 1.5e6),
             string("The initial value of species \"Big\" = 1.5e6 is outside the range 0 "
                    "to 1e6"));
}

// The model keeps one entry of levels for each driven species, the defaults
// for those the request leaves out, and the levels stay with their species
// through a rename; two systems that differ in their levels alone differ.
void TestModelEdits::driveLevelsFollowTheirSpecies()
{
    using drive_schedule::Levels;
    Model model = toggle();
    const Levels lac{0.5, 4.0, true};
    QCOMPARE(model.rememberSystem({"Drives", {"MakeGfp"}, {"LacI", "TetR", "Gfp"}, 100.0, 1.0,
                                   {lac}}),
             string());
    const auto levelsOf = [&] { return model.findSystem("Drives")->levels; };
    QCOMPARE(levelsOf(), (std::vector<Levels>{lac, Levels{0.0, 1.0, false}, Levels{}}));

    QCOMPARE(model.renameSpecies("TetR", "Tet"), string());
    QCOMPARE(model.renameSpecies("LacI", "Lac"), string());
    QCOMPARE(model.findSystem("Drives")->driven, (Names{"Lac", "Tet", "Gfp"}));
    QCOMPARE(levelsOf(), (std::vector<Levels>{lac, Levels{}, Levels{}}));
    QVERIFY(reopened(model) == model);

    Model other = model;
    SystemRequest changed = *other.findSystem("Drives");
    changed.levels[2].starts_high = true;
    QCOMPARE(other.replaceSystem("Drives", changed), string());
    QVERIFY(!(other == model));
    QVERIFY(reopened(other) == other);
    QCOMPARE(reopened(other).findSystem("Drives")->levels[2], (Levels{0.0, 1.0, true}));
}

QTEST_APPLESS_MAIN(TestModelEdits)
#include "tst_model_edits.moc"
