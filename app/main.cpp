#include "app/mainwindow.h"
#include "generate/pattern_location.h"
#include "model/manager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace {

// Asked only for its version or its options, the program needs no display.
bool answersInTheTerminal(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"--version", "-v", "--help", "-h", "--help-all"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

// The version, and where the pattern files were found: what a user checks
// first when an installed copy misbehaves.
void printVersion()
{
    const PatternLocation patterns = locatePatternFolder();
    QTextStream out(stdout);
    out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
        << '\n';
    if (patterns.found())
        out << QCoreApplication::translate("main", "Pattern files: %1")
                   .arg(QDir::toNativeSeparators(patterns.folder))
            << '\n';
    else
        out << patterns.missingText() << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared in this order, they are destroyed in the reverse one: the
    // Manager, then the window, then the application.
    const std::unique_ptr<QCoreApplication> application =
        answersInTheTerminal(argc, argv) ? std::make_unique<QCoreApplication>(argc, argv)
                                         : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "main", "Turns a gene-regulation network into VHDL-AMS source."));
    parser.addHelpOption();
    // Qt's own version option prints the version only.
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("main",
                                    "Displays the version and where the pattern files are."));
    parser.addOption(version);
    parser.process(*application);
    if (parser.isSet(version)) {
        printVersion();
        return 0;
    }

    // Desktops find the launcher entry, and so the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
    MainWindow window;
    Manager manager(&window);
    window.setModel(&manager);
    window.show();
    window.reportPatternLocation(locatePatternFolder());
    return application->exec();
}
