#pragma once

#include "dialogs/request_check.h"
#include "model/reaction_request.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QDoubleSpinBox;
struct Reaction;

namespace Ui {
class synthDialog;
}

// Collects one synthesis: the protein produced, its activators, repressors
// and optional microRNAs (none of the first two: a constitutive gene), a
// name, whether it goes through a messenger RNA, and its kinetic constants.
class synthDialog : public QDialog
{
    Q_OBJECT

public:
    explicit synthDialog(const QStringList &species, QWidget *parent = nullptr);
    ~synthDialog() override;

    // Shows a stored reaction, to be edited: its name, species and constants.
    void fillFrom(const Reaction &reaction);
    // The model's word on the request before it goes; the dialog stays open
    // with the reason when it refuses.
    void setRequestCheck(RequestCheck check) { request_check = std::move(check); }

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

protected:
    // The note under the lists keeps the room of its longest text at the
    // width it has, so that the constants' rows stay put as it changes.
    void resizeEvent(QResizeEvent *event) override;

private:
    void showForm();
    QString constitutiveText() const;

    std::unique_ptr<Ui::synthDialog> ui;
    // In the order of constants::synthesis().
    QList<QDoubleSpinBox *> rate_boxes;
    RequestCheck request_check;
    // The species of the reaction shown, in their stored order, by role.
    QStringList stored_activators;
    QStringList stored_repressors;
    QStringList stored_microRNA;
};
