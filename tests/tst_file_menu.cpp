#include "app/mainwindow.h"
#include "backends/registry.h"
#include "io/model_file.h"
#include "io/sbml_import.h"
#include "support/window_session.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// LacI activates and TetR represses Gfp; Gfp and Cro bind; one system.
const QByteArray kModel = R"({
    "format": "tolvane-model", "version": 1,
    "species": [{"name": "LacI", "initial_value": 1}, {"name": "TetR", "initial_value": 0.5},
                {"name": "Gfp", "initial_value": 0}, {"name": "Cro", "initial_value": 2},
                {"name": "GfpCro", "initial_value": 0}],
    "reactions": [
        {"name": "MakeGfp", "kind": "synthesis", "activators": ["LacI"], "repressors": ["TetR"],
         "microRNAs": [], "product": "Gfp",
         "constants": {"Ka": 0.2, "Kr": 0.02, "na": 2, "nr": -2, "ktr": 0.1, "ktl": 0.1,
                       "dmRNA": 0.1, "dP": 0.1}},
        {"name": "Bind", "kind": "complexation", "bound": ["Gfp", "Cro"], "product": "GfpCro",
         "constants": {"kp1": 1, "kdc": 0.01}}],
    "systems": [{"name": "S", "reactions": ["MakeGfp", "Bind"], "driven": ["LacI"],
                 "simulation_time": 1000, "step_time": 0.1}]
})";

// Reads the column texts in the order in which the list holds its items, so a comparison covers
// the sorting too. Only top-level items are read.
QList<QStringList> rows(const QTreeWidget *list)
{
    QList<QStringList> all;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c)
            texts << list->topLevelItem(i)->text(c);
        all << texts;
    }
    return all;
}

} // namespace

// The File menu with a real Manager behind the window: opening fills the
// lists, a bad file changes nothing, and unsaved changes are asked about.
class TestFileMenu : public QObject, private WindowSession
{
    Q_OBJECT

public:
    // The ways of giving up the current model. Q_ENUM makes the names readable at run time, which
    // the prompt's data slot uses to name its rows.
    enum class Leave { New, Open, Quit, Close };
    Q_ENUM(Leave)

private slots:
    // Qt Test finds these three by name: the first runs once before the tests, the other two
    // around each test function and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    void openFillsListsWithoutBoxes();
    void badFileChangesNothing();
    void saveThenReopen();
    void unsavedChangesPrompt_data();
    void unsavedChangesPrompt();
    void unmodifiedModelGoesWithoutAsking();
    void sbmlImportAsksFirst_data();
    void sbmlImportAsksFirst();
    void sbmlImportSaysWhatWasDerived();
    void malformedSbmlChangesNothing();
    void exportMenuListsEveryBackEnd();
    void exportWritesTheSystem_data();
    void exportWritesTheSystem();
    void undoOfAnOpenSavesTheModelShown();
    void saveFollowsTheModelThroughUndo_data();
    void saveFollowsTheModelThroughUndo();
    void fileNamesAreShownEscaped();

private:
    QTreeWidget *list(const char *name) const { return window->findChild<QTreeWidget *>(name); }
    QString path(const QString &name) const { return files.filePath(name); }
    void addSpecies(const string &name);
    void leave(Leave how);
    // The model shown as its file would hold it.
    QByteArray shownText() const { return model_file::text(manager->model()); }

    // A QTemporaryDir removes its folder when destroyed, so both last as long as the test object.
    QTemporaryDir files;
    QTemporaryDir settings;
};

void TestFileMenu::initTestCase()
{
    // The constructor of QTemporaryDir does not report failure by itself; only isValid() tells
    // whether the folder could be made.
    QVERIFY(files.isValid() && settings.isValid());
    // The recent-file list goes to a scratch place, not the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // QSettings() without arguments builds its location from this name, and a changed path affects
    // only objects made later. Both must be set before the first window reads its recent files.
    QCoreApplication::setOrganizationName("TolvaneTest");
}

void TestFileMenu::init()
{
    openSession();
    // Written again each time because the rows that answer Save overwrite it. WriteOnly empties
    // the old file, and the QFile flushes and closes when it goes out of scope, before the test
    // reads it.
    QFile file(path("m.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kModel);
}

void TestFileMenu::cleanup()
{
    closeSession();
}

void TestFileMenu::addSpecies(const string &name)
{
    emit window->contract().addSpeciesRequestFromUi(name, 1.0);
    expectDone("Species " + QString::fromStdString(name) + " added");
}

// Fires the menu action by its object name. Close has no action of its own, so it goes straight to
// the window and returns before the lookup.
void TestFileMenu::leave(Leave how)
{
    const char *action = nullptr;
    switch (how) {
    case Leave::New: action = "newAction"; break;
    case Leave::Open: action = "openAction"; break;
    case Leave::Quit: action = "quitAction"; break;
    case Leave::Close: window->close(); return;
    }
    window->findChild<QAction *>(action)->trigger();
}

void TestFileMenu::openFillsListsWithoutBoxes()
{
    QVERIFY(window->openModelFile(path("m.json")));
    QCOMPARE(driver->takeBoxes().size(), 0);
    // The file names LacI first, so this order shows that the list is sorted by name.
    QCOMPARE(rows(list("Species_list")),
             (QList<QStringList>{{"Cro", "2"}, {"Gfp", "0"}, {"GfpCro", "0"}, {"LacI", "1"},
                                 {"TetR", "0.5"}}));
    // The reactions are sorted as well, but the bound species inside a row keep the order of the
    // file: Gfp, then Cro.
    QCOMPARE(rows(list("Reactions_list")),
             (QList<QStringList>{{"Bind", "Complexation", "Gfp Cro", "GfpCro"},
                                 {"MakeGfp", "Synthesis", "Act: LacI Rep: TetR", "Gfp"}}));
    // windowTitle() returns the raw text with its [*] placeholder, which Qt swaps for the modified
    // marker only on screen.
    QCOMPARE(window->windowTitle(), QString("m.json[*] - Tolvane"));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(manager->model().systems().size(), size_t(1));
    QCOMPARE(manager->model().systems()[0].driven, std::vector<string>{"LacI"});
    // The opened model is the Manager's: a change goes through it as usual.
    addSpecies("AraC");
    QVERIFY(window->isWindowModified());
    // Five species from the file and the one just added.
    QCOMPARE(list("Species_list")->topLevelItemCount(), 6);
}

void TestFileMenu::badFileChangesNothing()
{
    // A good model is opened first, so that the failing file has something it could damage.
    QVERIFY(window->openModelFile(path("m.json")));
    QFile bad(path("bad.json"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // replace() works in place, so it is applied to a copy of kModel. Lambda becomes the third
    // species of the second reaction, which the message counts from zero as reactions[1].bound[2].
    bad.write(QByteArray(kModel).replace(R"(["Gfp", "Cro"])", R"(["Gfp", "Cro", "Lambda"])"));
    // Without closing, part of the text could still sit in the buffer when the window reads the
    // file.
    bad.close();
    const QByteArray model_before = model_file::text(manager->model());
    const auto species_before = rows(list("Species_list"));
    const auto reactions_before = rows(list("Reactions_list"));

    QVERIFY(!window->openModelFile(path("bad.json")));

    driver->expectOneBox(QMessageBox::Warning, "Opening Error",
                         path("bad.json") + ": reactions[1].bound[2]: no species is named "
                                            "\"Lambda\"",
                         "MainWindow");
    QCOMPARE(model_file::text(manager->model()), model_before);
    QCOMPARE(rows(list("Species_list")), species_before);
    QCOMPARE(rows(list("Reactions_list")), reactions_before);
    QCOMPARE(window->windowTitle(), QString("m.json[*] - Tolvane"));
}

void TestFileMenu::saveThenReopen()
{
    QVERIFY(window->openModelFile(path("m.json")));
    addSpecies("AraC");
    QVERIFY(window->saveModelFile(path("saved.json")));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->windowTitle(), QString("saved.json[*] - Tolvane"));
    // The latest file stands first. m.json, which tests before this one open as well, is expected
    // only once.
    QCOMPARE(QSettings().value("recentFiles").toStringList(),
             (QStringList{path("saved.json"), path("m.json")}));

    // The model was just saved, so New must not ask; the count of boxes at the end of the test
    // proves that.
    leave(Leave::New);
    QCOMPARE(list("Species_list")->topLevelItemCount(), 0);
    QVERIFY(window->openModelFile(path("saved.json")));
    QCOMPARE(list("Species_list")->topLevelItemCount(), 6);
    QVERIFY(manager->model().findSpecies("AraC"));
    QCOMPARE(driver->takeBoxes().size(), 0);
}

void TestFileMenu::unsavedChangesPrompt_data()
{
    QTest::addColumn<Leave>("how");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // Whether the file on disk then holds the change, and whether the window
    // still marks unsaved changes. Open goes on to a file dialog, which the
    // user cancels, so the model stays.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("marked");

    // Four ways times three answers give twelve rows, with names such as "New, save".
    for (Leave how : {Leave::New, Leave::Open, Leave::Quit, Leave::Close}) {
        const QByteArray name = QMetaEnum::fromType<Leave>().valueToKey(int(how));
        QTest::newRow(name + ", save") << how << QMessageBox::Save << true << false;
        // After Discard only New clears the mark, as it replaces the model. Open is cancelled in
        // the file dialog, and Quit and Close hide a window whose model still has the change.
        QTest::newRow(name + ", discard") << how << QMessageBox::Discard << false
                                          << (how != Leave::New);
        QTest::newRow(name + ", cancel") << how << QMessageBox::Cancel << false << true;
    }
}

void TestFileMenu::unsavedChangesPrompt()
{
    QFETCH(Leave, how);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, saved);
    QFETCH(bool, marked);
    // Save and Discard both let the action go on; only Cancel stops it.
    const bool goes = answer != QMessageBox::Cancel;

    QVERIFY(window->openModelFile(path("m.json")));
    addSpecies("AraC");
    // The answer has to be in place before leave(), since the box opens inside that call and waits
    // there.
    driver->answerNextBoxWith(answer);
    // Open goes on to ask for a file; the user changes their mind there.
    if (how == Leave::Open && goes)
        driver->then<QFileDialog>([](QFileDialog &dialog) { dialog.reject(); });

    leave(how);

    const QList<ModalDriver::Box> boxes = driver->takeBoxes();
    // Exactly one, so Quit must not ask a second time while the window closes.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Unsaved changes"));
    QCOMPARE(boxes[0].buttons,
             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Reads the file itself, not the window. AraC is not in kModel, so finding it there means that
    // the change was saved.
    QCOMPARE(model_file::read(path("m.json")).model->findSpecies("AraC") != nullptr, saved);

    const bool closing = how == Leave::Quit || how == Leave::Close;
    const bool emptied = how == Leave::New && goes;
    QCOMPARE(window->isVisible(), !(closing && goes));
    // New empties the list once it goes ahead; otherwise the five species and AraC remain.
    QCOMPARE(list("Species_list")->topLevelItemCount(), emptied ? 0 : 6);
    QCOMPARE(window->isWindowModified(), marked);
}

void TestFileMenu::unmodifiedModelGoesWithoutAsking()
{
    QVERIFY(window->openModelFile(path("m.json")));
    // New leaves an empty, unnamed model and a title without a file name, so the file is opened
    // again before Close is tried.
    leave(Leave::New);
    QCOMPARE(driver->takeBoxes().size(), 0);
    QCOMPARE(window->windowTitle(), QString("Tolvane[*]"));
    QVERIFY(window->openModelFile(path("m.json")));
    leave(Leave::Close);
    QCOMPARE(driver->takeBoxes().size(), 0);
    QVERIFY(!window->isVisible());
}

void TestFileMenu::sbmlImportAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("import") << QMessageBox::Ok;
    QTest::newRow("cancel") << QMessageBox::Cancel;
}

// The foreign document leaves one reaction out and renames one species: the
// window shows that report and replaces the model only when told to.
void TestFileMenu::sbmlImportAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QVERIFY(window->openModelFile(path("m.json")));
    const QByteArray model_before = model_file::text(manager->model());
    driver->answerNextBoxWith(answer);

    const bool imported =
        window->importSbmlFile(QStringLiteral(TOLVANE_TEST_DATA_DIR "/sbml/foreign.xml"));

    const QList<ModalDriver::Box> boxes = driver->takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Question);
    // The document's binding and its conversion come in, with its five species.
    QCOMPARE(boxes[0].text, QString("Parts of foreign.xml cannot be imported; the details list "
                                    "them. 2 reactions and 5 species come in. Import the rest?"));
    QCOMPARE(imported, answer == QMessageBox::Ok);
    if (!imported) {
        QCOMPARE(model_file::text(manager->model()), model_before);
        QCOMPARE(window->windowTitle(), QString("m.json[*] - Tolvane"));
        return;
    }
    // The species named with a reserved word comes in renamed.
    QCOMPARE(rows(list("Species_list")).size(), 5);
    QCOMPARE(rows(list("Reactions_list")).size(), 2);
    QVERIFY(manager->model().findReaction(entityNameOf("binding")));
    QVERIFY(window->isWindowModified());
}

// Nothing is left out of the other tool's gene, but how it was read is
// shown, as the command line prints it, and the model is replaced.
void TestFileMenu::sbmlImportSaysWhatWasDerived()
{
    QVERIFY(window->openModelFile(path("m.json")));
    driver->answerNextBoxWith(QMessageBox::Ok);

    QVERIFY(window->importSbmlFile(
        QStringLiteral(TOLVANE_TEST_DATA_DIR "/sbml/activated_gene.xml")));

    const QList<ModalDriver::Box> boxes = driver->takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Information);
    QCOMPARE(rows(list("Species_list")).size(), 2);
    QCOMPARE(rows(list("Reactions_list")).size(), 1);
    QVERIFY(manager->model().findReaction(entityNameOf("make")));
}

void TestFileMenu::malformedSbmlChangesNothing()
{
    QVERIFY(window->openModelFile(path("m.json")));
    QFile bad(path("bad.xml"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // Breaks off inside a tag, so the text is not well-formed XML.
    bad.write("<sbml level=\"3\" version=\"2\">\n<model");
    bad.close();
    const QByteArray model_before = model_file::text(manager->model());

    QVERIFY(!window->importSbmlFile(path("bad.xml")));

    const QList<ModalDriver::Box> boxes = driver->takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Import Error"));
    // Checks only that a line is named after the path, leaving its number and the parser's wording
    // open.
    QVERIFY2(boxes[0].text.startsWith(path("bad.xml") + ": line "), qPrintable(boxes[0].text));
    QCOMPARE(model_file::text(manager->model()), model_before);
}

// The Export menu: one item per back end, in the registry's order.
void TestFileMenu::exportMenuListsEveryBackEnd()
{
    auto *menu = window->findChild<QMenu *>("exportMenu");
    QVERIFY(menu);
    emit menu->aboutToShow();
    QStringList names;
    for (const QAction *item : menu->actions())
        names << item->objectName();
    QStringList expected;
    for (const backends::BackEnd &back_end : backends::all())
        expected << QStringLiteral("export_") + back_end.name;
    QCOMPARE(names, expected);
    // Opened again, it lists them once.
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), expected.size());
}

void TestFileMenu::exportWritesTheSystem_data()
{
    QTest::addColumn<QString>("back_end");
    QTest::newRow("sbml") << "sbml";
    QTest::newRow("spice") << "spice";
    QTest::newRow("diagram-svg") << "diagram-svg";
}

// One system: no question which, the file chosen (its ending added), and
// once written in the background, what it holds is the system: SBML reads
// back as the model, a netlist is what the back end writes from the file
// itself, a picture is an SVG.
void TestFileMenu::exportWritesTheSystem()
{
    QFETCH(QString, back_end);
    QVERIFY(window->openModelFile(path("m.json")));
    const backends::BackEnd *format = backends::find(back_end);
    QVERIFY(format);
    const QString target = path("written") + QLatin1String(format->extension);
    driver->then<QFileDialog>([target, format](QFileDialog &dialog) {
        auto *name = dialog.findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(name);
        name->setText(target.chopped(int(qstrlen(format->extension))));
        QTest::keyClick(name, Qt::Key_Return);
    });

    auto *menu = window->findChild<QMenu *>("exportMenu");
    QVERIFY(menu);
    emit menu->aboutToShow();
    menu->findChild<QAction *>("export_" + back_end)->trigger();

    QVERIFY(driver->allStepsTaken());
    QTRY_VERIFY(window->statusBar()->currentMessage().contains("written to"));
    QVERIFY(driver->takeBoxes().isEmpty());
    if (back_end == "sbml") {
        const sbml_import::Import back = sbml_import::read(target);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(model_file::text(*back.model), model_file::text(manager->model()));
    } else if (back_end == "spice") {
        const model_file::Reading reading = model_file::read(path("m.json"));
        QVERIFY(reading.model);
        const QString direct = path("direct.cir");
        QCOMPARE(format->write({*reading.model, reading.model->findSystem("S"), {}}, direct),
                 QString());
        QFile ours(target), theirs(direct);
        QVERIFY(ours.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
        QCOMPARE(ours.readAll(), theirs.readAll());
    } else {
        QFile picture(target);
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QVERIFY(picture.readAll().contains("<svg"));
    }
}

namespace {

QByteArray fileText(const QString &path)
{
    const model_file::Reading reading = model_file::read(path);
    return reading.model ? model_file::text(*reading.model) : QByteArray();
}

QString titleOf(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("Tolvane[*]")
                          : QFileInfo(path).fileName() + QStringLiteral("[*] - Tolvane");
}

} // namespace

// The fault as met: open another file, undo, save. The file just opened
// keeps its model; the file named in the title gets the model shown.
void TestFileMenu::undoOfAnOpenSavesTheModelShown()
{
    QVERIFY(window->openModelFile(path("m.json")));
    addSpecies("AraC");
    QVERIFY(window->saveModelFile(path("work.json")));
    const QByteArray work = fileText(path("work.json"));
    QVERIFY(QFile::copy(path("m.json"), path("trap.json")));
    const QByteArray trap = fileText(path("trap.json"));
    QVERIFY(window->openModelFile(path("trap.json")));

    window->findChild<QAction *>("undoAction")->trigger();
    QCOMPARE(window->windowTitle(), QString("work.json[*] - Tolvane"));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->statusBar()->currentMessage(), QString("Undone: Open trap.json"));
    addSpecies("LuxR");
    QVERIFY(window->isWindowModified());
    window->findChild<QAction *>("saveAction")->trigger();

    QCOMPARE(fileText(path("trap.json")), trap);
    QCOMPARE(fileText(path("work.json")), shownText());
    QVERIFY(fileText(path("work.json")) != work);
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->statusBar()->currentMessage(), "Saved to " + path("work.json"));

    // Redo gives the opened file back, unchanged since it was read.
    window->findChild<QAction *>("undoAction")->trigger();
    window->findChild<QAction *>("redoAction")->trigger();
    QCOMPARE(window->statusBar()->currentMessage(), QString("Redone: Add species LuxR"));
    QCOMPARE(window->windowTitle(), QString("work.json[*] - Tolvane"));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(driver->takeBoxes().size(), 0);
}

void TestFileMenu::saveFollowsTheModelThroughUndo_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 6; ++seed)
        QTest::newRow(qPrintable(QString("walk %1").arg(seed))) << seed;
}

// Random walks through New, Open, Import, edits, undo, redo and save,
// against a plain history kept beside them: the model shown and the title
// are the history's, the unsaved mark says whether the file named on disk
// holds something else, and whatever Save writes is the model shown, into
// that file.
void TestFileMenu::saveFollowsTheModelThroughUndo()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const QStringList names{"a.json", "b.json", "c.json"};
    for (const QString &name : names) {
        QFile::remove(path(name));
        QVERIFY(QFile::copy(path("m.json"), path(name)));
    }
    const QByteArray empty = model_file::text(Model());
    // Each state is a model's text and its document; a document is a file
    // name, which Save As of an unnamed model gives to every state of it.
    struct State
    {
        QByteArray text;
        int document;
    };
    QStringList documents{QString()};
    QList<State> history{{shownText(), 0}};
    qsizetype at = 0;
    const auto push = [&](const QByteArray &text, const QString &file) {
        // The same model from the same file leaves nothing to undo;
        // otherwise the replaced model starts a document of its own.
        if (text == history[at].text && file == documents[history[at].document])
            return;
        documents << file;
        history.resize(at + 1);
        history << State{text, int(documents.size() - 1)};
        ++at;
    };
    int species = 0;
    for (int step = 0; step < 120; ++step) {
        const QString file = documents[history[at].document];
        switch (random.bounded(8)) {
        case 0: {
            if (window->isWindowModified())
                driver->answerNextBoxWith(QMessageBox::Discard);
            window->findChild<QAction *>("newAction")->trigger();
            push(empty, QString());
            break;
        }
        case 1: {
            const QString opened = path(names[random.bounded(int(names.size()))]);
            QVERIFY(window->openModelFile(opened));
            push(fileText(opened), opened);
            break;
        }
        case 2: {
            driver->answerNextBoxWith(QMessageBox::Ok);
            QVERIFY(window->importSbmlFile(
                QStringLiteral(TOLVANE_TEST_DATA_DIR "/sbml/activated_gene.xml")));
            push(shownText(), QString());
            break;
        }
        case 3:
        case 4: {
            const QByteArray before = shownText();
            addSpecies("Sp" + std::to_string(++species));
            // An edit stays in its document.
            history.resize(at + 1);
            history << State{shownText(), history[at].document};
            ++at;
            QVERIFY(shownText() != before);
            break;
        }
        case 5:
            if (at > 0) {
                window->findChild<QAction *>("undoAction")->trigger();
                --at;
            }
            break;
        case 6:
            if (at + 1 < history.size()) {
                window->findChild<QAction *>("redoAction")->trigger();
                ++at;
            }
            break;
        case 7:
            if (file.isEmpty()) {
                const QString named = path(names[random.bounded(int(names.size()))]);
                QVERIFY(window->saveModelFile(named));
                documents[history[at].document] = named;
            } else {
                window->findChild<QAction *>("saveAction")->trigger();
            }
            QCOMPARE(fileText(documents[history[at].document]), history[at].text);
            break;
        }
        driver->takeBoxes();
        const QString named = documents[history[at].document];
        QCOMPARE(shownText(), history[at].text);
        QCOMPARE(window->windowTitle(), titleOf(named));
        QCOMPARE(window->isWindowModified(),
                 named.isEmpty() ? history[at].text != empty : fileText(named) != shownText());
    }
}

// A file named with control characters and escape sequences is named in the
// title, the status bar and the Edit menu with visible escapes.
void TestFileMenu::fileNamesAreShownEscaped()
{
    const QString name = QStringLiteral("m\x1b[2J\x07\r.json");
    const QString shown = QStringLiteral("m\\e[2J\\x07\\r.json");
    QVERIFY(QFile::copy(path("m.json"), path(name)));
    QVERIFY(window->openModelFile(path(name)));
    QCOMPARE(window->windowTitle(), shown + "[*] - Tolvane");
    QCOMPARE(window->findChild<QAction *>("undoAction")->text(), "&Undo Open " + shown);
    QVERIFY(window->saveModelFile(path(name)));
    QCOMPARE(window->statusBar()->currentMessage(), "Saved to " + path(shown));
    QCOMPARE(driver->takeBoxes().size(), 0);
}

// Creates the QApplication that the window and its dialogs need and runs the slots in the order of
// their declaration.
QTEST_MAIN(TestFileMenu)
#include "tst_file_menu.moc"
