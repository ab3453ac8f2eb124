#include "app/equations_view.h"

#include "app/manager.h"
#include "kinetics/law_display.h"
#include "kinetics/model_network.h"
#include "model/model.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QThreadPool>
#include <QVBoxLayout>

EquationsView::EquationsView(QWidget *parent)
    : QWidget(parent), systems(new QComboBox(this)), equations(new QPlainTextEdit(this)),
      export_button(new QPushButton(tr("Export as text..."), this))
{
    systems->setObjectName(QStringLiteral("equations_system"));
    equations->setObjectName(QStringLiteral("equations_text"));
    equations->setReadOnly(true);
    equations->setLineWrapMode(QPlainTextEdit::NoWrap);
    equations->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("System"), this));
    top->addWidget(systems, 1);
    top->addWidget(export_button);
    layout->addLayout(top);
    layout->addWidget(equations);
    connect(systems, &QComboBox::currentIndexChanged, this, &EquationsView::showChosen);
    connect(export_button, &QPushButton::clicked, this, &EquationsView::exportText);
}

void EquationsView::attachManager(Manager &holder)
{
    manager = &holder;
    showModel(holder.model());
}

void EquationsView::showModel(const Model &model)
{
    const QString chosen = systems->currentText();
    const QSignalBlocker blocker(systems);
    systems->clear();
    for (const SystemRequest &request : model.systems())
        systems->addItem(widen(request.name));
    const int at = systems->findText(chosen);
    systems->setCurrentIndex(at >= 0 ? at : 0);
    stale = true;
    if (isVisible())
        showChosen();
}

void EquationsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (stale)
        showChosen();
}

void EquationsView::chooseSystem(const QString &name)
{
    systems->setCurrentIndex(systems->findText(name));
}

QString EquationsView::text()
{
    if (stale)
        showChosen();
    return equations->toPlainText();
}

void EquationsView::showChosen()
{
    const SystemRequest *request =
        manager ? manager->model().findSystem(narrow(systems->currentText())) : nullptr;
    stale = false;
    export_button->setEnabled(false);
    if (!request) {
        equations->setPlainText(tr("Create a system to see the equations the preview integrates."));
        return;
    }
    const kinetics::BuildResult built = kinetics::networkOf(manager->model(), *request);
    if (!built.ok()) {
        equations->setPlainText(built.error);
        return;
    }
    equations->setPlainText(widen(kinetics::equationsText(built.network)));
    export_button->setEnabled(true);
}

void EquationsView::exportText()
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export the equations"), systems->currentText() + QStringLiteral(".txt"),
        tr("Text (*.txt)"));
    if (!path.isEmpty())
        exportTo(path);
}

void EquationsView::exportTo(const QString &path)
{
    // The window never waits on a file: the text is written in the background.
    const QByteArray bytes = equations->toPlainText().toUtf8();
    QPointer<EquationsView> self(this);
    QThreadPool::globalInstance()->start([self, path, bytes] {
        QSaveFile file(path);
        QString problem;
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            problem = file.errorString();
        QMetaObject::invokeMethod(qApp, [self, path, problem] {
            if (self)
                emit self->saved(path, problem);
        });
    });
}
