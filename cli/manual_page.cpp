// Writes tolvane-cli's manual page, from its command table, to the file named.

#include "cli/command_table.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvane-cli"));
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() != 2) {
        err << "Usage: tolvane-cli-manual OUT.1" << Qt::endl;
        return 2;
    }
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err << arguments.at(1) << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    const QByteArray page = cli::manualPage(QStringLiteral(TOLVANE_VERSION)).toUtf8();
    if (file.write(page) != page.size() || !file.flush()) {
        err << arguments.at(1) << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    return 0;
}
