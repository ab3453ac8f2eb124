#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

// Starts the real program on a private X server from a folder without an icon
// file, checks that the window offers its icon, and closes it the way a
// window manager does when the user clicks the close button: the
// WM_DELETE_WINDOW message. The process must end on its own with status 0
// and write nothing; a connection that does not hold, a warning or a crash
// on the way down would show here.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void closingTheWindowEndsTheProgram_data();
    void closingTheWindowEndsTheProgram();
    void terminalAnswers_data();
    void terminalAnswers();
    void interruptedPublishIsFinishedFirst();
    void hostileJournalChangesNothing();

private:
    // Starts the program on the private server, in working_dir, with its
    // runtime and settings folder runtime_dir.
    void start(QProcess &program, const QString &working_dir, const QString &runtime_dir,
               const QStringList &arguments) const;

    QProcess server;
    QString display_name;
};

namespace {

struct DisplayCloser
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

QString windowName(Display *display, Window window)
{
    char *name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return {};
    const QString text = QString::fromLocal8Bit(name);
    XFree(name);
    return text;
}

bool isViewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes)
           && attributes.map_state == IsViewable;
}

// The shown top-level window of that title; with no window manager on the
// server, top-level windows are children of the root.
Window shownWindow(Display *display, const QString &title)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            if (isViewable(display, children[i]) && windowName(display, children[i]) == title)
                found = children[i];
        XFree(children);
    }
    return found;
}

// A window can go between listing the root's children and asking about it
// (the warning box closes while it is looked for); Xlib's default handler
// would end the test on that BadWindow, so errors only fail the one request.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// The sizes of the icons the window offers the window manager
// (_NET_WM_ICON: width, height, then width*height pixels, for each icon).
QList<QSize> iconSizes(Display *display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    QList<QSize> sizes;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                           LONG_MAX / 4, False, XA_CARDINAL, &type, &format, &count, &left, &data)
            != Success
        || !data)
        return sizes;
    // Format 32 comes as longs.
    const auto *values = reinterpret_cast<const unsigned long *>(data);
    for (unsigned long i = 0; i + 1 < count;) {
        const QSize size(int(values[i]), int(values[i + 1]));
        sizes << size;
        i += 2 + (unsigned long)(size.width()) * (unsigned long)(size.height());
    }
    XFree(data);
    return sizes;
}

void askToClose(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

void TestStartup::initTestCase()
{
    XSetErrorHandler(&ignoreXError);
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    // The server picks a free display and writes its number to standard output.
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QVERIFY(server.waitForStarted());
    QVERIFY(server.waitForReadyRead(10000));
    display_name = ':' + QString::fromLatin1(server.readLine().trimmed());
}

void TestStartup::cleanupTestCase()
{
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        server.waitForFinished(5000);
    }
}

void TestStartup::start(QProcess &program, const QString &working_dir,
                        const QString &runtime_dir, const QStringList &arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display_name);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_RUNTIME_DIR", runtime_dir);
    // The recent-file list is written beside the run, not into the user's.
    environment.insert("XDG_CONFIG_HOME", runtime_dir);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(working_dir);
    program.start(TOLVANE_BINARY, arguments);
}

void TestStartup::closingTheWindowEndsTheProgram_data()
{
    QTest::addColumn<bool>("withPatterns");
    // A model file to open at start-up, and the title the window then shows.
    QTest::addColumn<QString>("modelFile");
    QTest::addColumn<QString>("title");
    QTest::newRow("patterns beside it") << true << QString() << "Tolvane";
    // Without pattern files anywhere, a warning comes first; the user closes it.
    QTest::newRow("no pattern files") << false << QString() << "Tolvane";
    QTest::newRow("model file named") << true << "example.json" << "example.json - Tolvane";
}

void TestStartup::closingTheWindowEndsTheProgram()
{
    QFETCH(bool, withPatterns);
    QFETCH(QString, modelFile);
    QFETCH(QString, title);
    QTemporaryDir working_dir;
    QTemporaryDir runtime_dir; // private, as Qt wants it
    QVERIFY(working_dir.isValid() && runtime_dir.isValid());
    if (withPatterns)
        QVERIFY(QDir(working_dir.path()).mkdir("pattern_files"));
    if (!modelFile.isEmpty())
        QVERIFY(QFile::copy(TOLVANE_EXAMPLE_MODEL, working_dir.filePath(modelFile)));

    QProcess program;
    start(program, working_dir.path(), runtime_dir.path(),
          modelFile.isEmpty() ? QStringList() : QStringList{modelFile});
    QVERIFY(program.waitForStarted());

    const DisplayHandle display(XOpenDisplay(qPrintable(display_name)));
    QVERIFY(display);
    Window window = 0;
    if (!withPatterns) {
        Window warning = 0;
        QTRY_VERIFY_WITH_TIMEOUT((warning = shownWindow(display.get(), "Pattern files missing"))
                                     != 0,
                                 10000);
        askToClose(display.get(), warning);
        QTRY_VERIFY_WITH_TIMEOUT(shownWindow(display.get(), "Pattern files missing") == 0, 10000);
    }
    QTRY_VERIFY_WITH_TIMEOUT((window = shownWindow(display.get(), title)) != 0, 10000);
    // The icon is built in: the working folder holds no icon file.
    const QList<QSize> icons = iconSizes(display.get(), window);
    QVERIFY2(icons.contains(QSize(16, 16)) && icons.contains(QSize(32, 32)),
             qPrintable(QString::number(icons.size())));
    askToClose(display.get(), window);

    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), QString());
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), QString());
}

// Asked for its options or its version, the program answers on the terminal
// without a display; the version names the module it loaded, which shows
// the program finds and loads it.
void TestStartup::terminalAnswers_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("lines");   // each a whole line of the answer
    QTest::addColumn<QStringList>("phrases"); // each somewhere in it
    QTest::newRow("help") << "--help"
                          << QStringList{"Usage: " TOLVANE_BINARY " [options] [FILE]"}
                          << QStringList{"tolvane FILE opens the model\nfile FILE",
                                         "FILE  ", "A model file to open at start-up."};
    QTest::newRow("version")
        << "--version"
        << QStringList{"tolvane " TOLVANE_VERSION,
                       "SBML and plot module: "
                           + QDir::toNativeSeparators(TOLVANE_PARTS_MODULE_FILE)}
        << QStringList{};
}

void TestStartup::terminalAnswers()
{
    QFETCH(QString, option);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, phrases);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(TOLVANE_BINARY, {option});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    const QString answer = QString::fromLocal8Bit(program.readAllStandardOutput());
    for (const QString &line : lines)
        QVERIFY2(answer.split('\n').contains(line), qPrintable(line + " not in:\n" + answer));
    for (const QString &phrase : phrases)
        QVERIFY2(answer.contains(phrase), qPrintable(phrase + " not in:\n" + answer));
}

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

} // namespace

// A publish into generated_files was killed after its journal was written:
// the window's start finishes it, before the window shows, and says so.
void TestStartup::interruptedPublishIsFinishedFirst()
{
    QTemporaryDir working_dir;
    QTemporaryDir runtime_dir;
    QVERIFY(working_dir.isValid() && runtime_dir.isValid());
    QVERIFY(QDir(working_dir.path()).mkpath("pattern_files"));
    QVERIFY(QDir(working_dir.path()).mkpath("generated_files/Reactions"));
    // A process id above the kernel's highest, 2^22: one that is gone.
    const QByteArray temporary = ".tolvane-9999999-1.tmp";
    const QString output = working_dir.filePath("generated_files");
    writeFile(output + "/Reactions/R.vhd", "old R\n");
    writeFile(output + "/Reactions/" + temporary, "new R\n");
    writeFile(output + "/.tolvane-publishing",
              "tolvane publish journal 1\nforward\n" + temporary + "\t-\tReactions/R.vhd\n");

    QProcess program;
    start(program, working_dir.path(), runtime_dir.path(), QStringList());
    QVERIFY(program.waitForStarted());

    const DisplayHandle display(XOpenDisplay(qPrintable(display_name)));
    QVERIFY(display);
    Window window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = shownWindow(display.get(), "Tolvane")) != 0, 10000);
    QFile repaired(output + "/Reactions/R.vhd");
    QVERIFY(repaired.open(QIODevice::ReadOnly));
    QCOMPARE(repaired.readAll(), QByteArray("new R\n"));
    QVERIFY(!QFile::exists(output + "/.tolvane-publishing"));
    QVERIFY(!QFile::exists(output + "/Reactions/" + temporary));
    askToClose(display.get(), window);

    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             "The interrupted publish of 1 file in generated_files was finished\n");
}

// A project sent by someone else: its journal names a file through a link
// to a folder outside the tree, and a file inside that no creation writes.
// The window starts, refuses the journal, and both files stay.
void TestStartup::hostileJournalChangesNothing()
{
    QTemporaryDir working_dir;
    QTemporaryDir runtime_dir;
    QVERIFY(working_dir.isValid() && runtime_dir.isValid());
    QVERIFY(QDir(working_dir.path()).mkpath("pattern_files"));
    QVERIFY(QDir(working_dir.path()).mkpath("generated_files/Reactions"));
    QVERIFY(QDir(working_dir.path()).mkpath("home"));
    const QString output = working_dir.filePath("generated_files");
    writeFile(working_dir.filePath("home/.bashrc"), "mine\n");
    writeFile(output + "/notes.txt", "my notes\n");
    QVERIFY(QFile::link(working_dir.filePath("home"), output + "/h"));
    const QByteArray journal = "tolvane publish journal 1\nforward\n"
                               "-\t.tolvane-9999999-1.old\th/.bashrc\n"
                               "-\t.tolvane-9999999-2.old\tnotes.txt\n";
    writeFile(output + "/.tolvane-publishing", journal);

    QProcess program;
    start(program, working_dir.path(), runtime_dir.path(), QStringList());
    QVERIFY(program.waitForStarted());
    const DisplayHandle display(XOpenDisplay(qPrintable(display_name)));
    QVERIFY(display);
    Window window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = shownWindow(display.get(), "Tolvane")) != 0, 10000);
    askToClose(display.get(), window);
    QVERIFY(program.waitForFinished(10000));

    for (const auto &[path, content] : {std::pair{working_dir.filePath("home/.bashrc"), "mine\n"},
                                        std::pair{output + "/notes.txt", "my notes\n"}}) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        QCOMPARE(file.readAll(), QByteArray(content));
    }
    QFile kept(output + "/.tolvane-publishing");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), journal);
    QVERIFY2(QString::fromLocal8Bit(program.readAllStandardError()).contains("cannot be repaired"),
             "the refusal is told");
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
