#include "app/mainwindow.h"

#include "ui_mainwindow.h"

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setFixedSize(900, 350);
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::speciesAddingResult(bool, string, float) {}
void MainWindow::speciesRemovingResult(bool, string) {}
void MainWindow::speciesModifiingResult(bool, string, float) {}
void MainWindow::reactionAddingResult(bool, QString, int, QStringList, QString, QStringList) {}
void MainWindow::reactionRemovingResult(bool, string) {}
void MainWindow::systemCreationResult(bool, QString) {}
