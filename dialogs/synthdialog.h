#pragma once

#include "model/reaction_request.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QDoubleSpinBox;

namespace Ui {
class synthDialog;
}

// Collects one synthesis: the protein produced, its activators, repressors
// and optional microRNAs, a name and the eight kinetic constants.
class synthDialog : public QDialog
{
    Q_OBJECT

public:
    explicit synthDialog(const QStringList &species, QWidget *parent = nullptr);
    ~synthDialog() override;

signals:
    // A synthesis, its constants in the order of constants::synthesis().
    void addSynthRequestFromDia(ReactionRequest request);

private slots:
    void on_button_add_reaction_clicked();
    void on_button_cancel_clicked();
    void on_button_addActivators_clicked();
    void on_button_removeActivators_clicked();
    void on_button_addRepressors_clicked();
    void on_button_removeRepressors_clicked();
    void on_button_addmicroRNA_clicked();
    void on_button_removemicroRNA_clicked();

private:
    std::unique_ptr<Ui::synthDialog> ui;
    // In the order of constants::synthesis().
    QList<QDoubleSpinBox *> rate_boxes;
};
