// The baseline of bench/startup.sh: an empty main window of the size of
// Tolvane's, nothing else.
#include "app/window_size.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(window_size::kWidth + window_size::kDiagramWidth, window_size::kHeight);
    window.show();
    return application.exec();
}
