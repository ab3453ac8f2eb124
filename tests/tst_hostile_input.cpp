/*
 * Feeds files and arguments that are hard to read or to print to the command line program and to
 * the main window, and checks how they answer. addReproducers() fills one table for both
 * commandLineRefuses() and windowRefuses(); madeInput() turns a row into a path, which then
 * completes the row's refusal text. run() starts the program in a temporary folder and hands back
 * its exit status and both output streams. The tests of shown arguments and written paths use
 * run() too, with tables of their own, and checkPrintable() looks at the bytes that would reach a
 * terminal.
 */
#include "app/mainwindow.h"
#include "io/model_file.h"
#include "io/sbml_import.h"
#include "support/deep_sbml.h"
#include "support/window_session.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Picks the file name, the subcommand and the window method of a row, so a new reader needs a
// branch in each of these places.
enum class Reader { ModelFile, Sbml };
// The last four make content for one reader only: the two name inputs are model JSON and the two
// deep ones are XML. A row must pair them with that reader, since madeInput() does not check it.
enum class Input { DevZero, Fifo, Folder, TooLarge, HugeName, EscapesInName, DeepMathMl, DeepXml };

QByteArray modelWithSpecies(const QByteArray &json_name)
{
    return R"({"format": "tolvane-model", "version": 1, "species": [{"name": ")" + json_name
           + R"(", "initial_value": 1}], "reactions": [], "systems": []})";
}

// The text padded with blanks to one byte more than `limit`.
QByteArray oneByteOver(QByteArray text, qint64 limit)
{
    // Blanks after the last token are legal in both JSON and XML, so size is the only thing wrong
    // with the file. With a limit of 33554432 the result has 33554433 bytes. The text must not be
    // longer than that to begin with.
    text.append(QByteArray(qsizetype(limit + 1) - text.size(), ' '));
    return text;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // The file is closed when `file` goes out of scope, which flushes it before the caller lets a
    // reader open it.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The file the reproducer names, made in `dir`; empty when it could not be made.
QString madeInput(Input input, Reader reader, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(reader == Reader::Sbml ? "input.xml" : "input.json");
    QByteArray content;
    switch (input) {
    case Input::DevZero:
        // An endless source of zero bytes that reports no length, so a check of the file size
        // alone would not stop a reader. Nothing is made in `dir`.
        return QStringLiteral("/dev/zero");
    case Input::Fifo:
        // Nothing ever opens the FIFO for writing, so a reader that opens it in the usual blocking
        // way would wait forever.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    case Input::Folder:
        return QDir(dir.path()).mkdir("folder") ? dir.filePath("folder") : QString();
    case Input::TooLarge:
        content = reader == Reader::Sbml
                      ? oneByteOver(deep_sbml::plainXml(1), sbml_import::kMaxFileSize)
                      : oneByteOver(modelWithSpecies("LacI"), model_file::kMaxFileSize);
        break;
    case Input::HugeName:
        // 8 MiB stays below the 32 MiB file limit, so the refusal has to come from the length of
        // the name and not from the size of the file.
        content = modelWithSpecies(QByteArray(8 * 1024 * 1024, 'A'));
        break;
    case Input::EscapesInName:
        // In this raw string the backslashes reach the file as typed. The control characters exist
        // only after parsing, so the refusal has to escape the parsed name and not the file's
        // text.
        content = modelWithSpecies(R"(A\u001b]0;title\u0007B\u001b[2JC\u001b[31mD)");
        break;
    case Input::DeepMathMl:
        content = deep_sbml::mathMl(6000);
        break;
    case Input::DeepXml:
        content = deep_sbml::plainXml(12000);
        break;
    }
    return writeFile(path, content) ? path : QString();
}

const QString kNotRegular = QStringLiteral("it is not a regular file");
// The %1 stays in the text until a test calls refusal.arg(path), because the path is known only
// once madeInput() has run.
const QString kNestedTooDeep =
    QStringLiteral("%1: line 2: the elements nest more than 256 deep, the most Tolvane reads");

// The reproducers of hostile input, each with the one refusal it gets; %1
// stands for the file's path.
void addReproducers()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("refusal");

    const QString unreadable = QStringLiteral("%1: cannot be read: ");
    const QString unread_sbml = QStringLiteral("Could not read %1: ");
    QTest::newRow("model file /dev/zero")
        << Reader::ModelFile << Input::DevZero << unreadable + kNotRegular;
    QTest::newRow("model file FIFO")
        << Reader::ModelFile << Input::Fifo << unreadable + kNotRegular;
    QTest::newRow("model file folder")
        << Reader::ModelFile << Input::Folder << unreadable + "it is a folder";
    // 32 MiB
    QTest::newRow("model file too large")
        << Reader::ModelFile << Input::TooLarge
        << unreadable
               + "it is larger than 33554432 bytes, the most Tolvane reads from such a file";
    // Of the 8388608 letters the message may repeat 200, followed by three dots. This keeps it
    // under the 1024 bytes that checkPrintable() allows.
    QTest::newRow("model file huge name")
        << Reader::ModelFile << Input::HugeName
        << "%1: species[0].name: The name \"" + QString(200, 'A')
               + "...\" is too long: a name has at most 64 characters, so that the file names "
                 "made from it fit the file system";
    // The parsed name holds the bytes 1B and 07; the message must show them as \e and \x07, while
    // printable parts such as "]0;title" stay as they are.
    QTest::newRow("model file escapes in a name")
        << Reader::ModelFile << Input::EscapesInName
        << QStringLiteral("%1: species[0].name: The name \"A\\e]0;title\\x07B\\e[2JC\\e[31mD\" is "
                          "not a VHDL identifier: it must start with a letter and hold only "
                          "letters, digits and single underscores, without a final underscore, "
                          "at most 64 characters");
    QTest::newRow("SBML /dev/zero") << Reader::Sbml << Input::DevZero << unread_sbml + kNotRegular;
    QTest::newRow("SBML FIFO") << Reader::Sbml << Input::Fifo << unread_sbml + kNotRegular;
    QTest::newRow("SBML folder") << Reader::Sbml << Input::Folder << unread_sbml + "it is a folder";
    // 16 MiB
    QTest::newRow("SBML too large")
        << Reader::Sbml << Input::TooLarge
        << unread_sbml
               + "it is larger than 16777216 bytes, the most Tolvane reads from such a file";
    QTest::newRow("SBML MathML 6000 deep") << Reader::Sbml << Input::DeepMathMl << kNestedTooDeep;
    QTest::newRow("SBML plain XML 12000 deep") << Reader::Sbml << Input::DeepXml << kNestedTooDeep;
}

struct Run
{
    // Stays -1 when the program did not end normally. The tests that check the status expect 0, 1
    // or 2, so a hang or a crash fails them.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A refusal is short and holds no control character but its line ends.
void checkPrintable(const QByteArray &text)
{
    // QVERIFY2 returns from this helper only: the failure is recorded, but the calling test
    // carries on with its next line. The cast below matters where char is signed, as UTF-8 bytes
    // from 0x80 up would otherwise be negative and count as control characters.
    QVERIFY2(text.size() < 1024, qPrintable(QString::number(text.size()) + " bytes"));
    for (char c : text)
        QVERIFY2(c == '\n' || static_cast<unsigned char>(c) >= 0x20, text.constData());
}

} // namespace

// The reproducers of a reliability trial: input that once crashed a reader,
// blocked it, grew it without end, or reached the terminal raw. The command
// line and the window refuse each with the same one message, and change
// nothing.
class TestHostileInput : public QObject, private WindowSession
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLineRefuses_data();
    void commandLineRefuses();
    void argumentsAreShownSafely_data();
    void argumentsAreShownSafely();
    void writtenPathsAreShownSafely_data();
    void writtenPathsAreShownSafely();
    void windowRefuses_data();
    void windowRefuses();

private:
    // Not a slot, so QtTest does not take it for a test.
    Run run(const QStringList &arguments, const QString &folder) const;
};

void TestHostileInput::initTestCase()
{
    // When this fails QtTest runs none of the tests. Without the device, its rows would get a
    // message about a missing file instead of the expected one.
    QVERIFY(QFileInfo("/dev/zero").exists());
}

Run TestHostileInput::run(const QStringList &arguments, const QString &folder) const
{
    QProcess cli;
    // Relative names such as m.json and out.json resolve here, so whatever a run writes under them
    // goes away with the caller's temporary folder.
    cli.setWorkingDirectory(folder);
    cli.start(TOLVANE_CLI, arguments);
    // A reader that blocks on a FIFO or reads /dev/zero never gets here in time.
    if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit) {
        // Waits for the killed process to end, so that the QProcess is not destroyed while its
        // child still runs.
        cli.kill();
        cli.waitForFinished();
        return {};
    }
    return {cli.exitCode(), cli.readAllStandardOutput(), cli.readAllStandardError()};
}

void TestHostileInput::commandLineRefuses_data()
{
    addReproducers();
}

void TestHostileInput::commandLineRefuses()
{
    QFETCH(Reader, reader);
    QFETCH(Input, input);
    QFETCH(QString, refusal);
    // Must outlive the run, because its destructor deletes the input file and the whole folder.
    QTemporaryDir dir;
    const QString path = madeInput(input, reader, dir);
    QVERIFY(!path.isEmpty());
    const QStringList arguments = reader == Reader::Sbml
                                      ? QStringList{"import-sbml", path, "-o", "out.json"}
                                      : QStringList{"check", path};

    const Run result = run(arguments, dir.path());

    QCOMPARE(result.status, 2);
    // The whole error stream is compared, so a second line or a warning beside the refusal fails
    // the test. Standard output must be empty and out.json must not have been started.
    QCOMPARE(QString::fromUtf8(result.err), refusal.arg(path) + "\n");
    checkPrintable(result.err);
    QCOMPARE(result.out, QByteArray());
    QVERIFY(!QFile::exists(dir.filePath("out.json")));
}

// Names and options given on the command line come back cut and escaped.
void TestHostileInput::argumentsAreShownSafely_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refusal");

    // The cut to 200 counts characters before they are escaped: ESC, "[2J" and 196 x make 200,
    // which print as 201 because ESC becomes the two characters \e.
    const QString long_name = "\x1b[2J" + QString(100000, 'x');
    // 200 characters: the escape and "[2J", then 196 x.
    const QString long_shown = "\\e[2J" + QString(196, 'x') + "...";
    QTest::newRow("generate, unknown system")
        << QStringList{"generate", "m.json", "--system", long_name}
        << "m.json holds no system named \"" + long_shown + "\"";
    QTest::newRow("simulate, unknown system")
        << QStringList{"simulate", "m.json", "--system", long_name, "--csv", "o.csv"}
        << "m.json holds no system named \"" + long_shown + "\"";
    QTest::newRow("export-sbml, unknown system")
        << QStringList{"export-sbml", "m.json", "--system", long_name, "-o", "o.xml"}
        << "m.json holds no system named \"" + long_shown + "\"";
    QTest::newRow("unknown option")
        << QStringList{"check", "m.json", "--\x1b]0;title\x07"}
        << QStringLiteral("Unknown option '\\e]0;title\\x07'.");
    QTest::newRow("model file named with escapes")
        << QStringList{"check", "\x1b[31m.json"}
        << QStringLiteral("\\e[31m.json: cannot be read: No such file or directory");
}

void TestHostileInput::argumentsAreShownSafely()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    // This model's list of systems is empty, so no name given with --system can match. The row
    // with the escaped file name does not use it and names a file that does not exist.
    QVERIFY(writeFile(dir.filePath("m.json"), modelWithSpecies("LacI")));

    const Run result = run(arguments, dir.path());

    // Either failure status will do here, and only the first line of the error text is fixed; more
    // lines may follow it.
    QVERIFY(result.status == 1 || result.status == 2);
    QVERIFY2(QString::fromUtf8(result.err).startsWith(refusal + "\n"), result.err.constData());
    checkPrintable(result.err);
}

// The lines that name a file written, or a folder that is missing, escape
// the path as typed.
void TestHostileInput::writtenPathsAreShownSafely_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line_end");

    // Holds ESC, BEL, a carriage return and DEL. The return matters since it would let the rest of
    // a line overwrite its start on a terminal.
    const QString raw = QStringLiteral("o\x1b[2J\x1b]0;t\x07\r\x7f");
    const QString shown = QStringLiteral("o\\e[2J\\e]0;t\\x07\\r\\x7f");
    // The expected text begins with a blank because the program puts something before it on the
    // line; the test looks for it anywhere, as long as the line ends there.
    QTest::newRow("simulate --csv") << QStringList{"simulate", "--csv", raw + ".csv"}
                                    << raw + ".csv" << " written to " + shown + ".csv";
    QTest::newRow("simulate --png") << QStringList{"simulate", "--png", raw + ".png"}
                                    << raw + ".png" << "plot written to " + shown + ".png";
    QTest::newRow("spice --netlist") << QStringList{"spice", "--netlist", raw + ".cir"}
                                     << raw + ".cir" << "netlist written to " + shown + ".cir";
    QTest::newRow("spice --csv") << QStringList{"spice", "--csv", raw + ".csv"} << raw + ".csv"
                                 << " written to " + shown + ".csv";
    QTest::newRow("spice --png") << QStringList{"spice", "--png", raw + ".png"} << raw + ".png"
                                 << "plot written to " + shown + ".png";
    // An empty `file` marks the row that must fail: its message is sought in the error stream, and
    // neither a status nor a written file is checked.
    QTest::newRow("generate, missing pattern folder")
        << QStringList{"generate", "--patterns", raw} << QString()
        << "The pattern folder " + shown + " does not exist";
}

void TestHostileInput::writtenPathsAreShownSafely()
{
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(QString, line_end);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(TOLVANE_EXAMPLE_MODEL, dir.filePath("m.json")));
    // The first entry is the subcommand and has to come before the model: {"simulate", "--csv", x}
    // becomes simulate m.json --csv x. QFETCH made a copy, so the table row keeps all its entries.
    QStringList arguments{options.takeFirst(), "m.json"};
    arguments << options;

    const Run result = run(arguments, dir.path());

    const QString told = QString::fromUtf8(file.isEmpty() ? result.err : result.out);
    QVERIFY2(told.contains(line_end + "\n"), qPrintable(told));
    checkPrintable(result.out);
    checkPrintable(result.err);
    if (!file.isEmpty()) {
        QCOMPARE(result.status, 0);
        // Looks for the raw name, control characters included: only the printed path is escaped,
        // not the name of the file on disk.
        QVERIFY(QFileInfo(dir.filePath(file)).size() > 0);
    }
}

void TestHostileInput::windowRefuses_data()
{
    addReproducers();
}

// The window's Open and Import call the same readers: one warning box with
// the same text, quickly laid out, and the model as it was.
void TestHostileInput::windowRefuses()
{
    QFETCH(Reader, reader);
    QFETCH(Input, input);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = madeInput(input, reader, dir);
    QVERIFY(!path.isEmpty());
    openSession();
    // Gives the model content that a refused file could wrongly replace or clear; an empty model
    // might hide that.
    emit window->contract().addSpeciesRequestFromUi("AraC", 1.0);
    // A change made is told in the status bar, not in a box.
    QVERIFY(driver->takeBoxes().isEmpty());
    // The model is compared as the text of its file format, so a change shows if it alters what
    // would be saved.
    const QByteArray model_before = model_file::text(manager->model());

    QVERIFY(reader == Reader::Sbml ? !window->importSbmlFile(path)
                                   : !window->openModelFile(path));

    // The box carries the same refusal as the command line, without the line end that the program
    // adds there.
    driver->expectOneBox(QMessageBox::Warning,
                         reader == Reader::Sbml ? "Import Error" : "Opening Error",
                         refusal.arg(path), "MainWindow");
    QCOMPARE(model_file::text(manager->model()), model_before);
    closeSession();
}

// The window test needs an application object, which the main() made by this macro creates before
// any test runs.
QTEST_MAIN(TestHostileInput)
#include "tst_hostile_input.moc"
