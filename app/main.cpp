#include "app/mainwindow.h"
#include "model/manager.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Declared in this order, they are destroyed in the reverse one: the
    // Manager, then the window, then the application.
    QApplication application(argc, argv);
    // Where the recent files are remembered.
    QApplication::setOrganizationName(QStringLiteral("Tolvane"));
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    MainWindow window;
    Manager manager(&window);
    window.attachManager(manager);
    window.show();
    // tolvane MODEL.json opens that model.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        window.openModelFile(arguments.at(1));
    return application.exec();
}
