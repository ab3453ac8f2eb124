#include "generate/complexation_text.h"
#include "generate/reaction_files.h"
#include "generate/synthesis_text.h"
#include "model/model.h"
#include "model/reaction.h"

#include <QtTest>

Q_DECLARE_METATYPE(Reaction)
Q_DECLARE_METATYPE(std::vector<double>)

namespace {
std::vector<Species> species(std::initializer_list<const char *> names)
{
    std::vector<Species> list;
    float value = 1.0f;
    for (const char *name : names)
        list.emplace_back(name, value++);
    return list;
}

Reaction synthesis(std::vector<Species> activators, std::vector<Species> repressors,
                   std::vector<Species> microRNA, std::vector<double> constants = {})
{
    return {"R", SynthesisType, std::move(activators), std::move(repressors),
            std::move(microRNA), Species("P", 2.0f), std::move(constants)};
}

Reaction complexation(std::vector<Species> bound, std::vector<double> constants = {})
{
    return {"R", ComplexationType, std::move(bound), {}, {}, Species("AB", 0),
            std::move(constants)};
}

QStringList namesOf(const std::vector<Species> &list)
{
    QStringList names;
    for (const Species &s : list)
        names << QString::fromStdString(s.getName());
    return names;
}
} // namespace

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
    void productLossByKind_data();
    void productLossByKind();
    void reactionKeepsItsCopies();
    void filesOfEachKind_data();
    void filesOfEachKind();
};

void TestReactions::defaultSpecies()
{
    const Species none;
    QCOMPARE(none.getName(), string());
    QCOMPARE(none.getInitialValue(), 0.0f);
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
    QTest::newRow("same species in two roles") << QStringList{"X"} << QStringList{"X"}
                                               << QStringList{"X"};
    QTest::newRow("nothing resolved") << QStringList{} << QStringList{} << QStringList{};
}

void TestReactions::synthesisInvariants()
{
    QFETCH(QStringList, activators);
    QFETCH(QStringList, repressors);
    QFETCH(QStringList, microRNA);
    auto toSpecies = [](const QStringList &names) {
        std::vector<Species> list;
        for (const QString &n : names)
            list.emplace_back(n.toStdString(), 0.5f);
        return list;
    };

    const Reaction synth = synthesis(toSpecies(activators), toSpecies(repressors),
                                     toSpecies(microRNA));

    QCOMPARE(synth.type, SynthesisType);
    QCOMPARE(synthesis_text::patternFiles(synth).front(), string("synthesis2_pattern.txt"));
    QCOMPARE(namesOf(sensedOrBound(synth)), activators + repressors);
    QCOMPARE(namesOf(synth.microRNA), microRNA);
    QCOMPARE(namesOf(synth.inputs), activators);
    QCOMPARE(namesOf(synth.repressors), repressors);
    QVERIFY(consumedSpecies(synth).empty());
    QVERIFY(hasMessenger(synth));
    QCOMPARE(synth.product.getName(), string("P"));
}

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
    const Reaction complex = complexation(species({"A", "B", "A"}));
    QCOMPARE(complex.type, ComplexationType);
    QCOMPARE(complexation_text::patternFiles(complex).front(),
             string("complexation2_pattern.txt"));
    QCOMPARE(namesOf(sensedOrBound(complex)), (QStringList{"A", "B", "A"}));
    QCOMPARE(namesOf(consumedSpecies(complex)), (QStringList{"A", "B", "A"}));
    QVERIFY(complex.microRNA.empty());
    QVERIFY(!hasMessenger(complex));
    QCOMPARE(entityNameOf(complex), string("E_R"));
}

// The model keeps the constants a request gives, and the dialog's defaults
// when it gives none.
void TestReactions::modelGivesDefaultConstants_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<std::vector<double>>("given");
    QTest::addColumn<std::vector<double>>("kept");

    QTest::newRow("synthesis, none given")
        << int(SynthesisType) << std::vector<double>{}
        << std::vector<double>{0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1};
    QTest::newRow("synthesis, tuned")
        << int(SynthesisType) << std::vector<double>{9, 9, 9, -9, 1, 1, 1, 1}
        << std::vector<double>{9, 9, 9, -9, 1, 1, 1, 1};
    QTest::newRow("complexation, none given")
        << int(ComplexationType) << std::vector<double>{} << std::vector<double>{1.0, 0.01};
    QTest::newRow("complexation, tuned")
        << int(ComplexationType) << std::vector<double>{5, 0.5} << std::vector<double>{5, 0.5};
}

void TestReactions::modelGivesDefaultConstants()
{
    QFETCH(int, type);
    QFETCH(std::vector<double>, given);
    QFETCH(std::vector<double>, kept);

    Model model;
    for (const char *name : {"LacI", "TetR", "Gfp"})
        QCOMPARE(model.addSpecies(name, 1.0f), string());
    QCOMPARE(model.addReaction({"R", ReactionType(type), {"LacI", "TetR"}, {}, {}, "Gfp", given}),
             string());
    QCOMPARE(model.findReaction("E_R")->constants, kept);
}

void TestReactions::productLossByKind_data()
{
    QTest::addColumn<Reaction>("reaction");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("rate");

    QTest::newRow("synthesis: dP, the last of eight")
        << synthesis(species({"A"}), {}, {}, {0.2, 0.02, 2, -2, 0.1, 0.1, 0.3, 0.7}) << "dP"
        << 0.7;
    QTest::newRow("complexation: kdc, the second of two")
        << complexation(species({"A", "B"}), {2.5, 0.05}) << "kdc" << 0.05;
    // A value built without constants states the table's default.
    QTest::newRow("synthesis without constants") << synthesis(species({"A"}), {}, {}) << "dP"
                                                 << 0.1;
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

void TestReactions::reactionKeepsItsCopies()
{
    Model model;
    QCOMPARE(model.addSpecies("LacI", 1.0f), string());
    QCOMPARE(model.addSpecies("TetR", 2.0f), string());
    QCOMPARE(model.addSpecies("Cplx", 0.0f), string());
    QCOMPARE(model.addReaction({"R", ComplexationType, {"LacI", "TetR"}, {}, {}, "Cplx", {}}),
             string());
    QCOMPARE(model.modifySpecies("LacI", 42.0f), string());
    // A species the reaction names cannot go.
    QVERIFY(!model.removeSpecies("TetR").empty());
    const Reaction *complex = model.findReaction("E_R");
    QVERIFY(complex);
    QCOMPARE(complex->inputs[0].getName(), string("LacI"));
    QCOMPARE(complex->inputs[0].getInitialValue(), 1.0f);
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

    const QStringList common{"resistor_pattern.txt", "capacitor_pattern.txt"};
    QTest::newRow("synthesis") << synthesis(species({"A"}), species({"B"}), {})
                               << QStringList{"synthesis2_pattern.txt"} + common << "Prot_term"
                               << true;
    QTest::newRow("synthesis with a microRNA")
        << synthesis(species({"A"}), {}, species({"M"}))
        << QStringList{"synthesis2_pattern.txt"} + common
               + QStringList{"resistorvar_pattern.txt"}
        << "Prot_term" << true;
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

    QStringList named;
    for (const string &pattern : reaction_files::patternFiles(reaction))
        named << QString::fromStdString(pattern);
    QCOMPARE(named, patterns);
    QCOMPARE(QString::fromLatin1(reaction_files::productPort(reaction)), product_port);
    QCOMPARE(reaction_files::writesProductCapacitor(reaction), product_capacitor);
}

QTEST_APPLESS_MAIN(TestReactions)
#include "tst_reactions.moc"
