#pragma once

#include "dialogs/request_check.h"
#include "model/reaction_request.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
struct Reaction;

namespace Ui {
class generalDialog;
}

// The rate a request would be integrated at, as the window's model reads it
// (kinetics' one text of the law), or why the model would refuse the request.
struct LawPreview
{
    QString law;
    QString problem;
};
using LawPreviewer = std::function<LawPreview(const ReactionRequest &)>;

// The names a law may read besides the reaction's species.
struct LawNames
{
    QStringList parameters;
    QStringList compartments;
};

// Collects one general reaction: its species in their roles (reactant,
// product, modifier) with their stoichiometries, whether it is reversible,
// and its rate law, checked as it is typed and shown as it will be used.
class generalDialog : public QDialog
{
    Q_OBJECT

public:
    enum Role { Reactant = 0, Product = 1, Modifier = 2 };

    generalDialog(const QStringList &species, const LawNames &names, QWidget *parent = nullptr);
    ~generalDialog() override;

    // Shows a stored general reaction, to be edited.
    void fillFrom(const Reaction &reaction);
    void setRequestCheck(RequestCheck check) { request_check = std::move(check); }
    void setLawPreviewer(LawPreviewer previewer);

    // Appends a participant row; for tests and for fillFrom.
    void addParticipant(const QString &species, Role role, int stoichiometry);
    // The request the dialog holds now, as it would send it.
    ReactionRequest request() const;

signals:
    void addGeneralRequestFromDia(ReactionRequest request);

private slots:
    void on_button_add_participant_clicked();
    void on_button_remove_participant_clicked();
    void on_button_add_reaction_clicked();
    void on_button_cancel_clicked();

private:
    // The law's check, the equation, the rate as used and what it reads,
    // from what the dialog holds now.
    void refresh();
    // Why the typed expression cannot be a law: where it does not parse, or
    // a name it reads that is none of the participants, parameters and
    // compartments; empty when it can.
    QString lawProblem() const;
    QComboBox *speciesBox(int row) const;
    QComboBox *roleBox(int row) const;
    QSpinBox *stoichiometryBox(int row) const;

    std::unique_ptr<Ui::generalDialog> ui;
    QStringList species;
    LawNames law_names;
    // In the order of constants::general().
    QList<QDoubleSpinBox *> rate_boxes;
    RequestCheck request_check;
    LawPreviewer previewer;
};
