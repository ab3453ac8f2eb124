#include "dialogs/addspeciesdialog.h"
#include "dialogs/complexdialog.h"
#include "dialogs/modifyspeciesdial.h"
#include "dialogs/synthdialog.h"
#include "dialogs/systemdialog.h"
#include "model/constants.h"
#include "model/value_ranges.h"
#include "support/modal_driver.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

// Every spin box of the dialogs offers the range and precision of the one
// table that holds it, and starts at its default; the reactions' dialogs show
// one labelled box per rate constant, which Tab visits in order and Enter
// leaves without pressing a button.
class TestDialogRanges : public QObject
{
    Q_OBJECT

private slots:
    void boxFollowsTable_data();
    void boxFollowsTable();
    void constantRowIsLabelledBox_data();
    void constantRowIsLabelledBox();
    void enterInConstantAccepts_data();
    void enterInConstantAccepts();
    void tabGoesThroughConstantsInOrder_data();
    void tabGoesThroughConstantsInOrder();
};

namespace {

using DialogMaker = std::function<QDialog *()>;

struct Expected
{
    double minimum;
    double maximum;
    int decimals;
    double start;
};

} // namespace

Q_DECLARE_METATYPE(DialogMaker)
Q_DECLARE_METATYPE(Expected)

void TestDialogRanges::boxFollowsTable_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::addColumn<QString>("box");
    QTest::addColumn<Expected>("expected");

    const QStringList species{"LacI", "TetR"};
    const DialogMaker synthesis = [species] { return new synthDialog(species); };
    const DialogMaker complexation = [species] { return new complexDialog(species); };
    const std::vector<constants::Constant> &synthesis_table = constants::synthesis();
    for (size_t i = 0; i < synthesis_table.size(); ++i) {
        const constants::Constant &row = synthesis_table[i];
        QTest::addRow("synthesis %s", row.key)
            << synthesis << QString("doubleSpinBox%1").arg(i + 1)
            << Expected{row.minimum, row.maximum, row.decimals, row.default_value};
    }
    for (const constants::Constant &row : constants::complexation())
        QTest::addRow("complexation %s", row.key)
            << complexation << QString("doubleSpinBox_%1").arg(row.key)
            << Expected{row.minimum, row.maximum, row.decimals, row.default_value};

    const value_ranges::Range initial = value_ranges::kInitialValue;
    QTest::newRow("new species") << DialogMaker([] { return new addSpeciesDialog; })
                                 << "doubleSpinBox"
                                 << Expected{initial.minimum, initial.maximum, initial.decimals, 0};
    QTest::newRow("modified species")
        << DialogMaker([] { return new modifySpeciesDial(nullptr, "LacI", "2.5"); })
        << "doubleSpinBox" << Expected{initial.minimum, initial.maximum, initial.decimals, 2.5};

    const DialogMaker system = [] { return new systemDialog; };
    const value_ranges::Range simulation = value_ranges::kSimulationTime;
    const value_ranges::Range step = value_ranges::kStepTime;
    QTest::newRow("simulation time")
        << system << "endSimBox"
        << Expected{simulation.minimum, simulation.maximum, simulation.decimals,
                    value_ranges::kDefaultSimulationTime};
    QTest::newRow("step time") << system << "stepSimBox"
                               << Expected{step.minimum, step.maximum, step.decimals,
                                           value_ranges::kDefaultStepTime};
}

void TestDialogRanges::boxFollowsTable()
{
    QFETCH(DialogMaker, make);
    QFETCH(QString, box);
    QFETCH(Expected, expected);

    const std::unique_ptr<QDialog> dialog(make());
    const auto *spin = dialog->findChild<QDoubleSpinBox *>(box);
    QVERIFY2(spin, qPrintable(box));
    QCOMPARE(spin->minimum(), expected.minimum);
    QCOMPARE(spin->maximum(), expected.maximum);
    QCOMPARE(spin->value(), expected.start);
    // The range is shown beside the box, and no digit of it is lost.
    const auto *range = dialog->findChild<QLabel *>(box + "_range");
    QVERIFY2(range, qPrintable(box));
    const QStringList words = range->text().split(' ');
    QCOMPARE(words.size(), 4);
    QCOMPARE(words[1].toDouble(), expected.minimum);
    QCOMPARE(words[3].toDouble(), expected.maximum);
}

namespace {

const QStringList kSpecies{"LacI", "TetR"};
const DialogMaker kSynthesis = [] { return new synthDialog(kSpecies); };
const DialogMaker kComplexation = [] { return new complexDialog(kSpecies); };

QWidget *shown(QDialog *dialog)
{
    dialog->show();
    dialog->activateWindow();
    return dialog;
}

} // namespace

// The rows of the reactions' dialogs, written out as a user reads them.
void TestDialogRanges::constantRowIsLabelledBox_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");

    QTest::newRow("Ka") << kSynthesis << 11 << "doubleSpinBox1"
                        << "Hill's constant for activator: Ka:" << 0.0 << 1e6 << 0.1;
    QTest::newRow("Kr") << kSynthesis << 11 << "doubleSpinBox2"
                        << "Hill's constant for repressor: Kr:" << 0.0 << 1e6 << 0.1;
    QTest::newRow("na") << kSynthesis << 11 << "doubleSpinBox3"
                        << "Hill's coefficient for activator: na:" << 0.0 << 20.0 << 1.0;
    QTest::newRow("nr") << kSynthesis << 11 << "doubleSpinBox4"
                        << "Hill's coefficient for repressor: nr:" << -20.0 << 0.0 << 1.0;
    QTest::newRow("ktr") << kSynthesis << 11 << "doubleSpinBox5"
                         << "Kinetic constant of transcription: ktr:" << 0.0 << 1e6 << 0.1;
    QTest::newRow("ktl") << kSynthesis << 11 << "doubleSpinBox6"
                         << "Kinetic constant of translation: ktl:" << 0.0 << 1e6 << 0.1;
    QTest::newRow("dmRNA") << kSynthesis << 11 << "doubleSpinBox7"
                           << "Degradation's coefficient of mRNA: dmRNA:" << 0.0 << 1e6 << 0.1;
    QTest::newRow("dP") << kSynthesis << 11 << "doubleSpinBox8"
                        << "Degradation's coefficient of synthesized protein: dP:" << 0.0 << 1e6
                        << 0.1;
    QTest::newRow("basal") << kSynthesis << 11 << "doubleSpinBox9"
                           << "Basal expression, as a share of ktr: basal:" << 0.0 << 1.0 << 0.01;
    QTest::newRow("kmi") << kSynthesis << 11 << "doubleSpinBox10" << "MicroRNA rate: kmi:" << 0.0
                         << 1e6 << 0.1;
    QTest::newRow("mRNA0") << kSynthesis << 11 << "doubleSpinBox11"
                           << "Initial concentration of mRNA: mRNA0:" << 0.0 << 1e6 << 0.1;
    QTest::newRow("kp1") << kComplexation << 3 << "doubleSpinBox_kp1" << "Binding rate: kp1:"
                         << 0.0 << 1e9 << 0.1;
    QTest::newRow("kdc") << kComplexation << 3 << "doubleSpinBox_kdc"
                         << "Degradation of the complex: kdc:" << 0.0 << 1e6 << 0.01;
    QTest::newRow("km1") << kComplexation << 3 << "doubleSpinBox_km1" << "Unbinding rate: km1:"
                         << 0.0 << 1e6 << 0.01;
}

// Each box sits on one grid row with the label that names it.
void TestDialogRanges::constantRowIsLabelledBox()
{
    QFETCH(DialogMaker, make);
    QFETCH(int, boxes);
    QFETCH(QString, box);
    QFETCH(QString, label);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);

    const std::unique_ptr<QDialog> dialog(make());
    QCOMPARE(dialog->findChildren<QDoubleSpinBox *>().size(), boxes);
    auto *spin = dialog->findChild<QDoubleSpinBox *>(box);
    QVERIFY2(spin, qPrintable(box));
    QCOMPARE(spin->minimum(), minimum);
    QCOMPARE(spin->maximum(), maximum);
    QCOMPARE(spin->singleStep(), step);

    const QList<QLabel *> naming = [&] {
        QList<QLabel *> found;
        for (QLabel *candidate : dialog->findChildren<QLabel *>())
            if (candidate->buddy() == spin)
                found << candidate;
        return found;
    }();
    QCOMPARE(naming.size(), 1);
    QCOMPARE(naming.first()->text(), label);

    // The grid that places the box, among the dialog's nested layouts.
    QGridLayout *grid = nullptr;
    for (QGridLayout *candidate : dialog->findChildren<QGridLayout *>())
        if (candidate->indexOf(spin) >= 0)
            grid = candidate;
    QVERIFY(grid);
    int box_row = -1, box_column = -1, label_row = -2, label_column = -2, row_span = 0,
        column_span = 0;
    grid->getItemPosition(grid->indexOf(spin), &box_row, &box_column, &row_span, &column_span);
    grid->getItemPosition(grid->indexOf(naming.first()), &label_row, &label_column, &row_span,
                          &column_span);
    QCOMPARE(label_row, box_row);
    QVERIFY(label_column + column_span <= box_column);
}

void TestDialogRanges::enterInConstantAccepts_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("key");

    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        const char *name = key == Qt::Key_Return ? "Return" : "Enter";
        QTest::addRow("synthesis Kr, %s", name)
            << kSynthesis << "doubleSpinBox2" << "0.5" << 0.5 << key;
        QTest::addRow("synthesis nr, %s", name)
            << kSynthesis << "doubleSpinBox4" << "-3" << -3.0 << key;
        QTest::addRow("complexation kp1, %s", name)
            << kComplexation << "doubleSpinBox_kp1" << "2.5" << 2.5 << key;
        QTest::addRow("complexation kdc, %s", name)
            << kComplexation << "doubleSpinBox_kdc" << "0.07" << 0.07 << key;
        QTest::addRow("simulation time, %s", name)
            << DialogMaker([] { return new systemDialog; }) << "endSimBox" << "20" << 20.0
            << key;
    }
}

// Enter takes the typed value and accepts the dialog as its default button
// does; it moves no species and presses no other button.
void TestDialogRanges::enterInConstantAccepts()
{
    QFETCH(DialogMaker, make);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(int, key);

    ModalDriver driver;
    const std::unique_ptr<QDialog> dialog(make());
    shown(dialog.get());
    std::vector<std::pair<QPushButton *, std::unique_ptr<QSignalSpy>>> clicks;
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        clicks.emplace_back(button, std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
    QVERIFY(!clicks.empty());

    auto *spin = dialog->findChild<QDoubleSpinBox *>(box);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    QTest::keyClick(spin, Qt::Key(key));

    QCOMPARE(spin->value(), value);
    for (const auto &[button, spy] : clicks)
        QCOMPARE(spy->size(), button->isDefault() ? 1 : 0);
    // The empty dialog refuses what it was asked to accept, and stays.
    driver.takeBoxes();
    QVERIFY(driver.faults.isEmpty());
}

void TestDialogRanges::tabGoesThroughConstantsInOrder_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::addColumn<QStringList>("order"); // from the widget before the boxes to the one after

    QTest::newRow("synthesis") << kSynthesis
                               << QStringList{"button_removemicroRNA", "check_one_step",
                                              "doubleSpinBox1",        "doubleSpinBox2",
                                              "doubleSpinBox3",        "doubleSpinBox4",
                                              "doubleSpinBox5",        "doubleSpinBox6",
                                              "doubleSpinBox7",        "doubleSpinBox8",
                                              "doubleSpinBox9",        "doubleSpinBox10",
                                              "doubleSpinBox11",       "button_add_reaction"};
    QTest::newRow("complexation")
        << kComplexation
        << QStringList{"comboBox_species", "doubleSpinBox_kp1", "doubleSpinBox_kdc",
                       "doubleSpinBox_km1", "button_add_reaction"};
}

void TestDialogRanges::tabGoesThroughConstantsInOrder()
{
    QFETCH(DialogMaker, make);
    QFETCH(QStringList, order);

    const std::unique_ptr<QDialog> dialog(make());
    QVERIFY(QTest::qWaitForWindowActive(shown(dialog.get())));
    auto *start = dialog->findChild<QWidget *>(order.first());
    start->setFocus(Qt::TabFocusReason);
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
}

QTEST_MAIN(TestDialogRanges)
#include "tst_dialog_ranges.moc"
