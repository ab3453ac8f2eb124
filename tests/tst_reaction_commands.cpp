#include "generate/pattern_location.h"
#include "app/mainwindow.h"
#include "dialogs/addspeciesdialog.h"
#include "dialogs/complexdialog.h"
#include "dialogs/synthdialog.h"
#include "dialogs/systemdialog.h"
#include "dialogs/tree_lists.h"
#include "model/reaction.h"
#include "support/dialog_requests.h"
#include "support/widget_steps.h"
#include "support/window_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace widget_steps;

// The window's "Add..." and "Create a system" commands with a real Manager
// behind them, driven through the dialogs they open.
class TestReactionCommands : public QObject, private WindowSession
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addWithoutSpeciesWarns();
    void reactionChoiceCancelled();
    void complexationThroughItsDialog();
    void synthesisThroughItsDialog();
    void systemDialogGetsEveryReactionRow();
    void systemDialogWithoutReactions();
    void systemRequestThroughItsDialog_data();
    void systemRequestThroughItsDialog();

private:
    void click(const char *button) { press(*window, button); }
    void addSpecies(const QString &name);
    void chooseReactionKind(const QString &kind);
    QStringList reactionRows() const;
    static QStringList leftDialogs();

    QTemporaryDir working_dir;
};

void TestReactionCommands::initTestCase()
{
    // System creation writes relative to the working directory.
    QVERIFY(working_dir.isValid());
    QVERIFY(QDir::setCurrent(working_dir.path()));
}

void TestReactionCommands::init()
{
    openSession();
}

void TestReactionCommands::cleanup()
{
    // Every dialog lives for its modal run only.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList left = leftDialogs();
    closeSession();
    QCOMPARE(left, QStringList());
}

void TestReactionCommands::addSpecies(const QString &name)
{
    driver->then<addSpeciesDialog>([name](addSpeciesDialog &dialog) {
        QTest::keyClicks(child<QLineEdit>(dialog, "nameToAdd"), name);
        press(dialog, "addButton");
    });
    click("add_species");
    driver->takeBoxes();
}

// Answers the item input dialog with the given kind.
void TestReactionCommands::chooseReactionKind(const QString &kind)
{
    driver->then<QInputDialog>([kind](QInputDialog &choice) { chooseItem(choice, kind); });
}

QStringList TestReactionCommands::reactionRows() const
{
    const auto *list = child<QTreeWidget>(*window, "Reactions_list");
    QStringList shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        shown << tree_lists::rowTexts(list->topLevelItem(i)).join('|');
    return shown;
}

QStringList TestReactionCommands::leftDialogs()
{
    QStringList left;
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<const QDialog *>(top))
            left << top->metaObject()->className();
    return left;
}

void TestReactionCommands::addWithoutSpeciesWarns()
{
    // An input dialog opened here would meet no step and be reported.
    click("add_reactions");
    driver->expectOneBox(QMessageBox::Warning, "Reaction Error",
                 "You need to define at least one specie to create a reaction.", "MainWindow");
}

void TestReactionCommands::reactionChoiceCancelled()
{
    addSpecies("LacI");
    QString title, label, preselected;
    QStringList items;
    bool editable = true;
    driver->then<QInputDialog>([&](QInputDialog &choice) {
        title = choice.windowTitle();
        label = choice.labelText();
        items = choice.comboBoxItems();
        preselected = choice.textValue();
        editable = choice.isComboBoxEditable();
        QTest::mouseClick(choice.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    click("add_reactions");

    QCOMPARE(title, QString("Reaction choice"));
    QCOMPARE(label, QString("Which reaction do you want to create ?"));
    QCOMPARE(items, QStringList({"Complexation", "Synthesis", "General"}));
    QCOMPARE(preselected, QString("Complexation"));
    QVERIFY(!editable);
    QVERIFY(driver->takeBoxes().isEmpty());
    QVERIFY(reactionRows().isEmpty());
}

void TestReactionCommands::complexationThroughItsDialog()
{
    for (const char *name : {"TetR", "LacI", "Gfp"})
        addSpecies(name);
    QSignalSpy requests(&window->contract(), &WindowContract::addReactionRequestFromUi);

    QStringList offered;
    chooseReactionKind("Complexation");
    driver->then<complexDialog>([&](complexDialog &dialog) {
        auto *products = child<QComboBox>(dialog, "comboBox_species");
        for (int i = 0; i < products->count(); ++i)
            offered << products->itemText(i);
        pick(dialog, "species", "TetR", "button_add");
        pick(dialog, "species", "LacI", "button_add");
        products->setCurrentText("Gfp");
        child<QDoubleSpinBox>(dialog, "doubleSpinBox_kp1")->setValue(2.5);
        QTest::keyClicks(child<QLineEdit>(dialog, "complex_name"), "Bind");
        press(dialog, "button_add_reaction");
    });
    click("add_reactions");

    // The dialog gets the species in the order the list shows them.
    QCOMPARE(offered, QStringList({"Gfp", "LacI", "TetR"}));
    QCOMPARE(requests.size(), 1);
    const QList<QVariant> request = request_fields::ofWindow(requests.first());
    QCOMPARE(request.at(0).toString(), QString("Bind"));
    QCOMPARE(request.at(1).toInt(), int(ComplexationType));
    QCOMPARE(request.at(2).toStringList(), QStringList({"LacI", "TetR"}));
    QCOMPARE(request.at(3).toString(), QString("Gfp"));
    QVERIFY(request.at(4).toStringList().isEmpty());
    QCOMPARE(request.at(5).value<QList<double>>(), QList<double>({2.5, 0.01, 0.0}));
    QVERIFY(request.at(6).toStringList().isEmpty());

    expectDone("Reaction Bind added");
    QCOMPARE(reactionRows(), QStringList("Bind|Complexation|LacI TetR|Gfp"));
    QCOMPARE(int(manager->reactionStore().size()), 1);
    // The record keeps the numbers typed.
    QCOMPARE(manager->reactionStore().front().constants, (std::vector<double>{2.5, 0.01, 0.0}));
}

void TestReactionCommands::synthesisThroughItsDialog()
{
    for (const char *name : {"TetR", "LacI", "Gfp", "Mir1", "Cro"})
        addSpecies(name);
    QSignalSpy requests(&window->contract(), &WindowContract::addReactionRequestFromUi);

    chooseReactionKind("Synthesis");
    driver->then<synthDialog>([&](synthDialog &dialog) {
        const char *available = "species_available_list";
        pick(dialog, available, "LacI", "button_addActivators");
        pick(dialog, available, "Cro", "button_addActivators");
        pick(dialog, available, "TetR", "button_addRepressors");
        pick(dialog, available, "Mir1", "button_addmicroRNA");
        child<QComboBox>(dialog, "comboBox_species")->setCurrentText("Gfp");
        child<QDoubleSpinBox>(dialog, "doubleSpinBox3")->setValue(3);
        QTest::keyClicks(child<QLineEdit>(dialog, "synth_name"), "MakeGfp");
        press(dialog, "button_add_reaction");
    });
    click("add_reactions");

    QCOMPARE(requests.size(), 1);
    const QList<QVariant> request = request_fields::ofWindow(requests.first());
    QCOMPARE(request.at(0).toString(), QString("MakeGfp"));
    QCOMPARE(request.at(1).toInt(), int(SynthesisType));
    QCOMPARE(request.at(2).toStringList(), QStringList({"Cro", "LacI"}));
    QCOMPARE(request.at(3).toString(), QString("Gfp"));
    QCOMPARE(request.at(4).toStringList(), QStringList({"TetR"}));
    QCOMPARE(request.at(5).value<QList<double>>(),
             QList<double>({0.2, 0.02, 3.0, -2.0, 0.1, 0.1, 0.1, 0.1, 0.01, 1.0, 0.0}));
    QCOMPARE(request.at(6).toStringList(), QStringList({"Mir1"}));

    expectDone("Reaction MakeGfp added");
    QCOMPARE(reactionRows(), QStringList("MakeGfp|Synthesis|Act: Cro LacI Rep: TetR|Gfp"));
    const Reaction &stored = manager->reactionStore().front();
    QCOMPARE(stored.type, SynthesisType);
    QCOMPARE(stored.inputs.size(), size_t(2));
    QCOMPARE(stored.repressors.size(), size_t(1));
    QCOMPARE(stored.microRNA.size(), size_t(1));
}

void TestReactionCommands::systemDialogGetsEveryReactionRow()
{
    for (const char *species : {"LacI", "TetR", "Gfp", "Cro", "GfpCro"})
        addSpecies(species);
    emit window->contract().addReactionRequestFromUi(reactionRequest(
        "MakeGfp", SynthesisType, {"LacI"}, "Gfp", {"TetR"},
        {0.1, 0.1, 0.1, -0.1, 0.1, 0.1, 0.1, 0.1}, {}));
    emit window->contract().addReactionRequestFromUi(
        reactionRequest("Bind", ComplexationType, {"Gfp", "Cro"}, "GfpCro", {}, {}, {}));
    driver->takeBoxes();

    QStringList offered;
    driver->then<systemDialog>([&](systemDialog &dialog) {
        const auto *available = child<QTreeWidget>(dialog, "list_reactions_available");
        for (int i = 0; i < available->topLevelItemCount(); ++i)
            offered << tree_lists::rowTexts(available->topLevelItem(i)).join('|');
        press(dialog, "button_cancel");
    });
    click("commandLinkButton");

    QCOMPARE(offered, reactionRows());
    QCOMPARE(offered, QStringList({"Bind|Complexation|Gfp Cro|GfpCro",
                                   "MakeGfp|Synthesis|Act: LacI Rep: TetR|Gfp"}));
    QVERIFY(driver->takeBoxes().isEmpty());
}

void TestReactionCommands::systemDialogWithoutReactions()
{
    QSignalSpy requests(&window->contract(), &WindowContract::createSystemRequestFromUi);
    driver->then<systemDialog>([](systemDialog &dialog) {
        QTest::keyClicks(child<QLineEdit>(dialog, "system_name"), "Toggle");
        press(dialog, "button_create_system");
        press(dialog, "button_cancel");
    });
    // The name typed is a change, offered to keep on Cancel; let go.
    driver->answerNextBoxWith(QMessageBox::Ok);
    driver->answerNextBoxWith(QMessageBox::Discard);
    click("commandLinkButton");

    QList<ModalDriver::Box> boxes = driver->takeBoxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].title, QString("Keep the system"));
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].title, QString("System Error"));
    QCOMPARE(boxes[0].text, QString("You must specify at least one reaction."));
    QCOMPARE(boxes[0].parentClass, QString("systemDialog"));
    QCOMPARE(requests.size(), 0);
}

void TestReactionCommands::systemRequestThroughItsDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why"); // the model's reason

    // Neither the working directory nor the executable's prefix holds pattern files.
    // Its reason is the pattern search's own text, which names this run's folders.
    QTest::newRow("no pattern files") << "Toggle" << QString();
    QTest::newRow("reserved name")
        << "signal"
        << "The system name cannot be used: The name \"signal\" is a reserved word of VHDL-AMS";
}

void TestReactionCommands::systemRequestThroughItsDialog()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    if (why.isEmpty())
        why = locatePatternFolder().missingText();

    for (const char *species : {"LacI", "TetR", "Gfp"})
        addSpecies(species);
    emit window->contract().addReactionRequestFromUi(reactionRequest(
        "MakeGfp", SynthesisType, {"LacI"}, "Gfp", {"TetR"},
        {0.1, 0.1, 0.1, -0.1, 0.1, 0.1, 0.1, 0.1}, {}));
    driver->takeBoxes();
    QSignalSpy requests(&window->contract(), &WindowContract::createSystemRequestFromUi);

    bool still_open = false;
    driver->then<systemDialog>([this, name, &still_open](systemDialog &dialog) {
        pick(dialog, "list_reactions_available", "MakeGfp", "button_add");
        pick(dialog, "list_constant_species", "TetR", "button_add_specie");
        child<QDoubleSpinBox>(dialog, "level_low_TetR")->setValue(0.5);
        child<QDoubleSpinBox>(dialog, "level_high_TetR")->setValue(3);
        child<QCheckBox>(dialog, "level_starts_high_TetR")->click();
        child<QDoubleSpinBox>(dialog, "endSimBox")->setValue(200);
        child<QDoubleSpinBox>(dialog, "stepSimBox")->setValue(0.5);
        QTest::keyClicks(child<QLineEdit>(dialog, "system_name"), name);
        press(dialog, "button_create_system");
        // Refused, the dialog stays with what was typed; closed, it offers
        // to keep it, and the user lets it go.
        still_open = dialog.isVisible()
                     && child<QLineEdit>(dialog, "system_name")->text() == name;
        driver->answerNextBoxWith(QMessageBox::Discard);
        dialog.reject();
    });
    click("commandLinkButton");

    QCOMPARE(requests.size(), 1);
    const QList<QVariant> request = request_fields::ofSystem(requests.first());
    QCOMPARE(request.at(0).toString(), name);
    QCOMPARE(request.at(1).toStringList(), QStringList("MakeGfp"));
    QCOMPARE(request.at(2).toStringList(), QStringList("TetR"));
    QCOMPARE(request.at(3).value<QList<double>>(), QList<double>({0.5, 200}));
    // The levels typed for the driven species reach the window's request.
    const SystemRequest sent = requests.first().value(0).value<SystemRequest>();
    QCOMPARE(sent.levels.size(), size_t(1));
    QVERIFY(sent.levels[0] == (drive_schedule::Levels{0.5, 3, true}));
    // A refused or failed creation shows the window's one failure box with
    // the reason under its text; the standard error stream says it too.
    const QList<ModalDriver::Box> boxes = driver->takeBoxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].title, QString("Creation Error"));
    QCOMPARE(boxes[0].text, QString("The system has not been created"));
    QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(boxes[0].parentClass, QString("MainWindow"));
    QCOMPARE(boxes[0].informative, why);
    QVERIFY(still_open);
    QCOMPARE(boxes[1].title, QString("Keep the system"));
    QCOMPARE(QString::fromStdString(errors->text()), why + "\n");
    QVERIFY(manager->model().systems().empty());
}

QTEST_MAIN(TestReactionCommands)
#include "tst_reaction_commands.moc"
