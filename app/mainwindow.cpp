#include "app/mainwindow.h"

#include "dialogs/addspeciesdialog.h"
#include "dialogs/complexdialog.h"
#include "dialogs/message_boxes.h"
#include "dialogs/modifyspeciesdial.h"
#include "dialogs/program_icon.h"
#include "dialogs/synthdialog.h"
#include "dialogs/systemdialog.h"
#include "dialogs/tree_lists.h"
#include "app/help_menu.h"
#include "app/lazy_parts.h"
#include "app/manager.h"
#include "app/window_size.h"
#include "generate/pattern_location.h"
#include "model/model.h"
#include "model/number_text.h"
#include "model/reaction.h"
#include "model/species_use.h"

#include "ui_mainwindow.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QMenuBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <utility>

namespace {

// What the user reads about the outcome of one kind of request. The success
// text names the species, reaction or system in place of %1.
struct ResultTexts
{
    const char *success_title;
    const char *success_text;
    const char *failure_title;
    const char *failure_text;
};

#define MW_TEXT(text) QT_TRANSLATE_NOOP("MainWindow", text)

const ResultTexts kSpeciesAdding{MW_TEXT("Species added"),
                                 MW_TEXT("The species %1 has been added successfully"),
                                 MW_TEXT("Adding Error"),
                                 MW_TEXT("The species has not been added")};
const ResultTexts kSpeciesRemoving{MW_TEXT("Species removed"),
                                   MW_TEXT("The species %1 has been removed successfully"),
                                   MW_TEXT("Removing Error"),
                                   MW_TEXT("The species has not been removed")};
const ResultTexts kSpeciesModifiing{MW_TEXT("Species modified"),
                                    MW_TEXT("The species %1 has been modified successfully"),
                                    MW_TEXT("Modifiing Error"),
                                    MW_TEXT("The species has not been modified")};
const ResultTexts kReactionAdding{MW_TEXT("Reaction added"),
                                  MW_TEXT("The Reaction %1 has been added successfully"),
                                  MW_TEXT("Adding Error"),
                                  MW_TEXT("The reaction has not been added")};
const ResultTexts kReactionRemoving{MW_TEXT("Reaction removed"),
                                    MW_TEXT("The reaction %1 has been removed successfully"),
                                    MW_TEXT("Removing Error"),
                                    MW_TEXT("The reaction not has been removed")};
const ResultTexts kSystemCreation{MW_TEXT("System creation"),
                                  MW_TEXT("The system %1.vhd has been created successfully"),
                                  MW_TEXT("Creation Error"),
                                  MW_TEXT("The system has not been created")};

// The kinds of reaction as the reaction list names them and the user
// chooses them.
const char *const kComplexationKind = MW_TEXT("Complexation");
const char *const kSynthesisKind = MW_TEXT("Synthesis");

const char *const kReactionChoiceTitle = MW_TEXT("Reaction choice");
const char *const kReactionChoiceLabel = MW_TEXT("Which reaction do you want to create ?");
const char *const kReactionErrorTitle = MW_TEXT("Reaction Error");
const char *const kNoSpeciesForReaction =
    MW_TEXT("You need to define at least one specie to create a reaction.");

const char *const kRemoveUsedSpeciesTitle = MW_TEXT("Remove species");
const char *const kRemoveUsedSpeciesText =
    MW_TEXT("The species %1 is used by these reactions: %2.\nRemove it anyway?");
const char *const kPatternsMissingTitle = MW_TEXT("Pattern files missing");

#undef MW_TEXT

const int kNameColumn = 0;
const int kValueColumn = 1;

// Columns fit their contents; rows sort by name until a header is clicked;
// typing selects by name.
void setUpList(QTreeWidget *list)
{
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->sortByColumn(kNameColumn, Qt::AscendingOrder);
    tree_lists::searchByName(list);
}

using tree_lists::rowNamed;

void removeRowNamed(QTreeWidget *list, const QString &name)
{
    delete rowNamed(list, name);
}

QString valueText(float value)
{
    return numberText(double(value));
}

QStringList reactionRow(const QString &name, int type, const QStringList &speciesin,
                        const QString &speciesout, const QStringList &speciesoptional)
{
    switch (type) {
    case ComplexationType:
        return {name, MainWindow::tr(kComplexationKind), speciesin.join(QLatin1Char(' ')),
                speciesout};
    case SynthesisType:
        // The "Act:" and "Rep:" marks are shown as they are, not translated.
        return {name, MainWindow::tr(kSynthesisKind),
                QLatin1String("Act: ") + speciesin.join(QLatin1Char(' ')) + QLatin1String(" Rep: ")
                    + speciesoptional.join(QLatin1Char(' ')),
                speciesout};
    }
    return {name, QString(), QString(), speciesout};
}

// The outcome of a request as an information or a warning box; a warning
// shows the model's reasons under its text.
void report(QWidget *window, bool res, const ResultTexts &texts, const QString &name,
            const QStringList &reasons)
{
    if (res)
        showInformation(window, MainWindow::tr(texts.success_title),
                        MainWindow::tr(texts.success_text).arg(name));
    else
        showWarning(window, MainWindow::tr(texts.failure_title),
                    MainWindow::tr(texts.failure_text), reasons.join(QLatin1Char('\n')));
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()),
      channel(new WindowContract(this))
{
    ui->setupUi(this);
    connectAnswers();
    setWindowIcon(programIcon());
    setFixedSize(window_size::kWidth + window_size::kDiagramWidth, window_size::kHeight);
    setUpList(ui->Species_list);
    setUpList(ui->Reactions_list);
    createFileMenu();
    placeDiagram();
    createSimulationMenu();
    menuBar()->addMenu(new HelpMenu(this));
}

MainWindow::~MainWindow() = default;

void MainWindow::connectAnswers()
{
    connect(channel, &WindowContract::modelReasons, this, &MainWindow::modelReasons);
    connect(channel, &WindowContract::speciesAddingResult, this,
            &MainWindow::speciesAddingResult);
    connect(channel, &WindowContract::speciesRemovingResult, this,
            &MainWindow::speciesRemovingResult);
    connect(channel, &WindowContract::speciesModifiingResult, this,
            &MainWindow::speciesModifiingResult);
    connect(channel, &WindowContract::reactionAddingResult, this,
            &MainWindow::reactionAddingResult);
    connect(channel, &WindowContract::reactionRemovingResult, this,
            &MainWindow::reactionRemovingResult);
    connect(channel, &WindowContract::systemCreationResult, this,
            &MainWindow::systemCreationResult);
    connect(channel, &WindowContract::modelChanged, this, [this] { setWindowModified(true); });
}

void MainWindow::runOnce(QDialog &opened)
{
    dialog = &opened;
    opened.exec();
}

namespace {

QStringList widenAll(const std::vector<string> &texts)
{
    QStringList wide;
    for (const string &text : texts)
        wide << widen(text);
    return wide;
}

QStringList namesOf(const std::vector<Species> &species)
{
    QStringList names;
    for (const Species &s : species)
        names << widen(s.getName());
    return names;
}

QStringList reactionRowOf(const Reaction &reaction)
{
    // A complexation has no repressors, so its row ends with the bound species.
    return reactionRow(widen(reaction.name), reaction.type, namesOf(reaction.inputs),
                       widen(reaction.product.getName()), namesOf(reaction.repressors));
}

// Rows added all at once, sorted once.
void fillList(QTreeWidget *list, const QList<QStringList> &rows)
{
    list->clear();
    list->setSortingEnabled(false);
    QList<QTreeWidgetItem *> items;
    for (const QStringList &texts : rows)
        items << new QTreeWidgetItem(texts);
    list->addTopLevelItems(items);
    list->setSortingEnabled(true);
}

} // namespace

void MainWindow::showModel(const Model &model)
{
    QList<QStringList> species;
    for (const Species &s : model.speciesStore())
        species << QStringList{widen(s.getName()), valueText(s.getInitialValue())};
    fillList(ui->Species_list, species);
    QList<QStringList> reactions;
    for (const Reaction &reaction : model.reactionStore())
        reactions << reactionRowOf(reaction);
    fillList(ui->Reactions_list, reactions);
    refreshDiagram();
}

void MainWindow::on_add_species_clicked()
{
    const auto opened = std::make_unique<addSpeciesDialog>();
    connect(opened.get(), &addSpeciesDialog::addSpeciesRequestFromDia, channel,
            &WindowContract::addSpeciesRequestFromUi);
    runOnce(*opened);
}

void MainWindow::on_modify_species_clicked()
{
    const QTreeWidgetItem *row = ui->Species_list->currentItem();
    if (!row)
        return;
    const auto opened = std::make_unique<modifySpeciesDial>(nullptr, row->text(kNameColumn),
                                                            row->text(kValueColumn));
    connect(opened.get(), &modifySpeciesDial::modifySpeciesRequestFromDia, channel,
            &WindowContract::modifySpeciesRequestFromUi);
    runOnce(*opened);
}

void MainWindow::reportPatternLocation(const PatternLocation &location)
{
    if (!location.found())
        showWarning(this, tr(kPatternsMissingTitle), location.missingText());
}

LazyParts *MainWindow::partsOrWarn(const QString &title)
{
    QString error;
    LazyParts *parts = lazyParts(&error);
    if (!parts)
        showWarning(this, title, error);
    return parts;
}

void MainWindow::on_remove_species_clicked()
{
    const QTreeWidgetItem *row = ui->Species_list->currentItem();
    if (!row)
        return;
    const string name = narrow(row->text(kNameColumn));
    const QStringList users =
        manager ? reactionsUsing(manager->reactionStore(), name) : QStringList();
    if (!users.isEmpty()
        && !askYesNo(this, tr(kRemoveUsedSpeciesTitle),
                     tr(kRemoveUsedSpeciesText).arg(widen(name), users.join(QStringLiteral(", ")))))
        return;
    emit channel->removeSpeciesRequestFromUi(name);
}

void MainWindow::on_remove_reactions_clicked()
{
    if (const QTreeWidgetItem *row = ui->Reactions_list->currentItem())
        emit channel->removeReactionRequestFromUi(narrow(row->text(kNameColumn)));
}

void MainWindow::on_add_reactions_clicked()
{
    const QStringList species = tree_lists::names(ui->Species_list);
    if (species.isEmpty()) {
        showWarning(this, tr(kReactionErrorTitle), tr(kNoSpeciesForReaction));
        return;
    }
    bool chosen = false;
    const QString kind =
        QInputDialog::getItem(this, tr(kReactionChoiceTitle), tr(kReactionChoiceLabel),
                              {tr(kComplexationKind), tr(kSynthesisKind)}, 0, false, &chosen);
    if (!chosen)
        return;
    if (kind == tr(kComplexationKind)) {
        const auto opened = std::make_unique<complexDialog>(species);
        connect(opened.get(), &complexDialog::addCplxRequestFromDia, channel,
                &WindowContract::addReactionRequestFromUi);
        runOnce(*opened);
    } else if (kind == tr(kSynthesisKind)) {
        const auto opened = std::make_unique<synthDialog>(species);
        connect(opened.get(), &synthDialog::addSynthRequestFromDia, channel,
                &WindowContract::addReactionRequestFromUi);
        runOnce(*opened);
    }
}

void MainWindow::on_commandLinkButton_clicked()
{
    // The reactions as the list shows them, with the species each takes in:
    // a synthesis' activators and repressors, or the species bound.
    QList<ReactionChoice> reactions;
    if (manager)
        for (const auto &reaction : manager->reactionStore())
            reactions << ReactionChoice{reactionRowOf(reaction),
                                        namesOf(sensedOrBound(reaction))};
    const auto opened = std::make_unique<systemDialog>(reactions);
    connect(opened.get(), &systemDialog::createSystemRequestFromDia, channel,
            &WindowContract::createSystemRequestFromUi);
    connect(opened.get(), &systemDialog::simulateSystemRequestFromDia, this,
            &MainWindow::simulateSystem);
    connect(opened.get(), &systemDialog::simulateWithNgspiceRequestFromDia, this,
            &MainWindow::simulateSystemWithNgspice);
    runOnce(*opened);
}

void MainWindow::speciesAddingResult(bool res, const string &name, float ini_val)
{
    if (res)
        tree_lists::appendRow(ui->Species_list, {widen(name), valueText(ini_val)});
    report(this, res, kSpeciesAdding, widen(name), std::exchange(reasons, {}));
}

void MainWindow::speciesRemovingResult(bool res, const string &name)
{
    if (res)
        removeRowNamed(ui->Species_list, widen(name));
    report(this, res, kSpeciesRemoving, widen(name), std::exchange(reasons, {}));
}

// The row is taken out and put back so that the list sorts it again; it is
// found by the answered name.
void MainWindow::speciesModifiingResult(bool res, const string &name, float initial_value)
{
    QTreeWidget *list = ui->Species_list;
    if (res) {
        if (QTreeWidgetItem *row = rowNamed(list, widen(name))) {
            list->takeTopLevelItem(list->indexOfTopLevelItem(row));
            row->setText(kValueColumn, valueText(initial_value));
            list->addTopLevelItem(row);
            list->setCurrentItem(row);
        }
    }
    report(this, res, kSpeciesModifiing, widen(name), std::exchange(reasons, {}));
}

void MainWindow::reactionAddingResult(bool res, const ReactionRequest &request)
{
    const QString name = widen(request.name);
    if (res)
        tree_lists::appendRow(ui->Reactions_list,
                              reactionRow(name, request.type, widenAll(request.inputs),
                                          widen(request.product), widenAll(request.repressors)));
    report(this, res, kReactionAdding, name, std::exchange(reasons, {}));
}

void MainWindow::reactionRemovingResult(bool res, const string &name)
{
    if (res)
        removeRowNamed(ui->Reactions_list, widen(name));
    report(this, res, kReactionRemoving, widen(name), std::exchange(reasons, {}));
}

void MainWindow::modelReasons(const QStringList &given)
{
    reasons = given;
}

void MainWindow::systemCreationResult(bool res, const string &name)
{
    report(this, res, kSystemCreation, widen(name), std::exchange(reasons, {}));
}
