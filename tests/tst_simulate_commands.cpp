#include "plot/plot_window.h"
#include "dialogs/systemdialog.h"
#include "support/widget_steps.h"
#include "support/window_session.h"

#include <QAction>
#include <QChart>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QtTest>

using namespace widget_steps;

namespace {

// LuxR binds AHL; the complex activates Gfp, LacI represses it. Receiver is
// usable; Stray drives a species none of its reactions names.
const QByteArray kModel = R"({"format": "tolvane-model", "version": 1,
  "species": [{"name": "LuxR", "initial_value": 1}, {"name": "AHL", "initial_value": 0},
              {"name": "LuxR_AHL", "initial_value": 0}, {"name": "LacI", "initial_value": 0},
              {"name": "Gfp", "initial_value": 0}],
  "reactions": [
    {"name": "SenseAHL", "kind": "complexation", "bound": ["LuxR", "AHL"],
     "product": "LuxR_AHL", "constants": {"kp1": 1, "kdc": 0.01}},
    {"name": "ExpressGfp", "kind": "synthesis", "activators": ["LuxR_AHL"],
     "repressors": ["LacI"], "microRNAs": [], "product": "Gfp",
     "constants": {"Ka": 0.2, "Kr": 0.02, "na": 2, "nr": -2, "ktr": 0.1, "ktl": 0.1,
                   "dmRNA": 0.1, "dP": 0.1}}],
  "systems": [
    {"name": "Receiver", "reactions": ["SenseAHL", "ExpressGfp"], "driven": ["AHL", "LacI"],
     "simulation_time": 100, "step_time": 0.5},
    {"name": "Stray", "reactions": ["SenseAHL"], "driven": ["Gfp"],
     "simulation_time": 100, "step_time": 0.5}]})";

// The names of the lines the plot shows.
QStringList shownLines(const PlotWindow &plot)
{
    // Goes through the series in the chart's order and leaves out hidden ones, so the comparisons
    // cover both the choice of lines and their order.
    QStringList names;
    for (QAbstractSeries *series : plot.chart()->series())
        if (series->isVisible())
            names << series->name();
    return names;
}

} // namespace

// The Simulate commands of the window: from the system dialog and for a
// system the model file remembers.
class TestSimulateCommands : public QObject, private WindowSession
{
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after each test function, so no test sees a window
    // or model changed by another.
    void init();
    void cleanup();
    void systemDialogSimulates();
    void savedSystemSimulates();
    void refusedSystemWarns();

private:
    // The one plot window the command opened, once its run has finished.
    void waitForPlot(PlotWindow **found);

    // Lives as long as the test object, so all tests share the folder; init() overwrites the model
    // file in it each time.
    QTemporaryDir scratch;
};

void TestSimulateCommands::init()
{
    openSession();
    const QString path = scratch.filePath("model.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kModel);
    // Closing flushes the buffered text to disk, so the window reads the complete file when it
    // opens it.
    file.close();
    QVERIFY(window->openModelFile(path));
}

void TestSimulateCommands::cleanup()
{
    closeSession();
}

// The result goes through a pointer because the QTRY macros return from a void function on
// failure. After a timeout *found is left untouched, so callers start with nullptr and check it.
void TestSimulateCommands::waitForPlot(PlotWindow **found)
{
    QList<PlotWindow *> plots;
    // The assignment sits inside the macro so that every poll searches the window's children
    // again.
    QTRY_COMPARE_WITH_TIMEOUT((plots = window->findChildren<PlotWindow *>()).size(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(plots.first()->table().rowCount() > 0, 10000);
    *found = plots.first();
}

void TestSimulateCommands::systemDialogSimulates()
{
    driver->then<systemDialog>([](systemDialog &dialog) {
        pick(dialog, "list_reactions_available", "ExpressGfp", "button_add");
        pick(dialog, "list_constant_species", "LacI", "button_add_specie");
        child<QDoubleSpinBox>(dialog, "endSimBox")->setValue(20);
        child<QDoubleSpinBox>(dialog, "stepSimBox")->setValue(0.5);
        QTest::keyClicks(child<QLineEdit>(dialog, "system_name"), "Try");
        press(dialog, "button_simulate_system");
        // The dialog stays open with what was typed; closing it hands the
        // plot over to the main window.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.findChildren<PlotWindow *>().size(), 1, 5000);
        QCOMPARE(child<QLineEdit>(dialog, "system_name")->text(), QString("Try"));
        dialog.reject();
    });
    // Closed, the system simulated and not created is offered to keep; the
    // user lets it go.
    driver->answerNextBoxWith(QMessageBox::Discard);
    press(*window, "commandLinkButton");

    PlotWindow *plot = nullptr;
    waitForPlot(&plot);
    QVERIFY(plot);
    QCOMPARE(plot->windowTitle(), QString("Simulation of Try"));
    QVERIFY(plot->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(shownLines(*plot), (QStringList{"LuxR_AHL", "LacI", "Gfp"}));
    QCOMPARE(plot->table().rowCount(), std::size_t(41));
    // Simulating remembers no system.
    QVERIFY(manager->model().findSystem("Try") == nullptr);
}

void TestSimulateCommands::savedSystemSimulates()
{
    driver->then<QInputDialog>([](QInputDialog &choice) {
        // Stray is offered although it cannot be simulated; the refusal comes only after it is
        // chosen. A failed comparison returns from the lambda before an item is chosen.
        QCOMPARE(choice.comboBoxItems(), (QStringList{"Receiver", "Stray"}));
        chooseItem(choice, "Receiver");
    });
    window->findChild<QAction *>("simulateSavedSystemAction")->trigger();

    PlotWindow *plot = nullptr;
    waitForPlot(&plot);
    QVERIFY(plot);
    QCOMPARE(shownLines(*plot), (QStringList{"LuxR", "AHL", "LuxR_AHL", "LacI", "Gfp"}));
    // The saved system's own times apply: 100 s / 0.5 s + 1 = 201.
    QCOMPARE(plot->table().rowCount(), std::size_t(201));
}

void TestSimulateCommands::refusedSystemWarns()
{
    driver->then<QInputDialog>([](QInputDialog &choice) { chooseItem(choice, "Stray"); });
    window->findChild<QAction *>("simulateSavedSystemAction")->trigger();
    // Stray has only SenseAHL, which names LuxR, AHL and LuxR_AHL, while its driven species is
    // Gfp. The message must name both the system and that species.
    driver->expectOneBox(QMessageBox::Warning, "Simulation",
                         "System Stray cannot be simulated: Variable species that no chosen "
                         "reaction names: \"Gfp\"",
                         QStringLiteral("MainWindow"));
    QVERIFY(window->findChildren<PlotWindow *>().isEmpty());
}

QTEST_MAIN(TestSimulateCommands)
#include "tst_simulate_commands.moc"
