#include "app/lazy_parts_loader.h"
#include "app/shown_paths.h"
#include "app/mainwindow.h"
#include "generate/paths.h"
#include "generate/pattern_location.h"
#include "generate/publish_journal.h"
#include "app/manager.h"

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

// The version, where the pattern files were found and the module that was
// loaded: what a user checks first when an installed copy misbehaves.
void printVersion()
{
    const PatternLocation patterns = locatePatternFolder();
    QTextStream out(stdout);
    out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
        << '\n';
    if (patterns.found())
        out << QCoreApplication::translate("main", "Pattern files: %1")
                   .arg(shownPath(patterns.folder))
            << '\n';
    else
        out << patterns.missingText() << '\n';
    QString error;
    QString module;
    if (loadLazyParts(programModuleFiles(), &error, &module))
        out << QCoreApplication::translate("main", "SBML and plot module: %1")
                   .arg(shownPath(module))
            << '\n';
    else
        out << error << '\n';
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
        "main",
        "Turns a gene-regulation network into VHDL-AMS source.\n"
        "\n"
        "tolvane opens a window with an empty model; tolvane FILE opens the model\n"
        "file FILE in it, as a file manager does when it opens a model with Tolvane.\n"
        "A model file is the JSON file the File menu saves. A file that cannot be\n"
        "read is reported and the window keeps an empty model.\n"
        "\n"
        "The pattern files come from %1 in the working directory,\n"
        "else from the installed ones; systems are written under\n"
        "%2 in the working directory.")
        .arg(QLatin1String(paths::kPatternDir), QLatin1String(paths::kGeneratedDir)));
    parser.addHelpOption();
    // Qt's own version option prints the version only.
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("main",
                                    "Displays the version, where the pattern files are and "
                                    "the module SBML and the plot come from."));
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("main", "A model file to open at start-up."),
        QStringLiteral("[FILE]"));
    parser.process(*application);
    if (parser.isSet(version)) {
        printVersion();
        return 0;
    }

    // Desktops find the launcher entry, and so the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
    repairOutputFolder(paths::kGeneratedDir);
    MainWindow window;
    Manager manager(window.contract());
    window.attachManager(manager);
    window.show();
    window.reportPatternLocation(locatePatternFolder());
    // tolvane FILE opens that model.
    const QStringList models = parser.positionalArguments();
    if (!models.isEmpty())
        window.openModelFile(models.first());
    return application->exec();
}
