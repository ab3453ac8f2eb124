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

    // Shows a stored reaction, to be edited: its name, species and constants.
    void fillFrom(const Reaction &reaction);
    // The model's word on the request before it goes; the dialog stays open
    // with the reason when it refuses.
    void setRequestCheck(RequestCheck check) { request_check = std::move(check); }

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
    RequestCheck request_check;
    // The bound species of the reaction shown, in their stored order.
    QStringList stored_bound;
};
