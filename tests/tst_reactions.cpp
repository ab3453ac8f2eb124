/*
 * Checks reactions from three sides: values built by hand, values a Model builds from a request,
 * and the answers that free functions give about either. The helpers in the unnamed namespace
 * build a Reaction directly, so nothing is validated and no default constant is filled in; the
 * tests of defaults, accepted forms and copies go through Model::addReaction instead. That call
 * reports by string: empty means accepted, otherwise it holds the reason for refusal. Where a slot
 * has a partner ending in _data, Qt Test runs the partner first to fill a table, then runs the
 * slot once per row. Each test builds its own values or its own Model, so no state passes from one
 * to the next.
 */
#include "generate/complexation_text.h"
#include "generate/reaction_files.h"
#include "generate/synthesis_text.h"
#include "model/model.h"
#include "model/reaction.h"

#include <QtTest>

// Table columns travel through QVariant, so QTest::addColumn and QFETCH need both types known to
// Qt's meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Reaction)
Q_DECLARE_METATYPE(std::vector<double>)

namespace {
// Numbers the initial values 1.0, 2.0, 3.0 in list order, so {"A", "B", "A"} gives A at 1, B at 2
// and a second A at 3. Duplicates are kept as separate entries.
std::vector<Species> species(std::initializer_list<const char *> names)
{
    std::vector<Species> list;
    double value = 1.0;
    for (const char *name : names)
        list.emplace_back(name, value++);
    return list;
}

// The braces are positional: activators land in inputs, then come repressors, microRNAs, the
// product and the constants. The product is P at 2.0 in every case. An empty constants list stays
// empty, since no Model is there to complete it.
Reaction synthesis(std::vector<Species> activators, std::vector<Species> repressors,
                   std::vector<Species> microRNA, std::vector<double> constants = {})
{
    return {"R", SynthesisType, std::move(activators), std::move(repressors),
            std::move(microRNA), Species("P", 2.0), std::move(constants)};
}

// The bound species take the same position as the activators of a synthesis, and the lists for
// repressors and microRNAs stay empty. The product is AB, starting at 0.
Reaction complexation(std::vector<Species> bound, std::vector<double> constants = {})
{
    return {"R", ComplexationType, std::move(bound), {}, {}, Species("AB", 0),
            std::move(constants)};
}

// Keeps order and duplicates, so comparing the result with a QStringList checks the sequence as
// well as the members.
QStringList namesOf(const std::vector<Species> &list)
{
    QStringList names;
    for (const Species &s : list)
        names << QString::fromStdString(s.getName());
    return names;
}
} // namespace

// Qt Test finds its tests through the private slots, so a new test must be declared here to run. A
// _data slot is tied to its test by name alone: rename both together.
class TestReactions : public QObject
{
    Q_OBJECT

private slots:
    void defaultSpecies();
    void synthesisInvariants_data();
    void synthesisInvariants();
    void synthesisIgnoresRateConstants();
    void complexationRecord();
    void modelGivesDefaultConstants_data();
    void modelGivesDefaultConstants();
    void reactionForms_data();
    void reactionForms();
    void productLossByKind_data();
    void productLossByKind();
    void reactionKeepsItsCopies();
    void filesOfEachKind_data();
    void filesOfEachKind();
};

void TestReactions::defaultSpecies()
{
    const Species none;
    // string() rather than a literal gives QCOMPARE the same type on both sides.
    QCOMPARE(none.getName(), string());
    QCOMPARE(none.getInitialValue(), 0.0);
}

void TestReactions::synthesisInvariants_data()
{
    QTest::addColumn<QStringList>("activators");
    QTest::addColumn<QStringList>("repressors");
    QTest::addColumn<QStringList>("microRNA");

    QTest::newRow("two activators, one repressor") << QStringList{"A1", "A2"} << QStringList{"R1"}
                                                   << QStringList{};
    QTest::newRow("with microRNAs") << QStringList{"A"} << QStringList{"R"}
                                    << QStringList{"M1", "M2"};
    // X must appear twice in the sensed list, once as activator and once as repressor: the roles
    // are joined without removing duplicates.
    QTest::newRow("same species in two roles") << QStringList{"X"} << QStringList{"X"}
                                               << QStringList{"X"};
    // With all three lists empty the value must still count as a synthesis, with the same first
    // pattern and a messenger.
    QTest::newRow("nothing resolved") << QStringList{} << QStringList{} << QStringList{};
}

void TestReactions::synthesisInvariants()
{
    QFETCH(QStringList, activators);
    QFETCH(QStringList, repressors);
    QFETCH(QStringList, microRNA);
    // Each species gets the same value, 0.5, because this test compares names only.
    auto toSpecies = [](const QStringList &names) {
        std::vector<Species> list;
        for (const QString &n : names)
            list.emplace_back(n.toStdString(), 0.5);
        return list;
    };

    const Reaction synth = synthesis(toSpecies(activators), toSpecies(repressors),
                                     toSpecies(microRNA));

    QCOMPARE(synth.type, SynthesisType);
    // Only the first pattern is compared here; filesOfEachKind checks a whole list in order.
    QCOMPARE(synthesis_text::patternFiles(synth).front(), string("synthesis2_pattern.txt"));
    // Activators come before repressors, and microRNAs are left out: the row with M1 and M2
    // expects just A and R here, and finds M1 and M2 in the microRNA field.
    QCOMPARE(namesOf(sensedOrBound(synth)), activators + repressors);
    QCOMPARE(namesOf(synth.microRNA), microRNA);
    QCOMPARE(namesOf(synth.inputs), activators);
    QCOMPARE(namesOf(synth.repressors), repressors);
    // Regulators of a synthesis are sensed but not used up, in contrast to the complexation below,
    // whose bound species are all consumed.
    QVERIFY(consumedSpecies(synth).empty());
    QVERIFY(hasMessenger(synth));
    QCOMPARE(synth.product.getName(), string("P"));
}

// Both values have the same species and differ only in their constants, none against eight, so any
// difference in the texts would have to come from the constants.
void TestReactions::synthesisIgnoresRateConstants()
{
    const Reaction plain = synthesis(species({"A"}), species({"B"}), {});
    const Reaction tuned = synthesis(species({"A"}), species({"B"}), {},
                                     {9, 9, 9, -9, 1, 1, 1, 1});
    QCOMPARE(synthesis_text::equation(tuned), synthesis_text::equation(plain));
    QCOMPARE(synthesis_text::resistorsSpeciesIn(tuned), synthesis_text::resistorsSpeciesIn(plain));
    QCOMPARE(sensedOrBound(tuned).size(), sensedOrBound(plain).size());
}

void TestReactions::complexationRecord()
{
    // A is bound twice on purpose: both the bound and the consumed list must keep the repeated
    // entry and its position.
    const Reaction complex = complexation(species({"A", "B", "A"}));
    QCOMPARE(complex.type, ComplexationType);
    QCOMPARE(complexation_text::patternFiles(complex).front(),
             string("complexation2_pattern.txt"));
    QCOMPARE(namesOf(sensedOrBound(complex)), (QStringList{"A", "B", "A"}));
    QCOMPARE(namesOf(consumedSpecies(complex)), (QStringList{"A", "B", "A"}));
    QVERIFY(complex.microRNA.empty());
    QVERIFY(!hasMessenger(complex));
    // The entity name is the reaction's name with E_ in front; the model tests below look their
    // reaction up by this form, not by R.
    QCOMPARE(entityNameOf(complex), string("E_R"));
}

// The model keeps the constants a request gives, and the dialog's defaults
// for those it leaves out: all of them, or the ones added after a request of
// eight (two) was written. A one-step synthesis keeps the constants of a
// messenger RNA, which it has not, at their defaults.
void TestReactions::modelGivesDefaultConstants_data()
{
    // The kind travels as a plain int, which Qt already knows as a column type, and is cast back
    // to ReactionType when the request is built.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("one_step");
    QTest::addColumn<std::vector<double>>("given");
    QTest::addColumn<std::vector<double>>("kept");

    // Ka, Kr, na, nr, ktr, ktl, dmRNA, dP, basal, kmi, mRNA0
    QTest::newRow("synthesis, none given")
        << int(SynthesisType) << false << std::vector<double>{}
        << std::vector<double>{0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1, 0.01, 1.0, 0.0};
    // Eight values come in and eleven are kept: the last three, basal 0.01, kmi 1.0 and mRNA0 0.0,
    // are filled in from the defaults.
    QTest::newRow("synthesis, the eight of before")
        << int(SynthesisType) << false << std::vector<double>{9, 9, 9, -9, 1, 1, 1, 1}
        << std::vector<double>{9, 9, 9, -9, 1, 1, 1, 1, 0.01, 1.0, 0.0};
    QTest::newRow("synthesis, all ten")
        << int(SynthesisType) << false << std::vector<double>{9, 9, 9, -9, 1, 1, 1, 1, 0.5, 3}
        << std::vector<double>{9, 9, 9, -9, 1, 1, 1, 1, 0.5, 3, 0.0};
    QTest::newRow("synthesis, all eleven")
        << int(SynthesisType) << false
        << std::vector<double>{9, 9, 9, -9, 1, 1, 1, 1, 0.5, 3, 20}
        << std::vector<double>{9, 9, 9, -9, 1, 1, 1, 1, 0.5, 3, 20};
    // Given ktl 2, dmRNA 3 and kmi 5 fall back to 0.1, 0.1 and 1.0, while ktr 1, dP 4 and basal
    // 0.5 stay as given. The input values differ from the defaults so that a constant wrongly kept
    // would show.
    QTest::newRow("one-step synthesis, all ten")
        << int(SynthesisType) << true << std::vector<double>{9, 9, 9, -9, 1, 2, 3, 4, 0.5, 5}
        << std::vector<double>{9, 9, 9, -9, 1, 0.1, 0.1, 4, 0.5, 1.0, 0.0};
    // The eleventh constant, mRNA0, belongs to the messenger too: the 20 given here returns to
    // 0.0.
    QTest::newRow("one-step synthesis, all eleven")
        << int(SynthesisType) << true
        << std::vector<double>{9, 9, 9, -9, 1, 2, 3, 4, 0.5, 5, 20}
        << std::vector<double>{9, 9, 9, -9, 1, 0.1, 0.1, 4, 0.5, 1.0, 0.0};
    // Both rules meet here: ktl and dmRNA are reset although given, and basal, kmi and mRNA0 are
    // added because they were left out.
    QTest::newRow("one-step synthesis, the eight of before")
        << int(SynthesisType) << true << std::vector<double>{9, 9, 9, -9, 1, 2, 3, 4}
        << std::vector<double>{9, 9, 9, -9, 1, 0.1, 0.1, 4, 0.01, 1.0, 0.0};
    // kp1, kdc, km1
    QTest::newRow("complexation, none given")
        << int(ComplexationType) << false << std::vector<double>{}
        << std::vector<double>{1.0, 0.01, 0.0};
    QTest::newRow("complexation, the two of before")
        << int(ComplexationType) << false << std::vector<double>{5, 0.5}
        << std::vector<double>{5, 0.5, 0.0};
    QTest::newRow("complexation, all three")
        << int(ComplexationType) << false << std::vector<double>{5, 0.5, 0.25}
        << std::vector<double>{5, 0.5, 0.25};
}

void TestReactions::modelGivesDefaultConstants()
{
    QFETCH(int, type);
    QFETCH(bool, one_step);
    QFETCH(std::vector<double>, given);
    QFETCH(std::vector<double>, kept);

    Model model;
    // The request refers to species by name, so they are added to the model first.
    for (const char *name : {"LacI", "TetR", "Gfp"})
        QCOMPARE(model.addSpecies(name, 1.0), string());
    // LacI and TetR sit in the position that means activators for a synthesis and bound species
    // for a complexation, so one request serves both kinds of row.
    QCOMPARE(model.addReaction(
                 {"R", ReactionType(type), {"LacI", "TetR"}, {}, {}, "Gfp", given, one_step}),
             string());
    const Reaction *reaction = model.findReaction("E_R");
    // Vectors are compared element by element with ==, without the tolerance QCOMPARE gives to
    // single doubles. Given values must come through unchanged.
    QCOMPARE(reaction->constants, kept);
    QCOMPARE(reaction->one_step, one_step);
    // A messenger exists only in a synthesis of two steps: the one-step rows and the complexation
    // rows both expect false.
    QCOMPARE(hasMessenger(*reaction), type == SynthesisType && !one_step);
}

// Which forms of a reaction the model takes: a gene without regulators is
// constitutive; a one-step synthesis has no messenger RNA for a microRNA, and
// a complexation cannot be one-step.
void TestReactions::reactionForms_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("activators");
    QTest::addColumn<QStringList>("repressors");
    QTest::addColumn<QStringList>("microRNA");
    QTest::addColumn<bool>("one_step");
    QTest::addColumn<std::vector<double>>("constants");
    QTest::addColumn<QString>("refusal"); // empty: accepted

    // The columns are declared as int, and the type streamed into a row has to match its column,
    // so the enum values are converted once here.
    const int synth = SynthesisType, complex = ComplexationType;
    // Refusals are compared as whole strings, so a change of wording in the model must be repeated
    // in this table.
    const QString microRNA_refusal =
        "A one-step synthesis has no messenger RNA for a microRNA to act on: choose the step "
        "through a messenger RNA, or take the microRNAs out";
    QTest::newRow("constitutive gene") << synth << QStringList{} << QStringList{}
                                       << QStringList{} << false << std::vector<double>{} << "";
    QTest::newRow("constitutive one-step gene")
        << synth << QStringList{} << QStringList{} << QStringList{} << true
        << std::vector<double>{} << "";
    // Accepted, because the two-step form has a messenger RNA even when nothing regulates the
    // gene.
    QTest::newRow("constitutive gene with a microRNA")
        << synth << QStringList{} << QStringList{} << QStringList{"Mir"} << false
        << std::vector<double>{} << "";
    QTest::newRow("one-step gene with a repressor")
        << synth << QStringList{} << QStringList{"Rep"} << QStringList{} << true
        << std::vector<double>{} << "";
    QTest::newRow("one-step gene with a microRNA")
        << synth << QStringList{"Act"} << QStringList{} << QStringList{"Mir"} << true
        << std::vector<double>{} << microRNA_refusal;
    // The same refusal as in the row above: whether the gene has an activator makes no difference.
    QTest::newRow("one-step constitutive gene with a microRNA")
        << synth << QStringList{} << QStringList{} << QStringList{"Mir"} << true
        << std::vector<double>{} << microRNA_refusal;
    QTest::newRow("one-step complexation")
        << complex << QStringList{"Act", "Rep"} << QStringList{} << QStringList{} << true
        << std::vector<double>{}
        << "A complexation is one step already: only a synthesis can be made one-step";
    // Seven is one below the smallest accepted count and twelve, in the next row, one above the
    // largest; the message names both limits and the count received.
    QTest::newRow("synthesis, seven constants")
        << synth << QStringList{"Act"} << QStringList{} << QStringList{} << false
        << std::vector<double>{0.2, 0.02, 2, -2, 0.1, 0.1, 0.1}
        << "The reaction takes 11 rate constants, or at least its first 8, not 7";
    QTest::newRow("synthesis, twelve constants")
        << synth << QStringList{"Act"} << QStringList{} << QStringList{} << false
        << std::vector<double>{0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1, 0.01, 1.0, 0.0, 1.0}
        << "The reaction takes 11 rate constants, or at least its first 8, not 12";
    QTest::newRow("complexation, one constant")
        << complex << QStringList{"Act", "Rep"} << QStringList{} << QStringList{} << false
        << std::vector<double>{1.0}
        << "The reaction takes 3 rate constants, or at least its first 2, not 1";
    QTest::newRow("basal above 1")
        << synth << QStringList{"Act"} << QStringList{} << QStringList{} << false
        << std::vector<double>{0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1, 1.5, 1.0}
        << "The constant basal = 1.5 is outside the range 0 to 1";
    // The upper limit belongs to the range: 1.0 is accepted where 1.5 was refused.
    QTest::newRow("basal 1, all transcribed") << synth << QStringList{"Act"} << QStringList{}
        << QStringList{} << false
        << std::vector<double>{0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1, 1.0, 1.0} << "";
    // The value is printed in short form, -1 for -1.0; likewise the km1 row below expects 2e6, not
    // a form such as 2e+06.
    QTest::newRow("kmi negative")
        << synth << QStringList{"Act"} << QStringList{} << QStringList{"Mir"} << false
        << std::vector<double>{0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1, 0.01, -1.0}
        << "The constant kmi = -1 is outside the range 0 to 1e6";
    // Range checked even where a one-step synthesis then keeps the default.
    QTest::newRow("one-step, ktl negative")
        << synth << QStringList{"Act"} << QStringList{} << QStringList{} << true
        << std::vector<double>{0.2, 0.02, 2, -2, 0.1, -0.1, 0.1, 0.1, 0.01, 1.0}
        << "The constant ktl = -0.1 is outside the range 0 to 1e6";
    QTest::newRow("km1 above its range")
        << complex << QStringList{"Act", "Rep"} << QStringList{} << QStringList{} << false
        << std::vector<double>{1.0, 0.01, 2e6}
        << "The constant km1 = 2e6 is outside the range 0 to 1e6";
}

void TestReactions::reactionForms()
{
    QFETCH(int, type);
    QFETCH(QStringList, activators);
    QFETCH(QStringList, repressors);
    QFETCH(QStringList, microRNA);
    QFETCH(bool, one_step);
    QFETCH(std::vector<double>, constants);
    QFETCH(QString, refusal);

    Model model;
    // All four names are added for every row, whether used or not, so an expected refusal cannot
    // be confused with one about an unknown species.
    for (const char *name : {"Act", "Rep", "Mir", "Gfp"})
        QCOMPARE(QString::fromStdString(model.addSpecies(name, 1.0)), QString());
    const auto names = [](const QStringList &list) {
        std::vector<string> out;
        for (const QString &name : list)
            out.push_back(name.toStdString());
        return out;
    };
    // The request is filled by position, with one_step last; reordering its members would need the
    // same change here.
    ReactionRequest request{"R",       ReactionType(type), names(activators), names(repressors),
                            names(microRNA), "Gfp",         constants,         one_step};
    QCOMPARE(QString::fromStdString(model.addReaction(request)), refusal);
    // A refused request must leave nothing behind: the store holds one reaction after acceptance
    // and none after a refusal.
    QCOMPARE(model.reactionStore().size(), size_t(refusal.isEmpty() ? 1 : 0));
    // Leaving here also protects the front() below, which is undefined on an empty store.
    if (!refusal.isEmpty())
        return;
    const Reaction &kept = model.reactionStore().front();
    QCOMPARE(kept.one_step, one_step);
    QCOMPARE(namesOf(kept.inputs), activators);
    QCOMPARE(namesOf(kept.repressors), repressors);
    QCOMPARE(namesOf(kept.microRNA), microRNA);
}

void TestReactions::productLossByKind_data()
{
    QTest::addColumn<Reaction>("reaction");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("rate");

    // dP is at index 7. Its neighbours 0.3 and 0.5 differ from 0.7, so reading the wrong position
    // would fail.
    QTest::newRow("synthesis: dP, the eighth of ten")
        << synthesis(species({"A"}), {}, {}, {0.2, 0.02, 2, -2, 0.1, 0.1, 0.3, 0.7, 0.5, 0.9})
        << "dP" << 0.7;
    // kdc is at index 1, and 0.05 differs from both 2.5 and 0.5 beside it.
    QTest::newRow("complexation: kdc, the second of three")
        << complexation(species({"A", "B"}), {2.5, 0.05, 0.5}) << "kdc" << 0.05;
    // A value built without constants states the table's default.
    QTest::newRow("synthesis without constants") << synthesis(species({"A"}), {}, {}) << "dP"
                                                 << 0.1;
    // One bound species is enough, as the value is built by hand and the rate does not depend on
    // the inputs.
    QTest::newRow("complexation without constants") << complexation(species({"A"})) << "kdc"
                                                    << 0.01;
}

void TestReactions::productLossByKind()
{
    QFETCH(Reaction, reaction);
    QFETCH(QString, key);
    QFETCH(double, rate);

    const ProductLoss loss = productLoss(reaction);
    QCOMPARE(QString::fromLatin1(loss.key), key);
    QCOMPARE(loss.rate, rate);
}

// A reaction holds its own copies of its species, taken when it is added. The order of calls
// matters: the reaction is added first and LacI changed afterwards.
void TestReactions::reactionKeepsItsCopies()
{
    Model model;
    QCOMPARE(model.addSpecies("LacI", 1.0), string());
    QCOMPARE(model.addSpecies("TetR", 2.0), string());
    QCOMPARE(model.addSpecies("Cplx", 0.0), string());
    QCOMPARE(model.addReaction({"R", ComplexationType, {"LacI", "TetR"}, {}, {}, "Cplx", {}}),
             string());
    QCOMPARE(model.modifySpecies("LacI", 42.0), string());
    // A species the reaction names cannot go.
    QVERIFY(!model.removeSpecies("TetR").empty());
    const Reaction *complex = model.findReaction("E_R");
    QVERIFY(complex);
    QCOMPARE(complex->inputs[0].getName(), string("LacI"));
    // Still 1.0, the value at the time of addReaction, although the model's LacI was set to 42.0
    // since.
    QCOMPARE(complex->inputs[0].getInitialValue(), 1.0);
    QCOMPARE(complex->inputs[1].getName(), string("TetR"));

    // A copy of the value is a value of its own.
    Reaction copy = *complex;
    copy.inputs[0].setName("Z");
    QCOMPARE(complex->inputs[0].getName(), string("LacI"));
}

// What the system writers learn of a reaction without asking its kind: the
// patterns it fills, the port its product binds to, and whether its own
// components store the product.
void TestReactions::filesOfEachKind_data()
{
    QTest::addColumn<Reaction>("reaction");
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QString>("product_port");
    QTest::addColumn<bool>("product_capacitor");

    // The order of the list is part of the check: the pattern of the kind comes first, then these
    // two, then any extra resistor pattern.
    const QStringList common{"resistor_pattern.txt", "capacitor_pattern.txt"};
    QTest::newRow("synthesis") << synthesis(species({"A"}), species({"B"}), {})
                               << QStringList{"synthesis2_pattern.txt"} + common << "Prot_term"
                               << true;
    // Only the microRNA brings in resistorvar_pattern.txt; the row above, with a repressor
    // instead, does without it.
    QTest::newRow("synthesis with a microRNA")
        << synthesis(species({"A"}), {}, species({"M"}))
        << QStringList{"synthesis2_pattern.txt"} + common
               + QStringList{"resistorvar_pattern.txt"}
        << "Prot_term" << true;
    // The opposite of a synthesis in two ways: it adds its own resistor pattern for binding, and
    // its components do not store the product, hence false.
    QTest::newRow("complexation") << complexation(species({"A", "B"}))
                                  << QStringList{"complexation2_pattern.txt"} + common
                                         + QStringList{"resistorbind_pattern.txt"}
                                  << "Comp_term" << false;
}

void TestReactions::filesOfEachKind()
{
    QFETCH(Reaction, reaction);
    QFETCH(QStringList, patterns);
    QFETCH(QString, product_port);
    QFETCH(bool, product_capacitor);

    // The names are converted to a QStringList so that the whole list can be compared at once,
    // order included.
    QStringList named;
    for (const string &pattern : reaction_files::patternFiles(reaction))
        named << QString::fromStdString(pattern);
    QCOMPARE(named, patterns);
    QCOMPARE(QString::fromLatin1(reaction_files::productPort(reaction)), product_port);
    QCOMPARE(reaction_files::writesProductCapacitor(reaction), product_capacitor);
}

// Supplies main() without creating a QCoreApplication, so tests added here cannot rely on an event
// loop. The .moc include after it is needed because the Q_OBJECT class is defined in a .cpp file,
// and its name must follow that file's name.
QTEST_APPLESS_MAIN(TestReactions)
#include "tst_reactions.moc"
