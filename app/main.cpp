#include "app/mainwindow.h"
#include "generate/paths.h"
#include "generate/pattern_location.h"
#include "generate/publish_journal.h"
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
    // Where the recent files are remembered.
    QCoreApplication::setOrganizationName(QStringLiteral("Tolvane"));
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
    parser.addPositionalArgument(QStringLiteral("model"),
                                 QCoreApplication::translate("main", "A model file to open."),
                                 QStringLiteral("[MODEL.json]"));
    parser.process(*application);
    if (parser.isSet(version)) {
        printVersion();
        return 0;
    }

    // Desktops find the launcher entry, and so the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
    repairOutputFolder(paths::kGeneratedDir);
    MainWindow window;
    Manager manager(&window);
    window.attachManager(manager);
    window.show();
    window.reportPatternLocation(locatePatternFolder());
    // tolvane MODEL.json opens that model.
    const QStringList models = parser.positionalArguments();
    if (!models.isEmpty())
        window.openModelFile(models.first());
    return application->exec();
}
