#pragma once

#include <QMenu>
#include <QString>

// The Help menu: what the program is, and what the numbers it asks for mean.
class HelpMenu : public QMenu
{
    Q_OBJECT

public:
    explicit HelpMenu(QWidget *parent);

    static QString aboutText();
    // The "Model quantities" page as rich text.
    static QString modelQuantitiesPage();

private:
    // General reactions, their laws as text, parameters and compartments.
    static QString generalPages();
    void showAbout();
    void showModelQuantities();
};
