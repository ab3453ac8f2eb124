/*
 * Fills small patterns with substitutions and compares the files that result byte for byte, then
 * checks what happens when a pattern, a directory or a key is bad. init() gives each test a new
 * scratch directory and a new capture of stderr. A test writes its pattern, fills it into a
 * WorkingOutput and calls publish() before it reads the result under generated_files. After a
 * failed fill, publish() must refuse, and whatever was there before must remain.
 */
#include "generate/pattern_fill.h"
#include "support/scratch_dir.h"
#include "support/stderr_capture.h"
#include "support/working_output.h"

#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// The expected start of the line on stderr; the tests append the output's path, or nothing, and a
// line end.
const QByteArray kOpenFailure = "Impossible d'ouvrir le fichier !";

// The value is copied into a string that the callable owns, because callers may pass a pointer
// into a temporary, as the doubling rows below do. every_occurrence keeps its default, which fills
// only the first occurrence in each line.
Substitution once(const char *key, const char *value)
{
    const string text = value;
    return {key, [text] { return text; }};
}

Substitution everywhere(const char *key, const char *value)
{
    Substitution substitution = once(key, value);
    substitution.every_occurrence = true;
    return substitution;
}

QString nativePath(const char *path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Registers the type so that it can serve as a test data column. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Substitutions)

class TestPatternFill : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fill_data();
    void fill();
    void valueComputedOnlyWhereItsKeyIs();
    void missingPatternFailsTheOutput();
    void missingOutputDirectory_data();
    void missingOutputDirectory();
    void existingOutputReplaced();
    void writeLinesFile();
    void emptyKeyRefused_data();
    void emptyKeyRefused();

private:
    // A relative path, so it is looked up from the current directory.
    QString output() const { return nativePath("generated_files/out.vhd"); }
    string outputPath() const { return output().toStdString(); }
    // The output as the writers name it, relative to generated_files.
    static string relative() { return "out.vhd"; }

    std::unique_ptr<ScratchDir> scratch;
    std::unique_ptr<StderrCapture> errors;
};

void TestPatternFill::init()
{
    scratch = std::make_unique<ScratchDir>();
    errors = std::make_unique<StderrCapture>();
}

void TestPatternFill::cleanup()
{
    // Undoes init() in reverse order, so the capture ends while the scratch directory still
    // exists.
    errors.reset();
    scratch.reset();
}

void TestPatternFill::fill_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<Substitutions>("substitutions");
    QTest::addColumn<QByteArray>("expected");

    // "First" is counted per line: the second key of line one stays, while the one on line two is
    // filled.
    QTest::newRow("first occurrence only")
        << QByteArray("%%K%% and %%K%%\n%%K%%\n") << Substitutions{once("%%K%%", "v")}
        << QByteArray("v and %%K%%\nv\n");
    // The value contains its own key, so the search has to go on after the inserted text. Starting
    // again at its beginning would never end.
    QTest::newRow("every occurrence, not inside the value")
        << QByteArray("%%K%% and %%K%%\n") << Substitutions{everywhere("%%K%%", "<%%K%%>")}
        << QByteArray("<%%K%%> and <%%K%%>\n");
    QTest::newRow("two keys on one line")
        << QByteArray("entity %%N%% is %%T%%;\n")
        << Substitutions{once("%%N%%", "E_R"), once("%%T%%", "port")}
        << QByteArray("entity E_R is port;\n");
    // Each key is searched in what the earlier keys left of the pattern's
    // line; a value written in is never read again.
    QTest::newRow("key order")
        << QByteArray("%%B%% then %%A%%\n")
        << Substitutions{once("%%A%%", "[%%B%%]"), once("%%B%%", "b")}
        << QByteArray("b then [%%B%%]\n");
    QTest::newRow("later key in an earlier value")
        << QByteArray("%%A%%\n") << Substitutions{once("%%A%%", "%%B%%"), once("%%B%%", "b")}
        << QByteArray("%%B%%\n");
    // Once %%A%% is filled, the pattern text left and right of it is searched for %%B%%, but the
    // %%B%% that came with the value is not. That gives b, %%B%%, b.
    QTest::newRow("later key around an earlier value")
        << QByteArray("%%B%%%%A%%%%B%%\n")
        << Substitutions{once("%%A%%", "%%B%%"), everywhere("%%B%%", "b")}
        << QByteArray("b%%B%%b\n");
    // After the value "x%" the line reads "x%%B%%", which seems to hold the second key. Its first
    // percent sign belongs to the value, though, and the pattern has only "%B%%" left, so nothing
    // matches.
    QTest::newRow("no key formed across a value's end")
        << QByteArray("%%A%%%B%%\n") << Substitutions{once("%%A%%", "x%"), once("%%B%%", "b")}
        << QByteArray("x%%B%%\n");
    // Were values read again, each key would double the line: 2^40 copies.
    Substitutions doubling;
    // Key i has key i + 1 twice as its value. The pattern holds only %%K0%%, so only that one is
    // filled, and its two occurrences give four copies of %%K1%%.
    for (int i = 0; i < 40; ++i) {
        const QByteArray next = "%%K" + QByteArray::number(i + 1) + "%%";
        doubling.push_back(everywhere(("%%K" + QByteArray::number(i) + "%%").constData(),
                                      (next + next).constData()));
    }
    QTest::newRow("values that hold later keys, written once")
        << QByteArray("%%K0%% %%K0%%\n") << doubling
        << QByteArray("%%K1%%%%K1%% %%K1%%%%K1%%\n");
    // %%A%% is searched first and not found. The later value brings it in, but earlier keys are
    // not tried again.
    QTest::newRow("earlier key in a later value")
        << QByteArray("%%B%%\n") << Substitutions{once("%%A%%", "a"), once("%%B%%", "%%A%%")}
        << QByteArray("%%A%%\n");
    QTest::newRow("value with line ends")
        << QByteArray("  (%%L%%);\n") << Substitutions{once("%%L%%", "x;\ny;\n")}
        << QByteArray("  (x;\ny;\n);\n");
    // The last line gains a line end even when the pattern has none.
    QTest::newRow("last line without line end")
        << QByteArray("one\n%%K%% two") << Substitutions{once("%%K%%", "v")}
        << QByteArray("one\nv two\n");
    // An empty pattern gives an empty file, not a single line end.
    QTest::newRow("empty pattern") << QByteArray() << Substitutions{once("%%K%%", "v")}
                                   << QByteArray();
    QTest::newRow("empty lines kept") << QByteArray("\n\nx\n\n") << Substitutions{}
                                      << QByteArray("\n\nx\n\n");
    QTest::newRow("no placeholder copied")
        << QByteArray("library ieee;\nuse work.all;\n") << Substitutions{once("%%K%%", "v")}
        << QByteArray("library ieee;\nuse work.all;\n");
    // A key has to match exactly: single percent signs and lower case do not count.
    QTest::newRow("absent key leaves its value out")
        << QByteArray("a %K% b %%k%%\n") << Substitutions{once("%%K%%", "v")}
        << QByteArray("a %K% b %%k%%\n");
    QTest::newRow("carriage returns dropped")
        << QByteArray("one\r\n%%K%%\r\n") << Substitutions{once("%%K%%", "v")}
        << QByteArray("one\nv\n");
    // A line of 400,005 characters plus its line end, with the key in the middle, would show any
    // fixed limit on line length or a cut near the key.
    const QByteArray long_text(200000, 'x');
    QTest::newRow("line of any length")
        << QByteArray(long_text + "%%K%%" + long_text + "\n") << Substitutions{once("%%K%%", "v")}
        << QByteArray(long_text + "v" + long_text + "\n");
}

void TestPatternFill::fill()
{
    QFETCH(QByteArray, pattern);
    QFETCH(Substitutions, substitutions);
    QFETCH(QByteArray, expected);
    ScratchDir::writePattern("p.txt", pattern);

    WorkingOutput working;
    QVERIFY(fillPatternFile(working.out, "p.txt", relative(), substitutions));
    QVERIFY(working.publish());

    QCOMPARE(ScratchDir::readFile(output()), expected);
    // A successful fill must leave stderr empty.
    QCOMPARE(errors->text(), string());
}

void TestPatternFill::valueComputedOnlyWhereItsKeyIs()
{
    ScratchDir::writePattern("p.txt", "%%K%% %%K%%\nnone\n%%K%%\n");
    int calls = 0;
    int unused_calls = 0;
    // The counters show when a value is asked for. The first callable also returns its count, so
    // the output tells which call filled which line.
    const Substitutions substitutions{
        {"%%K%%", [&calls] { return std::to_string(++calls); }},
        {"%%U%%", [&unused_calls] { ++unused_calls; return string("u"); }},
    };

    WorkingOutput working;
    fillPatternFile(working.out, "p.txt", relative(), substitutions);
    QVERIFY(working.publish());

    // Line one takes the first call and keeps its second key, the middle line makes no call, and
    // line three takes the second. The key that never occurs is never computed.
    QCOMPARE(ScratchDir::readFile(output()), QByteArray("1 %%K%%\nnone\n2\n"));
    QCOMPARE(calls, 2);
    QCOMPARE(unused_calls, 0);
}

// An output without its pattern is a failed file: the earlier one stays.
void TestPatternFill::missingPatternFailsTheOutput()
{
    ScratchDir::writeFile(output(), "old content\n");
    WorkingOutput working;

    QVERIFY(!fillPatternFile(working.out, "absent.txt", relative(), {once("%%K%%", "v")}));
    QVERIFY(!working.publish());

    QCOMPARE(ScratchDir::readFile(output()), QByteArray("old content\n"));
    // The line on stderr names the output that was not made, while the pattern that could not be
    // found is named in reasons().
    QCOMPARE(QByteArray::fromStdString(errors->text()), kOpenFailure + output().toLatin1() + "\n");
    QCOMPARE(working.files.failedPaths(), std::vector<string>{outputPath()});
    QCOMPARE(working.files.reasons().size(), size_t(1));
    QVERIFY(working.files.reasons()[0].find(nativePath("pattern_files/absent.txt").toStdString())
            != string::npos);
}

void TestPatternFill::missingOutputDirectory_data()
{
    QTest::addColumn<FailureLine>("failure_line");
    QTest::addColumn<bool>("with_path");
    QTest::newRow("with path") << FailureLine::WithPath << true;
    QTest::newRow("without path") << FailureLine::WithoutPath << false;
}

void TestPatternFill::missingOutputDirectory()
{
    QFETCH(FailureLine, failure_line);
    QFETCH(bool, with_path);
    ScratchDir::writePattern("p.txt", "%%K%%\n");
    // Without its directory the output cannot be opened, although the pattern exists.
    ScratchDir::removeDir("generated_files/Reactions");
    const QString lost = nativePath("generated_files/Reactions/R.vhd");
    WorkingOutput working;

    QVERIFY(!fillPatternFile(working.out, "p.txt", nativePath("Reactions/R.vhd").toStdString(),
                             {once("%%K%%", "v")}, failure_line));
    // Generation goes on with the next file, but publishes nothing.
    QVERIFY(fillPatternFile(working.out, "p.txt", relative(), {once("%%K%%", "v")}, failure_line));
    QVERIFY(!working.publish());

    QCOMPARE(QByteArray::fromStdString(errors->text()),
             kOpenFailure + (with_path ? lost.toLatin1() : QByteArray()) + "\n");
    // The second file was filled without an error, yet it must not appear, because one failed file
    // holds back the whole set.
    QVERIFY(!QFile::exists(output()));
    // The failed path is recorded in full in both rows, even when the line on stderr leaves it
    // out.
    QCOMPARE(working.files.failedPaths(), std::vector<string>{lost.toStdString()});
}

void TestPatternFill::existingOutputReplaced()
{
    // The old content is longer than the new, so writing over it without cutting the file would
    // leave a visible remainder.
    ScratchDir::writeFile(output(), "a much longer earlier content\nover two lines\n");
    ScratchDir::writePattern("p.txt", "%%K%%\n");

    WorkingOutput working;
    QVERIFY(fillPatternFile(working.out, "p.txt", relative(), {once("%%K%%", "new")}));
    QVERIFY(working.publish());

    QCOMPARE(ScratchDir::readFile(output()), QByteArray("new\n"));
}

void TestPatternFill::writeLinesFile()
{
    ScratchDir::writeFile(output(), "old\nold\nold\n");
    WorkingOutput working;
    // The leading :: is needed, because inside the class the plain name finds this test method,
    // which takes no arguments. Each string becomes one line, and the empty one a blank line.
    QVERIFY(::writeLinesFile(working.files, relative(), {"one", "", "two"}));
    QVERIFY(working.publish());
    QCOMPARE(ScratchDir::readFile(output()), QByteArray("one\n\ntwo\n"));
}

void TestPatternFill::emptyKeyRefused_data()
{
    QTest::addColumn<Substitutions>("substitutions");
    QTest::addColumn<QByteArray>("pattern");

    // An empty key used to loop forever replacing every occurrence.
    QTest::newRow("every occurrence") << Substitutions{everywhere("", "v")} << QByteArray("ab\n");
    QTest::newRow("first occurrence") << Substitutions{once("", "v")} << QByteArray("ab\n");
    // A valid key in front must not let the empty one through.
    QTest::newRow("after a good key")
        << Substitutions{once("%%K%%", "v"), everywhere("", "w")} << QByteArray("%%K%%\n");
    // With no line to search, the refusal has to come from checking the keys themselves.
    QTest::newRow("empty pattern") << Substitutions{everywhere("", "v")} << QByteArray();
}

void TestPatternFill::emptyKeyRefused()
{
    QFETCH(Substitutions, substitutions);
    QFETCH(QByteArray, pattern);
    ScratchDir::writePattern("p.txt", pattern);
    ScratchDir::writeFile(output(), "earlier\n");

    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fillText(pattern.toStdString(), substitutions));
    {
        // The inner block destroys the WorkingOutput before the directory is listed below.
        WorkingOutput working;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 fillPatternFile(working.out, "p.txt", relative(), substitutions));
    }

    QCOMPARE(ScratchDir::readFile(output()), QByteArray("earlier\n"));
    // Only the earlier file may be left, so the refused fill must not leave a partial or working
    // file beside it.
    QCOMPARE(QDir("generated_files").entryList(QDir::Files), QStringList{"out.vhd"});
}

QTEST_APPLESS_MAIN(TestPatternFill)
#include "tst_pattern_fill.moc"
