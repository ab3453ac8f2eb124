/*
 * Builds a fresh dialog over four species for each test, works it by finding its child widgets by
 * object name, and checks what the lists, the message boxes and the request signal show
 * afterwards. The usual path is to move species between the two trees, fill in the name, product
 * and constants, press a button, then read the signal spy and the modal driver. Tests share only
 * the dialog, spy and driver, which are rebuilt each time, so none depends on what another left
 * behind.
 */
#include "dialogs/complexdialog.h"
#include "dialogs/tree_lists.h"
#include "support/dialog_requests.h"
#include "support/modal_driver.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Drives the complexation dialog through its own widgets, as a user would.
class TestComplexDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test recognises these two by name and runs them around every test function, and around
    // every row of a data-driven one.
    void init();
    void cleanup();

    void opensWithSortedSpeciesAndNameFocus();
    void movingSpeciesKeepsListsSorted();
    void moveWithoutCurrentRowChangesNothing();
    void constantsStartAtDefaultsInRange_data();
    void constantsStartAtDefaultsInRange();
    void unbindingNoteUnderItsRow();
    void confirmChecks_data();
    void confirmChecks();
    void confirmSendsChosenSpecies();
    void cancelSendsNothing();

private:
    // findChild gives null when no child has that object name, and callers use the result
    // unchecked, so renaming a widget in the dialog crashes the test instead of failing a
    // comparison.
    QTreeWidget *list(const char *name) const { return dialog->findChild<QTreeWidget *>(name); }
    void press(const char *button) const { dialog->findChild<QPushButton *>(button)->click(); }
    void choose(const QString &name) const;

    // Declared first so that it is destroyed last: the spy is connected to this dialog's signal.
    std::unique_ptr<complexDialog> dialog;
    std::unique_ptr<QSignalSpy> requests;
    std::unique_ptr<ModalDriver> driver;
};

void TestComplexDialog::init()
{
    // The names are deliberately not in alphabetical order, which lets the tests tell a sorted
    // list from one kept in the given order.
    dialog = std::make_unique<complexDialog>(QStringList{"TetR", "Cro", "LacI", "Gfp"});
    requests = std::make_unique<QSignalSpy>(dialog.get(), &complexDialog::addCplxRequestFromDia);
    dialog->show();
    driver = std::make_unique<ModalDriver>();
}

void TestComplexDialog::cleanup()
{
    // Faults gathered by the driver while the test ran fail it here, even when the test's own
    // checks passed.
    QVERIFY2(driver->faults.isEmpty(), qPrintable(driver->faults.join("; ")));
    driver.reset();
    requests.reset();
    dialog.reset();
}

// Selects a species among the available ones and presses ">>".
void TestComplexDialog::choose(const QString &name) const
{
    QTreeWidget *species = list("species");
    // With no match, value(0) yields null and the current row is cleared, so the press moves
    // nothing.
    species->setCurrentItem(species->findItems(name, Qt::MatchExactly).value(0));
    press("button_add");
}

void TestComplexDialog::opensWithSortedSpeciesAndNameFocus()
{
    QCOMPARE(tree_lists::names(list("species")), QStringList({"Cro", "Gfp", "LacI", "TetR"}));
    QVERIFY(tree_lists::names(list("speciesToComplex")).isEmpty());

    auto *products = dialog->findChild<QComboBox *>("comboBox_species");
    QStringList offered;
    for (int i = 0; i < products->count(); ++i)
        offered << products->itemText(i);
    // Unlike the trees, the product box keeps the constructor's order, which is why TetR, and not
    // Cro, is the initial product.
    QCOMPARE(offered, QStringList({"TetR", "Cro", "LacI", "Gfp"}));
    QCOMPARE(products->currentText(), QString("TetR"));

    QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit *>("complex_name"));
    QCOMPARE(dialog->windowTitle(), QString("Complexation"));
}

void TestComplexDialog::movingSpeciesKeepsListsSorted()
{
    choose("TetR");
    choose("Cro");
    QCOMPARE(tree_lists::names(list("species")), QStringList({"Gfp", "LacI"}));
    QCOMPARE(tree_lists::names(list("speciesToComplex")), QStringList({"Cro", "TetR"}));

    QTreeWidget *chosen = list("speciesToComplex");
    // Row 1 of Cro, TetR is TetR; it must return to the end of the available list, after LacI.
    chosen->setCurrentItem(chosen->topLevelItem(1));
    press("button_remove");
    QCOMPARE(tree_lists::names(list("species")), QStringList({"Gfp", "LacI", "TetR"}));
    QCOMPARE(tree_lists::names(chosen), QStringList({"Cro"}));

    chosen->setCurrentItem(chosen->topLevelItem(0));
    press("button_remove");
    QCOMPARE(tree_lists::names(list("species")), QStringList({"Cro", "Gfp", "LacI", "TetR"}));
    QVERIFY(tree_lists::names(chosen).isEmpty());
}

void TestComplexDialog::moveWithoutCurrentRowChangesNothing()
{
    // The chosen tree is still empty, so neither button has a row to act on.
    list("species")->setCurrentItem(nullptr);
    press("button_add");
    press("button_remove");
    QCOMPARE(tree_lists::names(list("species")), QStringList({"Cro", "Gfp", "LacI", "TetR"}));
    QVERIFY(tree_lists::names(list("speciesToComplex")).isEmpty());
}

void TestComplexDialog::constantsStartAtDefaultsInRange_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("initial");
    QTest::addColumn<double>("maximum");

    QTest::newRow("kp1") << "doubleSpinBox_kp1" << 1.0 << 1e9;
    QTest::newRow("kdc") << "doubleSpinBox_kdc" << 0.01 << 1e6;
    QTest::newRow("km1") << "doubleSpinBox_km1" << 0.0 << 1e6;
}

// The unbinding rate's default is the old irreversible binding; a line under
// its row says so.
void TestComplexDialog::unbindingNoteUnderItsRow()
{
    auto *note = dialog->findChild<QLabel *>("label_unbinding_note");
    QVERIFY(note);
    // A child counts as visible only once its window is shown, which init() has done.
    QVERIFY(note->isVisible());
    QVERIFY(note->text().startsWith("km1 at 0 keeps the binding irreversible"));
    auto *box = dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_km1");
    QGridLayout *grid = nullptr;
    // The dialog may hold several grids, and row numbers compare only within one, so this finds
    // the grid that holds both widgets. indexOf gives -1 for a widget that is not in the layout.
    for (QGridLayout *candidate : dialog->findChildren<QGridLayout *>())
        if (candidate->indexOf(box) >= 0 && candidate->indexOf(note) >= 0)
            grid = candidate;
    QVERIFY(grid);
    // Only the two rows are compared; column and the spans are there because getItemPosition
    // writes all four values.
    int box_row = -1, note_row = -1, column = 0, row_span = 0, column_span = 0;
    grid->getItemPosition(grid->indexOf(box), &box_row, &column, &row_span, &column_span);
    grid->getItemPosition(grid->indexOf(note), &note_row, &column, &row_span, &column_span);
    QCOMPARE(note_row, box_row + 1);
}

void TestComplexDialog::constantsStartAtDefaultsInRange()
{
    QFETCH(QString, box);
    QFETCH(double, initial);
    QFETCH(double, maximum);

    auto *spin = dialog->findChild<QDoubleSpinBox *>(box);
    QCOMPARE(spin->value(), initial);
    // The spin box clamps out-of-range values: for kp1, 1e9 + 5 becomes 1e9, and below, -1 becomes
    // 0.
    spin->setValue(maximum + 5);
    QCOMPARE(spin->value(), maximum);
    spin->setValue(-1);
    QCOMPARE(spin->value(), 0.0);
    // Small rates are kept whole, not rounded to a few decimals.
    spin->setValue(0.0004);
    QCOMPARE(spin->value(), 0.0004);
    // The text must also come without padding zeros, so 0.0004 and not 0.000400.
    QCOMPARE(spin->text(), QString("0.0004"));
    spin->setValue(0.00061);
    QCOMPARE(spin->value(), 0.00061);
}

void TestComplexDialog::confirmChecks_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("warning"); // empty: the request goes out

    // The species count is checked before the name: one species with an empty name expects the
    // count warning, not the name one.
    const QString tooFew = "You must complex at least 2 species.";
    const QString noName = "Please specify a name for the complexation.";
    const QString bound = "The product %1 is one of the species it binds; choose another product.";
    QTest::newRow("none chosen, named") << QStringList{} << "Bind" << "TetR" << tooFew;
    QTest::newRow("one chosen, no name") << QStringList{"Cro"} << "" << "TetR" << tooFew;
    QTest::newRow("two chosen, no name") << QStringList{"Cro", "Gfp"} << "" << "TetR" << noName;
    // Only an empty name is refused; three spaces pass and reach the request untrimmed.
    QTest::newRow("blank name is a name") << QStringList{"Cro", "Gfp"} << "   " << "TetR" << "";
    QTest::newRow("two chosen, named") << QStringList{"Cro", "Gfp"} << "Bind" << "TetR" << "";
    // This row and the next put the product at either end of the bound list, so a check of just
    // one end would fail.
    QTest::newRow("product is the first bound")
        << QStringList{"Cro", "Gfp"} << "Bind" << "Cro" << bound.arg("Cro");
    QTest::newRow("product is the last bound")
        << QStringList{"Cro", "Gfp", "LacI"} << "Bind" << "LacI" << bound.arg("LacI");
}

void TestComplexDialog::confirmChecks()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, name);
    QFETCH(QString, product);
    QFETCH(QString, warning);

    for (const QString &species : chosen)
        choose(species);
    dialog->findChild<QLineEdit *>("complex_name")->setText(name);
    dialog->findChild<QComboBox *>("comboBox_species")->setCurrentText(product);

    press("button_add_reaction");
    // An accepted request shows no box, emits exactly once and hides the dialog.
    if (warning.isEmpty()) {
        QVERIFY(driver->takeBoxes().isEmpty());
        QCOMPARE(requests->size(), 1);
        QCOMPARE(request_fields::ofComplexationDialog(requests->first()).at(0).toString(), name);
        QVERIFY(!dialog->isVisible());
        return;
    }
    driver->expectOneBox(QMessageBox::Warning, "Complexation Error", warning, "complexDialog");
    QCOMPARE(requests->size(), 0);
    QVERIFY(dialog->isVisible());
    // A refusal keeps the selection. The tree is sorted, so this matches only because each row
    // lists its chosen species alphabetically; new rows that expect a warning must do the same.
    QCOMPARE(tree_lists::names(list("speciesToComplex")), chosen);
}

void TestComplexDialog::confirmSendsChosenSpecies()
{
    // Picked out of order, these arrive sorted as Gfp, LacI, TetR. Cro stays unpicked and can
    // therefore be the product.
    choose("TetR");
    choose("Gfp");
    choose("LacI");
    dialog->findChild<QComboBox *>("comboBox_species")->setCurrentText("Cro");
    dialog->findChild<QLineEdit *>("complex_name")->setText("Bind");
    // Three different values, none of them a default, so swapped or ignored boxes show up in the
    // comparison below.
    dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_kp1")->setValue(12.345);
    dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_kdc")->setValue(0.07);
    dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_km1")->setValue(0.25);
    press("button_add_reaction");

    QCOMPARE(requests->size(), 1);
    // The helper turns the recorded signal arguments into a list: name, bound species, product,
    // then the constants.
    const QList<QVariant> request = request_fields::ofComplexationDialog(requests->first());
    QCOMPARE(request.at(0).toString(), QString("Bind"));
    QCOMPARE(request.at(1).toStringList(), QStringList({"Gfp", "LacI", "TetR"}));
    QCOMPARE(request.at(2).toString(), QString("Cro"));
    // kp1, kdc then km1, as typed.
    QCOMPARE(request.at(3).value<QList<double>>(), QList<double>({12.345, 0.07, 0.25}));
}

void TestComplexDialog::cancelSendsNothing()
{
    choose("TetR");
    choose("Gfp");
    dialog->findChild<QLineEdit *>("complex_name")->setText("Bind");
    press("button_cancel");
    QCOMPARE(requests->size(), 0);
    QVERIFY(!dialog->isVisible());
}

// Supplies main(), which runs the private slots in declaration order. The moc include below is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestComplexDialog)
#include "tst_complex_dialog.moc"
