#include "model/complex.h"
#include "model/synth.h"

#include <QtTest>

namespace {
std::vector<Species> species(std::initializer_list<const char *> names)
{
    std::vector<Species> list;
    float value = 1.0f;
    for (const char *name : names)
        list.emplace_back(name, value++);
    return list;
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
    void otherKindOperationsAreEmpty();
    void reactionKeepsItsCopies();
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

    const Synth synth("E_R", "R", "R", toSpecies(activators), toSpecies(repressors),
                      Species("P", 2.0f), {}, toSpecies(microRNA));

    QCOMPARE(synth.getType(), SynthesisType);
    QCOMPARE(synth.getPatternFile(), string("synthesis2_pattern.txt"));
    QCOMPARE(namesOf(synth.getSpeciesIn()), activators + repressors);
    QCOMPARE(synth.getNbSpeciesIn(), int(activators.size() + repressors.size()));
    QCOMPARE(synth.countSpeciesIn(), synth.getNbSpeciesIn());
    QCOMPARE(namesOf(synth.getSpeciesOptional()), microRNA);
    QCOMPARE(synth.getNbOptional(), int(microRNA.size()));
    QCOMPARE(synth.countMicroRNA(), int(microRNA.size()));
    QCOMPARE(namesOf(synth.getActivators()), activators);
    QCOMPARE(namesOf(synth.getRepressors()), repressors);
    QCOMPARE(synth.getResult().getName(), string("P"));
}

void TestReactions::synthesisIgnoresRateConstants()
{
    const Synth plain("E_R", "R", "R", species({"A"}), species({"B"}), Species("P", 0), {},
                      {});
    const Synth tuned("E_R", "R", "R", species({"A"}), species({"B"}), Species("P", 0),
                      {9, 9, 9, -9, 1, 1, 1, 1}, {});
    QCOMPARE(tuned.synthEquation(), plain.synthEquation());
    QCOMPARE(tuned.synthResistorsSpeciesIn(), plain.synthResistorsSpeciesIn());
    QCOMPARE(tuned.getNbSpeciesIn(), plain.getNbSpeciesIn());
    // The record keeps them for the test bench; none given means the
    // dialog's defaults.
    QCOMPARE(tuned.getConstants(), (std::vector<double>{9, 9, 9, -9, 1, 1, 1, 1}));
    QCOMPARE(plain.getConstants(), (std::vector<double>{0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1}));
}

void TestReactions::complexationRecord()
{
    const Complex complex("E_R", "R", "R", species({"A", "B", "A"}), Species("AB", 0));
    QCOMPARE(complex.getType(), ComplexationType);
    QCOMPARE(complex.getPatternFile(), string("complexation2_pattern.txt"));
    QCOMPARE(namesOf(complex.getSpeciesIn()), (QStringList{"A", "B", "A"}));
    QCOMPARE(complex.countSpeciesIn(), 3);
    QCOMPARE(complex.getNbOptional(), 0);
    QCOMPARE(complex.countMicroRNA(), 0);
    QCOMPARE(complex.getEntityName(), string("E_R"));
    QCOMPARE(complex.getConstants(), (std::vector<double>{1.0, 0.01}));
    const Complex tuned("E_R", "R", "R", species({"A", "B"}), Species("AB", 0), {5, 0.5});
    QCOMPARE(tuned.getConstants(), (std::vector<double>{5, 0.5}));
}

void TestReactions::otherKindOperationsAreEmpty()
{
    const Complex complex("E_C", "C", "C", species({"A", "B"}), Species("AB", 0));
    const Synth synth("E_S", "S", "S", species({"A"}), species({"B"}), Species("P", 0), {},
                      species({"M"}));

    for (const string &text :
         {complex.synthResvarName(), complex.synthResvarNature(), complex.synthResvarTerminals(),
          complex.synthResvarQuantities(), complex.synthResvarConcentration(),
          complex.synthTerminalsSpeciesIn(), complex.synthQuantitiesSpeciesIn(),
          complex.synthResistorsSpeciesIn(), complex.synthEquation(), complex.synthArnmNature(),
          complex.synthArnmCellNature(), complex.synthArnmResistorName(),
          complex.synthArnmCapacitorName(), complex.synthProtNature(),
          complex.synthProtCellNature(), complex.synthProtResistorName(),
          complex.synthProtCapacitorName(), synth.cplxTerminalsSpeciesIn(), synth.cplxNature(),
          synth.cplxQuantitiesSpeciesIn(), synth.cplxCellNature(),
          synth.cplxResistorsSpeciesIn(), synth.cplxResistorName(), synth.cplxEquation()})
        QVERIFY(text.empty());
    for (const QStringList &list :
         {complex.synthResistorNames(), complex.synthResistorNatures(), synth.cplxRescompNames(),
          synth.cplxRescompNatures(), synth.cplxRescompTerminals(),
          synth.cplxRescompQuantities(), synth.cplxRescompConcentrations()})
        QVERIFY(list.isEmpty());
}

void TestReactions::reactionKeepsItsCopies()
{
    std::vector<Species> inputs = species({"A", "B"});
    const Complex complex("E_R", "R", "R", inputs, Species("AB", 0));
    inputs[0].setInitialValue(42.0f);
    inputs[0].setName("Z");
    QCOMPARE(complex.getSpeciesIn()[0].getName(), string("A"));
    QCOMPARE(complex.getSpeciesIn()[0].getInitialValue(), 1.0f);
}

QTEST_APPLESS_MAIN(TestReactions)
#include "tst_reactions.moc"
