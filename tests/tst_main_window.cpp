#include "generate/pattern_location.h"
#include "app/mainwindow.h"
#include "dialogs/addspeciesdialog.h"
#include "dialogs/modifyspeciesdial.h"
#include "dialogs/tree_lists.h"
#include "generate/pattern_location.h"
#include "support/dialog_requests.h"
#include "support/window_session.h"

#include <QDoubleSpinBox>
#include <QCommandLinkButton>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// The main window with a real Manager behind it, driven through its buttons
// and the dialogs they open, the way a user drives it.
class TestMainWindow : public QObject, private WindowSession
{
    Q_OBJECT

public:
    enum class Refusal {
        DuplicateSpecies,
        SpeciesDifferingInCase,
        ModifyUnknownSpecies,
        RemoveUnknownSpecies,
        DuplicateReaction,
        RemoveUnknownReaction,
    };
    Q_ENUM(Refusal)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void speciesRowsSortedByName();
    void speciesValueText_data();
    void speciesValueText();
    void refusedRequestsWarn_data();
    void refusedRequestsWarn();
    void modifySpecies();
    void modifyNameRenames_data();
    void modifyNameRenames();
    void removeUsedSpeciesAsks_data();
    void removeUsedSpeciesAsks();
    void missingPatternFilesWarn();
    void helpMenu();
    void helpPageLeadsToEachSection();
    void buttonsWithoutCurrentRowDoNothing_data();
    void buttonsWithoutCurrentRowDoNothing();
    void reactionRows_data();
    void reactionRows();
    void removeReaction();
    void systemCreationBoxes_data();
    void systemCreationBoxes();
    void creationBoxShowsReasons_data();
    void creationBoxShowsReasons();
    void dialogsDoNotPileUp();

private:
    template<typename Widget>
    Widget *widget(const char *name) const;
    QTreeWidget *speciesList() const { return widget<QTreeWidget>("Species_list"); }
    QTreeWidget *reactionsList() const { return widget<QTreeWidget>("Reactions_list"); }
    void click(const char *button);
    void addSpecies(const QString &name, double value);
    void addComplexation(const QString &name, const QStringList &species, const QString &result);
    void select(QTreeWidget *list, const QString &name);
    static QStringList rows(const QTreeWidget *list);
    QStringList storedSpecies() const;
    void expectBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                   const QString &informative = QString());
    QStringList leftTopLevelWidgets() const;

    QTemporaryDir working_dir;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(working_dir.isValid());
    QVERIFY(QDir::setCurrent(working_dir.path()));
}

void TestMainWindow::init()
{
    openSession();
}

void TestMainWindow::cleanup()
{
    closeSession();
}

template<typename Widget>
Widget *TestMainWindow::widget(const char *name) const
{
    Widget *found = window->findChild<Widget *>(name);
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

void TestMainWindow::click(const char *button)
{
    QTest::mouseClick(widget<QAbstractButton>(button), Qt::LeftButton);
}

void TestMainWindow::addSpecies(const QString &name, double value)
{
    driver->then<addSpeciesDialog>([name, value](addSpeciesDialog &dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit *>("nameToAdd"), name);
        dialog.findChild<QDoubleSpinBox *>("doubleSpinBox")->setValue(value);
        QTest::mouseClick(dialog.findChild<QPushButton *>("addButton"), Qt::LeftButton);
    });
    click("add_species");
}

// There is no reaction dialog here: the request goes out as the window sends it.
void TestMainWindow::addComplexation(const QString &name, const QStringList &species,
                                     const QString &result)
{
    emit window->contract().addReactionRequestFromUi(
        reactionRequest(name, ComplexationType, species, result, {}, {}, {}));
}

void TestMainWindow::select(QTreeWidget *list, const QString &name)
{
    const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
}

// Each row as its cells joined by "|", in the order the list shows them.
QStringList TestMainWindow::rows(const QTreeWidget *list)
{
    QStringList shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << item->text(column);
        shown << cells.join('|');
    }
    return shown;
}

QStringList TestMainWindow::storedSpecies() const
{
    QStringList stored;
    for (const Species &s : manager->speciesStore())
        stored << QString::fromStdString(s.getName()) + '|' + QString::number(s.getInitialValue());
    return stored;
}

void TestMainWindow::expectBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                               const QString &informative)
{
    driver->expectOneBox(icon, title, text, QStringLiteral("MainWindow"), informative);
}

QStringList TestMainWindow::leftTopLevelWidgets() const
{
    QStringList left;
    // The window's own menus are pop-up windows of their own, and stay.
    const auto owned = [this](const QWidget *top) {
        for (const QWidget *w = top; w; w = w->parentWidget())
            if (w == window.get())
                return true;
        return false;
    };
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (!owned(top))
            left << top->metaObject()->className();
    return left;
}

void TestMainWindow::form()
{
    // Without a file, the title is the program's name with the unsaved mark.
    QCOMPARE(window->windowTitle(), QString("Tolvane[*]"));
    // The window grows and shrinks with its layout.
    QVERIFY(window->minimumWidth() < 900);
    QVERIFY(window->maximumWidth() > 2000);
    QVERIFY(!window->windowIcon().isNull());

    const QList<std::pair<QTreeWidget *, QStringList>> lists{
        {speciesList(), {"Name", "Initial Value"}},
        {reactionsList(), {"Name", "Type", "Input Species", "Output Species"}},
        {widget<QTreeWidget>("Systems_list"), {"Name", "Reactions"}}};
    for (const auto &[list, headers] : lists) {
        QStringList shown;
        for (int column = 0; column < list->columnCount(); ++column)
            shown << list->headerItem()->text(column);
        QCOMPARE(shown, headers);
        QVERIFY(list->isSortingEnabled());
        QVERIFY(!list->rootIsDecorated());
        QCOMPARE(list->header()->sortIndicatorSection(), 0);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(list->header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    }
    QCOMPARE(widget<QPushButton>("add_species")->text(), QString("Add"));
    QCOMPARE(widget<QPushButton>("remove_species")->text(), QString("Remove"));
    QCOMPARE(widget<QPushButton>("modify_species")->text(), QString("Modify"));
    QCOMPARE(widget<QPushButton>("add_reactions")->text(), QString("Add..."));
    QCOMPARE(widget<QPushButton>("remove_reactions")->text(), QString("Remove"));
    QCOMPARE(widget<QPushButton>("edit_reaction")->text(), QString("Edit..."));
    QCOMPARE(widget<QPushButton>("open_system")->text(), QString("Open..."));
    QCOMPARE(widget<QPushButton>("remove_system")->text(), QString("Remove"));
    // "Create a system" takes the focus and reacts to the keyboard.
    QCOMPARE(widget<QCommandLinkButton>("commandLinkButton")->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(widget<QCommandLinkButton>("commandLinkButton")->text(), QString("Create a system"));
}

void TestMainWindow::speciesRowsSortedByName()
{
    addSpecies("TetR", 1);
    expectDone("Species TetR added");
    addSpecies("LacI", 2);
    expectDone("Species LacI added");

    QCOMPARE(rows(speciesList()), QStringList({"LacI|2", "TetR|1"}));
    QCOMPARE(storedSpecies(), QStringList({"TetR|1", "LacI|2"}));
}

void TestMainWindow::speciesValueText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("whole") << 10.0 << "10";
    QTest::newRow("top of range") << 99.99 << "99.99";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestMainWindow::speciesValueText()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    addSpecies("Gfp", value);

    QCOMPARE(rows(speciesList()), QStringList("Gfp|" + text));
    driver->takeBoxes();
}

void TestMainWindow::refusedRequestsWarn_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("diagnostic");
    // The model's reason, under the box's text.
    QTest::addColumn<QString>("reason");

    QTest::newRow("species twice") << Refusal::DuplicateSpecies << "Adding Error"
                                   << "The species has not been added"
                                   << "Species already exists in the list\n"
                                   << "Species already exists in the list";
    QTest::newRow("species differing in case")
        << Refusal::SpeciesDifferingInCase << "Adding Error" << "The species has not been added"
        << "Species already exists in the list\n" << "Species already exists in the list";
    QTest::newRow("modify unknown species")
        << Refusal::ModifyUnknownSpecies << "Modifiing Error"
        << "The species has not been modified" << "Species does not exists in the list\n"
        << "Species does not exists in the list";
    QTest::newRow("remove unknown species")
        << Refusal::RemoveUnknownSpecies << "Removing Error" << "The species has not been removed"
        << "Species does not exists in the list\n" << "Species does not exists in the list";
    QTest::newRow("reaction twice") << Refusal::DuplicateReaction << "Adding Error"
                                    << "The reaction has not been added"
                                    << "Reaction already exists in the list\n"
                                    << "Reaction already exists in the list";
    QTest::newRow("remove unknown reaction")
        << Refusal::RemoveUnknownReaction << "Removing Error"
        << "The reaction not has been removed" << "" << "Reaction does not exist in the list";
}

void TestMainWindow::refusedRequestsWarn()
{
    QFETCH(Refusal, refusal);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, diagnostic);
    QFETCH(QString, reason);
    addSpecies("LacI", 2);
    addSpecies("Dimer", 1);
    addComplexation("Bind", {"LacI"}, "Dimer");
    driver->takeBoxes();
    errors->clear();
    const QStringList species_before = rows(speciesList());
    const QStringList reactions_before = rows(reactionsList());

    switch (refusal) {
    case Refusal::DuplicateSpecies:
        addSpecies("LacI", 5);
        break;
    case Refusal::SpeciesDifferingInCase:
        addSpecies("laci", 5);
        break;
    case Refusal::ModifyUnknownSpecies:
        emit window->contract().modifySpeciesRequestFromUi("Gfp", 1);
        break;
    // The lists mirror the model, and the modify dialog's name is read-only,
    // so these three requests cannot come from a row.
    case Refusal::RemoveUnknownSpecies:
        emit window->contract().removeSpeciesRequestFromUi("Gfp");
        break;
    case Refusal::RemoveUnknownReaction:
        emit window->contract().removeReactionRequestFromUi("Other");
        break;
    case Refusal::DuplicateReaction:
        addComplexation("Bind", {"LacI"}, "Dimer");
        break;
    }

    expectBox(QMessageBox::Warning, title, text, reason);
    QCOMPARE(QString::fromStdString(errors->text()), diagnostic);
    QCOMPARE(rows(speciesList()), species_before);
    QCOMPARE(rows(reactionsList()), reactions_before);
    // The dialog closes whether or not the request was taken.
    QCOMPARE(leftTopLevelWidgets(), QStringList());
}

void TestMainWindow::modifySpecies()
{
    addSpecies("Gfp", 1);
    addSpecies("LacI", 2);
    driver->takeBoxes();
    speciesList()->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(rows(speciesList()), QStringList({"Gfp|1", "LacI|2"}));
    select(speciesList(), "Gfp");

    QString shown_name;
    QString shown_value;
    driver->then<modifySpeciesDial>([&](modifySpeciesDial &dialog) {
        shown_name = dialog.findChild<QLineEdit *>("nameToModify")->text();
        auto *value = dialog.findChild<QDoubleSpinBox *>("doubleSpinBox");
        shown_value = value->text();
        value->setValue(3.5);
        QTest::mouseClick(dialog.findChild<QPushButton *>("modifyButton"), Qt::LeftButton);
    });
    click("modify_species");

    QCOMPARE(shown_name, QString("Gfp"));
    QCOMPARE(shown_value, QString("1"));
    expectDone("Species Gfp modified");
    // Put back where the current order, by value, places it.
    QCOMPARE(rows(speciesList()), QStringList({"LacI|2", "Gfp|3.5"}));
    QCOMPARE(speciesList()->currentItem()->text(0), QString("Gfp"));
    QCOMPARE(storedSpecies(), QStringList({"Gfp|3.5", "LacI|2"}));
}

void TestMainWindow::modifyNameRenames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("status"); // empty: refused with a warning

    QTest::newRow("a new name") << "Yfp" << QStringList({"Yfp|7", "LacI|2"})
                                << "Species Yfp modified";
    QTest::newRow("another species' name") << "LacI" << QStringList({"Gfp|1", "LacI|2"}) << "";
}

// Typing a new name in the modify dialog renames the species and gives it
// the value, as one edit; the name of another species is refused.
void TestMainWindow::modifyNameRenames()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, stored);
    QFETCH(QString, status);
    addSpecies("Gfp", 1);
    addSpecies("LacI", 2);
    driver->takeBoxes();
    select(speciesList(), "Gfp");

    driver->then<modifySpeciesDial>([typed](modifySpeciesDial &dialog) {
        auto *name = dialog.findChild<QLineEdit *>("nameToModify");
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, typed);
        dialog.findChild<QDoubleSpinBox *>("doubleSpinBox")->setValue(7);
        QTest::mouseClick(dialog.findChild<QPushButton *>("modifyButton"), Qt::LeftButton);
    });
    click("modify_species");

    if (status.isEmpty()) {
        const QList<ModalDriver::Box> boxes = driver->takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    } else {
        expectDone(status);
    }
    QCOMPARE(storedSpecies(), stored);
}

void TestMainWindow::removeUsedSpeciesAsks_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("usedBy"); // empty: no question is asked
    QTest::addColumn<bool>("yes");

    QTest::newRow("bound, yes") << "Gfp" << "Bind, MakeCro" << true;
    QTest::newRow("bound, no") << "Gfp" << "Bind, MakeCro" << false;
    QTest::newRow("product, yes") << "Pair" << "Bind" << true;
    QTest::newRow("repressor") << "TetR" << "MakeCro" << true;
    QTest::newRow("microRNA") << "Mir" << "MakeCro" << true;
    QTest::newRow("unused") << "Spare" << "" << true;
}

// Asked whether to remove a species that stored reactions name, the user
// reads those reactions; Cancel sends nothing, "Remove all" takes them along.
void TestMainWindow::removeUsedSpeciesAsks()
{
    QFETCH(QString, removed);
    QFETCH(QString, usedBy);
    QFETCH(bool, yes);

    for (const char *name : {"Gfp", "LacI", "Pair", "TetR", "Mir", "Cro", "Spare"})
        addSpecies(name, 1);
    addComplexation("Bind", {"Gfp", "LacI"}, "Pair");
    emit window->contract().addReactionRequestFromUi(
        reactionRequest("MakeCro", SynthesisType, {"Gfp"}, "Cro", {"TetR"},
                        {0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1}, {"Mir"}));
    QCOMPARE(reactionsList()->topLevelItemCount(), 2);
    driver->takeBoxes();
    const QStringList reaction_rows = rows(reactionsList());
    select(speciesList(), removed);

    if (!usedBy.isEmpty())
        driver->answerNextBoxWith(yes ? QMessageBox::YesToAll : QMessageBox::Cancel);
    click("remove_species");

    QList<ModalDriver::Box> boxes = driver->takeBoxes();
    if (!usedBy.isEmpty()) {
        QVERIFY(!boxes.isEmpty());
        const ModalDriver::Box question = boxes.takeFirst();
        QCOMPARE(question.icon, QMessageBox::Warning);
        QCOMPARE(question.title, QString("Remove with dependants"));
        QCOMPARE(question.text,
                 QString("Removing %1 also removes everything that uses it:").arg(removed));
        QCOMPARE(question.informative, QString("Reactions: %1").arg(usedBy));
        QCOMPARE(question.buttons, QMessageBox::YesToAll | QMessageBox::Cancel);
        QCOMPARE(question.parentClass, QString("MainWindow"));
    }
    QVERIFY(boxes.isEmpty());
    QCOMPARE(storedSpecies().join(' ').contains(removed + '|'), !yes);
    QCOMPARE(tree_lists::names(speciesList()).contains(removed), !yes);
    // The reactions that used it went with it.
    for (const QString &user : usedBy.split(", ", Qt::SkipEmptyParts))
        QCOMPARE(tree_lists::names(reactionsList()).contains(user), !yes);
    if (usedBy.isEmpty() || !yes)
        QCOMPARE(rows(reactionsList()), reaction_rows);
}

// Started without pattern files, the window names the places it looked in.
void TestMainWindow::missingPatternFilesWarn()
{
    PatternLocation nowhere;
    nowhere.searched = QStringList{"/a/pattern_files", "/b/share/tolvane/pattern_files"};
    window->reportPatternLocation(nowhere);
    expectBox(QMessageBox::Warning, "Pattern files missing",
              "No folder of pattern files was found (looked in /a/pattern_files, "
              "/b/share/tolvane/pattern_files), so no system can be created.");

    PatternLocation found;
    found.folder = "/a/pattern_files";
    found.searched = QStringList{"/a/pattern_files"};
    window->reportPatternLocation(found);
    QVERIFY(driver->takeBoxes().isEmpty());
}

void TestMainWindow::helpMenu()
{
    auto *about = window->findChild<QAction *>("actionAbout");
    auto *quantities = window->findChild<QAction *>("actionModelQuantities");
    QVERIFY(about && quantities);
    QCOMPARE(about->text(), QString("&About Tolvane"));
    QCOMPARE(quantities->text(), QString("&Model quantities"));

    about->trigger();
    const QList<ModalDriver::Box> boxes = driver->takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("About Tolvane"));
    QVERIFY2(boxes[0].text.startsWith("Tolvane " TOLVANE_VERSION "\n"), qPrintable(boxes[0].text));
    QVERIFY(boxes[0].text.contains("VHDL-AMS"));
    QVERIFY(boxes[0].text.contains("Apache License, Version 2.0"));

    QString page;
    driver->then<QDialog>([&page](QDialog &dialog) {
        page = dialog.findChild<QTextBrowser *>()->toPlainText();
        dialog.reject();
    });
    quantities->trigger();
    QVERIFY(driver->allStepsTaken());
    // Constants of both reactions, each with its meaning and unit in a row of
    // cells, and the units of time and concentration, as a user reads them.
    for (const char *line : {"Ka\nactivator concentration of half activation\nconcentration",
                             "nr\nHill coefficient of the repressors, entered as a negative number\n1",
                             "dP\nloss rate of the protein\nper second",
                             "kp1\nbinding rate of the complex\nper concentration per second",
                             "kdc\nloss rate of the complex\nper second",
                             "basal\nshare of ktr still transcribed when the gene is fully off\n1",
                             "kmi\nrate at which the microRNAs draw on the messenger RNA\n"
                             "per concentration per second",
                             "km1\nunbinding rate: the complex comes apart at km1 times its "
                             "concentration\nper second"})
        QVERIFY2(page.contains(line), line);
    // The forms of the reactions and the drive, with the constants each
    // names, as the tables key them.
    for (const char *fact :
         {"Times are in seconds", "Concentrations are in a unit of your choice",
          "switched between their low and high levels", "held at its initial value",
          "transcribed at ktr × (1 + basal) all the time", "makes its protein straight at the rate of its transcription term and loses it at dP",
          "so ktl, dmRNA, kmi, mRNA0 do not apply", "cannot have microRNAs",
          "With km1 at 0 the binding is irreversible", "(0 and 1 unless set otherwise, each from 0 to 1000000)",
          "whatever reaction of the system makes it", "generated_files", "Reactions",
          "ResandCap"})
        QVERIFY2(page.contains(fact), fact);
}

namespace {

struct Link
{
    QString text;
    QString target;
};

// The page's level-3 headings with the anchor each carries, and the links
// anywhere above the first heading, as the document holds them.
void readPage(const QTextDocument &page, QList<Link> *headings, QList<Link> *links)
{
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        QString anchor;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.anchorNames().isEmpty())
                anchor = format.anchorNames().first();
            if (headings->isEmpty() && !format.anchorHref().isEmpty())
                links->append({fragment.fragment().text(), format.anchorHref()});
        }
        if (block.blockFormat().headingLevel() == 3)
            headings->append({block.text(), anchor});
    }
}

bool blockInView(QTextBrowser &browser, const QTextBlock &block)
{
    QTextCursor cursor(block);
    return browser.viewport()->rect().contains(browser.cursorRect(cursor).center());
}

} // namespace

// The page opens with a table of contents: one link per section, in order,
// each leading to its heading, so the last section is one click away.
void TestMainWindow::helpPageLeadsToEachSection()
{
    QList<Link> headings;
    QList<Link> links;
    bool last_hidden_at_first = false;
    bool last_shown_after_link = false;
    int scrolled_to = 0;
    driver->then<QDialog>([&](QDialog &dialog) {
        auto *browser = dialog.findChild<QTextBrowser *>();
        readPage(*browser->document(), &headings, &links);
        QTextBlock last = browser->document()->lastBlock();
        while (last.isValid() && last.blockFormat().headingLevel() != 3)
            last = last.previous();
        last_hidden_at_first = !blockInView(*browser, last);
        if (!links.isEmpty())
            browser->setSource(QUrl(links.last().target));
        last_shown_after_link = blockInView(*browser, last);
        scrolled_to = browser->verticalScrollBar()->value();
        dialog.reject();
    });
    window->findChild<QAction *>("actionModelQuantities")->trigger();
    QVERIFY(driver->allStepsTaken());

    const QStringList titles{"Units",
                             "Synthesis constants",
                             "The transcription term",
                             "Constitutive and one-step genes",
                             "Complexation constants",
                             "The test bench",
                             "Where the files go",
                             "General reactions",
                             "Rate laws as text",
                             "Parameters and compartments"};
    QCOMPARE(headings.size(), titles.size());
    QCOMPARE(links.size(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(headings[i].text, titles[i]);
        QCOMPARE(links[i].text, titles[i]);
        QVERIFY2(!headings[i].target.isEmpty(), qPrintable(titles[i]));
        QCOMPARE(links[i].target, "#" + headings[i].target);
    }
    QVERIFY(last_hidden_at_first);
    QVERIFY(last_shown_after_link);
    QVERIFY(scrolled_to > 0);
}

void TestMainWindow::buttonsWithoutCurrentRowDoNothing_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::newRow("remove species") << QByteArray("remove_species");
    QTest::newRow("modify species") << QByteArray("modify_species");
    QTest::newRow("remove reaction") << QByteArray("remove_reactions");
}

void TestMainWindow::buttonsWithoutCurrentRowDoNothing()
{
    QFETCH(QByteArray, button);
    addSpecies("Gfp", 1);
    addSpecies("Cro", 2);
    addComplexation("Bind", {"Gfp"}, "Cro");
    driver->takeBoxes();
    speciesList()->setCurrentItem(nullptr);
    reactionsList()->setCurrentItem(nullptr);

    click(button.constData());

    QVERIFY(driver->takeBoxes().isEmpty());
    QCOMPARE(rows(speciesList()), QStringList({"Cro|2", "Gfp|1"}));
    QCOMPARE(rows(reactionsList()), QStringList("Bind|Complexation|Gfp|Cro"));
    QCOMPARE(int(manager->speciesStore().size()), 2);
    QCOMPARE(int(manager->reactionStore().size()), 1);
}

void TestMainWindow::reactionRows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("speciesin");
    QTest::addColumn<QStringList>("speciesoptional");
    QTest::addColumn<QString>("row");

    QTest::newRow("synthesis") << int(SynthesisType) << QStringList{"Gfp", "LacI"}
                               << QStringList{"TetR"} << "R1|Synthesis|Act: Gfp LacI Rep: TetR|Cro";
    QTest::newRow("synthesis without repressor")
        << int(SynthesisType) << QStringList{"Gfp"} << QStringList{}
        << "R1|Synthesis|Act: Gfp Rep: |Cro";
    QTest::newRow("complexation") << int(ComplexationType) << QStringList{"Gfp", "LacI"}
                                  << QStringList{"TetR"} << "R1|Complexation|Gfp LacI|Cro";
}

void TestMainWindow::reactionRows()
{
    QFETCH(int, type);
    QFETCH(QStringList, speciesin);
    QFETCH(QStringList, speciesoptional);
    QFETCH(QString, row);
    for (const char *name : {"Gfp", "LacI", "TetR", "Cro", "Mir"})
        addSpecies(name, 1);
    driver->takeBoxes();

    // Each kind sends as many constants as its dialog has (nr is negative).
    const QList<double> constants = type == SynthesisType
                                       ? QList<double>{0.1, 0.1, 0.1, -0.1, 0.1, 0.1, 0.1, 0.1}
                                       : QList<double>(2, 0.1);
    emit window->contract().addReactionRequestFromUi(
        reactionRequest("R1", type, speciesin, "Cro", speciesoptional, constants, {"Mir"}));

    expectDone("Reaction R1 added");
    QCOMPARE(rows(reactionsList()), QStringList(row));
}

void TestMainWindow::removeReaction()
{
    addSpecies("Gfp", 1);
    addSpecies("Cro", 2);
    addComplexation("Bind", {"Gfp"}, "Cro");
    addComplexation("Alpha", {"Gfp"}, "Cro");
    driver->takeBoxes();
    QCOMPARE(rows(reactionsList()),
             QStringList({"Alpha|Complexation|Gfp|Cro", "Bind|Complexation|Gfp|Cro"}));
    select(reactionsList(), "Bind");

    click("remove_reactions");

    expectDone("Reaction Bind removed");
    QCOMPARE(rows(reactionsList()), QStringList("Alpha|Complexation|Gfp|Cro"));
    QCOMPARE(int(manager->reactionStore().size()), 1);
}

void TestMainWindow::systemCreationBoxes_data()
{
    QTest::addColumn<bool>("created");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // Done, it goes to the status bar, naming the folder.
    QTest::newRow("created") << true << int(QMessageBox::NoIcon) << ""
                             << "System Toggle created in generated_files";
    QTest::newRow("failed") << false << int(QMessageBox::Warning) << "Creation Error"
                            << "The system has not been created";
}

void TestMainWindow::systemCreationBoxes()
{
    QFETCH(bool, created);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);

    if (created)
        emit window->contract().systemFolder("generated_files");
    emit window->contract().systemCreationResult(created, "Toggle");

    if (created)
        expectDone(text);
    else
        expectBox(QMessageBox::Icon(icon), title, text);
}

// The model's reason reaches the box as its informative text and the
// standard error stream as before; nothing is written.
void TestMainWindow::creationBoxShowsReasons_data()
{
    QTest::addColumn<QStringList>("reactions");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unknown reaction") << QStringList{"Nope"}
                                      << "No stored reaction has the name \"Nope\"";
    // This suite's working directory holds no pattern_files, nor does the
    // program's prefix: the search's reason names this run's folders.
    QTest::newRow("no pattern folder") << QStringList{"Bind"} << QString();
}

void TestMainWindow::creationBoxShowsReasons()
{
    QFETCH(QStringList, reactions);
    QFETCH(QString, reason);
    addSpecies("LacI", 2);
    addSpecies("Cplx", 0);
    addComplexation("Bind", {"LacI"}, "Cplx");
    driver->takeBoxes();
    errors->clear();

    emit window->contract().createSystemRequestFromUi(
        systemRequest("Toggle", reactions, {}, {0.1, 1000}));

    if (reason.isEmpty())
        reason = locatePatternFolder().missingText();
    expectBox(QMessageBox::Warning, "Creation Error", "The system has not been created", reason);
    QCOMPARE(QString::fromStdString(errors->text()), reason + "\n");
    QVERIFY(!QFileInfo::exists("generated_files"));
}

void TestMainWindow::dialogsDoNotPileUp()
{
    addSpecies("Gfp", 1);
    driver->then<addSpeciesDialog>([](addSpeciesDialog &dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton *>("addButton"), Qt::LeftButton);
    });
    driver->then<addSpeciesDialog>([](addSpeciesDialog &dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    });
    click("add_species");
    select(speciesList(), "Gfp");
    for (int i = 0; i < 3; ++i) {
        driver->then<modifySpeciesDial>([](modifySpeciesDial &dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        });
        click("modify_species");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(driver->takeBoxes().size(), 1); // the empty name; "added" is in the status bar
    QCOMPARE(leftTopLevelWidgets(), QStringList());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
