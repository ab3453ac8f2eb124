#include "model/shown_text.h"

#include <QtTest>

// Outside text in messages: cut to a bounded length and escaped, so that a
// message neither floods nor drives the terminal. Every expected text here is
// written out by hand.
class TestShownText : public QObject
{
    Q_OBJECT

private slots:
    void shown_data();
    void shown();
    void modelStringsAreCutBeforeWidening();
    void utf8KeepsWholeCharacters();
    void escapedKeepsEverything();
};

void TestShownText::shown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain name") << "LacI" << "LacI";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("window title") << "A\x1b]0;title\x07" << "A\\e]0;title\\x07";
    QTest::newRow("clear screen") << "\x1b[2J" << "\\e[2J";
    QTest::newRow("colour") << "\x1b[31mred" << "\\e[31mred";
    QTest::newRow("line breaks and tab") << "a\nb\r\tc" << "a\\nb\\r\\tc";
    QTest::newRow("nul and delete") << QString(QChar(0)) + "x\x7f" << "\\x00x\\x7f";
    QTest::newRow("C1 control sequence introducer") << QString(QChar(0x9b)) + "2J" << "\\x9b2J";
    QTest::newRow("backslash") << "a\\e" << "a\\\\e";
    QTest::newRow("right-to-left override") << QString(QChar(0x202e)) + "gpj" << "\\u202egpj";
    QTest::newRow("line separator") << QString(QChar(0x2028)) << "\\u2028";
    QTest::newRow("letters beyond ASCII stay") << QString::fromUtf8("Gr\xc3\xbcn \xe2\x86\x92")
                                               << QString::fromUtf8("Gr\xc3\xbcn \xe2\x86\x92");
    QTest::newRow("200 characters") << QString(200, 'x') << QString(200, 'x');
    QTest::newRow("201 characters") << QString(201, 'x') << QString(200, 'x') + "...";
    QTest::newRow("a million characters") << QString(1000000, 'y') << QString(200, 'y') + "...";
    // The limit counts characters shown, not the escapes' length.
    QTest::newRow("escapes over the limit") << QString(300, '\x1b') << QString("\\e").repeated(200)
                                                                            + "...";
    // A pair of UTF-16 units is one character, never split.
    QTest::newRow("pair at the limit") << QString(199, 'x') + QString::fromUtf8("\xf0\x9f\x98\x80z")
                                       << QString(199, 'x') + QString::fromUtf8("\xf0\x9f\x98\x80")
                                              + "...";
}

void TestShownText::shown()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(shown_text::shown(text), expected);
}

// The model's own Latin-1 strings: the same escapes, and a huge one is cut
// before anything is copied.
void TestShownText::modelStringsAreCutBeforeWidening()
{
    QCOMPARE(shown_text::shown(string("A\x1b[2J\xe9")), string("A\\e[2J\xe9"));
    QCOMPARE(shown_text::shown(string("\x9b")), string("\\x9b"));
    const string huge(200 * 1024 * 1024, 'N');
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(shown_text::shown(huge), string(200, 'N') + "...");
    QVERIFY(timer.elapsed() < 1000);
}

void TestShownText::utf8KeepsWholeCharacters()
{
    // 300 three-byte characters: 200 of them whole, then the mark.
    std::string arrows;
    for (int i = 0; i < 300; ++i)
        arrows += "\xe2\x86\x92";
    QCOMPARE(shown_text::shownUtf8(arrows), QString(200, QChar(0x2192)) + "...");
    QCOMPARE(shown_text::shownUtf8("id\x1b[2J"), QString("id\\e[2J"));
}

void TestShownText::escapedKeepsEverything()
{
    const QString long_message = QString(500, 'm') + "\x1b[2J";
    QCOMPARE(shown_text::escaped(long_message), QString(500, 'm') + "\\e[2J");
}

QTEST_GUILESS_MAIN(TestShownText)
#include "tst_shown_text.moc"
