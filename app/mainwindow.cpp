#include "app/mainwindow.h"
#include "app/shown_paths.h"
#include "app/store_rows.h"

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
#include "model/constants.h"
#include "model/model.h"
#include "model/number_text.h"
#include "model/reaction.h"

#include "ui_mainwindow.h"

#include <QApplication>
#include <QSet>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <utility>

namespace {

#define MW_TEXT(text) QT_TRANSLATE_NOOP("MainWindow", text)

const ResultTexts kSpeciesAdding{MW_TEXT("Species added"), MW_TEXT("Species %1 added"),
                                 MW_TEXT("Adding Error"),
                                 MW_TEXT("The species has not been added")};
const ResultTexts kSpeciesModifiing{MW_TEXT("Species modified"), MW_TEXT("Species %1 modified"),
                                    MW_TEXT("Modifiing Error"),
                                    MW_TEXT("The species has not been modified")};
const ResultTexts kReactionAdding{MW_TEXT("Reaction added"), MW_TEXT("Reaction %1 added"),
                                  MW_TEXT("Adding Error"),
                                  MW_TEXT("The reaction has not been added")};
// %1 is the folder written.
const ResultTexts kSystemCreation{MW_TEXT("System creation"),
                                  MW_TEXT("System %1 created in %2"),
                                  MW_TEXT("Creation Error"),
                                  MW_TEXT("The system has not been created")};

// The kinds of reaction as the reaction list names them and the user
// chooses them.
const char *const kComplexationKind = MW_TEXT("Complexation");
const char *const kSynthesisKind = MW_TEXT("Synthesis");
const char *const kGeneralKind = MW_TEXT("General");

const char *const kReactionChoiceTitle = MW_TEXT("Reaction choice");
const char *const kReactionChoiceLabel = MW_TEXT("Which reaction do you want to create ?");
const char *const kReactionErrorTitle = MW_TEXT("Reaction Error");
const char *const kNoSpeciesForReaction =
    MW_TEXT("You need to define at least one specie to create a reaction.");

const char *const kPatternsMissingTitle = MW_TEXT("Pattern files missing");

#undef MW_TEXT

const int kNameColumn = 0;
const int kValueColumn = 1;

// Columns fit their contents up to a width of about 24 characters, beyond
// which a name is cut in the middle and shown whole in its tooltip; the last
// column takes the rest. Rows sort by name until a header is clicked; typing
// selects by name.
constexpr int kWidestColumnInCharacters = 24;

void setUpList(QTreeWidget *list)
{
    QHeaderView *header = list->header();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setMaximumSectionSize(list->fontMetrics().averageCharWidth()
                                  * kWidestColumnInCharacters);
    header->setStretchLastSection(true);
    list->sortByColumn(kNameColumn, Qt::AscendingOrder);
    tree_lists::searchByName(list);
}

QString valueText(double value)
{
    return numberText(value);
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
    case GeneralType:
        return {name, MainWindow::tr(kGeneralKind), speciesin.join(QLatin1Char(' ')), speciesout};
    }
    return {name, QString(), QString(), speciesout};
}

} // namespace

namespace {

QStringList speciesRow(const Species &species)
{
    return {widen(species.getName()), valueText(species.getInitialValue())};
}

QStringList systemRow(const SystemRequest &system)
{
    return {widen(system.name), widenAll(system.reactions).join(QStringLiteral(", "))};
}

bool sameNames(const std::vector<Species> &a, const std::vector<Species> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].getName() != b[i].getName())
            return false;
    return true;
}

// Whether two elements show the same row: what the row's texts are made of.
bool sameSpeciesRow(const Species &a, const Species &b)
{
    return a.getName() == b.getName() && valueText(a.getInitialValue()) == valueText(b.getInitialValue());
}

bool sameReactionRow(const Reaction &a, const Reaction &b)
{
    return a.name == b.name && a.type == b.type && a.product.getName() == b.product.getName()
           && sameNames(a.inputs, b.inputs) && sameNames(a.repressors, b.repressors);
}

bool sameSystemRow(const SystemRequest &a, const SystemRequest &b)
{
    return a.name == b.name && a.reactions == b.reactions;
}

// The rows of one list in the order of the store they mirror; the widget
// sorts them for display. A cell cut short shows its whole text as a
// tooltip. Rows taken out and put back in one change (a whole new model)
// keep their selection by name.
template<typename T>
class TreeRows
{
public:
    TreeRows(QTreeWidget *list, QStringList (*texts)(const T &)) : list(list), texts(texts) {}

    void insert(std::size_t at, const T *elements, std::size_t count)
    {
        QList<QTreeWidgetItem *> made;
        made.reserve(qsizetype(count));
        for (std::size_t i = 0; i < count; ++i) {
            auto *item = new QTreeWidgetItem;
            show(item, texts(elements[i]));
            made << item;
        }
        items.insert(items.begin() + std::ptrdiff_t(at), made.begin(), made.end());
        // Many rows are sorted once, a few each into its place.
        const bool many = count > kRowsSortedEachInPlace;
        if (many)
            list->setSortingEnabled(false);
        list->addTopLevelItems(made);
        if (many)
            list->setSortingEnabled(true);
        if (lost_selected.isEmpty() && lost_current.isEmpty())
            return;
        for (QTreeWidgetItem *item : made) {
            const QString name = item->text(kNameColumn);
            if (name == lost_current)
                list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            if (lost_selected.contains(name))
                item->setSelected(true);
        }
    }

    void remove(std::size_t at, std::size_t count)
    {
        const auto first = items.begin() + std::ptrdiff_t(at);
        const auto last = first + std::ptrdiff_t(count);
        const QTreeWidgetItem *current = list->currentItem();
        bool current_gone = false;
        for (auto it = first; it != last; ++it) {
            const QTreeWidgetItem *item = *it;
            if (item->isSelected())
                lost_selected.insert(item->text(kNameColumn));
            if (item == current) {
                lost_current = item->text(kNameColumn);
                current_gone = true;
            }
        }
        if (count == items.size()) {
            list->clear();
        } else {
            for (auto it = first; it != last; ++it)
                delete *it;
        }
        items.erase(first, last);
        // The view would make a neighbour current; a removed row leaves none.
        if (current_gone)
            list->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    }

    void change(std::size_t at, const T &element)
    {
        show(items[at], texts(element));
    }

    // After each change of the model: what was lost is not looked for again.
    void settle()
    {
        lost_selected.clear();
        lost_current.clear();
    }

private:
    static constexpr std::size_t kRowsSortedEachInPlace = 32;

    static void show(QTreeWidgetItem *item, const QStringList &cells)
    {
        for (int column = 0; column < cells.size(); ++column) {
            if (item->text(column) == cells[column])
                continue;
            item->setText(column, cells[column]);
            item->setToolTip(column, cells[column]);
        }
    }

    QTreeWidget *list;
    QStringList (*texts)(const T &);
    std::vector<QTreeWidgetItem *> items;
    QSet<QString> lost_selected;
    QString lost_current;
};

} // namespace

class MainWindow::ShownLists
{
public:
    ShownLists(QTreeWidget *species_list, QTreeWidget *reactions_list, QTreeWidget *systems_list)
        : species_view(species_list, speciesRow), reactions_view(reactions_list, reactionRowOf),
          systems_view(systems_list, systemRow)
    {
    }

    void follow(const Model &model)
    {
        species.follow(model.speciesStore(), species_view);
        reactions.follow(model.reactionStore(), reactions_view);
        systems.follow(model.systems(), systems_view);
        species_view.settle();
        reactions_view.settle();
        systems_view.settle();
    }

private:
    StoreRows<Species> species{sameSpeciesRow};
    StoreRows<Reaction> reactions{sameReactionRow};
    StoreRows<SystemRequest> systems{sameSystemRow};
    TreeRows<Species> species_view;
    TreeRows<Reaction> reactions_view;
    TreeRows<SystemRequest> systems_view;
};

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()),
      channel(new WindowContract(this))
{
    ui->setupUi(this);
    connectAnswers();
    setWindowIcon(programIcon());
    resize(window_size::kWidth + window_size::kDiagramWidth, window_size::kHeight);
    for (QTreeWidget *list : {ui->Species_list, ui->Reactions_list, ui->Systems_list})
        setUpList(list);
    shown_lists =
        std::make_unique<ShownLists>(ui->Species_list, ui->Reactions_list, ui->Systems_list);
    createFileMenu();
    createEditMenu();
    placeDiagram();
    placeGeneralParts();
    createSimulationMenu();
    createAnalysisMenu();
    menuBar()->addMenu(new HelpMenu(this));
    restoreLayout();
}

void MainWindow::report(bool res, const ResultTexts &texts, const QString &name)
{
    const QStringList given = std::exchange(reasons, {});
    last_done = res;
    if (res)
        statusBar()->showMessage(tr(texts.success_text).arg(name));
    else
        showWarning(this, tr(texts.failure_title), tr(texts.failure_text),
                    given.join(QLatin1Char('\n')));
}

MainWindow::~MainWindow()
{
    // The widgets going move the focus; the list it follows is gone by then.
    disconnect(qApp, nullptr, this, nullptr);
}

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
    connect(channel, &WindowContract::editResult, this, &MainWindow::editResult);
    connect(channel, &WindowContract::systemFolder, this,
            [this](const QString &folder) { created_folder = folder; });
    // The lists mirror the model after every change.
    connect(channel, &WindowContract::modelChanged, this, [this] {
        if (manager)
            showModel(manager->model());
    });
}

void MainWindow::runOnce(QDialog &opened)
{
    dialog = &opened;
    const QString key =
        QStringLiteral("geometry/") + QLatin1String(opened.metaObject()->className());
    opened.restoreGeometry(QSettings().value(key).toByteArray());
    opened.exec();
    QSettings().setValue(key, opened.saveGeometry());
}

namespace {

// "2 A + B" of a general reaction's side; "0" for none.
QString sideText(const std::vector<Participant> &side)
{
    QStringList terms;
    for (const Participant &p : side)
        terms << (p.stoichiometry == 1 ? QString() : QString::number(p.stoichiometry) + QLatin1Char(' '))
                     + widen(p.species.getName());
    return terms.isEmpty() ? QStringLiteral("0") : terms.join(QLatin1String(" + "));
}

} // namespace

QStringList MainWindow::reactionRowOf(const Reaction &reaction)
{
    // Until a dialog of their own: the equation, and what the law reads.
    if (traitsOf(reaction.type).general)
        return reactionRow(widen(reaction.name), reaction.type,
                           {sideText(reaction.reactants)
                            + (reaction.reversible ? QLatin1String(" <-> ") : QLatin1String(" -> "))
                            + sideText(reaction.products)},
                           speciesNames(reaction.modifiers).join(QLatin1Char(' ')), {});
    // A complexation has no repressors, so its row ends with the bound species.
    return reactionRow(widen(reaction.name), reaction.type, speciesNames(reaction.inputs),
                       widen(reaction.product.getName()), speciesNames(reaction.repressors));
}

void MainWindow::showModel(const Model &model)
{
    shown_lists->follow(model);
}

void MainWindow::on_add_species_clicked()
{
    const auto opened = std::make_unique<addSpeciesDialog>();
    connect(opened.get(), &addSpeciesDialog::addSpeciesRequestFromDia, channel,
            &WindowContract::addSpeciesRequestFromUi);
    offerCompartments(*opened);
    runOnce(*opened);
}

void MainWindow::on_modify_species_clicked()
{
    const QTreeWidgetItem *row = ui->Species_list->currentItem();
    if (!row)
        return;
    // The value as the model holds it, every digit, not as the list rounds it.
    const Species *stored =
        manager ? manager->findSpecies(narrow(row->text(kNameColumn))) : nullptr;
    const QString value =
        stored ? widen(roundTripText(stored->getInitialValue())) : row->text(kValueColumn);
    const auto opened = std::make_unique<modifySpeciesDial>(nullptr, row->text(kNameColumn), value);
    connect(opened.get(), &modifySpeciesDial::modifySpeciesRequestFromDia, channel,
            &WindowContract::modifySpeciesRequestFromUi);
    connect(opened.get(), &modifySpeciesDial::renameSpeciesRequestFromDia, this,
            [this](const string &old_name, const string &new_name, double initial_value) {
                renameSpecies(old_name, new_name, initial_value);
            });
    if (stored)
        offerCompartments(*opened, *stored);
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
    removeWithDependants(Part::Species, chosenNames(ui->Species_list));
}

void MainWindow::on_remove_reactions_clicked()
{
    removeWithDependants(Part::Reaction, chosenNames(ui->Reactions_list));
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
                              {tr(kComplexationKind), tr(kSynthesisKind), tr(kGeneralKind)}, 0,
                              false, &chosen);
    if (!chosen)
        return;
    const RequestCheck check = [this](const ReactionRequest &request) {
        return manager ? manager->reactionProblem({}, request) : QString();
    };
    if (kind == tr(kComplexationKind)) {
        const auto opened = std::make_unique<complexDialog>(species);
        opened->setRequestCheck(check);
        connect(opened.get(), &complexDialog::addCplxRequestFromDia, channel,
                &WindowContract::addReactionRequestFromUi);
        runOnce(*opened);
    } else if (kind == tr(kSynthesisKind)) {
        const auto opened = std::make_unique<synthDialog>(species);
        opened->setRequestCheck(check);
        connect(opened.get(), &synthDialog::addSynthRequestFromDia, channel,
                &WindowContract::addReactionRequestFromUi);
        runOnce(*opened);
    } else if (kind == tr(kGeneralKind)) {
        openGeneralDialog(nullptr, [this](const ReactionRequest &request) {
            emit channel->addReactionRequestFromUi(request);
        });
    }
}

void MainWindow::on_commandLinkButton_clicked()
{
    openSystemDialog(nullptr);
}

// The lists follow the model on its change; the answers only report.
void MainWindow::speciesAddingResult(bool res, const string &name, double)
{
    report(res, kSpeciesAdding, widen(name));
}

void MainWindow::speciesRemovingResult(bool res, const string &name)
{
    report(res, kSpeciesRemoving, widen(name));
}

void MainWindow::speciesModifiingResult(bool res, const string &name, double)
{
    report(res, kSpeciesModifiing, widen(name));
}

void MainWindow::reactionAddingResult(bool res, const ReactionRequest &request)
{
    report(res, kReactionAdding, widen(request.name));
}

void MainWindow::reactionRemovingResult(bool res, const string &name)
{
    report(res, kReactionRemoving, widen(name));
}

void MainWindow::modelReasons(const QStringList &given)
{
    reasons = given;
}

void MainWindow::systemCreationResult(bool res, const string &name)
{
    const QString folder = shownPath(std::exchange(created_folder, {}));
    const QStringList given = std::exchange(reasons, {});
    last_done = res;
    if (res)
        statusBar()->showMessage(tr(kSystemCreation.success_text).arg(widen(name), folder));
    else
        showWarning(this, tr(kSystemCreation.failure_title), tr(kSystemCreation.failure_text),
                    given.join(QLatin1Char('\n')));
}

void MainWindow::editResult(bool res, const string &name)
{
    last_done = res;
    if (const ResultTexts *texts = std::exchange(pending_edit, nullptr))
        report(res, *texts, widen(name));
}
