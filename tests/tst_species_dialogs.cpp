#include "dialogs/addspeciesdialog.h"
#include "dialogs/modifyspeciesdial.h"
#include "model/identifier_rules.h"
#include "support/modal_driver.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <memory>

// The two species dialogs, opened on their own the way the window opens them
// and driven through their widgets.
class TestSpeciesDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void forms_data();
    void forms();
    void confirmEmitsAndCloses_data();
    void confirmEmitsAndCloses();
    void refusedNameWarnsAndKeepsDialogOpen_data();
    void refusedNameWarnsAndKeepsDialogOpen();
    void closeEmitsNothing_data();
    void closeEmitsNothing();
    void modifyShowsValueText_data();
    void modifyShowsValueText();

private:
    QTemporaryDir working_dir;
};

namespace {

enum class Kind { Add, Modify };

// One dialog under test with its widgets found by object name and every
// request it emits.
struct OpenDialog
{
    std::unique_ptr<QDialog> dialog;
    QLineEdit *name = nullptr;
    QDoubleSpinBox *value = nullptr;
    QPushButton *confirm = nullptr;
    QPushButton *close = nullptr;
    QList<std::pair<string, double>> requests;
    string renamed_from;

    OpenDialog(Kind kind, const QString &name_text = "LacI", const QString &value_text = "1")
    {
        const auto record = [this](string n, double v) { requests.append({n, v}); };
        if (kind == Kind::Add) {
            auto add = std::make_unique<addSpeciesDialog>();
            QObject::connect(add.get(), &addSpeciesDialog::addSpeciesRequestFromDia, record);
            dialog = std::move(add);
        } else {
            auto modify = std::make_unique<modifySpeciesDial>(nullptr, name_text, value_text);
            QObject::connect(modify.get(), &modifySpeciesDial::modifySpeciesRequestFromDia,
                             record);
            // A new name typed: the species it was opened for takes it.
            QObject::connect(modify.get(), &modifySpeciesDial::renameSpeciesRequestFromDia,
                             [this](string old_name, string n, double v) {
                                 renamed_from = old_name;
                                 requests.append({n, v});
                             });
            dialog = std::move(modify);
        }
        const bool add = kind == Kind::Add;
        name = dialog->findChild<QLineEdit *>(add ? "nameToAdd" : "nameToModify");
        value = dialog->findChild<QDoubleSpinBox *>("doubleSpinBox");
        confirm = dialog->findChild<QPushButton *>(add ? "addButton" : "modifyButton");
        close = dialog->findChild<QPushButton *>("cancelButton");
        dialog->show();
    }

    // Types like a keyboard would, also characters that have no Latin-1 form,
    // after erasing what the field shows.
    void typeName(const QString &text)
    {
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};

} // namespace

void TestSpeciesDialogs::initTestCase()
{
    QVERIFY(working_dir.isValid());
    QVERIFY(QDir::setCurrent(working_dir.path()));
}

void TestSpeciesDialogs::forms_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("confirmText");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<bool>("nameFocused"); // else the value is

    QTest::newRow("add") << Kind::Add << "Add Species..." << QSize(300, 200) << "Add" << 1.0
                         << true << true;
    QTest::newRow("modify") << Kind::Modify << "Modify species" << QSize(287, 217) << "Modify"
                            << 0.1 << false << false;
}

void TestSpeciesDialogs::forms()
{
    QFETCH(Kind, kind);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    QFETCH(QString, confirmText);
    QFETCH(double, step);
    QFETCH(bool, hasIcon);
    QFETCH(bool, nameFocused);
    OpenDialog open(kind);

    QCOMPARE(open.dialog->windowTitle(), title);
    QCOMPARE(open.dialog->size(), size);
    QCOMPARE(open.confirm->text(), confirmText);
    QCOMPARE(open.close->text(), QString("Close"));
    QCOMPARE(open.value->minimum(), 0.0);
    QCOMPARE(open.value->maximum(), 1e6);
    QCOMPARE(open.value->singleStep(), step);
    QCOMPARE(!open.dialog->windowIcon().isNull(), hasIcon);
    // Both names can be typed in: the modify dialog's renames the species.
    QVERIFY(!open.name->isReadOnly());
    QCOMPARE(open.dialog->focusWidget(),
             nameFocused ? static_cast<QWidget *>(open.name) : open.value);
}

void TestSpeciesDialogs::confirmEmitsAndCloses_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("add") << Kind::Add << "Gene_2" << 0.5 << QByteArray("Gene_2");
    // The value travels as the spin box's double.
    QTest::newRow("add tenth") << Kind::Add << "LacI" << 0.1 << QByteArray("LacI");
    QTest::newRow("add top of range") << Kind::Add << "x" << 1e6 << QByteArray("x");
    QTest::newRow("add, many digits") << Kind::Add << "x" << 0.000123 << QByteArray("x");
    QTest::newRow("add, nine digits") << Kind::Add << "x" << 0.123456789 << QByteArray("x");
    QTest::newRow("modify, seventeen digits")
        << Kind::Modify << "LacI" << 0.30000000000000004 << QByteArray("LacI");
    // Another name typed in the modify dialog renames LacI to it.
    QTest::newRow("modify, other name typed") << Kind::Modify << "TetR" << 2.5
                                              << QByteArray("TetR");
    QTest::newRow("modify") << Kind::Modify << "LacI" << 0.0 << QByteArray("LacI");
}

void TestSpeciesDialogs::confirmEmitsAndCloses()
{
    QFETCH(Kind, kind);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QByteArray, name);
    ModalDriver driver;
    OpenDialog open(kind);

    open.typeName(typed);
    open.value->setValue(value);
    QTest::mouseClick(open.confirm, Qt::LeftButton);

    QCOMPARE(open.requests.size(), 1);
    QCOMPARE(open.requests[0].first, name.toStdString());
    QCOMPARE(open.requests[0].second, value);
    QCOMPARE(std::memcmp(&open.requests[0].second, &value, sizeof value), 0);
    QCOMPARE(open.renamed_from, string(kind == Kind::Modify && typed != "LacI" ? "LacI" : ""));
    QVERIFY(!open.dialog->isVisible());
    QVERIFY(driver.takeBoxes().isEmpty());
}

void TestSpeciesDialogs::refusedNameWarnsAndKeepsDialogOpen_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");

    const QString empty = "Please specify the name of the species.";
    QTest::newRow("add empty") << Kind::Add << "" << empty;
    QTest::newRow("modify given none") << Kind::Modify << "" << empty;
    // Blanks are not trimmed: the name is not empty, but no identifier.
    QTest::newRow("blanks") << Kind::Add << "   " << "is not a VHDL identifier";
    QTest::newRow("leading digit") << Kind::Modify << "2A" << "is not a VHDL identifier";
    QTest::newRow("double underscore") << Kind::Add << "A__B" << "is not a VHDL identifier";
    QTest::newRow("reserved word") << Kind::Add << "Signal" << "reserved word";
    QTest::newRow("declared name") << Kind::Modify << "flux" << "already used by the generated";
    // Characters without a Latin-1 form arrive as "?", which the warning shows.
    QTest::newRow("beyond latin-1") << Kind::Add << QString::fromUtf8("\xd0\xb6\xd0\xb8") << "\"??\"";
}

void TestSpeciesDialogs::refusedNameWarnsAndKeepsDialogOpen()
{
    QFETCH(Kind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    ModalDriver driver;
    // The modify dialog shows the name it is given and refuses it unchanged.
    OpenDialog open(kind, typed);

    open.typeName(typed);
    open.value->setValue(3);
    QTest::mouseClick(open.confirm, Qt::LeftButton);

    QVERIFY(open.requests.isEmpty());
    QVERIFY(open.dialog->isVisible());
    QCOMPARE(open.name->text(), typed);
    QCOMPARE(open.value->value(), 3.0);
    const QList<ModalDriver::Box> boxes = driver.takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].title, QString("Adding Error"));
    QVERIFY2(boxes[0].text.contains(reason), qPrintable(boxes[0].text));
    QVERIFY(boxes[0].text.endsWith('.'));
    QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(boxes[0].parentClass, QString(open.dialog->metaObject()->className()));
    QVERIFY(driver.faults.isEmpty());
}

void TestSpeciesDialogs::closeEmitsNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("add") << Kind::Add;
    QTest::newRow("modify") << Kind::Modify;
}

void TestSpeciesDialogs::closeEmitsNothing()
{
    QFETCH(Kind, kind);
    ModalDriver driver;
    OpenDialog open(kind);
    open.typeName("LacI");

    QTest::mouseClick(open.close, Qt::LeftButton);

    QVERIFY(!open.dialog->isVisible());
    QVERIFY(open.requests.isEmpty());
    QVERIFY(driver.takeBoxes().isEmpty());
}

void TestSpeciesDialogs::modifyShowsValueText_data()
{
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("spinText");

    // The box shows the number whole, in its shortest form.
    QTest::newRow("in range") << "0.5" << 0.5 << "0.5";
    QTest::newRow("list text of a tenth") << "0.1" << 0.1 << "0.1";
    QTest::newRow("small") << "0.00075" << 0.00075 << "0.00075";
    QTest::newRow("above range") << "2e6" << 1e6 << "1e6";
    QTest::newRow("below range") << "-2" << 0.0 << "0";
    QTest::newRow("not a number") << "abc" << 0.0 << "0";
}

void TestSpeciesDialogs::modifyShowsValueText()
{
    QFETCH(QString, valueText);
    QFETCH(double, shown);
    QFETCH(QString, spinText);
    OpenDialog open(Kind::Modify, "Gene", valueText);

    QCOMPARE(open.name->text(), QString("Gene"));
    QCOMPARE(open.value->value(), shown);
    QCOMPARE(open.value->text(), spinText);
}

QTEST_MAIN(TestSpeciesDialogs)
#include "tst_species_dialogs.moc"
