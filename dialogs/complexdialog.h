#pragma once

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
    // parameters: kp1, kdc, in this order.
    void addCplxRequestFromDia(QString name, QStringList species_to_complex, QString result,
                               QList<float> parameters);

private slots:
    void on_button_add_clicked();
    void on_button_remove_clicked();
    void on_button_add_reaction_clicked();
    void on_button_cancel_clicked();

private:
    // In the order of constants::complexation().
    QList<QDoubleSpinBox *> constantBoxes() const;

    std::unique_ptr<Ui::complexDialog> ui;
};
