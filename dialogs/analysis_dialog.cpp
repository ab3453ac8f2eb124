#include "dialogs/analysis_dialog.h"

#include "plot/analysis_plots.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

AnalysisDialog::AnalysisDialog(const QString &title, const QString &system_name,
                               kinetics::Network network, QWidget *parent)
    : QDialog(parent), system(system_name), analysed(std::move(network))
{
    setWindowTitle(tr("%1 of %2").arg(title, system_name));
    auto *layout = new QVBoxLayout(this);
    form_layout = new QFormLayout;
    layout->addLayout(form_layout);
    answer_layout = new QVBoxLayout;
    layout->addLayout(answer_layout, 1);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusLabel"));
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progressBar"));
    progress->setRange(0, 100);
    layout->addWidget(progress);
    auto *buttons = new QDialogButtonBox(this);
    run_button = buttons->addButton(tr("&Run"), QDialogButtonBox::ActionRole);
    run_button->setObjectName(QStringLiteral("runButton"));
    run_button->setDefault(true);
    cancel_button = buttons->addButton(QDialogButtonBox::Cancel);
    cancel_button->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(run_button, &QPushButton::clicked, this, &AnalysisDialog::run);
    connect(cancel_button, &QPushButton::clicked, &runner, &engines::Runner::cancel);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(&runner, &engines::Runner::progressChanged, progress, &QProgressBar::setValue);
    connect(&runner, &engines::Runner::finished, this, &AnalysisDialog::ended);
    setRunning(false);
}

QString AnalysisDialog::statusText() const
{
    return status->text();
}

std::vector<plot::AnalysisPlot *> AnalysisDialog::plots() const
{
    std::vector<plot::AnalysisPlot *> open;
    for (const QPointer<plot::AnalysisPlot> &plot : shown)
        if (plot)
            open.push_back(plot);
    return open;
}

void AnalysisDialog::run()
{
    if (runner.isRunning())
        return;
    const QString problem = start(runner);
    if (!problem.isEmpty()) {
        status->setText(problem);
        emit analysisFinished(false);
        return;
    }
    shown.clear();
    status->setText(tr("Working..."));
    progress->setRange(0, reportsProgress() ? 100 : 0);
    progress->setValue(0);
    setRunning(true);
}

void AnalysisDialog::ended()
{
    setRunning(false);
    QString line;
    const bool answered = finish(&line);
    status->setText(line);
    emit analysisFinished(answered);
}

void AnalysisDialog::setRunning(bool running)
{
    progress->setVisible(running);
    cancel_button->setVisible(running);
    run_button->setEnabled(!running);
    for (int row = 0; row < form_layout->rowCount(); ++row)
        if (QLayoutItem *field = form_layout->itemAt(row, QFormLayout::FieldRole))
            if (QWidget *widget = field->widget())
                widget->setEnabled(!running);
}

void AnalysisDialog::showPlot(plot::AnalysisPlot *plot)
{
    plot->setAttribute(Qt::WA_DeleteOnClose);
    plot->show();
    shown.emplace_back(plot);
}
