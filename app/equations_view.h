#pragma once

#include <QPointer>
#include <QWidget>

class Manager;
class Model;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

// d[X]/dt of every species of a chosen system, as the preview integrates
// them (kinetics' network of the system, one text), with the values of the
// constants they read; saved as text in the background.
class EquationsView : public QWidget
{
    Q_OBJECT

public:
    explicit EquationsView(QWidget *parent = nullptr);

    void attachManager(Manager &manager);
    // The systems offered follow `model`, and the text the chosen one.
    void showModel(const Model &model);
    // The text shown: the equations, or why the system has none.
    QString text();
    // Chooses the system shown, by name.
    void chooseSystem(const QString &name);
    // Writes the text shown to `path` in the background; saved() tells how it went.
    void exportTo(const QString &path);

protected:
    // The text is made when shown: a hidden view costs the model's changes nothing.
    void showEvent(QShowEvent *event) override;

signals:
    // A save finished: empty when written, else why not.
    void saved(const QString &path, const QString &problem);

private:
    void showChosen();
    void exportText();

    QPointer<Manager> manager;
    QComboBox *systems;
    QPlainTextEdit *equations;
    QPushButton *export_button;
    // The model changed since the text was made.
    bool stale = true;
};
