#include "model/drive_schedule.h"
#include "model/model.h"
#include "model/number_text.h"
#include "model/system_checks.h"

#include <QtTest>

#include <cmath>
#include <limits>

using Names = std::vector<std::string>;
using Claims = std::vector<system_checks::LossClaim>;
Q_DECLARE_METATYPE(Claims)
Q_DECLARE_METATYPE(SystemRequest)
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// The dialog's synthesis values in table order: Ka, Kr, na, nr, ktr, ktl, dmRNA, dP.
std::vector<double> geneConstants(double dmRNA, double dP)
{
    return {0.2, 0.02, 2, -2, 0.1, 0.1, dmRNA, dP};
}

void addReaction(Model &model, const string &name, ReactionType type, const Names &inputs,
                 const string &product, const std::vector<double> &constants)
{
    ReactionRequest request;
    request.name = name;
    request.type = type;
    request.inputs = inputs;
    request.product = product;
    request.constants = constants;
    QCOMPARE(QString::fromStdString(model.addReaction(request)), QString());
}

// Gfp is made by Make (dP 0.1), MakeToo (dP 0.19) and Glue (kdc 0.1); Bind
// binds it with Cro; Silent's messenger RNA is never lost.
void fillModel(Model &model)
{
    for (const char *name : {"LacI", "TetR", "Gfp", "Cro", "GfpCro", "Mir"})
        QCOMPARE(QString::fromStdString(model.addSpecies(name, 1.0)), QString());
    addReaction(model, "Make", SynthesisType, {"LacI"}, "Gfp", geneConstants(0.1, 0.1));
    addReaction(model, "MakeToo", SynthesisType, {"Cro"}, "Gfp", geneConstants(0.1, 0.19));
    addReaction(model, "Glue", ComplexationType, {"LacI", "TetR"}, "Gfp", {1.0, 0.1});
    addReaction(model, "Bind", ComplexationType, {"Gfp", "Cro"}, "GfpCro", {1.0, 0.01});
    addReaction(model, "Silent", SynthesisType, {"LacI"}, "Mir", geneConstants(0.0, 0.1));
}

SystemRequest requestOf(const Names &reactions, const Names &driven = {},
                        double simulation_time = 200.0, double step_time = 0.5)
{
    return {"Sys", reactions, driven, simulation_time, step_time};
}

Names numbered(const char *prefix, int count)
{
    Names names;
    for (int i = 1; i <= count; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

class TestSystemChecks : public QObject
{
    Q_OBJECT

private slots:
    void systemProblem_data();
    void systemProblem();
    void timing_data();
    void timing();
    void drive_data();
    void drive();
    void drivenCount_data();
    void drivenCount();
    void driveLevels_data();
    void driveLevels();
    void lossRates_data();
    void lossRates();
    void realText_data();
    void realText();
};

// Every check through the one entry that the preview and the SBML export
// use; each row breaks one rule, or none.
void TestSystemChecks::systemProblem_data()
{
    QTest::addColumn<SystemRequest>("request");
    QTest::addColumn<QString>("problem");

    QTest::newRow("usable") << requestOf({"Make", "Bind"}, {"LacI"}) << "";
    SystemRequest unnamed = requestOf({"Make"});
    unnamed.name = "";
    QTest::newRow("empty name")
        << unnamed << "The system name cannot be used: The name is empty";
    SystemRequest reserved = requestOf({"Nope"});
    reserved.name = "signal";
    QTest::newRow("reserved name, before the unknown reaction")
        << reserved
        << "The system name cannot be used: The name \"signal\" is a reserved word of VHDL-AMS";
    QTest::newRow("unknown reactions") << requestOf({"Make", "Nope", "Zip"}, {}, 0.0)
                                       << "No stored reaction has the name \"Nope\", \"Zip\"";
    QTest::newRow("reaction in another case")
        << requestOf({"make"}) << "No stored reaction has the name \"make\"";
    QTest::newRow("17 driven species") << requestOf({"Make"}, numbered("V", 17))
                                       << "Too many variable species: 17 given, at most 16";
    QTest::newRow("step time not smaller") << requestOf({"Make"}, {}, 5.0, 5.0)
        << "The step time 5 s is not smaller than the simulation time 5 s";
    QTest::newRow("drive faster than a femtosecond")
        << requestOf({"Make"}, {"LacI"}, 1.9e-15, 1e-16)
        << "The simulation time 1.9e-15 s is too short for 1 driven species: their switches "
           "would lie 9.5e-16 s apart, less than the simulator's time resolution of 1e-15 s";
    QTest::newRow("messenger RNA never lost") << requestOf({"Make", "Silent"})
        << "The messenger RNA of \"Silent\" would never be lost (dmRNA 0): the design states "
           "that loss as a resistance of 1/dmRNA, which no simulator elaborates at 0";
    QTest::newRow("driven species outside the system")
        << requestOf({"Make"}, {"Cro", "LacI", "Nope"})
        << "Variable species that no chosen reaction names: \"Cro\", \"Nope\"";
    QTest::newRow("reaction chosen twice")
        << requestOf({"Make", "Bind", "Make", "Bind", "Make"})
        << "Reactions chosen more than once: \"Make\", \"Bind\"";
    QTest::newRow("species driven twice") << requestOf({"Make"}, {"LacI", "Gfp", "LacI"})
        << "Variable species chosen more than once: \"LacI\"";
    QTest::newRow("two syntheses, two loss rates") << requestOf({"Make", "MakeToo"})
        << "Species Gfp would be lost at different rates by the reactions that make it: "
           "Make (dP 0.1), MakeToo (dP 0.19)";
    QTest::newRow("the complexation listed first") << requestOf({"MakeToo", "Glue"})
        << "Species Gfp would be lost at different rates by the reactions that make it: "
           "Glue (kdc 0.1), MakeToo (dP 0.19)";
    QTest::newRow("a synthesis and a complexation agree") << requestOf({"Make", "Glue"}) << "";
    QTest::newRow("a driven product is not lost")
        << requestOf({"Make", "MakeToo", "Glue"}, {"Gfp"}) << "";
}

void TestSystemChecks::systemProblem()
{
    QFETCH(SystemRequest, request);
    QFETCH(QString, problem);
    Model model;
    fillModel(model);
    QCOMPARE(QString::fromStdString(system_checks::systemProblem(model, request)), problem);
}

void TestSystemChecks::timing_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("simulation");
    QTest::addColumn<QString>("problem");

    QTest::newRow("usable") << 0.5 << 200.0 << "";
    QTest::newRow("tiny but ordered") << 1e-300 << 2e-300 << "";
    QTest::newRow("simulation time NaN")
        << 0.1 << kNaN << "The simulation time nan s is not a finite number";
    QTest::newRow("simulation time -inf")
        << 0.1 << -kInfinity << "The simulation time -inf s is not a finite number";
    QTest::newRow("step time +inf")
        << kInfinity << 1000.0 << "The step time inf s is not a finite number";
    QTest::newRow("simulation time 0") << 0.1 << 0.0 << "The simulation time 0 s is not positive";
    QTest::newRow("both negative, the simulation time told")
        << -1.0 << -2.0 << "The simulation time -2 s is not positive";
    QTest::newRow("step time -0.1") << -0.1 << 1000.0 << "The step time -0.1 s is not positive";
    QTest::newRow("step time longer")
        << 10.0 << 5.0 << "The step time 10 s is not smaller than the simulation time 5 s";
    // 10000 s at 0.1 s: 100001 samples, the most the model's ranges allow.
    QTest::newRow("longest at the shortest step") << 0.1 << 10000.0 << "";
    QTest::newRow("a sample too many")
        << 0.1 << 10000.1
        << "The step time 0.1 s would take 100002 samples of the simulation time 10000.1 s, "
           "more than 100001";
    QTest::newRow("a billion samples")
        << 1e-5 << 10000.0
        << "The step time 1e-05 s would take 1e+09 samples of the simulation time 10000 s, "
           "more than 100001";
}

void TestSystemChecks::timing()
{
    QFETCH(double, step);
    QFETCH(double, simulation);
    QFETCH(QString, problem);
    QCOMPARE(QString::fromStdString(system_checks::timingProblem(step, simulation)), problem);
}

// The last of n driven species switches every simulation time / 2^n, which
// must be at least one femtosecond.
void TestSystemChecks::drive_data()
{
    QTest::addColumn<int>("driven");
    QTest::addColumn<double>("simulation");
    QTest::addColumn<QString>("problem");

    QTest::newRow("nothing driven, any time") << 0 << 1e-300 << "";
    QTest::newRow("one species, switches 1 fs apart") << 1 << 2e-15 << "";
    QTest::newRow("two species, switches 0.975 fs apart") << 2 << 3.9e-15
        << "The simulation time 3.9e-15 s is too short for 2 driven species: their switches "
           "would lie 9.75e-16 s apart, less than the simulator's time resolution of 1e-15 s";
    // 2^16 femtoseconds.
    QTest::newRow("sixteen species, 65536 fs") << 16 << 6.5536e-11 << "";
    QTest::newRow("ten thousand species") << 10000 << 1.0
        << "The simulation time 1 s is too short for 10000 driven species: their switches "
           "would lie 0 s apart, less than the simulator's time resolution of 1e-15 s";
}

void TestSystemChecks::drive()
{
    QFETCH(int, driven);
    QFETCH(double, simulation);
    QFETCH(QString, problem);
    QCOMPARE(QString::fromStdString(system_checks::driveProblem(size_t(driven), simulation)),
             problem);
}

void TestSystemChecks::drivenCount_data()
{
    QTest::addColumn<int>("driven");
    QTest::addColumn<QString>("problem");

    QTest::newRow("none") << 0 << "";
    QTest::newRow("sixteen") << 16 << "";
    QTest::newRow("seventeen") << 17 << "Too many variable species: 17 given, at most 16";
}

void TestSystemChecks::drivenCount()
{
    QFETCH(int, driven);
    QFETCH(QString, problem);
    QCOMPARE(QString::fromStdString(system_checks::drivenCountProblem(size_t(driven))), problem);
}

// The design states each rate with every digit of its double: rates that
// differ in the last digit are two rates.
void TestSystemChecks::lossRates_data()
{
    QTest::addColumn<Claims>("claims");
    QTest::addColumn<QString>("problem");

    QTest::newRow("no claims") << Claims{} << "";
    QTest::newRow("one maker") << Claims{{"P", "G", "dP", 0.3}} << "";
    QTest::newRow("equal rates") << Claims{{"P", "G", "dP", 0.1}, {"P", "X", "kdc", 0.1}} << "";
    // One float would hold both.
    QTest::newRow("differing past a float's digits")
        << Claims{{"P", "G", "dP", 0.1}, {"P", "H", "dP", 0.1 + 1e-12}}
        << "Species P would be lost at different rates by the reactions that make it: "
           "G (dP 0.1), H (dP 0.10000000000100001)";
    QTest::newRow("different rates")
        << Claims{{"P", "X", "kdc", 0.3}, {"Q", "H", "dP", 0.2}, {"P", "G", "dP", 0.1}}
        << "Species P would be lost at different rates by the reactions that make it: "
           "X (kdc 0.3), G (dP 0.1)";
    QTest::newRow("two products, each told")
        << Claims{{"Q", "H", "dP", 1.0}, {"P", "G", "dP", 0.1}, {"Q", "K", "dP", 0.5},
                  {"P", "X", "kdc", 1e-5}, {"P", "Y", "kdc", 0.1}}
        << "Species Q would be lost at different rates by the reactions that make it: "
           "H (dP 1.0), K (dP 0.5); Species P would be lost at different rates by the "
           "reactions that make it: G (dP 0.1), X (kdc 1.0e-05), Y (kdc 0.1)";
}

void TestSystemChecks::lossRates()
{
    QFETCH(Claims, claims);
    QFETCH(QString, problem);
    QCOMPARE(QString::fromStdString(system_checks::lossRateProblem(claims)), problem);
}

void TestSystemChecks::realText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("fraction") << 0.07 << "0.07";
    QTest::newRow("whole") << 2.0 << "2.0";
    QTest::newRow("negative zero") << -0.0 << "0.0";
    QTest::newRow("small") << 1e-05 << "1.0e-05";
    QTest::newRow("large") << 2.5e7 << "2.5e+07";
    QTest::newRow("a third: seventeen digits") << 1.0 / 3 << "0.3333333333333333";
    QTest::newRow("typed with nine digits") << 0.123456789 << "0.123456789";
    QTest::newRow("negative") << -2.5 << "-2.5";
}

void TestSystemChecks::realText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(::realText(value)), text);
}

// Three species driven over 8 s: the first between 0.5 and 3 starting low,
// toggling every 4 s; the second between 0 and 2 starting high, every 2 s;
// the third, given no levels, between 0 and 1 starting low, every 1 s.
void TestSystemChecks::driveLevels_data()
{
    QTest::addColumn<int>("species");
    QTest::addColumn<QString>("pattern"); // the signal at each switch, from time 0
    QTest::addColumn<std::vector<double>>("times");
    QTest::addColumn<std::vector<double>>("levels");

    QTest::newRow("first, starting low") << 0 << "01"
        << std::vector<double>{-1, 0, 2, 3.999, 4, 7, 8}
        << std::vector<double>{0.5, 0.5, 0.5, 0.5, 3, 3, 3};
    QTest::newRow("second, starting high") << 1 << "1010"
        << std::vector<double>{-1, 0, 1, 2, 3, 4, 5.5, 6, 7.9}
        << std::vector<double>{2, 2, 2, 0, 0, 2, 2, 0, 0};
    QTest::newRow("third, default levels") << 2 << "01010101"
        << std::vector<double>{0, 0.5, 1, 1.5, 2, 6.25, 7, 7.5}
        << std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1};
}

void TestSystemChecks::driveLevels()
{
    QFETCH(int, species);
    QFETCH(QString, pattern);
    QFETCH(std::vector<double>, times);
    QFETCH(std::vector<double>, levels);
    const auto waveforms =
        drive_schedule::schedule(3, 8.0, {{0.5, 3.0, false}, {0.0, 2.0, true}});
    QCOMPARE(waveforms.size(), std::size_t(3));
    const drive_schedule::Waveform &waveform = waveforms[std::size_t(species)];
    QCOMPARE(int(waveform.switches.size()), int(pattern.size()));
    // Switches every 8 s / 2^(species + 1), from 0.
    const double step = 8.0 / double(2 << species);
    for (int i = 0; i < pattern.size(); ++i) {
        QCOMPARE(waveform.switches[std::size_t(i)].time, step * i);
        QCOMPARE(waveform.switches[std::size_t(i)].on, pattern[i] == '1');
    }
    for (std::size_t i = 0; i < times.size(); ++i)
        QVERIFY2(waveform.levelAt(times[i]) == levels[i],
                 qPrintable(QString("at %1: %2, not %3")
                                .arg(times[i])
                                .arg(waveform.levelAt(times[i]))
                                .arg(levels[i])));
}

QTEST_GUILESS_MAIN(TestSystemChecks)
#include "tst_system_checks.moc"
