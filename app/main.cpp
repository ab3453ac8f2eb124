#include "app/mainwindow.h"
#include "model/manager.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Declared in this order, they are destroyed in the reverse one: the
    // Manager, then the window, then the application.
    QApplication application(argc, argv);
    MainWindow window;
    Manager manager(&window);
    window.show();
    return application.exec();
}
