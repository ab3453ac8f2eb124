#include "kinetics/jacobian.h"
#include "kinetics/network_builder.h"
#include "model/drive_schedule.h"
#include "support/network_fixture.h"

#include <QtTest>

#include <cmath>
#include <functional>

using Edit = std::function<void(kinetics::SystemInput &)>;
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(kinetics::Columns)

namespace {

using kinetics::FluxKind;
using kinetics::StateKind;

// A gene regulated three ways whose product binds a consumed input:
// A held activator, R driven repressor, M held microRNA, B consumed by X.
fixture::System regulatedGene()
{
    // Other tests rely on the order of the calls below: stateKinds expects the states in the order
    // of the species, and refusals edits species[0], syntheses[0] and complexations[0], which are
    // A, G and X.
    kinetics::SynthesisConstants k = fixture::geneConstants();
    fixture::System s;
    s.species("A", 1.0).species("R", 7.0).species("M", 0.5).species("P", 2.0)
        .species("B", 3.0).species("C", 0.25)
        .gene("G", {"A"}, {"R"}, "P", {"M"}, k)
        .complex("X", {"P", "B"}, "C", 0.2, 0.05)
        .drive({"R"});
    return s;
}

// Works for a state vector and for a vector of derivatives alike, as both use the network's state
// order.
double valueOf(const kinetics::Network &network, const std::vector<double> &y,
               const std::string &name)
{
    // The result of the lookup is not checked, so the name must be that of a state; a messenger is
    // found as mRNA_ and its product.
    return y[*network.stateIndex(name)];
}

} // namespace

class TestKinetics : public QObject
{
    Q_OBJECT

private slots:
    void driveSchedule_data();
    void driveSchedule();
    void transcription_data();
    void transcription();
    void stateKinds();
    void derivativesByHand();
    void bindingConservesMass();
    void oneStepHasNoMessenger();
    void unbinding_data();
    void unbinding();
    void drivenLevels();
    void oneLossPerProduct();
    void drivenProductFollowsItsDrive();
    void refusals_data();
    void refusals();
    void dialogConstants();
    void jacobianMatchesDifferences_data();
    void jacobianMatchesDifferences();
};

void TestKinetics::driveSchedule_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("sim_time");
    // Counted from 0, while k in the formula below counts from 1: index 2 of three species is k =
    // 3, and with T = 8 it toggles every 8/2^3 = 1.
    QTest::addColumn<int>("species");
    QTest::addColumn<std::vector<double>>("times");
    // One character for each entry of `times`, '1' for on.
    QTest::addColumn<QString>("levels");

    // Written out by hand from the binary count: species k of n toggles every T/2^k.
    QTest::newRow("one of one") << 1 << 1000.0 << 0 << std::vector<double>{0, 500} << "01";
    QTest::newRow("first of two") << 2 << 1000.0 << 0 << std::vector<double>{0, 500} << "01";
    QTest::newRow("second of two") << 2 << 1000.0 << 1
                                   << std::vector<double>{0, 250, 500, 750} << "0101";
    QTest::newRow("third of three") << 3 << 8.0 << 2
                                    << std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7} << "01010101";
}

void TestKinetics::driveSchedule()
{
    QFETCH(int, count);
    QFETCH(double, sim_time);
    QFETCH(int, species);
    QFETCH(std::vector<double>, times);
    QFETCH(QString, levels);
    const auto waveforms = drive_schedule::schedule(std::size_t(count), sim_time);
    QCOMPARE(waveforms.size(), std::size_t(count));
    const auto &switches = waveforms[std::size_t(species)].switches;
    // Checked before the loop, which uses one index for the switches, the times and the levels.
    QCOMPARE(switches.size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        QCOMPARE(switches[i].time, times[i]);
        QCOMPARE(switches[i].on, levels[int(i)] == '1');
        // A switch takes effect at its own time.
        QCOMPARE(waveforms[std::size_t(species)].levelAt(times[i]),
                 levels[int(i)] == '1' ? 1.0 : 0.0);
    }
}

void TestKinetics::transcription_data()
{
    QTest::addColumn<fixture::Names>("activators");
    QTest::addColumn<fixture::Names>("repressors");
    QTest::addColumn<double>("expected");

    // ktr 0.1, a 0.01, K 0.5, n 2; activators at 1 (Fa = 1.25), repressors at 1 (Fr = 5).
    QTest::newRow("activator only") << fixture::Names{"A1"} << fixture::Names{} << 0.1 * (0.01 + 0.8);
    QTest::newRow("repressor only") << fixture::Names{} << fixture::Names{"R1"} << 0.1 * (0.01 + 0.2);
    QTest::newRow("both") << fixture::Names{"A1"} << fixture::Names{"R1"} << 0.1 * (0.01 + 0.16);
    // Two activators at 0.5 each sum to 1.
    QTest::newRow("group sums") << fixture::Names{"Ah1", "Ah2"} << fixture::Names{}
                                << 0.1 * (0.01 + 0.8);
    // An absent activator leaves the basal rate: (0.5/1e-18)^2 swamps the rest.
    QTest::newRow("activator at zero") << fixture::Names{"A0"} << fixture::Names{} << 0.1 * 0.01;
    // Constitutive: neither factor, so ktr*(a + 1).
    QTest::newRow("constitutive") << fixture::Names{} << fixture::Names{} << 0.1 * (0.01 + 1.0);
}

void TestKinetics::transcription()
{
    QFETCH(fixture::Names, activators);
    QFETCH(fixture::Names, repressors);
    QFETCH(double, expected);
    fixture::System s;
    s.species("A1", 1).species("R1", 1).species("Ah1", 0.5).species("Ah2", 0.5)
        .species("A0", 0).species("P").gene("G", activators, repressors, "P");
    const kinetics::Network n = s.network();
    const std::vector<double> y = n.initialState();
    int found = 0;
    for (const kinetics::Flux &f : n.fluxes)
        if (f.kind == FluxKind::Transcription) {
            ++found;
            QVERIFY(qAbs(kinetics::fluxValue(f, y.data()) - expected) <= 1e-15);
            QCOMPARE(f.gives, std::vector<std::size_t>{*n.stateIndex("mRNA_P")});
            QVERIFY(f.takes.empty());
            QCOMPARE(f.activators.size(), activators.size());
            QCOMPARE(f.repressors.size(), repressors.size());
        }
    QCOMPARE(found, 1);
}

void TestKinetics::stateKinds()
{
    const kinetics::Network n = regulatedGene().network();
    // A and M only regulate, so nothing changes them and they are held. P and C are made and B is
    // consumed, so they are integrated. The messenger is no species of the input; it comes after
    // them.
    const std::vector<std::pair<std::string, StateKind>> expected{
        {"A", StateKind::Held},       {"R", StateKind::Driven},
        {"M", StateKind::Held},       {"P", StateKind::Integrated},
        {"B", StateKind::Integrated}, {"C", StateKind::Integrated},
        {"mRNA_P", StateKind::Integrated}};
    QCOMPARE(n.states.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(n.states[i].name, expected[i].first);
        // Compared as int, so that a mismatch prints both values.
        QCOMPARE(int(n.states[i].kind), int(expected[i].second));
    }
    QVERIFY(n.states.back().messenger);
    const std::vector<double> y = n.initialState();
    // Stored initial values; the driven repressor starts off; messengers at 0.
    QCOMPARE(valueOf(n, y, "P"), 2.0);
    QCOMPARE(valueOf(n, y, "B"), 3.0);
    // R is listed with 7.0; the 0 shows that a driven species ignores its stored value.
    QCOMPARE(valueOf(n, y, "R"), 0.0);
    QCOMPARE(valueOf(n, y, "mRNA_P"), 0.0);
}

void TestKinetics::derivativesByHand()
{
    const kinetics::Network n = regulatedGene().network();
    std::vector<double> y = n.initialState();
    // A messenger starts at 0, which would hide its loss, the microRNA draw and the translation.
    // At 3 each of them adds a term.
    y[*n.stateIndex("mRNA_P")] = 3.0;
    std::vector<double> dydt(y.size());
    n.derivatives(y.data(), dydt.data());
    // Transcription 0.1*(0.01+1/1.25) = 0.081 (R at 0 leaves Fr at 1); mRNA loss
    // 0.3; microRNA draw 1*3*0.5 = 1.5; translation 0.3; P loss 0.2; binding
    // 0.2*2*3 = 1.2; C loss 0.05*0.25.
    QVERIFY(qAbs(valueOf(n, dydt, "mRNA_P") - (0.081 - 0.3 - 1.5)) < 1e-12);
    // Comes to -1.1. The 0.3 from translation has no counterpart in the messenger's sum above: P
    // is made from the messenger without consuming it.
    QVERIFY(qAbs(valueOf(n, dydt, "P") - (0.3 - 0.2 - 1.2)) < 1e-12);
    QVERIFY(qAbs(valueOf(n, dydt, "B") - (-1.2)) < 1e-12);
    // C gains the same 1.2 that P and B each lose to the binding.
    QVERIFY(qAbs(valueOf(n, dydt, "C") - (1.2 - 0.0125)) < 1e-12);
    // All three take part in a rate, M even in the draw on the messenger, yet their own
    // derivatives must be exactly 0.
    for (const char *fixed : {"A", "R", "M"})
        QCOMPARE(valueOf(n, dydt, fixed), 0.0);
}

void TestKinetics::bindingConservesMass()
{
    // LacI 1, TetR 2, AraC 3 bound at kp1 1: the complex gains 6 and each
    // bound species loses 6.
    fixture::System s;
    // The rate is 1 * 1 * 2 * 3 = 6. With a loss constant of 0 and C starting at 0, no other term
    // mixes in.
    s.species("LacI", 1).species("TetR", 2).species("AraC", 3).species("C")
        .complex("X", {"LacI", "TetR", "AraC"}, "C", 1.0, 0.0);
    const kinetics::Network n = s.network();
    const std::vector<double> y = n.initialState();
    std::vector<double> dydt(y.size());
    n.derivatives(y.data(), dydt.data());
    // The values are small whole numbers, so an exact comparison holds. Four entries also show
    // that a system without genes has no messenger state.
    QCOMPARE(dydt, (std::vector<double>{-6, -6, -6, 6}));
}

void TestKinetics::oneStepHasNoMessenger()
{
    // A held at 1 (Fa = 1.25), R held at 1 (Fr = 5), P at 2.
    fixture::System s;
    s.species("A", 1).species("R", 1).species("P", 2).oneStepGene("G", {"A"}, {"R"}, "P");
    const kinetics::Network n = s.network();
    QCOMPARE(n.states.size(), std::size_t(3));
    for (const kinetics::State &state : n.states)
        QVERIFY(!state.messenger);
    std::vector<int> kinds;
    for (const kinetics::Flux &f : n.fluxes)
        kinds.push_back(int(f.kind));
    QCOMPARE(kinds, (std::vector<int>{int(FluxKind::Transcription), int(FluxKind::SensingDraw),
                                      int(FluxKind::SensingDraw), int(FluxKind::SpeciesLoss)}));
    QCOMPARE(n.fluxes[0].gives, std::vector<std::size_t>{*n.stateIndex("P")});
    const std::vector<double> y = n.initialState();
    std::vector<double> dydt(y.size());
    n.derivatives(y.data(), dydt.data());
    // 0.1*(0.01 + 1/(1.25*5)) made, 0.1*2 lost.
    QVERIFY(qAbs(valueOf(n, dydt, "P") - (0.1 * (0.01 + 0.16) - 0.2)) < 1e-15);
}

void TestKinetics::unbinding_data()
{
    QTest::addColumn<double>("km1");
    QTest::addColumn<bool>("b_driven");
    QTest::addColumn<std::vector<double>>("expected"); // dA, dB, dC

    // A 1, B 2, C 3 at kp1 0.5, kdc 0.1: binding 1, complex loss 0.3.
    QTest::newRow("irreversible") << 0.0 << false << std::vector<double>{-1, -1, 1 - 0.3};
    // Unbinding 0.2*3 = 0.6 back to A and B.
    QTest::newRow("reversible") << 0.2 << false
                                << std::vector<double>{-1 + 0.6, -1 + 0.6, 1 - 0.6 - 0.3};
    // B driven (starting high at 2): what the binding moves of it, its drive sets.
    QTest::newRow("reversible, B driven") << 0.2 << true
                                        << std::vector<double>{-1 + 0.6, 0, 1 - 0.6 - 0.3};
}

void TestKinetics::unbinding()
{
    QFETCH(double, km1);
    QFETCH(bool, b_driven);
    QFETCH(std::vector<double>, expected);
    fixture::System s;
    s.species("A", 1).species("B", 2).species("C", 3).complex("X", {"A", "B"}, "C", 0.5, 0.1, km1);
    if (b_driven)
        s.drive({"B"}, {{0.5, 2.0, true}});
    const kinetics::Network n = s.network();
    int unbindings = 0;
    for (const kinetics::Flux &f : n.fluxes)
        if (f.kind == FluxKind::Unbinding) {
            ++unbindings;
            QCOMPARE(f.takes, std::vector<std::size_t>{*n.stateIndex("C")});
            QCOMPARE(f.gives, (std::vector<std::size_t>{*n.stateIndex("A"), *n.stateIndex("B")}));
        }
    QCOMPARE(unbindings, km1 > 0.0 ? 1 : 0);
    const std::vector<double> y = n.initialState();
    std::vector<double> dydt(y.size());
    n.derivatives(y.data(), dydt.data());
    for (std::size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(qAbs(dydt[i] - expected[i]) < 1e-15, qPrintable(QString::number(dydt[i])));
}

void TestKinetics::drivenLevels()
{
    fixture::System s;
    s.species("D", 7).species("E").species("P")
        .gene("G", {"D"}, {"E"}, "P").drive({"D", "E"}, {{0.3, 2.5, true}}).times(1, 8);
    const kinetics::Network n = s.network();
    std::vector<double> y = n.initialState();
    // D starts high at 2.5, not at its stored 7; E takes the default levels.
    QCOMPARE(valueOf(n, y, "D"), 2.5);
    QCOMPARE(valueOf(n, y, "E"), 0.0);
    n.applyDrive(4.0, y.data());
    QCOMPARE(valueOf(n, y, "D"), 0.3);
    n.applyDrive(2.0, y.data());
    QCOMPARE(valueOf(n, y, "D"), 2.5);
    QCOMPARE(valueOf(n, y, "E"), 1.0);
}

void TestKinetics::oneLossPerProduct()
{
    fixture::System s;
    // Three reactions make P, and their loss rates agree at 0.1; different rates would be refused,
    // as the "two loss rates" row shows.
    s.species("A", 1).species("P", 1).species("Q", 1)
        .gene("G1", {"A"}, {}, "P").gene("G2", {"A"}, {}, "P").complex("X", {"Q"}, "P", 1.0, 0.1);
    const kinetics::Network n = s.network();
    // With two genes for one product the messenger's name ends in the gene's name, which keeps the
    // two states apart. A single gene gives plain mRNA_P.
    QVERIFY(n.stateIndex("mRNA_P_G1"));
    QVERIFY(n.stateIndex("mRNA_P_G2"));
    // One loss for each reaction would make P decay at 0.3 instead of 0.1. The count runs over all
    // species, so it also shows that Q, which nothing makes, has no loss.
    int losses = 0;
    for (const kinetics::Flux &f : n.fluxes)
        if (f.kind == FluxKind::SpeciesLoss) {
            ++losses;
            QCOMPARE(f.takes, std::vector<std::size_t>{*n.stateIndex("P")});
            QCOMPARE(f.rate, 0.1);
        }
    QCOMPARE(losses, 1);
}

// P is made by two syntheses that would lose it at different rates and bound
// by X, and driven: it follows its drive alone, with no loss, so the rates do
// not matter. What the reactions make or draw of it comes from the drive.
void TestKinetics::drivenProductFollowsItsDrive()
{
    kinetics::SynthesisConstants other = fixture::geneConstants();
    // G1 keeps 0.1, G2 gets 0.3 and X has 0.0, a mix that would be refused if P were not driven.
    other.kdp = 0.3;
    fixture::System s;
    s.species("A", 1).species("P", 4).species("B", 2).species("C")
        .gene("G1", {"A"}, {}, "P").gene("G2", {"A"}, {}, "P", {}, other)
        .complex("X", {"P", "B"}, "C", 0.5, 0.0).drive({"P"});
    const kinetics::BuildResult built = kinetics::buildNetwork(s.input);
    QVERIFY2(built.ok(), qPrintable(built.error));
    const kinetics::Network &n = built.network;
    QCOMPARE(int(n.states[*n.stateIndex("P")].kind), int(StateKind::Driven));
    const std::size_t p = *n.stateIndex("P");
    // Reads as: a species loss, if there is one, must not be that of P. The loss of C is allowed.
    for (const kinetics::Flux &f : n.fluxes)
        QVERIFY(f.kind != FluxKind::SpeciesLoss || f.takes != std::vector<std::size_t>{p});
    std::vector<double> y = n.initialState();
    // A driven state starts at 0, where the binding would stand still and the checks below would
    // show nothing. The listed 4 plays no part.
    y[*n.stateIndex("P")] = 1.0; // on
    std::vector<double> dydt(y.size());
    n.derivatives(y.data(), dydt.data());
    // The binding draws 0.5*1*2 from B into C; P stays at its level.
    QCOMPARE(valueOf(n, dydt, "P"), 0.0);
    QCOMPARE(valueOf(n, dydt, "B"), -1.0);
    QCOMPARE(valueOf(n, dydt, "C"), 1.0);
}

void TestKinetics::refusals_data()
{
    // Each edit changes one thing in a system that builds, so the error can only come from that
    // change.
    QTest::addColumn<Edit>("edit");
    // Fragments that must all occur in the error, which has to name the culprit as well as the
    // problem.
    QTest::addColumn<QStringList>("reason");

    QTest::newRow("unknown activator")
        << Edit([](auto &in) { in.syntheses[0].activators.push_back("Z"); })
        << QStringList{"G", "Z", "not a species"};
    QTest::newRow("unknown product")
        << Edit([](auto &in) { in.complexations[0].product = "Z"; })
        << QStringList{"X", "Z", "not a species"};
    // Replaces the list, so R is no longer driven and Z is the only entry to complain about.
    QTest::newRow("unknown driven species")
        << Edit([](auto &in) { in.driven = {"Z"}; }) << QStringList{"driven species Z"};
    QTest::newRow("driven twice")
        << Edit([](auto &in) { in.driven = {"R", "R"}; }) << QStringList{"R is driven twice"};
    QTest::newRow("species twice")
        << Edit([](auto &in) { in.species.push_back({"A", 2.0}); })
        << QStringList{"A is listed twice"};
    QTest::newRow("initial value not a number")
        << Edit([](auto &in) { in.species[0].initial = std::nan(""); })
        << QStringList{"A has no finite"};
    QTest::newRow("no simulation time")
        << Edit([](auto &in) { in.sim_time = 0; }) << QStringList{"positive"};
    QTest::newRow("negative step")
        << Edit([](auto &in) { in.step_time = -1; }) << QStringList{"positive"};
    // Y would make P with a loss of 0.3 while G already loses it at 0.1. The message must name
    // both reactions with their rates, so that the user can see which to change.
    QTest::newRow("two loss rates")
        << Edit([](auto &in) { in.complexations.push_back({"Y", {"B"}, "P", {1.0, 0.3}}); })
        << QStringList{"P would be lost at different rates", "Y (kdc 0.3)", "G (dP 0.1)"};
}

void TestKinetics::refusals()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, reason);
    // A fresh system for each row, so that edits do not add up.
    fixture::System s = regulatedGene();
    edit(s.input);
    const kinetics::BuildResult built = kinetics::buildNetwork(s.input);
    QVERIFY(!built.ok());
    // A failed build must not hand back a half-built network.
    QVERIFY(built.network.states.empty());
    for (const QString &part : reason)
        QVERIFY2(built.error.contains(part), qPrintable(built.error));
}

void TestKinetics::dialogConstants()
{
    const auto k = kinetics::SynthesisConstants::fromDialog({0.07, 0.02, 2, -3, 0.37, 0.55, 0.23,
                                                            0.19});
    QCOMPARE(k.Kxa, 0.07);
    QCOMPARE(k.Kxr, 0.02);
    QCOMPARE(k.na, 2.0);
    QCOMPARE(k.nr, 3.0); // the dialog's negative coefficient
    QCOMPARE(k.ktr, 0.37);
    QCOMPARE(k.ktl, 0.55);
    QCOMPARE(k.kdm, 0.23);
    QCOMPARE(k.kdp, 0.19);
    // What no dialog sets: synthesis2_pattern.txt's generic defaults.
    QCOMPARE(k.basal, 0.01);
    QCOMPARE(k.valr_act, 1.0e9);
    QCOMPARE(k.valr_rep, 1.0e9);
    QCOMPARE(k.microRNA_rate, 1.0);
    const auto c = kinetics::ComplexationConstants::fromDialog({1.5, 0.03});
    QCOMPARE(c.kp1, 1.5);
    QCOMPARE(c.kdc, 0.03);
    QCOMPARE(c.km1, 0.0); // irreversible unless set
    QCOMPARE(kinetics::ComplexationConstants::fromDialog({1.5, 0.03, 0.4}).km1, 0.4);
    const auto set = kinetics::SynthesisConstants::fromDialog(
        {0.07, 0.02, 2, -3, 0.37, 0.55, 0.23, 0.19, 0.2, 4.5});
    QCOMPARE(set.basal, 0.2);
    QCOMPARE(set.microRNA_rate, 4.5);
}

void TestKinetics::jacobianMatchesDifferences_data()
{
    QTest::addColumn<kinetics::Columns>("held");
    QTest::newRow("every state's column") << kinetics::Columns::AllStates;
    // A held or driven state never moves: the solver's matrix leaves its column out.
    QTest::newRow("moving states' columns") << kinetics::Columns::MovingStates;
}

void TestKinetics::jacobianMatchesDifferences()
{
    QFETCH(kinetics::Columns, held);
    fixture::System s = regulatedGene();
    s.species("E", 0.7).species("D", 0.1).complex("Y", {"B", "E", "C"}, "D", 0.4, 0.02, 0.3);
    s.input.syntheses[0].activators.push_back("E");
    // A one-step gene whose product unbinds back into B and itself.
    s.species("Q", 0.6).species("F", 0.9).oneStepGene("H", {"C"}, {"B"}, "Q")
        .complex("Z", {"Q", "B"}, "F", 0.7, 0.04, 0.25);
    const kinetics::Network n = s.network();
    std::vector<double> y = n.initialState();
    y[*n.stateIndex("R")] = 0.8;
    y[*n.stateIndex("mRNA_P")] = 1.3;

    const kinetics::SparseJacobian jacobian(n, held);
    std::vector<double> values(jacobian.nonZeros());
    jacobian.evaluate(y.data(), values.data());
    const std::size_t size = y.size();
    std::vector<double> dense(size * size, 0.0);
    const auto kept = [&](std::size_t column) {
        return held == kinetics::Columns::AllStates
               || n.states[column].kind == StateKind::Integrated;
    };
    for (std::size_t row = 0; row < size; ++row)
        for (std::size_t k = jacobian.rowStarts()[row]; k < jacobian.rowStarts()[row + 1]; ++k) {
            const std::size_t column = jacobian.columnIndices()[k];
            QVERIFY2(kept(column) || column == row,
                     qPrintable(QString::fromStdString(n.states[column].name)));
            dense[row * size + column] = values[k];
        }

    // Central differences, a second way to the same matrix.
    std::vector<double> up(size), down(size);
    for (std::size_t column = 0; column < size; ++column) {
        if (!kept(column))
            continue;
        const double h = 1e-6 * std::max(1.0, std::abs(y[column]));
        std::vector<double> shifted = y;
        shifted[column] = y[column] + h;
        n.derivatives(shifted.data(), up.data());
        shifted[column] = y[column] - h;
        n.derivatives(shifted.data(), down.data());
        for (std::size_t row = 0; row < size; ++row) {
            const double difference = (up[row] - down[row]) / (2 * h);
            const double exact = dense[row * size + column];
            QVERIFY2(std::abs(difference - exact) <= 1e-7 + 1e-6 * std::abs(exact),
                     qPrintable(QStringLiteral("d%1/d%2: %3 by differences, %4")
                                    .arg(QString::fromStdString(n.states[row].name),
                                         QString::fromStdString(n.states[column].name))
                                    .arg(difference)
                                    .arg(exact)));
        }
    }
}

QTEST_APPLESS_MAIN(TestKinetics)
#include "tst_kinetics.moc"
