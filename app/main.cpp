#include "app/mainwindow.h"
#include "model/manager.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    MainWindow window;
    Manager manager(&window);
    window.show();
    return application.exec();
}
