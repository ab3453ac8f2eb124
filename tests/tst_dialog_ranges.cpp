#include "dialogs/addspeciesdialog.h"
#include "dialogs/complexdialog.h"
#include "dialogs/modifyspeciesdial.h"
#include "dialogs/synthdialog.h"
#include "dialogs/systemdialog.h"
#include "model/constants.h"
#include "model/value_ranges.h"

#include <QDoubleSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

// Every spin box of the dialogs offers the range and precision of the one
// table that holds it, and starts at its default.
class TestDialogRanges : public QObject
{
    Q_OBJECT

private slots:
    void boxFollowsTable_data();
    void boxFollowsTable();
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
    QCOMPARE(spin->decimals(), expected.decimals);
    QCOMPARE(spin->value(), expected.start);
}

QTEST_MAIN(TestDialogRanges)
#include "tst_dialog_ranges.moc"
