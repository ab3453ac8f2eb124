#pragma once

#include "model/reaction_request.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QDoubleSpinBox;

namespace Ui {
class complexDialog;
}

// Collects one complexation: a name, two or more species that bind, the
// species they form and its two rate constants.
class complexDialog : public QDialog
{
    Q_OBJECT

public:
    explicit complexDialog(const QStringList &species, QWidget *parent = nullptr);
    ~complexDialog() override;

signals:
    // A complexation, its constants in the order of constants::complexation().
    void addCplxRequestFromDia(ReactionRequest request);

private slots:
    void on_button_add_clicked();
    void on_button_remove_clicked();
    void on_button_add_reaction_clicked();
    void on_button_cancel_clicked();

private:
    std::unique_ptr<Ui::complexDialog> ui;
    // In the order of constants::complexation().
    QList<QDoubleSpinBox *> rate_boxes;
};
