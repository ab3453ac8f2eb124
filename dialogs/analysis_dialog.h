#pragma once

#include "engines/runner.h"
#include "kinetics/network.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace plot {
class AnalysisPlot;
}

// What the analyses' dialogs share: a form, Run, a progress bar and Cancel
// while the analysis works on the runner's thread, and a status line. The
// window's thread never waits: the answer comes back with the runner's
// finished signal.
class AnalysisDialog : public QDialog
{
    Q_OBJECT

public:
    AnalysisDialog(const QString &title, const QString &system, kinetics::Network network,
                   QWidget *parent);

    bool isRunning() const { return runner.isRunning(); }
    // Starts the analysis the form describes, as Run does.
    void run();
    void cancel() { runner.cancel(); }
    QString statusText() const;
    // The pictures the last run opened (each a window of its own, closed by the user).
    std::vector<plot::AnalysisPlot *> plots() const;

signals:
    // After each run, whether it gave an answer.
    void analysisFinished(bool answered);

protected:
    QFormLayout *form() const { return form_layout; }
    // Where a dialog shows an answer of its own, below the form.
    QVBoxLayout *answerArea() const { return answer_layout; }
    const kinetics::Network &network() const { return analysed; }
    const QString &systemName() const { return system; }

    // Starts the work with runner.startJob; answers why it cannot, empty when started.
    virtual QString start(engines::Runner &runner) = 0;
    // Whether the work tells its share done; the bar is busy without it.
    virtual bool reportsProgress() const { return true; }
    // Once the work ended, on the window's thread: shows the answer and
    // tells it in a line; false when there is none.
    virtual bool finish(QString *status) = 0;
    // The window a picture belongs to: the dialog's owner, so that it stays
    // when the dialog closes.
    QWidget *plotOwner() { return parentWidget() ? parentWidget() : this; }
    // Shows a picture of the answer in a window of its own.
    void showPlot(plot::AnalysisPlot *plot);

private:
    void ended();
    void setRunning(bool running);

    QString system;
    kinetics::Network analysed;
    engines::Runner runner;
    QFormLayout *form_layout = nullptr;
    QVBoxLayout *answer_layout = nullptr;
    QProgressBar *progress = nullptr;
    QLabel *status = nullptr;
    QPushButton *run_button = nullptr;
    QPushButton *cancel_button = nullptr;
    std::vector<QPointer<plot::AnalysisPlot>> shown;
};
