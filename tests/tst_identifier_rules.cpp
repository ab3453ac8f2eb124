/*
 * Checks which names the identifier rules accept, what reason they give for a refusal, and that
 * the list of reserved names compiled into the program agrees with its source file. problem() runs
 * once for each row of problem_data() and looks for a key word in the reason, so the wording
 * around it may change. The last test reads the list from disk and ties its section headings to
 * the compiled table of sections.
 */
#include "model/identifier_rules.h"

#include <QtTest>

class TestIdentifierRules : public QObject
{
    Q_OBJECT

private slots:
    void problem_data();
    void problem();
    void folded();
    void everySectionHasItsReason();
};

void TestIdentifierRules::problem_data()
{
    QTest::addColumn<QString>("name");
    // Empty when the name is accepted, otherwise a word the reason holds.
    QTest::addColumn<QString>("reason");

    QTest::newRow("plain") << "LacI" << "";
    QTest::newRow("letters digits underscores") << "gene_x2_B" << "";
    // Reserved words count only as whole names: "signal" is refused below, "signals" is not.
    QTest::newRow("a prefix of a keyword") << "signals" << "";
    QTest::newRow("empty") << "" << "empty";
    // The file names made from three names must fit 255 bytes.
    QTest::newRow("64 characters") << "G" + QString(63, 'x') << "";
    // Together with the row before, this fixes the limit: G and 63 x are accepted, one x more is
    // refused.
    QTest::newRow("65 characters") << "G" + QString(64, 'x') << "at most 64 characters";
    QTest::newRow("244 characters") << "G" + QString(243, 'x') << "too long";
    QTest::newRow("path") << "../../x" << "not a VHDL identifier";
    QTest::newRow("blank inside") << "my species" << "not a VHDL identifier";
    QTest::newRow("blanks only") << "   " << "not a VHDL identifier";
    QTest::newRow("leading digit") << "2X" << "not a VHDL identifier";
    QTest::newRow("leading underscore") << "_X" << "not a VHDL identifier";
    QTest::newRow("trailing underscore") << "X_" << "not a VHDL identifier";
    QTest::newRow("double underscore") << "X__Y" << "not a VHDL identifier";
    // A single byte E9 once problem() has converted it, so a letter test that knows Latin-1 would
    // let it through.
    QTest::newRow("latin-1 letter") << QString::fromLatin1("\xe9t\xe9") << "not a VHDL identifier";
    QTest::newRow("question mark") << "?" << "not a VHDL identifier";
    QTest::newRow("extended identifier") << "\\X\\" << "not a VHDL identifier";
    QTest::newRow("vhdl word") << "signal" << "reserved word";
    // VHDL ignores case, so a reserved name must be refused in every spelling; the capitals here
    // and KTR and Terminal below cover this.
    QTest::newRow("vhdl word in capitals") << "SIGNAL" << "reserved word";
    QTest::newRow("ams word") << "nature" << "reserved word";
    QTest::newRow("ams word terminal") << "Terminal" << "reserved word";
    QTest::newRow("ams word quantity") << "quantity" << "reserved word";
    QTest::newRow("ams word tolerance") << "tolerance" << "reserved word";
    QTest::newRow("rate constant") << "ktr" << "generated";
    QTest::newRow("rate constant other case") << "KTR" << "generated";
    QTest::newRow("port a") << "a" << "generated";
    QTest::newRow("port b") << "B" << "generated";
    QTest::newRow("binding constant") << "kp1" << "generated";
    QTest::newRow("standard type") << "real" << "generated";
    QTest::newRow("standard logic") << "std_logic" << "generated";
    QTest::newRow("library") << "ieee" << "generated";
    QTest::newRow("component quantity") << "Level" << "generated";
    QTest::newRow("instance label") << "arnm_storage" << "generated";
    // Its port ARNm_term would repeat the messenger RNA terminal.
    QTest::newRow("port form of a fixed terminal") << "ARNm" << "generated";
    QTest::newRow("math_real function") << "exp" << "generated";
    QTest::newRow("math_real constant") << "MATH_PI" << "generated";
}

void TestIdentifierRules::problem()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // The rules work on bytes, and every name in the table fits Latin-1, so each character arrives
    // as exactly one byte.
    const QString problem = QString::fromStdString(identifier_rules::problem(name.toLatin1().toStdString()));
    // An accepted name gives an empty problem. It needs its own branch because contains() is true
    // for an empty text, so a wrongly refused name would pass.
    if (reason.isEmpty())
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    else
        QVERIFY2(problem.contains(reason), qPrintable(problem));
}

void TestIdentifierRules::folded()
{
    // Only the capitals change; digits and the underscore stay as they are.
    QCOMPARE(identifier_rules::folded("Gene_AbC9"), string("gene_abc9"));
}

// A section the back end gives no reason for would lend its names the reason
// of the section before it.
void TestIdentifierRules::everySectionHasItsReason()
{
    QFile list(TOLVANE_PATTERN_DIR "/reserved_identifiers.txt");
    QVERIFY(list.open(QIODevice::ReadOnly));
    const identifier_rules::ReservedList &compiled = identifier_rules::reservedList();
    // Byte for byte, so a compiled copy that lags behind the file fails here, before its headings
    // are used.
    QCOMPARE(QByteArray(compiled.text), list.readAll());
    QStringList headings;
    // A heading line "[abc]" loses its outer blanks, then the first character and the last, which
    // leaves "abc".
    for (const QByteArray &line : QByteArray(compiled.text).split('\n'))
        if (line.trimmed().startsWith('['))
            headings << QString::fromLatin1(line.trimmed().mid(1).chopped(1));
    // With no heading found, the loop below would check nothing and the test would pass.
    QVERIFY(!headings.isEmpty());
    for (const QString &heading : headings) {
        bool found = false;
        // The heading must match a table entry exactly, case included. The check goes one way: a
        // table entry without a heading in the list is not reported.
        for (int i = 0; i < compiled.section_count; ++i)
            found = found || heading == QLatin1String(compiled.sections[i].heading);
        QVERIFY2(found, qPrintable(heading));
    }
}

// These tests use no event loop or window, so they run without an application object.
QTEST_APPLESS_MAIN(TestIdentifierRules)
#include "tst_identifier_rules.moc"
