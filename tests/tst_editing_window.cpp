#include "app/mainwindow.h"
#include "app/manager.h"
#include "dialogs/complexdialog.h"
#include "dialogs/modifyspeciesdial.h"
#include "dialogs/addspeciesdialog.h"
#include "dialogs/synthdialog.h"
#include "dialogs/systemdialog.h"
#include "io/model_file.h"
#include "support/window_session.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// The editing window driven as a user drives it: edits of what exists, their
// undo and redo, removal with dependants, exact numbers, the systems list,
// the keys and the remembered layout. Each case starts from the same small
// model, opened from a file; every expected model below is written by hand.
class TestEditingWindow : public QObject, private WindowSession
{
    Q_OBJECT

public:
    enum class Edit {
        AddSpecies,
        ModifySpecies,
        RenameSpecies,
        RemoveSpeciesWithDependants,
        RenameReaction,
        DuplicateReaction,
        EditReactionInPlace,
        RemoveSystem,
        RenameSystem,
    };
    Q_ENUM(Edit)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void undoAndRedo_data();
    void undoAndRedo();
    void cascadeDialog_data();
    void cascadeDialog();
    void editInPlaceShowsTheStoredReaction();
    void typedNumbersReachTheModel_data();
    void typedNumbersReachTheModel();
    void refusedNumbersKeepTheDialogOpen_data();
    void refusedNumbersKeepTheDialogOpen();
    void systemsListOpensTheSystem();
    void systemDialogKeepsInputAfterSimulate();
    void successGoesToTheStatusBar();
    void enterInAConstantMovesNoSpecies();
    void layoutIsRemembered();
    void removalSaysWhatWent_data();
    void removalSaysWhatWent();
    void keptSystemIsRemembered();
    void enterConfirmsTheTypedNumber_data();
    void enterConfirmsTheTypedNumber();

private:
    QTreeWidget *list(const char *name) const { return window->findChild<QTreeWidget *>(name); }
    QAction *action(const char *name) const { return window->findChild<QAction *>(name); }
    void select(const char *list_name, const QString &row);
    void press(Qt::Key key, const char *list_name);
    QString summary() const;
    void perform(Edit edit);

    QTemporaryDir working_dir;
    QString model_path;
};

namespace {

// Five species, a binding feeding a synthesis, and one system that uses both.
const char *const kModel = R"({
    "format": "tolvane-model",
    "version": 1,
    "species": [
        {"name": "LuxR", "initial_value": 1},
        {"name": "AHL", "initial_value": 0},
        {"name": "Complex", "initial_value": 0},
        {"name": "LacI", "initial_value": 0},
        {"name": "Gfp", "initial_value": 0}
    ],
    "reactions": [
        {"name": "Sense", "kind": "complexation", "bound": ["LuxR", "AHL"],
         "product": "Complex", "constants": {"kp1": 1, "kdc": 0.01}},
        {"name": "Express", "kind": "synthesis", "activators": ["Complex"],
         "repressors": ["LacI"], "microRNAs": [], "product": "Gfp",
         "constants": {"Ka": 0.2, "Kr": 0.02, "na": 2, "nr": -2,
                       "ktr": 0.1, "ktl": 0.1, "dmRNA": 0.1, "dP": 0.1}}
    ],
    "systems": [
        {"name": "Receiver", "reactions": ["Sense", "Express"], "driven": ["AHL", "LacI"],
         "simulation_time": 1000, "step_time": 0.1}
    ]
})";

const QString kSpecies = "LuxR=1 AHL=0 Complex=0 LacI=0 Gfp=0";
const QString kReactions = "Sense:LuxR+AHL>Complex@1,0.01 Express:Complex-LacI>Gfp";
const QString kSystems = "Receiver:Sense,Express/AHL,LacI";

QString modelText(const QString &species, const QString &reactions, const QString &systems)
{
    return species + " | " + reactions + " | " + systems;
}

QString names(const std::vector<Species> &species)
{
    QStringList shown;
    for (const Species &s : species)
        shown << QString::fromStdString(s.getName());
    return shown.join('+');
}

QString joined(const std::vector<string> &texts)
{
    QStringList shown;
    for (const string &text : texts)
        shown << QString::fromStdString(text);
    return shown.join(',');
}

} // namespace

void TestEditingWindow::initTestCase()
{
    // The layout the window remembers goes to a test folder, never to the user's.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(working_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, working_dir.path());
    QCoreApplication::setOrganizationName("TolvaneEditingTest");
    QVERIFY(QDir::setCurrent(working_dir.path()));
    model_path = working_dir.filePath("start.json");
    QFile file(model_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kModel);
}

void TestEditingWindow::init()
{
    openSession();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY(window->openModelFile(model_path));
    QCOMPARE(summary(), modelText(kSpecies, kReactions, kSystems));
    QVERIFY(!window->isWindowModified());
}

void TestEditingWindow::cleanup()
{
    closeSession();
}

void TestEditingWindow::select(const char *list_name, const QString &row)
{
    QTreeWidget *rows = list(list_name);
    const QList<QTreeWidgetItem *> found = rows->findItems(row, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    rows->setFocus();
    rows->clearSelection();
    rows->setCurrentItem(found.first());
}

void TestEditingWindow::press(Qt::Key key, const char *list_name)
{
    QTest::keyClick(list(list_name), key);
}

// The model as "species | reactions | systems": a species as name=value; a
// binding as name:bound+bound>product@kp1,kdc; a synthesis as
// name:activators-repressors>product; a system as name:reactions/driven.
QString TestEditingWindow::summary() const
{
    const Model &model = manager->model();
    QStringList species;
    for (const Species &s : model.speciesStore())
        species << QString::fromStdString(s.getName()) + '='
                       + QString::number(double(s.getInitialValue()));
    QStringList reactions;
    for (const Reaction &r : model.reactionStore()) {
        QString text = QString::fromStdString(r.name) + ':';
        if (r.type == ComplexationType)
            text += names(r.inputs) + '>' + QString::fromStdString(r.product.getName()) + '@'
                    + QString::number(r.constants.at(0)) + ',' + QString::number(r.constants.at(1));
        else
            text += names(r.inputs) + '-' + names(r.repressors) + '>'
                    + QString::fromStdString(r.product.getName());
        reactions << text;
    }
    QStringList systems;
    for (const SystemRequest &s : model.systems())
        systems << QString::fromStdString(s.name) + ':' + joined(s.reactions) + '/'
                       + joined(s.driven);
    return modelText(species.join(' '), reactions.join(' '), systems.join(' '));
}

void TestEditingWindow::perform(Edit edit)
{
    switch (edit) {
    case Edit::AddSpecies:
        driver->then<addSpeciesDialog>([](addSpeciesDialog &dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit *>("nameToAdd"), "Cro");
            auto *value = dialog.findChild<QDoubleSpinBox *>("doubleSpinBox");
            value->selectAll();
            QTest::keyClicks(value, "0.5");
            QTest::mouseClick(dialog.findChild<QPushButton *>("addButton"), Qt::LeftButton);
        });
        QTest::mouseClick(window->findChild<QPushButton *>("add_species"), Qt::LeftButton);
        break;
    case Edit::ModifySpecies:
    case Edit::RenameSpecies:
        select("Species_list", edit == Edit::ModifySpecies ? "LuxR" : "LacI");
        driver->then<modifySpeciesDial>([edit](modifySpeciesDial &dialog) {
            if (edit == Edit::RenameSpecies) {
                auto *name = dialog.findChild<QLineEdit *>("nameToModify");
                name->selectAll();
                QTest::keyClicks(name, "TetR");
            } else {
                auto *value = dialog.findChild<QDoubleSpinBox *>("doubleSpinBox");
                value->selectAll();
                QTest::keyClicks(value, "2.5");
            }
            QTest::mouseClick(dialog.findChild<QPushButton *>("modifyButton"), Qt::LeftButton);
        });
        // Enter on a species row opens it.
        press(Qt::Key_Return, "Species_list");
        break;
    case Edit::RemoveSpeciesWithDependants:
        select("Species_list", "AHL");
        driver->answerNextBoxWith(QMessageBox::YesToAll);
        press(Qt::Key_Delete, "Species_list");
        QCOMPARE(driver->takeBoxes().size(), 1);
        break;
    case Edit::RenameReaction:
    case Edit::RenameSystem: {
        const bool reaction = edit == Edit::RenameReaction;
        select(reaction ? "Reactions_list" : "Systems_list", reaction ? "Sense" : "Receiver");
        driver->then<QInputDialog>([reaction](QInputDialog &dialog) {
            dialog.setTextValue(reaction ? "Bind" : "Toggle");
            dialog.accept();
        });
        press(Qt::Key_F2, reaction ? "Reactions_list" : "Systems_list");
        break;
    }
    case Edit::DuplicateReaction:
        select("Reactions_list", "Express");
        action("duplicateAction")->trigger();
        break;
    case Edit::EditReactionInPlace:
        select("Reactions_list", "Sense");
        driver->then<complexDialog>([](complexDialog &dialog) {
            auto *kp1 = dialog.findChild<QDoubleSpinBox *>("doubleSpinBox_kp1");
            kp1->selectAll();
            QTest::keyClicks(kp1, "2.5e-3");
            QTest::mouseClick(dialog.findChild<QPushButton *>("button_add_reaction"),
                              Qt::LeftButton);
        });
        press(Qt::Key_Return, "Reactions_list");
        break;
    case Edit::RemoveSystem:
        select("Systems_list", "Receiver");
        press(Qt::Key_Delete, "Systems_list");
        break;
    }
}

void TestEditingWindow::undoAndRedo_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("after");

    QTest::newRow("add a species")
        << Edit::AddSpecies << modelText(kSpecies + " Cro=0.5", kReactions, kSystems);
    QTest::newRow("modify a species")
        << Edit::ModifySpecies
        << modelText("LuxR=2.5 AHL=0 Complex=0 LacI=0 Gfp=0", kReactions, kSystems);
    QTest::newRow("rename a species")
        << Edit::RenameSpecies
        << modelText("LuxR=1 AHL=0 Complex=0 TetR=0 Gfp=0",
                     "Sense:LuxR+AHL>Complex@1,0.01 Express:Complex-TetR>Gfp",
                     "Receiver:Sense,Express/AHL,TetR");
    // AHL is bound by Sense, which Receiver uses: all three go.
    QTest::newRow("remove a species with dependants")
        << Edit::RemoveSpeciesWithDependants
        << modelText("LuxR=1 Complex=0 LacI=0 Gfp=0", "Express:Complex-LacI>Gfp", "");
    QTest::newRow("rename a reaction")
        << Edit::RenameReaction
        << modelText(kSpecies, "Bind:LuxR+AHL>Complex@1,0.01 Express:Complex-LacI>Gfp",
                     "Receiver:Bind,Express/AHL,LacI");
    QTest::newRow("duplicate a reaction")
        << Edit::DuplicateReaction
        << modelText(kSpecies, kReactions + " Express_copy:Complex-LacI>Gfp", kSystems);
    QTest::newRow("edit a reaction in place")
        << Edit::EditReactionInPlace
        << modelText(kSpecies, "Sense:LuxR+AHL>Complex@0.0025,0.01 Express:Complex-LacI>Gfp",
                     kSystems);
    QTest::newRow("remove a system") << Edit::RemoveSystem
                                     << modelText(kSpecies, kReactions, "");
    QTest::newRow("rename a system")
        << Edit::RenameSystem << modelText(kSpecies, kReactions, "Toggle:Sense,Express/AHL,LacI");
}

// Each edit is one step: undo gives back the opened model, clean again, and
// redo the edited one.
void TestEditingWindow::undoAndRedo()
{
    QFETCH(Edit, edit);
    QFETCH(QString, after);
    const QString before = modelText(kSpecies, kReactions, kSystems);

    perform(edit);
    QCOMPARE(summary(), after);
    QVERIFY(window->isWindowModified());
    QVERIFY(action("undoAction")->isEnabled());

    action("undoAction")->trigger();
    QCOMPARE(summary(), before);
    QVERIFY(!window->isWindowModified());

    action("redoAction")->trigger();
    QCOMPARE(summary(), after);
    QVERIFY(window->isWindowModified());
    // The lists follow the model through undo and redo.
    QCOMPARE(list("Species_list")->topLevelItemCount(), int(manager->speciesStore().size()));
    QCOMPARE(list("Reactions_list")->topLevelItemCount(), int(manager->reactionStore().size()));
    QCOMPARE(list("Systems_list")->topLevelItemCount(), int(manager->model().systems().size()));
    QVERIFY(driver->takeBoxes().isEmpty());
}

void TestEditingWindow::cascadeDialog_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dependants");
    QTest::addColumn<bool>("removeAll");
    QTest::addColumn<QString>("after"); // empty: the model stays as opened

    QTest::newRow("species, remove all")
        << "Species_list" << QStringList{"LacI"}
        << "Removing LacI also removes everything that uses it:"
        << "Reactions: Express\nSystems: Receiver" << true
        << modelText("LuxR=1 AHL=0 Complex=0 Gfp=0", "Sense:LuxR+AHL>Complex@1,0.01", "");
    QTest::newRow("species, cancel")
        << "Species_list" << QStringList{"LacI"}
        << "Removing LacI also removes everything that uses it:"
        << "Reactions: Express\nSystems: Receiver" << false << "";
    // Complex is made by Sense and sensed by Express.
    QTest::newRow("two species at once")
        << "Species_list" << QStringList{"Complex", "LuxR"}
        << "Removing Complex, LuxR also removes everything that uses it:"
        << "Reactions: Sense, Express\nSystems: Receiver" << true
        << modelText("AHL=0 LacI=0 Gfp=0", "", "");
    // Without Sense, Express names Complex, LacI and Gfp, but not AHL.
    QTest::newRow("reaction, remove all")
        << "Reactions_list" << QStringList{"Sense"}
        << "Removing Sense also removes the systems that use it, unless it is taken out of them:"
        << "Systems: Receiver\nTaken out, Receiver keeps Express and no longer drives AHL."
        << true << modelText(kSpecies, "Express:Complex-LacI>Gfp", "");
    QTest::newRow("reaction, cancel")
        << "Reactions_list" << QStringList{"Express"}
        << "Removing Express also removes the systems that use it, unless it is taken out of "
           "them:"
        << "Systems: Receiver\nTaken out, Receiver keeps Sense and no longer drives LacI." << false
        << "";
}

// One box lists everything that goes with what was chosen; "Remove all"
// leaves a model that saves and opens again as it is.
void TestEditingWindow::cascadeDialog()
{
    QFETCH(QString, list);
    QFETCH(QStringList, chosen);
    QFETCH(QString, text);
    QFETCH(QString, dependants);
    QFETCH(bool, removeAll);
    QFETCH(QString, after);
    const QString before = summary();

    QTreeWidget *rows = this->list(qPrintable(list));
    rows->setFocus();
    rows->clearSelection();
    for (const QString &name : chosen)
        rows->findItems(name, Qt::MatchExactly).first()->setSelected(true);
    driver->answerNextBoxWith(removeAll ? QMessageBox::YesToAll : QMessageBox::Cancel);
    press(Qt::Key_Delete, qPrintable(list));

    const QList<ModalDriver::Box> boxes = driver->takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Remove with dependants"));
    QCOMPARE(boxes[0].text, text);
    QCOMPARE(boxes[0].informative, dependants);
    // A reaction can also be taken out of the systems that use it.
    QCOMPARE(boxes[0].buttons, list == "Reactions_list"
                                   ? QMessageBox::Apply | QMessageBox::YesToAll | QMessageBox::Cancel
                                   : QMessageBox::YesToAll | QMessageBox::Cancel);
    QCOMPARE(summary(), removeAll ? after : before);

    const QString saved = working_dir.filePath("saved.json");
    QVERIFY(window->saveModelFile(saved));
    QVERIFY(window->openModelFile(saved));
    QCOMPARE(summary(), removeAll ? after : before);
}

// The dialog shows the stored reaction: its name, species and constants.
void TestEditingWindow::editInPlaceShowsTheStoredReaction()
{
    QStringList shown;
    select("Reactions_list", "Express");
    driver->then<synthDialog>([&shown](synthDialog &dialog) {
        shown << dialog.findChild<QLineEdit *>("synth_name")->text();
        for (const char *name : {"species_activators", "species_repressors", "species_microRNA"})
            shown << QString::number(dialog.findChild<QTreeWidget *>(name)->topLevelItemCount());
        shown << dialog.findChild<QDoubleSpinBox *>("doubleSpinBox2")->text(); // Kr
        shown << dialog.findChild<QDoubleSpinBox *>("doubleSpinBox4")->text(); // nr
        dialog.close();
    });
    QTest::mouseClick(window->findChild<QPushButton *>("edit_reaction"), Qt::LeftButton);
    QCOMPARE(shown, QStringList({"Express", "1", "1", "0", "0.02", "-2"}));
    QCOMPARE(summary(), modelText(kSpecies, kReactions, kSystems));
}

void TestEditingWindow::typedNumbersReachTheModel_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("kdc");
    QTest::addColumn<double>("species");

    QTest::newRow("exponent, capital E") << "7.5E-4" << 0.00075 << 0.00075;
    QTest::newRow("exponent, small e") << "5e-3" << 0.005 << 0.005;
    QTest::newRow("ten to the minus four") << "1e-4" << 0.0001 << 0.0001;
    QTest::newRow("many digits") << "0.000123456789" << 0.000123456789 << 0.000123456789;
}

// What is typed in a constant and in an initial value reaches the model as
// that number, not rounded to the two decimals a spin box would keep.
void TestEditingWindow::typedNumbersReachTheModel()
{
    QFETCH(QString, typed);
    QFETCH(double, kdc);
    QFETCH(double, species);

    select("Reactions_list", "Sense");
    driver->then<complexDialog>([typed](complexDialog &dialog) {
        auto *box = dialog.findChild<QDoubleSpinBox *>("doubleSpinBox_kdc");
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::mouseClick(dialog.findChild<QPushButton *>("button_add_reaction"), Qt::LeftButton);
    });
    action("editAction")->trigger();
    QCOMPARE(manager->findReaction(entityNameOf("Sense"))->constants.at(1), kdc);

    select("Species_list", "Gfp");
    driver->then<modifySpeciesDial>([typed](modifySpeciesDial &dialog) {
        auto *box = dialog.findChild<QDoubleSpinBox *>("doubleSpinBox");
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::mouseClick(dialog.findChild<QPushButton *>("modifyButton"), Qt::LeftButton);
    });
    QTest::mouseClick(window->findChild<QPushButton *>("modify_species"), Qt::LeftButton);
    QCOMPARE(manager->findSpecies("Gfp")->getInitialValue(), species);
    QVERIFY(driver->takeBoxes().isEmpty());
}

void TestEditingWindow::refusedNumbersKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("reaction");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("reason");

    QTest::newRow("kdc below its range")
        << "Sense" << "doubleSpinBox_kdc" << "-1" << "Complexation Error"
        << "The constant kdc = -1 is outside the range 0 to 1e6.";
    QTest::newRow("kp1 far above its range")
        << "Sense" << "doubleSpinBox_kp1" << "1e12" << "Complexation Error"
        << "The constant kp1 = 1e12 is outside the range 0 to 1e9.";
    QTest::newRow("Ka of 0") << "Express" << "doubleSpinBox1" << "0" << "Synthesis Error"
                             << "The constant Ka cannot be 0: the design divides by it.";
    QTest::newRow("Kr of 0") << "Express" << "doubleSpinBox2" << "0.0" << "Synthesis Error"
                             << "The constant Kr cannot be 0: the design divides by it.";
    QTest::newRow("not a number") << "Express" << "doubleSpinBox5" << "1e" << "Synthesis Error"
                                  << "ktr: \"1e\" is not a number.";
}

// A number the model would refuse is kept as typed and refused with the
// reason, the dialog open and the model unchanged.
void TestEditingWindow::refusedNumbersKeepTheDialogOpen()
{
    QFETCH(QString, reaction);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(QString, reason);

    bool still_open = false;
    QString still_shown;
    QString dialog_class;
    select("Reactions_list", reaction);
    driver->then<QDialog>([&](QDialog &dialog) {
        auto *field = dialog.findChild<QDoubleSpinBox *>(box);
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::mouseClick(dialog.findChild<QPushButton *>("button_add_reaction"), Qt::LeftButton);
        still_open = dialog.isVisible();
        still_shown = field->text();
        dialog_class = dialog.metaObject()->className();
        dialog.close();
    });
    action("editAction")->trigger();

    QVERIFY(still_open);
    QCOMPARE(still_shown, typed);
    driver->expectOneBox(QMessageBox::Warning, title, reason, dialog_class);
    QCOMPARE(summary(), modelText(kSpecies, kReactions, kSystems));
}

// Opening a listed system fills the dialog with it.
void TestEditingWindow::systemsListOpensTheSystem()
{
    QCOMPARE(list("Systems_list")->topLevelItem(0)->text(0), QString("Receiver"));
    QCOMPARE(list("Systems_list")->topLevelItem(0)->text(1), QString("Sense, Express"));
    QStringList shown;
    select("Systems_list", "Receiver");
    driver->then<systemDialog>([&shown](systemDialog &dialog) {
        shown << dialog.findChild<QLineEdit *>("system_name")->text();
        for (const char *name : {"list_reactions_in_system", "list_variable_species",
                                 "list_constant_species"}) {
            QStringList rows;
            const QTreeWidget *rows_list = dialog.findChild<QTreeWidget *>(name);
            for (int i = 0; i < rows_list->topLevelItemCount(); ++i)
                rows << rows_list->topLevelItem(i)->text(0);
            shown << rows.join(',');
        }
        shown << dialog.findChild<QDoubleSpinBox *>("endSimBox")->text()
              << dialog.findChild<QDoubleSpinBox *>("stepSimBox")->text();
        dialog.close();
    });
    QTest::mouseClick(window->findChild<QPushButton *>("open_system"), Qt::LeftButton);
    QCOMPARE(shown, QStringList({"Receiver", "Express,Sense", "AHL,LacI", "Complex,LuxR",
                                 "1000 seconds", "0.1 seconds"}));
}

// Simulate opens a plot that takes input beside the dialog, which stays
// open with everything typed; the plot stays when the dialog closes.
void TestEditingWindow::systemDialogKeepsInputAfterSimulate()
{
    bool open_after = false;
    QString name_after;
    QString time_after;
    QWidget *plot = nullptr;
    select("Systems_list", "Receiver");
    driver->then<systemDialog>([&](systemDialog &dialog) {
        auto *end = dialog.findChild<QDoubleSpinBox *>("endSimBox");
        end->selectAll();
        QTest::keyClicks(end, "20");
        QTest::mouseClick(dialog.findChild<QPushButton *>("button_simulate_system"),
                          Qt::LeftButton);
        open_after = dialog.isVisible();
        name_after = dialog.findChild<QLineEdit *>("system_name")->text();
        time_after = end->text();
        for (QWidget *child : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isWindow() && child->isVisible())
                plot = child;
        QVERIFY(plot && !plot->isHidden());
        dialog.close();
    });
    // Closed, the changed system is offered to keep; the user lets it go.
    driver->answerNextBoxWith(QMessageBox::Discard);
    QTest::mouseClick(window->findChild<QPushButton *>("open_system"), Qt::LeftButton);

    QVERIFY(open_after);
    QCOMPARE(name_after, QString("Receiver"));
    QCOMPARE(time_after, QString("20 seconds"));
    QVERIFY(plot);
    QCOMPARE(plot->parentWidget(), window.get());
    QVERIFY(plot->isVisible());
    plot->close();
    const QList<ModalDriver::Box> boxes = driver->takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Keep the system"));
    QCOMPARE(boxes[0].text, QString("System Receiver was changed and is neither created nor "
                                    "kept. Keep it in the model, as typed, without writing its "
                                    "files?"));
    // Let go, the model keeps the system as it was.
    QCOMPARE(summary(), modelText(kSpecies, kReactions, kSystems));
}

// A done request shows in the status bar, without a box to close.
void TestEditingWindow::successGoesToTheStatusBar()
{
    select("Reactions_list", "Express");
    action("duplicateAction")->trigger();
    QCOMPARE(window->statusBar()->currentMessage(), QString("Reaction copied as Express_copy"));
    select("Systems_list", "Receiver");
    action("removeAction")->trigger();
    QCOMPARE(window->statusBar()->currentMessage(), QString("System Receiver removed"));
    QVERIFY(driver->takeBoxes().isEmpty());
}

// Enter in a constant box of the synthesis dialog moves no species: the
// dialog's default button, which Enter presses, is its OK.
void TestEditingWindow::enterInAConstantMovesNoSpecies()
{
    QString activators;
    bool ok_is_default = false;
    select("Reactions_list", "Express");
    driver->then<synthDialog>([&](synthDialog &dialog) {
        dialog.findChild<QTreeWidget *>("species_available_list")->setCurrentItem(
            dialog.findChild<QTreeWidget *>("species_available_list")->topLevelItem(0));
        auto *box = dialog.findChild<QDoubleSpinBox *>("doubleSpinBox1");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        activators = QString::number(
            dialog.findChild<QTreeWidget *>("species_activators")->topLevelItemCount());
        ok_is_default = dialog.findChild<QPushButton *>("button_add_reaction")->isDefault();
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (button->objectName() != "button_add_reaction")
                QVERIFY2(!button->autoDefault(), qPrintable(button->objectName()));
        dialog.close();
    });
    press(Qt::Key_Return, "Reactions_list");
    QCOMPARE(activators, QString("1"));
    QVERIFY(ok_is_default);
}

// The window can grow, and comes back at the size and place it was closed with.
void TestEditingWindow::layoutIsRemembered()
{
    QVERIFY(window->maximumWidth() > 2000);
    QVERIFY(window->minimumWidth() < 1000);
    window->resize(1234, 567);
    QVERIFY(window->close());
    closeSession();

    openSession();
    QCOMPARE(window->size(), QSize(1234, 567));
    QVERIFY(window->openModelFile(model_path));
}

void TestEditingWindow::removalSaysWhatWent_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("status");

    QTest::newRow("reaction taken out")
        << "Reactions_list" << "Sense" << int(QMessageBox::Apply)
        << modelText(kSpecies, "Express:Complex-LacI>Gfp", "Receiver:Express/LacI")
        << "Reaction Sense removed, taken out of system Receiver";
    QTest::newRow("reaction with its system")
        << "Reactions_list" << "Express" << int(QMessageBox::YesToAll)
        << modelText(kSpecies, "Sense:LuxR+AHL>Complex@1,0.01", "")
        << "Reaction Express removed, with system Receiver";
    QTest::newRow("species with a reaction and a system")
        << "Species_list" << "LacI" << int(QMessageBox::YesToAll)
        << modelText("LuxR=1 AHL=0 Complex=0 Gfp=0", "Sense:LuxR+AHL>Complex@1,0.01", "")
        << "Species LacI removed, with reaction Express and system Receiver";
}

// The status bar names what a removal took with it, or what the reaction
// was taken out of; undo gives the whole model back.
void TestEditingWindow::removalSaysWhatWent()
{
    QFETCH(QString, list);
    QFETCH(QString, chosen);
    QFETCH(int, answer);
    QFETCH(QString, after);
    QFETCH(QString, status);
    const QString before = summary();

    select(qPrintable(list), chosen);
    driver->answerNextBoxWith(QMessageBox::StandardButton(answer));
    press(Qt::Key_Delete, qPrintable(list));

    QCOMPARE(driver->takeBoxes().size(), 1);
    QCOMPARE(summary(), after);
    QCOMPARE(window->statusBar()->currentMessage(), status);
    action("undoAction")->trigger();
    QCOMPARE(summary(), before);
    QVERIFY(window->statusBar()->currentMessage().startsWith("Undone: Remove "));
}

// Kept on Close, a system the user changed is remembered as typed, and no
// file is written.
void TestEditingWindow::keptSystemIsRemembered()
{
    select("Systems_list", "Receiver");
    driver->then<systemDialog>([](systemDialog &dialog) {
        auto *end = dialog.findChild<QDoubleSpinBox *>("endSimBox");
        end->selectAll();
        QTest::keyClicks(end, "20");
        dialog.findChild<QLineEdit *>("system_name")->setText("Shorter");
        dialog.close();
    });
    driver->answerNextBoxWith(QMessageBox::Save);
    QTest::mouseClick(window->findChild<QPushButton *>("open_system"), Qt::LeftButton);

    QCOMPARE(driver->takeBoxes().size(), 1);
    QCOMPARE(summary(), modelText(kSpecies, kReactions,
                                  kSystems + " Shorter:Express,Sense/AHL,LacI"));
    QCOMPARE(manager->model().findSystem("Shorter")->simulation_time, 20.0);
    QCOMPARE(window->statusBar()->currentMessage(),
             QString("System Shorter kept, without writing its files"));
    QVERIFY(!QDir(working_dir.filePath("generated_files")).exists());
}

void TestEditingWindow::enterConfirmsTheTypedNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("kdc");
    QTest::newRow("exponent") << "7.5E-4" << 0.00075;
    QTest::newRow("plain") << "0.25" << 0.25;
}

// Enter in a number box takes the number typed and accepts the dialog, as
// its OK does.
void TestEditingWindow::enterConfirmsTheTypedNumber()
{
    QFETCH(QString, typed);
    QFETCH(double, kdc);
    bool closed = false;
    select("Reactions_list", "Sense");
    driver->then<complexDialog>([typed, &closed](complexDialog &dialog) {
        auto *box = dialog.findChild<QDoubleSpinBox *>("doubleSpinBox_kdc");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        closed = !dialog.isVisible();
    });
    action("editAction")->trigger();

    QVERIFY(closed);
    QCOMPARE(manager->findReaction(entityNameOf("Sense"))->constants.at(1), kdc);
    QCOMPARE(window->statusBar()->currentMessage(), QString("Reaction Sense changed"));
    QVERIFY(driver->takeBoxes().isEmpty());
}

QTEST_MAIN(TestEditingWindow)
#include "tst_editing_window.moc"
