#include "analyse/sensitivity.h"
#include "analyse/stochastic.h"
#include "io/model_file.h"
#include "io/sbml_export.h"
#include "io/sbml_import.h"
#include "kinetics/model_network.h"
#include "model/drive_schedule.h"
#include "model/model.h"
#include "model/system_checks.h"
#include "simulate/simulation.h"
#include "spice/ngspice_run.h"
#include "support/network_fixture.h"
#include "support/sbml_drives.h"
#include "support/sbml_rates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>

using drive_schedule::Form;
using drive_schedule::Levels;

Q_DECLARE_METATYPE(drive_schedule::Levels)

namespace {

const Form kOtherForms[] = {Form::Step, Form::Pulse, Form::Square, Form::Ramp};

double logUniform(std::mt19937 &random, double low, double high)
{
    return std::exp(std::uniform_real_distribution<double>(std::log(low), std::log(high))(random));
}

// A level over the model's whole range: 0, the maximum, or log-uniform between.
double anyLevel(std::mt19937 &random)
{
    const int pick = std::uniform_int_distribution<int>(0, 9)(random);
    return pick == 0 ? 0.0 : pick == 1 ? 1e6 : logUniform(random, 1e-6, 1e6);
}

// A schedule of `form` over its legal range for a run of sim_time seconds,
// drawn again until the checks take it.
Levels anySchedule(std::mt19937 &random, Form form, double sim_time, double low_level = -1.0,
                   double high_level = -1.0)
{
    for (;;) {
        Levels l;
        l.form = form;
        l.low = low_level >= 0.0 ? low_level : anyLevel(random);
        l.high = high_level >= 0.0 ? high_level : anyLevel(random);
        l.starts_high = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const int end = std::uniform_int_distribution<int>(0, 9)(random);
        l.start = end == 0 ? 0.0 : end == 1 ? sim_time : logUniform(random, 1e-6, 1.0) * sim_time;
        if (form == Form::Pulse || form == Form::Ramp)
            l.width = logUniform(random, 1e-6, 2.0) * sim_time;
        if (form == Form::Square) {
            l.period = logUniform(random, 1e-4, 2.0) * sim_time;
            const int duty = std::uniform_int_distribution<int>(0, 9)(random);
            l.duty = duty == 0 ? 1e-3 : duty == 1 ? 0.999 : std::uniform_real_distribution<double>(0.001, 0.999)(random);
        }
        if (system_checks::scheduleProblem("X", l, sim_time).empty())
            return l;
    }
}

// What a schedule's signal is at t, from its definition: '1' through a
// step's, a pulse's or a square wave's time on, by the ramp's share on it. A
// jump at or after the end of the run (sim_time) is not part of it.
// `edge` is set when t lies within a rounding of a square wave's switch.
double signalShare(const Levels &l, double t, double sim_time, bool *edge)
{
    switch (l.form) {
    case Form::Counting:
        return 0.0;
    case Form::Step:
        return t >= l.start && l.start < sim_time ? 1.0 : 0.0;
    case Form::Pulse:
        return t >= l.start && l.start < sim_time
                       && (t < l.start + l.width || l.start + l.width >= sim_time)
                   ? 1.0
                   : 0.0;
    case Form::Square: {
        if (t < l.start || !(l.start < sim_time))
            return 0.0;
        const double k = std::floor((t - l.start) / l.period);
        const double within = t - (l.start + k * l.period);
        const double rounding = 1e-9 * (t + l.period);
        *edge = std::abs(within - l.duty * l.period) < rounding || within < rounding
                || l.period - within < rounding;
        const double fall = l.start + k * l.period + l.duty * l.period;
        return within < l.duty * l.period || fall >= sim_time ? 1.0 : 0.0;
    }
    case Form::Ramp:
        if (t <= l.start)
            return 0.0;
        if (t >= l.start + l.width)
            return 1.0;
        return (t - l.start) / l.width;
    }
    return 0.0;
}

double expectedLevel(const Levels &l, double t, double sim_time, bool *edge)
{
    const double share = signalShare(l, t, sim_time, edge);
    const double from = l.starts_high ? l.high : l.low;
    const double to = l.starts_high ? l.low : l.high;
    return from + (to - from) * share;
}

// The drive as pieces from the form's own times: from each, a level and a
// slope, the last holding to the end.
struct Piece
{
    double time;
    double level;
    double slope;
};

std::vector<Piece> piecesOf(const Levels &l, double sim_time)
{
    const double a = l.starts_high ? l.high : l.low;
    const double b = l.starts_high ? l.low : l.high;
    std::vector<Piece> pieces{{0.0, a, 0.0}};
    switch (l.form) {
    case Form::Counting:
        break;
    case Form::Step:
        pieces.push_back({l.start, b, 0.0});
        break;
    case Form::Pulse:
        pieces.push_back({l.start, b, 0.0});
        pieces.push_back({l.start + l.width, a, 0.0});
        break;
    case Form::Square:
        for (double k = 0; l.start + k * l.period < sim_time; ++k) {
            pieces.push_back({l.start + k * l.period, b, 0.0});
            pieces.push_back({l.start + k * l.period + l.duty * l.period, a, 0.0});
        }
        break;
    case Form::Ramp:
        pieces.push_back({l.start, a, (b - a) / l.width});
        pieces.push_back({l.start + l.width, b, 0.0});
        break;
    }
    // A piece from time 0 replaces the start.
    while (pieces.size() > 1 && pieces[1].time <= 0.0)
        pieces.erase(pieces.begin());
    return pieces;
}

// dC/dt = k u(t) - d C from C(0) = c0, u piecewise linear: on each piece
// C(t0 + s) = C(t0) e^(-d s) + k (u0 (1 - e^(-d s))/d + m (s/d - (1 - e^(-d s))/d^2)).
double closedForm(const std::vector<Piece> &pieces, double k, double d, double c0, double t)
{
    double c = c0;
    for (std::size_t i = 0; i < pieces.size() && pieces[i].time < t; ++i) {
        const double until = i + 1 < pieces.size() ? std::min(pieces[i + 1].time, t) : t;
        const double s = until - pieces[i].time;
        const double share = -std::expm1(-d * s);
        c = c * (1.0 - share)
            + k * (pieces[i].level * share / d + pieces[i].slope * (s / d - share / (d * d)));
    }
    return c;
}

// U and Z bind into C, which is lost at kdc: with both driven,
// dC/dt = kp1 U Z - kdc C.
struct Binding
{
    double kp1, kdc, z, c0;
};

fixture::System bindingSystem(const Binding &b, const Levels &u, double step, double sim)
{
    return fixture::System()
        .species("U")
        .species("Z")
        .species("C", b.c0)
        .complex("b", {"U", "Z"}, "C", b.kp1, b.kdc)
        .drive({"U", "Z"}, {u, Levels{b.z, b.z, false}})
        .times(step, sim);
}

// A model of the same binding with its system S, U scheduled as `u`.
Model bindingModel(const Levels &u, double sim_time, double step_time)
{
    Model model;
    for (const char *name : {"U", "Z", "C"})
        if (!model.addSpecies(name, 0.5).empty())
            qFatal("species refused");
    ReactionRequest bind{"Bind", ComplexationType, {"U", "Z"}, {}, {}, "C", {2.0, 0.3, 0.0}};
    if (!model.addReaction(bind).empty())
        qFatal("reaction refused");
    SystemRequest system;
    system.name = "S";
    system.reactions = {"Bind"};
    system.driven = {"U", "Z"};
    system.simulation_time = sim_time;
    system.step_time = step_time;
    system.levels = {u, Levels{0.7, 0.7, false}};
    const string refused = model.rememberSystem(system);
    if (!refused.empty())
        qFatal("%s", refused.c_str());
    return model;
}

double difference(double a, double b, double floor)
{
    return std::abs(a - b) / std::max({std::abs(a), std::abs(b), floor});
}

} // namespace

class TestDriveSchedules : public QObject
{
    Q_OBJECT

private slots:
    void levelFollowsTheForm_data();
    void levelFollowsTheForm();
    void countingKeepsItsBinaryCount();
    void previewFollowsTheClosedForm_data();
    void previewFollowsTheClosedForm();
    void netlistAgreesWithThePreview_data();
    void netlistAgreesWithThePreview();
    void sbmlStatesTheSchedule_data();
    void sbmlStatesTheSchedule();
    void modelFileKeepsSchedules_data();
    void modelFileKeepsSchedules();
    void modelFileRefusesBadSchedules_data();
    void modelFileRefusesBadSchedules();
    void checksRefuseWhatCannotBeFollowed_data();
    void checksRefuseWhatCannotBeFollowed();
    void analysesRefuseRamps_data();
    void analysesRefuseRamps();
};

void TestDriveSchedules::levelFollowsTheForm_data()
{
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<double>("sim_time");
    std::mt19937 random(7);
    for (const Form form : kOtherForms)
        for (int i = 0; i < 50; ++i) {
            const int end = std::uniform_int_distribution<int>(0, 9)(random);
            const double sim_time = end == 0 ? 5.0 : end == 1 ? 1e7 : logUniform(random, 5.0, 1e7);
            QTest::addRow("%s %d", drive_schedule::formName(form), i)
                << anySchedule(random, form, sim_time) << sim_time;
        }
}

// At random times and at each of the form's own times, the level the
// waveform gives is the one its definition gives.
void TestDriveSchedules::levelFollowsTheForm()
{
    QFETCH(Levels, levels);
    QFETCH(double, sim_time);
    const drive_schedule::Waveform w = drive_schedule::schedule(1, sim_time, {levels}).front();
    std::mt19937 random(11);
    std::vector<double> times{0.0, sim_time, levels.start};
    if (levels.form == Form::Pulse || levels.form == Form::Ramp)
        times.push_back(levels.start + levels.width);
    for (int i = 0; i < 400; ++i)
        times.push_back(std::uniform_real_distribution<double>(0.0, sim_time)(random));
    const double scale = std::max({std::abs(levels.low), std::abs(levels.high), 1e-300});
    for (const double t : times) {
        if (t > sim_time)
            continue;
        bool edge = false;
        const double expected = expectedLevel(levels, t, sim_time, &edge);
        if (edge)
            continue;
        QVERIFY2(std::abs(w.levelAt(t) - expected) <= 1e-9 * scale,
                 qPrintable(QStringLiteral("at %1 s: %2, expected %3 (low %4, high %5, start "
                                           "%6, width %7, starts high %8)")
                                .arg(t, 0, 'g', 17)
                                .arg(w.levelAt(t), 0, 'g', 17)
                                .arg(expected, 0, 'g', 17)
                                .arg(levels.low)
                                .arg(levels.high)
                                .arg(levels.start)
                                .arg(levels.width)
                                .arg(levels.starts_high)));
    }
}

// Species k of n toggles every T/2^k: its signal is bit n-k of the count of
// T/2^n intervals gone, inverted when it starts high.
void TestDriveSchedules::countingKeepsItsBinaryCount()
{
    std::mt19937 random(3);
    for (int run = 0; run < 20; ++run) {
        const double sim_time = logUniform(random, 5.0, 1e7);
        const std::size_t n = std::size_t(std::uniform_int_distribution<int>(1, 8)(random));
        std::vector<Levels> levels;
        for (std::size_t k = 0; k < n; ++k)
            levels.push_back({anyLevel(random), anyLevel(random),
                              std::uniform_int_distribution<int>(0, 1)(random) == 1});
        const auto waveforms = drive_schedule::schedule(n, sim_time, levels);
        for (int i = 0; i < 200; ++i) {
            const double t = std::uniform_real_distribution<double>(0.0, sim_time)(random);
            for (std::size_t k = 1; k <= n; ++k) {
                const double interval = sim_time / std::ldexp(1.0, int(k));
                const double count = std::floor(t / interval);
                if (std::abs(t - count * interval) < 1e-9 * sim_time
                    || std::abs(t - (count + 1) * interval) < 1e-9 * sim_time)
                    continue;
                const bool on = (std::fmod(count, 2.0) == 1.0) != levels[k - 1].starts_high;
                QCOMPARE(waveforms[k - 1].levelAt(t), on ? levels[k - 1].high : levels[k - 1].low);
            }
        }
    }
}

void TestDriveSchedules::previewFollowsTheClosedForm_data()
{
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<double>("kp1");
    QTest::addColumn<double>("kdc");
    std::mt19937 random(5);
    for (const Form form : kOtherForms)
        for (int i = 0; i < 6; ++i) {
            Levels l = anySchedule(random, form, 40.0, logUniform(random, 1e-3, 1e3),
                                   logUniform(random, 1e-3, 1e3));
            // Times the samples can see: from a tenth of a second.
            l.start = std::max(l.start, 0.1 * i);
            l.width = std::max(l.width, 0.1);
            if (form == Form::Square)
                l.period = std::max(l.period, 0.5);
            QTest::addRow("%s %d", drive_schedule::formName(form), i)
                << l << logUniform(random, 1e-3, 10.0) << logUniform(random, 1e-2, 2.0);
        }
}

// A species made from a driven one at a rate linear in it: every sample of
// the preview on the closed form of its equation over the drive's pieces.
void TestDriveSchedules::previewFollowsTheClosedForm()
{
    QFETCH(Levels, levels);
    QFETCH(double, kp1);
    QFETCH(double, kdc);
    const Binding b{kp1, kdc, 0.8, 0.3};
    const kinetics::Network network = bindingSystem(b, levels, 0.1, 40.0).network();
    const simulate::Outcome run = simulate::run(network);
    QVERIFY2(run.finished(), qPrintable(run.message));
    const std::vector<Piece> pieces = piecesOf(levels, 40.0);
    const int c = int(std::find(run.table.columns.begin(), run.table.columns.end(), "C")
                      - run.table.columns.begin());
    const int u = int(std::find(run.table.columns.begin(), run.table.columns.end(), "U")
                      - run.table.columns.begin());
    double scale = 1e-12;
    for (std::size_t row = 0; row < run.table.rowCount(); ++row)
        scale = std::max(scale, std::abs(run.table.at(row, std::size_t(c))));
    double worst = 0.0;
    for (std::size_t row = 0; row < run.table.rowCount(); ++row) {
        const double t = run.table.times[row];
        const double expected = closedForm(pieces, kp1 * b.z, kdc, b.c0, t);
        const double d = difference(run.table.at(row, std::size_t(c)), expected, 1e-6 * scale);
        worst = std::max(worst, d);
        QVERIFY2(d < 1e-5, qPrintable(QStringLiteral("C at %1 s: %2, closed form %3")
                                          .arg(t)
                                          .arg(run.table.at(row, std::size_t(c)), 0, 'g', 12)
                                          .arg(expected, 0, 'g', 12)));
        bool edge = false;
        QVERIFY(std::abs(run.table.at(row, std::size_t(u)) - expectedLevel(levels, t, 40.0, &edge))
                    <= 1e-9 * std::max(levels.low, levels.high)
                || edge);
    }
    qInfo("worst difference %.3g", worst);
}

void TestDriveSchedules::netlistAgreesWithThePreview_data()
{
    QTest::addColumn<kinetics::Network>("network");
    std::mt19937 random(13);
    for (const Form form : kOtherForms)
        for (int i = 0; i < 3; ++i) {
            Levels l = anySchedule(random, form, 30.0, logUniform(random, 1e-2, 10.0),
                                   logUniform(random, 1e-2, 10.0));
            l.start = std::max(l.start, 0.3);
            l.width = std::max(l.width, 0.3);
            if (form == Form::Square)
                l.period = std::max(l.period, 1.0);
            // A gene the drive activates, beside the binding.
            fixture::System system = bindingSystem({logUniform(random, 0.01, 2.0),
                                                    logUniform(random, 0.05, 1.0), 0.8, 0.3},
                                                   l, 0.5, 30.0);
            system.species("P").gene("g", {"U"}, {}, "P");
            QTest::addRow("%s %d", drive_schedule::formName(form), i) << system.network();
        }
}

// ngspice, given the circuit of a scheduled drive, follows the preview at
// every sample to the agreement suite's goal.
void TestDriveSchedules::netlistAgreesWithThePreview()
{
    QFETCH(kinetics::Network, network);
    const simulate::Outcome preview = simulate::run(network);
    QVERIFY2(preview.finished(), qPrintable(preview.message));
    const spice::Outcome spiced = spice::run(network, "S");
    QVERIFY2(spiced.finished(), qPrintable(spiced.message));
    const simulate::ResultTable &a = preview.table;
    const simulate::ResultTable &b = spiced.table;
    QCOMPARE(b.columns, a.columns);
    QCOMPARE(b.rowCount(), a.rowCount());
    double worst = 0.0;
    for (std::size_t row = 0; row < a.rowCount(); ++row)
        for (std::size_t c = 0; c < a.columns.size(); ++c) {
            const double d = difference(a.at(row, c), b.at(row, c), 1e-6);
            worst = std::max(worst, d);
            QVERIFY2(d <= 1e-3, qPrintable(QStringLiteral("%1 at %2 s: ngspice %3, preview %4")
                                               .arg(QString::fromStdString(a.columns[c]))
                                               .arg(a.times[row])
                                               .arg(b.at(row, c), 0, 'g', 12)
                                               .arg(a.at(row, c), 0, 'g', 12)));
        }
    qInfo("worst difference %.3g", worst);
}

void TestDriveSchedules::sbmlStatesTheSchedule_data()
{
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<double>("sim_time");
    std::mt19937 random(17);
    for (const Form form : kOtherForms)
        for (int i = 0; i < 5; ++i) {
            const double sim_time = logUniform(random, 5.0, 1e7);
            Levels l = anySchedule(random, form, sim_time);
            if (form == Form::Square) // the events stay few
                l.period = std::max(l.period, sim_time / 50.0);
            QTest::addRow("%s %d", drive_schedule::formName(form), i) << l << sim_time;
        }
}

// The export, read by libsbml: a jumping drive is one event at each of its
// jumps, setting the level after it; a ramp is a rule whose value libsbml
// evaluates to the definition's at any time. The document is consistent, and
// importing it gives the schedule back.
void TestDriveSchedules::sbmlStatesTheSchedule()
{
    QFETCH(Levels, levels);
    QFETCH(double, sim_time);
    const Model model = bindingModel(levels, sim_time, std::max(0.1, sim_time / 100.0));
    const sbml_export::Export exported = sbml_export::exportSystem(model, "S");
    QVERIFY2(exported.ok(), qPrintable(exported.error));
    const sbml_rates::Check check = sbml_rates::consistency(exported.document);
    QVERIFY2(check.errors.empty(), check.errors.empty() ? "" : check.errors.front().c_str());

    std::vector<double> times;
    std::mt19937 random(19);
    for (int i = 0; i < 100; ++i)
        times.push_back(std::uniform_real_distribution<double>(0.0, sim_time)(random));
    const sbml_drives::Drive drive = sbml_drives::driveOf(exported.document, "U", times);
    QVERIFY2(drive.error.empty(), drive.error.c_str());
    if (levels.form == Form::Ramp) {
        QVERIFY(drive.has_rule);
        QVERIFY(drive.events.empty());
        const double scale = std::max({levels.low, levels.high, 1e-300});
        for (std::size_t i = 0; i < times.size(); ++i) {
            bool edge = false;
            const double expected = expectedLevel(levels, times[i], sim_time, &edge);
            QVERIFY2(std::abs(drive.rule_levels[i] - expected) <= 1e-9 * scale,
                     qPrintable(QStringLiteral("at %1 s: %2, expected %3")
                                    .arg(times[i], 0, 'g', 17)
                                    .arg(drive.rule_levels[i], 0, 'g', 17)
                                    .arg(expected, 0, 'g', 17)));
        }
    } else {
        QVERIFY(!drive.has_rule);
        std::vector<sbml_drives::Jump> expected;
        const std::vector<Piece> pieces = piecesOf(levels, sim_time);
        for (std::size_t i = 1; i < pieces.size(); ++i)
            if (pieces[i].time < sim_time)
                expected.push_back({pieces[i].time, pieces[i].level});
        QCOMPARE(drive.events.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(drive.events[i].time, expected[i].time);
            QCOMPARE(drive.events[i].level, expected[i].level);
        }
    }

    const sbml_import::Import imported = sbml_import::parse(exported.document);
    QVERIFY2(imported.ok(), qPrintable(imported.error));
    const SystemRequest *system = imported.model->findSystem("S");
    QVERIFY(system);
    QVERIFY(system->levelsOf(0) == levels);
}

void TestDriveSchedules::modelFileKeepsSchedules_data()
{
    QTest::addColumn<Levels>("levels");
    std::mt19937 random(23);
    for (const Form form : kOtherForms)
        for (int i = 0; i < 5; ++i)
            QTest::addRow("%s %d", drive_schedule::formName(form), i)
                << anySchedule(random, form, logUniform(random, 5.0, 1e7));
    QTest::newRow("counting") << Levels{0.25, 4.0, true};
}

// A schedule reads back from its file as it was; a counting drive writes no
// keys of the other forms, and each other form only the times it reads.
void TestDriveSchedules::modelFileKeepsSchedules()
{
    QFETCH(Levels, levels);
    const Model model = bindingModel(levels, 1e7, 1e4);
    const QByteArray text = model_file::text(model);
    const model_file::Reading reading = model_file::parse(text, QStringLiteral("m.json"));
    QVERIFY2(reading.model, qPrintable(reading.error));
    QVERIFY(reading.model->findSystem("S")->levelsOf(0) == levels);

    const QJsonObject drive = QJsonDocument::fromJson(text)
                                  .object()[QStringLiteral("systems")]
                                  .toArray()
                                  .at(0)[QStringLiteral("driven")]
                                  .toArray()
                                  .at(0)
                                  .toObject();
    QStringList keys = drive.keys();
    keys.sort();
    QStringList expected{"high", "low", "species", "starts_high"};
    const drive_schedule::FormFields uses = drive_schedule::fieldsOf(levels.form);
    if (levels.form != Form::Counting)
        expected << "form";
    if (uses.start)
        expected << "start";
    if (uses.width)
        expected << "width";
    if (uses.period)
        expected << "period";
    if (uses.duty)
        expected << "duty";
    expected.sort();
    QCOMPARE(keys, expected);
}

void TestDriveSchedules::modelFileRefusesBadSchedules_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown form") << R"("form": "sine")"
                                  << R"(systems[0].driven[0].form: "sine" is not a schedule form)";
    QTest::newRow("time the form does not read")
        << R"("form": "step", "start": 3, "period": 2)"
        << "systems[0].driven[0].period: is not a time of a step schedule";
    QTest::newRow("missing time") << R"("form": "pulse", "start": 3)"
                                  << "systems[0].driven[0].width: is missing";
    QTest::newRow("time without a form") << R"("start": 3)"
                                         << "systems[0].driven[0].start: is not a time of a "
                                            "counting schedule";
    QTest::newRow("negative start") << R"("form": "step", "start": -1)"
                                    << "systems[0].driven[0].start: -1 is outside the range";
    QTest::newRow("duty of 1") << R"("form": "square", "start": 0, "period": 2, "duty": 1)"
                               << "The duty of driven species \"U\" is not below 1";
    QTest::newRow("width of 0") << R"("form": "ramp", "start": 0, "width": 0)"
                                << "The width of driven species \"U\" is not above 0";
    QTest::newRow("form not a text") << R"("form": 2)"
                                     << "systems[0].driven[0].form: should be a text in quotes";
}

void TestDriveSchedules::modelFileRefusesBadSchedules()
{
    QFETCH(QString, fields);
    QFETCH(QString, reason);
    QByteArray text = model_file::text(bindingModel(Levels{}, 100.0, 1.0));
    const QByteArray drive = R"("species": "U",)";
    QVERIFY(text.contains(drive));
    text.replace(drive, drive + fields.toUtf8() + ",");
    const model_file::Reading reading = model_file::parse(text, QStringLiteral("m.json"));
    QVERIFY(!reading.model);
    QVERIFY2(reading.error.contains(reason), qPrintable(reading.error));
}

void TestDriveSchedules::checksRefuseWhatCannotBeFollowed_data()
{
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<double>("sim_time");
    QTest::addColumn<QString>("reason");
    Levels square;
    square.form = Form::Square;
    square.period = 1e-3;
    QTest::newRow("too many switches")
        << square << 1e3
        << "The schedule of driven species \"X\" would switch ";
    square.period = 1e3;
    square.start = 1e6;
    square.duty = 1e-19;
    QTest::newRow("square wave high for less than a femtosecond")
        << square << 1e7
        << "The schedule of driven species \"X\" would change and change back within 0 s, "
           "less than the simulator's time resolution of 1e-15 s";
    square.start = 0.0;
    square.period = 1.0;
    square.duty = 1.0;
    QTest::newRow("square wave never low")
        << square << 1e3
        << "The schedule of driven species \"X\" would fall back and rise again within 0 s, "
           "less than the simulator's time resolution of 1e-15 s";
    square.period = 1e-3;
    square.duty = 0.5;
    QTest::newRow("square wave of the most switches") << square << 32.7 << QString();
    Levels pulse;
    pulse.form = Form::Pulse;
    pulse.start = 100.0;
    pulse.width = 1e-16;
    QTest::newRow("pulse narrower than a femtosecond")
        << pulse << 1e3
        << "The schedule of driven species \"X\" would change and change back within 0 s, "
           "less than the simulator's time resolution of 1e-15 s";
    pulse.start = 1e-3;
    pulse.width = 2e-15;
    QTest::newRow("pulse of two femtoseconds") << pulse << 1e3 << QString();
    Levels ramp;
    ramp.form = Form::Ramp;
    ramp.start = 1.0;
    ramp.width = 1e-17;
    QTest::newRow("ramp shorter than a femtosecond")
        << ramp << 1e3
        << "The schedule of driven species \"X\" would change and change back within ";
    Levels step;
    step.form = Form::Step;
    step.start = 1e-16;
    QTest::newRow("step within the first femtosecond")
        << step << 1e3
        << "The schedule of driven species \"X\" would first change at 1e-16 s, before the "
           "simulator's time resolution of 1e-15 s";
    step.start = 1e3;
    QTest::newRow("step at the end")
        << step << 1e3
        << "The schedule of driven species \"X\" would not change within the simulation time "
           "1000 s";
    step.start = 0.0;
    QTest::newRow("step at the start") << step << 1e3
                                       << "The schedule of driven species \"X\" would not change";
    Levels late_ramp;
    late_ramp.form = Form::Ramp;
    late_ramp.start = 0.0;
    late_ramp.width = 5e3;
    QTest::newRow("ramp from the start past the end") << late_ramp << 1e3 << QString();
    late_ramp.start = 2e3;
    QTest::newRow("ramp after the end")
        << late_ramp << 1e3 << "The schedule of driven species \"X\" would not change";
    QTest::newRow("counting is not this check's") << Levels{} << 1e3 << QString();
}

// Each refusal starts with its reason; what passes answers nothing.
void TestDriveSchedules::checksRefuseWhatCannotBeFollowed()
{
    QFETCH(Levels, levels);
    QFETCH(double, sim_time);
    QFETCH(QString, reason);
    const QString problem =
        QString::fromStdString(system_checks::scheduleProblem("X", levels, sim_time));
    if (reason.isEmpty())
        QCOMPARE(problem, QString());
    else
        QVERIFY2(problem.startsWith(reason), qPrintable(problem));
}

void TestDriveSchedules::analysesRefuseRamps_data()
{
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<bool>("refused");
    QTest::newRow("ramp") << Levels{0.0, 2.0, false, Form::Ramp, 1.0, 5.0} << true;
    QTest::newRow("pulse") << Levels{0.0, 2.0, false, Form::Pulse, 1.0, 5.0} << false;
    QTest::newRow("counting") << Levels{0.0, 2.0, false} << false;
}

// The sensitivities and the stochastic runs hold each drive between its
// switches: they refuse a ramp rather than follow another drive.
void TestDriveSchedules::analysesRefuseRamps()
{
    QFETCH(Levels, levels);
    QFETCH(bool, refused);
    const kinetics::Network network =
        bindingSystem({1.0, 0.1, 0.8, 0.3}, levels, 0.5, 20.0).network();
    const analyse::SensitivityOutcome sensitivity = analyse::sensitivities(network, {});
    QCOMPARE(sensitivity.message == "Sensitivities follow drives that switch, not ramps.",
             refused);
    QCOMPARE(analyse::optionsProblem(network, {}),
             refused ? QString("Stochastic runs follow drives that switch, not ramps.")
                     : QString());
}

QTEST_GUILESS_MAIN(TestDriveSchedules)
#include "tst_drive_schedules.moc"
