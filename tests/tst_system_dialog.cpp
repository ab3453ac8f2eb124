#include "dialogs/number_box.h"
#include "dialogs/systemdialog.h"
#include "dialogs/tree_lists.h"
#include "support/dialog_requests.h"
#include "support/modal_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(drive_schedule::Levels)

namespace {

enum class Change { None, Name, Level, Created, StoredTime };

// Collects the debug messages written while it lives.
class DebugCapture
{
public:
    DebugCapture()
    {
        captured.clear();
        previous = qInstallMessageHandler(&DebugCapture::handle);
    }
    ~DebugCapture() { qInstallMessageHandler(previous); }

    QStringList messages() const { return captured; }
    void clear() { captured.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtDebugMsg)
            captured << text;
    }
    static inline QStringList captured;
    QtMessageHandler previous;
};

} // namespace

// Drives the system dialog through its own widgets, as a user would, with
// reaction rows shaped like the main window's.
class TestSystemDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copiesEveryColumnOfTheRows();
    void emptyDialogOnlyWarnsAboutReactions();
    void reactionMovesDeriveInputSpecies();
    void sharedSpeciesLeavesWithItsLastReaction();
    void variableSpeciesStaysWhileReactionsArrive();
    void movingSpeciesDerivesNothing();
    void timesAreSentStepFirst();
    void timeBoxesStayInRange();
    void typingSelectsByName_data();
    void typingSelectsByName();
    void confirmChecks_data();
    void confirmChecks();
    void cancelSendsNothing();
    void levelRowsFollowDrivenSpecies();
    void levelsAreSentInDrivenOrder();
    void rememberedLevelsAreShown();
    void levelOutOfRangeIsRefused_data();
    void levelOutOfRangeIsRefused();
    void bothSimulationsKeepTheDialog_data();
    void bothSimulationsKeepTheDialog();
    void closeOffersToKeep_data();
    void closeOffersToKeep();
    void drivenSpeciesComeBackWithTheirLevels();
    void speciesListsSayWhatTheyHold();
    void scheduleFormsAreSent_data();
    void scheduleFormsAreSent();
    void rememberedScheduleIsShown();
    void scheduleTimeOutOfRangeIsRefused_data();
    void scheduleTimeOutOfRangeIsRefused();

private:
    NumberBox *levelBox(const char *which, const QString &species) const
    {
        return dialog->findChild<NumberBox *>(QString("level_%1_%2").arg(which, species));
    }
    QComboBox *form(const QString &species) const
    {
        return dialog->findChild<QComboBox *>("level_form_" + species);
    }
    void chooseForm(const QString &species, drive_schedule::Form chosen) const
    {
        form(species)->setCurrentIndex(form(species)->findData(int(chosen)));
    }
    QCheckBox *startsHigh(const QString &species) const
    {
        return dialog->findChild<QCheckBox *>("level_starts_high_" + species);
    }
    void drive(const QString &species) const
    {
        move("list_constant_species", species, "button_add_specie");
    }
    SystemRequest sent() const { return requests->first().value(0).value<SystemRequest>(); }

    QTreeWidget *list(const char *name) const { return dialog->findChild<QTreeWidget *>(name); }
    void press(const char *button) const { dialog->findChild<QPushButton *>(button)->click(); }
    void move(const char *from, const QString &name, const char *button) const;
    void addReaction(const QString &name) const
    {
        move("list_reactions_available", name, "button_add");
    }
    void removeReaction(const QString &name) const
    {
        move("list_reactions_in_system", name, "button_remove");
    }
    QStringList constant() const { return tree_lists::names(list("list_constant_species")); }
    QStringList variable() const { return tree_lists::names(list("list_variable_species")); }

    QTreeWidget windowRows;
    std::unique_ptr<systemDialog> dialog;
    std::unique_ptr<QSignalSpy> requests;
    std::unique_ptr<ModalDriver> driver;
};

void TestSystemDialog::init()
{
    windowRows.clear();
    windowRows.setColumnCount(4);
    // Each row with the species it takes in: activators and repressors, or
    // the species bound.
    const QList<ReactionChoice> reactions{
        {{"MakeGfp", "Synthesis", "Act: LacI TetR Rep: Cro", "Gfp"}, {"LacI", "TetR", "Cro"}},
        {{"Bind", "Complexation", "Gfp Cro", "GfpCro"}, {"Gfp", "Cro"}},
        {{"MakeTetR", "Synthesis", "Act: Gfp Rep: LacI", "TetR"}, {"Gfp", "LacI"}},
    };
    for (const ReactionChoice &reaction : reactions)
        tree_lists::appendRow(&windowRows, reaction.row);

    dialog = std::make_unique<systemDialog>(reactions);
    requests =
        std::make_unique<QSignalSpy>(dialog.get(), &systemDialog::createSystemRequestFromDia);
    dialog->show();
    driver = std::make_unique<ModalDriver>();
}

void TestSystemDialog::cleanup()
{
    QVERIFY2(driver->faults.isEmpty(), qPrintable(driver->faults.join("; ")));
    driver.reset();
    requests.reset();
    dialog.reset();
}

void TestSystemDialog::move(const char *from, const QString &name, const char *button) const
{
    QTreeWidget *source = list(from);
    source->setCurrentItem(source->findItems(name, Qt::MatchExactly).value(0));
    press(button);
}

void TestSystemDialog::copiesEveryColumnOfTheRows()
{
    QTreeWidget *available = list("list_reactions_available");
    QCOMPARE(tree_lists::names(available), QStringList({"Bind", "MakeGfp", "MakeTetR"}));
    QCOMPARE(tree_lists::rowTexts(available->findItems("MakeGfp", Qt::MatchExactly).value(0)),
             QStringList({"MakeGfp", "Synthesis", "Act: LacI TetR Rep: Cro", "Gfp"}));
    // The window's rows stay where they were.
    QCOMPARE(windowRows.topLevelItemCount(), 3);

    addReaction("Bind");
    QCOMPARE(tree_lists::rowTexts(list("list_reactions_in_system")->topLevelItem(0)),
             QStringList({"Bind", "Complexation", "Gfp Cro", "GfpCro"}));
    QCOMPARE(tree_lists::names(available), QStringList({"MakeGfp", "MakeTetR"}));
    QCOMPARE(dialog->windowTitle(), QString("System Creation"));
}

void TestSystemDialog::emptyDialogOnlyWarnsAboutReactions()
{
    systemDialog empty;
    for (const char *name : {"list_reactions_available", "list_reactions_in_system",
                             "list_constant_species", "list_variable_species"})
        QCOMPARE(empty.findChild<QTreeWidget *>(name)->topLevelItemCount(), 0);

    QSignalSpy emptyRequests(&empty, &systemDialog::createSystemRequestFromDia);
    empty.findChild<QLineEdit *>("system_name")->setText("Sys");
    empty.show();
    empty.findChild<QPushButton *>("button_create_system")->click();
    driver->expectOneBox(QMessageBox::Warning, "System Error",
                         "You must specify at least one reaction.", "systemDialog");
    QCOMPARE(emptyRequests.size(), 0);
}

void TestSystemDialog::reactionMovesDeriveInputSpecies()
{
    // Activators and repressors, sorted; neither the product nor the marks.
    addReaction("MakeGfp");
    QCOMPARE(constant(), QStringList({"Cro", "LacI", "TetR"}));
    QVERIFY(variable().isEmpty());

    removeReaction("MakeGfp");
    QVERIFY(constant().isEmpty());
    QVERIFY(tree_lists::names(list("list_reactions_in_system")).isEmpty());
}

void TestSystemDialog::sharedSpeciesLeavesWithItsLastReaction()
{
    addReaction("MakeGfp");
    addReaction("Bind");
    QCOMPARE(constant(), QStringList({"Cro", "Gfp", "LacI", "TetR"}));
    move("list_constant_species", "Cro", "button_add_specie");
    QCOMPARE(variable(), QStringList({"Cro"}));

    // Cro is shared: it stays while either reaction is in the system.
    DebugCapture debug;
    removeReaction("MakeGfp");
    QCOMPARE(constant(), QStringList({"Gfp"}));
    QCOMPARE(variable(), QStringList({"Cro"}));
    // Nothing is printed on the way.
    QCOMPARE(debug.messages(), QStringList());

    debug.clear();
    removeReaction("Bind");
    QVERIFY(constant().isEmpty());
    QVERIFY(variable().isEmpty());
    QCOMPARE(debug.messages(), QStringList());
}

void TestSystemDialog::variableSpeciesStaysWhileReactionsArrive()
{
    addReaction("MakeGfp");
    move("list_constant_species", "TetR", "button_add_specie");
    addReaction("Bind");
    addReaction("MakeTetR");
    QCOMPARE(constant(), QStringList({"Cro", "Gfp", "LacI"}));
    QCOMPARE(variable(), QStringList({"TetR"}));

    dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
    press("button_create_system");
    QCOMPARE(requests->size(), 1);
    QCOMPARE(request_fields::ofSystem(requests->first()).at(1).toStringList(),
             QStringList({"Bind", "MakeGfp", "MakeTetR"}));
    QCOMPARE(request_fields::ofSystem(requests->first()).at(2).toStringList(),
             QStringList({"TetR"}));
}

void TestSystemDialog::movingSpeciesDerivesNothing()
{
    addReaction("Bind");
    DebugCapture debug;
    move("list_constant_species", "Gfp", "button_add_specie");
    move("list_constant_species", "Cro", "button_add_specie");
    QVERIFY(constant().isEmpty());
    QCOMPARE(variable(), QStringList({"Cro", "Gfp"}));
    move("list_variable_species", "Gfp", "button_remove_specie");
    QCOMPARE(constant(), QStringList({"Gfp"}));
    QCOMPARE(variable(), QStringList({"Cro"}));
    QVERIFY(debug.messages().isEmpty());
}

void TestSystemDialog::timesAreSentStepFirst()
{
    addReaction("Bind");
    dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
    dialog->findChild<QDoubleSpinBox *>("endSimBox")->setValue(500);
    dialog->findChild<QDoubleSpinBox *>("stepSimBox")->setValue(2.5);
    press("button_create_system");

    QCOMPARE(requests->size(), 1);
    QCOMPARE(request_fields::ofSystem(requests->first()).at(3).value<QList<double>>(),
             QList<double>({2.5, 500}));
    QVERIFY(request_fields::ofSystem(requests->first()).at(2).toStringList().isEmpty());
}

void TestSystemDialog::timeBoxesStayInRange()
{
    auto *end = dialog->findChild<QDoubleSpinBox *>("endSimBox");
    auto *step = dialog->findChild<QDoubleSpinBox *>("stepSimBox");
    QCOMPARE(end->value(), 1000.0);
    QCOMPARE(step->value(), 0.1);
    QCOMPARE(end->suffix(), QString(" seconds"));
    QCOMPARE(step->suffix(), QString(" seconds"));
    // The times are taken as typed, every digit.
    step->setValue(0.125);
    QCOMPARE(step->value(), 0.125);
    QCOMPARE(step->text(), QString("0.125 seconds"));
    step->setValue(0.1);
    QCOMPARE(end->singleStep(), 10.0);
    QCOMPARE(step->singleStep(), 0.1);

    end->setValue(1);
    step->setValue(0);
    QCOMPARE(end->value(), 5.0);
    QCOMPARE(step->value(), 0.1);
    // Runs of up to about 116 days.
    end->setValue(2e7);
    step->setValue(2e7);
    QCOMPARE(end->value(), 1e7);
    QCOMPARE(step->value(), 1e7);
    end->setValue(86400);
    QCOMPARE(end->value(), 86400.0);
}

void TestSystemDialog::typingSelectsByName_data()
{
    QTest::addColumn<QByteArray>("listName");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");

    QTest::newRow("available, name clicked")
        << QByteArray("list_reactions_available") << "MakeGfp" << 0 << "B" << "Bind";
    QTest::newRow("available, type clicked")
        << QByteArray("list_reactions_available") << "MakeGfp" << 1 << "B" << "Bind";
    QTest::newRow("available, output clicked")
        << QByteArray("list_reactions_available") << "Bind" << 3 << "MakeT" << "MakeTetR";
    QTest::newRow("in the system, inputs clicked")
        << QByteArray("list_reactions_in_system") << "MakeGfp" << 2 << "B" << "Bind";
    QTest::newRow("constant species")
        << QByteArray("list_constant_species") << "Cro" << 0 << "T" << "TetR";
}

// The user clicks a cell of a row, then types the start of another row's name.
void TestSystemDialog::typingSelectsByName()
{
    QFETCH(QByteArray, listName);
    QFETCH(QString, clicked);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, selected);

    if (listName != "list_reactions_available")
        for (const char *reaction : {"Bind", "MakeGfp", "MakeTetR"})
            addReaction(reaction);
    QTreeWidget *shown = list(listName.constData());
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTreeWidgetItem *row = shown->findItems(clicked, Qt::MatchExactly).value(0);
    QVERIFY(row);
    const QModelIndex cell = shown->model()->index(shown->indexOfTopLevelItem(row), column);
    const QRect area = shown->visualRect(cell);
    QVERIFY(!area.isEmpty());
    QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, area.center());
    QCOMPARE(shown->currentItem(), row);

    QTest::keyClicks(shown, typed);

    QVERIFY(shown->currentItem());
    QCOMPARE(shown->currentItem()->text(0), selected);
}

void TestSystemDialog::confirmChecks_data()
{
    QTest::addColumn<bool>("withReaction");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("end");
    QTest::addColumn<QString>("warning"); // empty: the request goes out

    const QString noReaction = "You must specify at least one reaction.";
    const QString noName = "Please specify a name for the system.";
    const QString stepTooLong = "The step time must be smaller than the simulation time.";
    QTest::newRow("nothing") << false << "" << 0.1 << 1000.0 << noReaction;
    QTest::newRow("named, no reaction") << false << "Sys" << 0.1 << 1000.0 << noReaction;
    QTest::newRow("reaction, no name") << true << "" << 0.1 << 1000.0 << noName;
    QTest::newRow("blank name is a name") << true << "  " << 0.1 << 1000.0 << "";
    QTest::newRow("reaction and name") << true << "Sys" << 0.1 << 1000.0 << "";
    QTest::newRow("step above the simulation time") << true << "Sys" << 100.0 << 10.0 << stepTooLong;
    QTest::newRow("step equal to the simulation time") << true << "Sys" << 10.0 << 10.0
                                                       << stepTooLong;
    QTest::newRow("step just below the simulation time") << true << "Sys" << 9.99 << 10.0 << "";
}

void TestSystemDialog::confirmChecks()
{
    QFETCH(bool, withReaction);
    QFETCH(QString, name);
    QFETCH(double, step);
    QFETCH(double, end);
    QFETCH(QString, warning);

    if (withReaction)
        addReaction("MakeGfp");
    dialog->findChild<QLineEdit *>("system_name")->setText(name);
    dialog->findChild<QDoubleSpinBox *>("stepSimBox")->setValue(step);
    dialog->findChild<QDoubleSpinBox *>("endSimBox")->setValue(end);

    press("button_create_system");
    if (warning.isEmpty()) {
        QVERIFY(driver->takeBoxes().isEmpty());
        QCOMPARE(requests->size(), 1);
        QCOMPARE(request_fields::ofSystem(requests->first()).at(0).toString(), name);
        QCOMPARE(request_fields::ofSystem(requests->first()).at(1).toStringList(),
                 QStringList({"MakeGfp"}));
        QCOMPARE(request_fields::ofSystem(requests->first()).at(3).value<QList<double>>(),
                 QList<double>({step, end}));
        QVERIFY(!dialog->isVisible());
        return;
    }
    driver->expectOneBox(QMessageBox::Warning, "System Error", warning, "systemDialog");
    QCOMPARE(requests->size(), 0);
    QVERIFY(dialog->isVisible());
}

void TestSystemDialog::cancelSendsNothing()
{
    addReaction("MakeGfp");
    dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
    // Asked whether to keep what was typed, the user lets it go.
    driver->answerNextBoxWith(QMessageBox::Discard);
    press("button_cancel");
    QCOMPARE(requests->size(), 0);
    QVERIFY(!dialog->isVisible());
}

using Levels = drive_schedule::Levels;

// A row per driven species, at 0, 1 and starting low; a species moved back
// and forth keeps what was typed for it.
void TestSystemDialog::levelRowsFollowDrivenSpecies()
{
    auto *group = dialog->findChild<QGroupBox *>("group_drive_levels");
    addReaction("MakeGfp");
    QVERIFY(!group->isVisible());
    drive("TetR");
    QVERIFY(group->isVisible());
    QCOMPARE(levelBox("low", "TetR")->value(), 0.0);
    QCOMPARE(levelBox("high", "TetR")->value(), 1.0);
    QVERIFY(!startsHigh("TetR")->isChecked());
    // The range the levels may take, beside them.
    QCOMPARE(dialog->findChild<QLabel *>("level_range_TetR")->text(), QString("from 0 to 1e6"));
    QVERIFY(!levelBox("low", "Cro"));

    levelBox("high", "TetR")->setValue(4.5);
    move("list_variable_species", "TetR", "button_remove_specie");
    QVERIFY(!levelBox("low", "TetR")->isVisible());
    QVERIFY(!group->isVisible());
    drive("TetR");
    QVERIFY(levelBox("low", "TetR")->isVisible());
    QCOMPARE(levelBox("high", "TetR")->value(), 4.5);

    // A species that leaves with its reaction takes its row along.
    removeReaction("MakeGfp");
    QVERIFY(!levelBox("high", "TetR")->isVisible());
    QVERIFY(!group->isVisible());
}

void TestSystemDialog::levelsAreSentInDrivenOrder()
{
    addReaction("MakeGfp");
    for (const char *species : {"TetR", "Cro", "LacI"})
        drive(species);
    dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
    levelBox("low", "TetR")->setValue(0.25);
    levelBox("high", "TetR")->setValue(30);
    startsHigh("TetR")->click();
    levelBox("high", "Cro")->setValue(1e6);
    levelBox("low", "LacI")->setValue(2);
    levelBox("high", "LacI")->setValue(0.5);
    press("button_create_system");

    QVERIFY(driver->takeBoxes().isEmpty());
    QCOMPARE(requests->size(), 1);
    QCOMPARE(widen(sent().driven.at(0)), QString("Cro"));
    QCOMPARE(request_fields::names(sent().driven), QStringList({"Cro", "LacI", "TetR"}));
    const std::vector<Levels> expected{{0, 1e6, false}, {2, 0.5, false}, {0.25, 30, true}};
    QCOMPARE(sent().levels.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(sent().levels[i] == expected[i], qPrintable(QString::number(i)));
}

// A remembered system shows each driven species' own levels, whatever order
// it stored them in; sent again unchanged, each keeps its own.
void TestSystemDialog::rememberedLevelsAreShown()
{
    SystemRequest stored = systemRequest("Sys", {"MakeGfp"}, {"TetR", "LacI"}, {0.5, 100});
    stored.levels = {{2, 3, true}, {0.1, 7, false}};
    dialog->fillFrom(stored);

    QCOMPARE(levelBox("low", "TetR")->value(), 2.0);
    QCOMPARE(levelBox("high", "TetR")->value(), 3.0);
    QVERIFY(startsHigh("TetR")->isChecked());
    QCOMPARE(levelBox("low", "LacI")->value(), 0.1);
    QCOMPARE(levelBox("high", "LacI")->value(), 7.0);
    QVERIFY(!startsHigh("LacI")->isChecked());
    QVERIFY(!levelBox("low", "Cro"));

    press("button_create_system");
    QCOMPARE(requests->size(), 1);
    QCOMPARE(request_fields::names(sent().driven), QStringList({"LacI", "TetR"}));
    QCOMPARE(sent().levels.size(), size_t(2));
    QVERIFY(sent().levels[0] == (Levels{0.1, 7, false}));
    QVERIFY(sent().levels[1] == (Levels{2, 3, true}));

    // Levels left out take the defaults.
    SystemRequest bare = systemRequest("Sys", {"MakeGfp"}, {"Cro"}, {0.5, 100});
    systemDialog other(QList<ReactionChoice>{{{"MakeGfp", "Synthesis", "", "Gfp"}, {"Cro"}}});
    other.fillFrom(bare);
    QCOMPARE(other.findChild<NumberBox *>("level_low_Cro")->value(), 0.0);
    QCOMPARE(other.findChild<NumberBox *>("level_high_Cro")->value(), 1.0);
    QVERIFY(!other.findChild<QCheckBox *>("level_starts_high_Cro")->isChecked());
}

void TestSystemDialog::levelOutOfRangeIsRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");

    QTest::newRow("low above the range")
        << "low" << "2e6"
        << "The low level of driven species \"Cro\" = 2e6 is outside the range 0 to 1e6.";
    QTest::newRow("high below the range")
        << "high" << "-0.5"
        << "The high level of driven species \"Cro\" = -0.5 is outside the range 0 to 1e6.";
    QTest::newRow("high just above the range")
        << "high" << "1000000.5"
        << "The high level of driven species \"Cro\" = 1.0000005e6 is outside the range 0 to "
           "1e6.";
    QTest::newRow("not a number")
        << "low" << "e"
        << "The low level of driven species \"Cro\": \"e\" is not a number.";
}

// Typed in the box, a level outside 0..1e6 keeps the dialog open with the range.
void TestSystemDialog::levelOutOfRangeIsRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, warning);

    addReaction("Bind");
    drive("Cro");
    dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
    NumberBox *level = levelBox(box == "low" ? "low" : "high", "Cro");
    level->setFocus();
    level->selectAll();
    QTest::keyClicks(level, typed);
    press("button_create_system");

    driver->expectOneBox(QMessageBox::Warning, "System Error", warning, "systemDialog");
    QCOMPARE(requests->size(), 0);
    QVERIFY(dialog->isVisible());
}

void TestSystemDialog::bothSimulationsKeepTheDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("preview") << "button_simulate_system";
    QTest::newRow("preview and ngspice") << "button_simulate_ngspice";
}

// Either simulation leaves the dialog open with everything typed: the
// reactions, the drive levels and the time reach the creation that follows.
void TestSystemDialog::bothSimulationsKeepTheDialog()
{
    QFETCH(QString, button);
    QSignalSpy preview(dialog.get(), &systemDialog::simulateSystemRequestFromDia);
    QSignalSpy ngspice(dialog.get(), &systemDialog::simulateWithNgspiceRequestFromDia);
    addReaction("MakeGfp");
    addReaction("Bind");
    removeReaction("Bind");
    addReaction("Bind");
    drive("TetR");
    levelBox("high", "TetR")->setValue(4.5);
    dialog->findChild<QDoubleSpinBox *>("endSimBox")->setValue(20);
    dialog->findChild<QLineEdit *>("system_name")->setText("Sys");

    press(qPrintable(button));
    QCOMPARE(preview.size() + ngspice.size(), 1);
    QCOMPARE((button == "button_simulate_system" ? preview : ngspice).size(), 1);
    QVERIFY(dialog->isVisible());
    press("button_create_system");

    QVERIFY(driver->takeBoxes().isEmpty());
    QCOMPARE(requests->size(), 1);
    QCOMPARE(request_fields::names(sent().reactions), QStringList({"Bind", "MakeGfp"}));
    QCOMPARE(request_fields::names(sent().driven), QStringList({"TetR"}));
    QVERIFY(sent().levels.at(0) == (Levels{0, 4.5, false}));
    QCOMPARE(sent().simulation_time, 20.0);
    QVERIFY(!dialog->isVisible());
}

void TestSystemDialog::closeOffersToKeep_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("stored");  // filled from a remembered system
    QTest::addColumn<bool>("escape");  // closed with Escape rather than Cancel
    QTest::addColumn<int>("answer");   // the box's button; 0: no box is expected
    QTest::addColumn<bool>("refused"); // the window refuses to keep it
    QTest::addColumn<bool>("kept");    // a keep request went out
    QTest::addColumn<bool>("open");    // the dialog stays open

    const int keep = QMessageBox::Save;
    const int discard = QMessageBox::Discard;
    const int cancel = QMessageBox::Cancel;
    QTest::newRow("untouched") << Change::None << false << false << 0 << false << false << false;
    QTest::newRow("stored, untouched")
        << Change::None << true << false << 0 << false << false << false;
    QTest::newRow("created, then closed")
        << Change::Created << false << false << 0 << false << false << false;
    QTest::newRow("named, keep") << Change::Name << false << false << keep << false << true
                                 << false;
    QTest::newRow("named, Escape, keep")
        << Change::Name << false << true << keep << false << true << false;
    QTest::newRow("named, discard")
        << Change::Name << false << false << discard << false << false << false;
    QTest::newRow("named, cancel")
        << Change::Name << false << false << cancel << false << false << true;
    QTest::newRow("level, keep refused")
        << Change::Level << false << false << keep << true << true << true;
    QTest::newRow("stored, time changed, keep")
        << Change::StoredTime << true << false << keep << false << true << false;
    QTest::newRow("stored, time changed, Escape, discard")
        << Change::StoredTime << true << true << discard << false << false << false;
}

// A system changed and neither created nor kept is offered to keep on
// Close; keeping it sends what is shown, and a refusal keeps it open.
void TestSystemDialog::closeOffersToKeep()
{
    QFETCH(Change, change);
    QFETCH(bool, stored);
    QFETCH(bool, escape);
    QFETCH(int, answer);
    QFETCH(bool, refused);
    QFETCH(bool, kept);
    QFETCH(bool, open);
    QSignalSpy keeps(dialog.get(), &systemDialog::keepSystemRequestFromDia);
    if (refused)
        connect(dialog.get(), &systemDialog::keepSystemRequestFromDia, dialog.get(),
                [this] { dialog->requestRefused(); });
    if (stored) {
        dialog->fillFrom(systemRequest("Sys", {"Bind"}, {"Cro"}, {0.5, 100}));
    } else if (change != Change::None) {
        addReaction("Bind");
        drive("Cro");
    }
    switch (change) {
    case Change::None:
        break;
    case Change::Name:
        dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
        break;
    case Change::Level:
        dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
        levelBox("high", "Cro")->setValue(2);
        break;
    case Change::Created:
        dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
        press("button_create_system");
        dialog->show();
        break;
    case Change::StoredTime:
        dialog->findChild<QDoubleSpinBox *>("endSimBox")->setValue(300);
        break;
    }
    if (answer != 0)
        driver->answerNextBoxWith(QMessageBox::StandardButton(answer));

    if (escape)
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else
        press("button_cancel");

    const QList<ModalDriver::Box> boxes = driver->takeBoxes();
    QCOMPARE(boxes.size(), answer != 0 ? 1 : 0);
    if (answer != 0) {
        QCOMPARE(boxes[0].icon, QMessageBox::Question);
        QCOMPARE(boxes[0].title, QString("Keep the system"));
        QCOMPARE(boxes[0].text, QString("System Sys was changed and is neither created nor kept. "
                                        "Keep it in the model, as typed, without writing its "
                                        "files?"));
        QCOMPARE(boxes[0].buttons,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
    QCOMPARE(keeps.size(), kept ? 1 : 0);
    if (kept) {
        const SystemRequest request = keeps.first().value(0).value<SystemRequest>();
        QCOMPARE(widen(request.name), QString("Sys"));
        QCOMPARE(request_fields::names(request.driven), QStringList({"Cro"}));
        QCOMPARE(request.simulation_time, change == Change::StoredTime ? 300.0 : 1000.0);
        QCOMPARE(request.levelsOf(0).high, change == Change::Level ? 2.0 : 1.0);
    }
    QCOMPARE(dialog->isVisible(), open);
    QCOMPARE(requests->size(), change == Change::Created ? 1 : 0);
}

// A driven species that leaves with the last reaction taking it in comes
// back driven, with the levels typed for it, when a reaction brings it
// back; the dialog says so meanwhile.
void TestSystemDialog::drivenSpeciesComeBackWithTheirLevels()
{
    auto *note = dialog->findChild<QLabel *>("label_drive_note");
    addReaction("MakeGfp");
    addReaction("Bind");
    drive("TetR");
    drive("Cro");
    levelBox("low", "TetR")->setValue(0.5);
    levelBox("high", "TetR")->setValue(4.5);
    startsHigh("TetR")->click();
    levelBox("high", "Cro")->setValue(7);
    QVERIFY(!note->isVisible());

    // Cro stays with Bind; TetR leaves with MakeGfp.
    removeReaction("MakeGfp");
    QCOMPARE(variable(), QStringList({"Cro"}));
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains("TetR") && !note->text().contains("Cro"),
             qPrintable(note->text()));

    addReaction("MakeTetR");
    QCOMPARE(variable(), QStringList({"Cro"}));
    addReaction("MakeGfp");
    QCOMPARE(variable(), QStringList({"Cro", "TetR"}));
    QVERIFY(!note->isVisible());
    dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
    press("button_create_system");

    QCOMPARE(requests->size(), 1);
    QCOMPARE(request_fields::names(sent().driven), QStringList({"Cro", "TetR"}));
    QVERIFY(sent().levels.at(0) == (Levels{0, 7, false}));
    QVERIFY(sent().levels.at(1) == (Levels{0.5, 4.5, true}));
}


// The left list holds the species the test bench does not drive; a bound
// one runs down from its initial value, so it is not called constant.
void TestSystemDialog::speciesListsSayWhatTheyHold()
{
    QStringList labels;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        labels << label->text();
    QVERIFY(labels.contains("Species not driven"));
    QVERIFY(!labels.join('|').contains("Constant", Qt::CaseInsensitive));
}

void TestSystemDialog::scheduleFormsAreSent_data()
{
    using drive_schedule::Form;
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<drive_schedule::Levels>("expected");
    QTest::newRow("counting") << int(Form::Counting) << QStringList{}
                              << drive_schedule::Levels{0.5, 4.0, true};
    QTest::newRow("step") << int(Form::Step) << QStringList{"start"}
                          << drive_schedule::Levels{0.5, 4.0, true, Form::Step, 120.5};
    QTest::newRow("pulse") << int(Form::Pulse) << QStringList{"start", "width"}
                           << drive_schedule::Levels{0.5, 4.0, true, Form::Pulse, 120.5, 30.0};
    QTest::newRow("square wave")
        << int(Form::Square) << QStringList{"start", "period", "duty"}
        << drive_schedule::Levels{0.5, 4.0, true, Form::Square, 120.5, 0.0, 200.0, 0.25};
    QTest::newRow("ramp") << int(Form::Ramp) << QStringList{"start", "width"}
                          << drive_schedule::Levels{0.5, 4.0, true, Form::Ramp, 120.5, 30.0};
}

// Each form enables the times it reads, and the request carries them; the
// times it does not read stay at their defaults whatever was typed.
void TestSystemDialog::scheduleFormsAreSent()
{
    QFETCH(int, chosen);
    QFETCH(QStringList, enabled);
    QFETCH(drive_schedule::Levels, expected);
    addReaction("Bind");
    drive("Cro");
    dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
    levelBox("low", "Cro")->setValue(0.5);
    levelBox("high", "Cro")->setValue(4.0);
    startsHigh("Cro")->setChecked(true);
    for (const auto &[which, value] : {std::pair{"start", 120.5}, std::pair{"width", 30.0},
                                       std::pair{"period", 200.0}, std::pair{"duty", 0.25}})
        levelBox(which, "Cro")->setValue(value);
    chooseForm("Cro", drive_schedule::Form(chosen));
    for (const char *which : {"start", "width", "period", "duty"})
        QCOMPARE(levelBox(which, "Cro")->isEnabled(), enabled.contains(which));
    press("button_create_system");
    QCOMPARE(requests->size(), 1);
    QVERIFY(sent().levelsOf(0) == expected);
}

// A remembered schedule fills the row it is shown in.
void TestSystemDialog::rememberedScheduleIsShown()
{
    SystemRequest request;
    request.name = "Sys";
    request.reactions = {"Bind"};
    request.driven = {"Cro"};
    request.simulation_time = 86400.0;
    request.step_time = 60.0;
    request.levels = {{0.0, 2.0, false, drive_schedule::Form::Square, 3600.0, 0.0, 7200.0, 0.1}};
    dialog->fillFrom(request);
    QCOMPARE(form("Cro")->currentData().toInt(), int(drive_schedule::Form::Square));
    QCOMPARE(levelBox("start", "Cro")->value(), 3600.0);
    QCOMPARE(levelBox("period", "Cro")->value(), 7200.0);
    QCOMPARE(levelBox("duty", "Cro")->value(), 0.1);
    QVERIFY(!levelBox("width", "Cro")->isEnabled());
    press("button_create_system");
    QCOMPARE(requests->size(), 1);
    QVERIFY(sent().levelsOf(0) == request.levels[0]);
}

void TestSystemDialog::scheduleTimeOutOfRangeIsRefused_data()
{
    using drive_schedule::Form;
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::newRow("start below 0")
        << int(Form::Step) << "start" << "-1"
        << "The start of driven species \"Cro\" = -1 is outside the range 0 to 1e7.";
    QTest::newRow("width of 0") << int(Form::Pulse) << "width" << "0"
                                << "The width of driven species \"Cro\" is not above 0.";
    QTest::newRow("duty of 1") << int(Form::Square) << "duty" << "1"
                               << "The duty of driven species \"Cro\" is not below 1.";
    QTest::newRow("period not a number")
        << int(Form::Square) << "period" << "e"
        << "The period of driven species \"Cro\": \"e\" is not a number.";
}

// A time the form reads, typed outside its range, keeps the dialog open.
void TestSystemDialog::scheduleTimeOutOfRangeIsRefused()
{
    QFETCH(int, chosen);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    addReaction("Bind");
    drive("Cro");
    dialog->findChild<QLineEdit *>("system_name")->setText("Sys");
    chooseForm("Cro", drive_schedule::Form(chosen));
    levelBox("period", "Cro")->setValue(10.0);
    levelBox("width", "Cro")->setValue(10.0);
    NumberBox *time = levelBox(box.toLatin1().constData(), "Cro");
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, typed);
    press("button_create_system");
    driver->expectOneBox(QMessageBox::Warning, "System Error", warning, "systemDialog");
    QCOMPARE(requests->size(), 0);
}

QTEST_MAIN(TestSystemDialog)
#include "tst_system_dialog.moc"
