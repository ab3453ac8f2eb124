// The main window's Edit menu and the edits of what already exists: undo and
// redo, edit in place, rename, duplicate, removal with what depends on it;
// the systems list and the system dialog; the window's remembered layout.

#include "app/mainwindow.h"

#include "app/lazy_parts.h"
#include "app/manager.h"
#include "dialogs/complexdialog.h"
#include "dialogs/message_boxes.h"
#include "dialogs/synthdialog.h"
#include "dialogs/systemdialog.h"
#include "dialogs/tree_lists.h"
#include "edit/system_trim.h"
#include "model/model.h"
#include "model/reaction.h"

#include "ui_mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

namespace {

#define MW_TEXT(text) QT_TRANSLATE_NOOP("MainWindow", text)

const ResultTexts kRenaming{MW_TEXT("Renamed"), MW_TEXT("Renamed to %1"),
                            MW_TEXT("Renaming Error"), MW_TEXT("The name has not been changed")};
const ResultTexts kReplacing{MW_TEXT("Reaction changed"), MW_TEXT("Reaction %1 changed"),
                             MW_TEXT("Editing Error"),
                             MW_TEXT("The reaction has not been changed")};
const ResultTexts kDuplicating{MW_TEXT("Reaction copied"), MW_TEXT("Reaction copied as %1"),
                               MW_TEXT("Duplicating Error"),
                               MW_TEXT("The reaction has not been copied")};
const ResultTexts kRemovingSystem{MW_TEXT("System removed"), MW_TEXT("System %1 removed"),
                                  MW_TEXT("Removing Error"),
                                  MW_TEXT("The system has not been removed")};

const ResultTexts kKeepingSystem{MW_TEXT("System kept"),
                                 MW_TEXT("System %1 kept, without writing its files"),
                                 MW_TEXT("Keeping Error"), MW_TEXT("The system has not been kept")};

const char *const kRemoveAllTitle = MW_TEXT("Remove with dependants");
const char *const kRemoveAllText =
    MW_TEXT("Removing %1 also removes everything that uses it:");
const char *const kTakeOutText =
    MW_TEXT("Removing %1 also removes the systems that use it, unless it is taken out of them:");
const char *const kDependantReactions = MW_TEXT("Reactions: %1");
const char *const kDependantSystems = MW_TEXT("Systems: %1");
const char *const kRenameTitle = MW_TEXT("Rename");
const char *const kRenameLabel = MW_TEXT("New name of %1:");

#undef MW_TEXT

const char *const kGeometryKey = "mainWindow/geometry";
const char *const kPanelsKey = "mainWindow/panels";

const ResultTexts &removalTexts(Part part)
{
    switch (part) {
    case Part::Species:
        return kSpeciesRemoving;
    case Part::Reaction:
        return kReactionRemoving;
    case Part::System:
        break;
    }
    return kRemovingSystem;
}

void appendNew(QStringList &to, const std::vector<string> &names, const QStringList &besides)
{
    for (const string &name : names)
        if (const QString wide = widen(name); !to.contains(wide) && !besides.contains(wide))
            to << wide;
}

} // namespace

void MainWindow::createEditMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Edit"));
    menu->setObjectName(QStringLiteral("editMenu"));

    QAction *edit = menu->addAction(tr("&Edit..."), this, &MainWindow::editChosen);
    edit->setObjectName(QStringLiteral("editAction"));
    edit->setStatusTip(tr("Open the chosen species, reaction or system in its dialog"));

    QAction *rename = menu->addAction(tr("Re&name..."), this, &MainWindow::renameChosen);
    rename->setObjectName(QStringLiteral("renameAction"));
    rename->setShortcut(Qt::Key_F2);

    QAction *duplicate = menu->addAction(tr("&Duplicate"), this, &MainWindow::duplicateChosen);
    duplicate->setObjectName(QStringLiteral("duplicateAction"));
    duplicate->setShortcut(Qt::CTRL | Qt::Key_D);
    duplicate->setStatusTip(tr("Copy the chosen reactions under new names"));

    QAction *remove = menu->addAction(tr("&Remove"), this, &MainWindow::removeChosen);
    remove->setObjectName(QStringLiteral("removeAction"));
    remove->setShortcut(QKeySequence::Delete);

    last_list = ui->Species_list;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (QTreeWidget *list : {ui->Species_list, ui->Reactions_list, ui->Systems_list})
            if (now == list || (now && list->isAncestorOf(now)))
                last_list = list;
    });
    // Double-click or Enter on a row opens it.
    connect(ui->Species_list, &QTreeWidget::itemActivated, this,
            [this] { on_modify_species_clicked(); });
    connect(ui->Reactions_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *row) { editReaction(row->text(0)); });
    connect(ui->Systems_list, &QTreeWidget::itemActivated, this,
            [this] { on_open_system_clicked(); });
}

void MainWindow::followUndoStack(QUndoStack &stack)
{
    QMenu *menu = menuBar()->findChild<QMenu *>(QStringLiteral("editMenu"));
    QAction *first = menu->actions().value(0);
    QAction *undo = stack.createUndoAction(menu, tr("&Undo"));
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = stack.createRedoAction(menu, tr("&Redo"));
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setShortcut(QKeySequence::Redo);
    menu->insertAction(first, undo);
    menu->insertAction(first, redo);
    menu->insertSeparator(first);
    // The stack's own connections run first: by then the step is undone or
    // redone, and the index says which it was.
    connect(undo, &QAction::triggered, this, [this, &stack] {
        statusBar()->showMessage(tr("Undone: %1").arg(stack.text(stack.index())));
    });
    connect(redo, &QAction::triggered, this, [this, &stack] {
        statusBar()->showMessage(tr("Redone: %1").arg(stack.text(stack.index() - 1)));
    });
}

QTreeWidget *MainWindow::activeList() const
{
    return last_list ? last_list : ui->Species_list;
}

QStringList MainWindow::chosenNames(const QTreeWidget *list)
{
    QStringList names;
    for (const QTreeWidgetItem *row : list->selectedItems())
        names << row->text(0);
    if (names.isEmpty() && list->currentItem())
        names << list->currentItem()->text(0);
    return names;
}

void MainWindow::editChosen()
{
    QTreeWidget *list = activeList();
    if (list == ui->Species_list)
        on_modify_species_clicked();
    else if (list == ui->Reactions_list)
        on_edit_reaction_clicked();
    else
        on_open_system_clicked();
}

void MainWindow::renameChosen()
{
    QTreeWidget *list = activeList();
    const QTreeWidgetItem *row = list->currentItem();
    if (!row)
        return;
    const QString name = row->text(0);
    const Part part = list == ui->Species_list     ? Part::Species
                      : list == ui->Reactions_list ? Part::Reaction
                                                   : Part::System;
    bool given = false;
    const QString new_name = QInputDialog::getText(this, tr(kRenameTitle),
                                                   tr(kRenameLabel).arg(name), QLineEdit::Normal,
                                                   name, &given);
    if (!given || new_name == name)
        return;
    pending_edit = &kRenaming;
    emit channel->renameRequestFromUi(part, narrow(name), narrow(new_name));
}

void MainWindow::renameSpecies(const string &old_name, const string &new_name, double initial_value)
{
    QUndoStack *stack = manager ? manager->undoStack() : nullptr;
    if (stack)
        stack->beginMacro(tr("Change the species %1").arg(widen(old_name)));
    pending_edit = &kRenaming;
    emit channel->renameRequestFromUi(Part::Species, old_name, new_name);
    // A refused rename leaves the old name, and no species takes the value.
    const bool renamed = manager && !manager->findSpecies(old_name);
    const Species *species = renamed ? manager->findSpecies(new_name) : nullptr;
    if (species && species->getInitialValue() != initial_value)
        emit channel->modifySpeciesRequestFromUi(new_name, initial_value);
    if (stack)
        stack->endMacro();
}

void MainWindow::duplicateChosen()
{
    if (activeList() != ui->Reactions_list)
        return;
    for (const QString &name : chosenNames(ui->Reactions_list)) {
        pending_edit = &kDuplicating;
        emit channel->duplicateReactionRequestFromUi(narrow(name));
    }
}

void MainWindow::removeChosen()
{
    QTreeWidget *list = activeList();
    if (list == ui->Species_list)
        on_remove_species_clicked();
    else if (list == ui->Reactions_list)
        on_remove_reactions_clicked();
    else
        on_remove_system_clicked();
}

void MainWindow::removeWithDependants(Part part, const QStringList &names)
{
    if (!manager || names.isEmpty())
        return;
    QStringList reactions;
    QStringList systems;
    for (const QString &name : names) {
        const Dependants dependants = manager->dependantsOf(part, narrow(name));
        appendNew(reactions, dependants.reactions, part == Part::Reaction ? names : QStringList());
        appendNew(systems, dependants.systems, part == Part::System ? names : QStringList());
    }
    bool taken_out = false;
    if (!reactions.isEmpty() || !systems.isEmpty()) {
        QStringList lines;
        if (!reactions.isEmpty())
            lines << tr(kDependantReactions).arg(reactions.join(QStringLiteral(", ")));
        if (!systems.isEmpty())
            lines << tr(kDependantSystems).arg(systems.join(QStringLiteral(", ")));
        const QString details = lines.join(QLatin1Char('\n'));
        const QString listed = names.join(QStringLiteral(", "));
        if (part == Part::Reaction && !systems.isEmpty()) {
            const RemovalChoice choice = askTakeOutOrRemoveAll(
                this, tr(kRemoveAllTitle), tr(kTakeOutText).arg(listed),
                details + QLatin1Char('\n') + takingOutText(names, systems));
            if (choice == RemovalChoice::Cancel)
                return;
            taken_out = choice == RemovalChoice::TakeOut;
        } else if (!askRemoveAll(this, tr(kRemoveAllTitle), tr(kRemoveAllText).arg(listed),
                                 details)) {
            return;
        }
    }
    QStringList emptied;
    if (taken_out)
        for (const QString &system : systems)
            if (const SystemRequest *stored = manager->model().findSystem(narrow(system));
                stored && withoutReactions(manager->model(), *stored, narrowAll(names)).emptied())
                emptied << system;
    QUndoStack *stack = manager->undoStack();
    if (stack && names.size() > 1)
        stack->beginMacro(tr("Remove %1").arg(names.join(QStringLiteral(", "))));
    bool all_done = true;
    for (const QString &name : names) {
        pending_edit = &removalTexts(part);
        last_done = false;
        if (taken_out)
            emit channel->removeTakenOutRequestFromUi(narrow(name));
        else
            emit channel->removeWithDependantsRequestFromUi(part, narrow(name));
        all_done = all_done && last_done;
    }
    if (stack && names.size() > 1)
        stack->endMacro();
    if (!all_done || (reactions.isEmpty() && systems.isEmpty()))
        return;
    // What went with it, or what it was taken out of.
    const QString removed =
        tr(removalTexts(part).success_text).arg(names.join(QStringLiteral(", ")));
    if (taken_out) {
        QStringList kept = systems;
        for (const QString &system : emptied)
            kept.removeAll(system);
        QString text = removed;
        if (!kept.isEmpty())
            text += tr(", taken out of %1").arg(namedList(Part::System, kept));
        if (!emptied.isEmpty())
            text += tr(", with %1 left with no reaction").arg(namedList(Part::System, emptied));
        statusBar()->showMessage(text);
        return;
    }
    QStringList parts;
    if (!reactions.isEmpty())
        parts << namedList(Part::Reaction, reactions);
    if (!systems.isEmpty())
        parts << namedList(Part::System, systems);
    statusBar()->showMessage(tr("%1, with %2").arg(removed, parts.join(tr(" and "))));
}

QString MainWindow::namedList(Part part, const QStringList &names)
{
    const QString listed = names.join(QStringLiteral(", "));
    switch (part) {
    case Part::Species:
        return tr("species %1").arg(listed);
    case Part::Reaction:
        return names.size() == 1 ? tr("reaction %1").arg(listed) : tr("reactions %1").arg(listed);
    case Part::System:
        break;
    }
    return names.size() == 1 ? tr("system %1").arg(listed) : tr("systems %1").arg(listed);
}

QString MainWindow::takingOutText(const QStringList &reactions, const QStringList &systems) const
{
    QStringList lines;
    for (const QString &name : systems) {
        const SystemRequest *stored = manager->model().findSystem(narrow(name));
        if (!stored)
            continue;
        const TrimmedSystem trimmed =
            withoutReactions(manager->model(), *stored, narrowAll(reactions));
        if (trimmed.emptied()) {
            lines << tr("Taken out, %1 has no reaction left and goes too.").arg(name);
            continue;
        }
        QString line = tr("Taken out, %1 keeps %2")
                           .arg(name, widenAll(trimmed.system.reactions).join(QStringLiteral(", ")));
        if (!trimmed.undriven.empty())
            line += tr(" and no longer drives %1")
                        .arg(widenAll(trimmed.undriven).join(QStringLiteral(", ")));
        lines << line + QLatin1Char('.');
    }
    return lines.join(QLatin1Char('\n'));
}

void MainWindow::on_edit_reaction_clicked()
{
    if (const QTreeWidgetItem *row = ui->Reactions_list->currentItem())
        editReaction(row->text(0));
}

void MainWindow::editReaction(const QString &name)
{
    const Reaction *stored = manager ? manager->findReaction(entityNameOf(narrow(name))) : nullptr;
    if (!stored)
        return;
    // The dialog works on a copy: the store may change while it is open.
    const Reaction shown = *stored;
    const QStringList species = tree_lists::names(ui->Species_list);
    const RequestCheck check = [this, replaced = shown.name](const ReactionRequest &request) {
        return manager ? manager->reactionProblem(replaced, request) : QString();
    };
    const auto replace = [this, replaced = shown.name](const ReactionRequest &request) {
        pending_edit = &kReplacing;
        emit channel->replaceReactionRequestFromUi(replaced, request);
    };
    switch (shown.type) {
    case ComplexationType: {
        const auto opened = std::make_unique<complexDialog>(species);
        opened->fillFrom(shown);
        opened->setRequestCheck(check);
        connect(opened.get(), &complexDialog::addCplxRequestFromDia, this, replace);
        runOnce(*opened);
        break;
    }
    case SynthesisType: {
        const auto opened = std::make_unique<synthDialog>(species);
        opened->fillFrom(shown);
        opened->setRequestCheck(check);
        connect(opened.get(), &synthDialog::addSynthRequestFromDia, this, replace);
        runOnce(*opened);
        break;
    }
    case GeneralType:
        openGeneralDialog(&shown, replace);
        break;
    }
}

void MainWindow::on_open_system_clicked()
{
    const QTreeWidgetItem *row = ui->Systems_list->currentItem();
    const SystemRequest *stored =
        row && manager ? manager->model().findSystem(narrow(row->text(0))) : nullptr;
    if (!stored)
        return;
    const SystemRequest shown = *stored;
    openSystemDialog(&shown);
}

void MainWindow::on_remove_system_clicked()
{
    removeWithDependants(Part::System, chosenNames(ui->Systems_list));
}

void MainWindow::openSystemDialog(const SystemRequest *stored)
{
    // The reactions as the list shows them, with the species each takes in:
    // a synthesis' activators and repressors, or the species bound.
    QList<ReactionChoice> reactions;
    if (manager)
        for (const Reaction &reaction : manager->reactionStore())
            reactions << ReactionChoice{reactionRowOf(reaction),
                                        speciesNames(sensedOrBound(reaction))};
    const auto opened = std::make_unique<systemDialog>(reactions);
    if (stored)
        opened->fillFrom(*stored);
    systemDialog *shown = opened.get();
    // A refused request leaves the dialog open with what was typed.
    connect(shown, &systemDialog::createSystemRequestFromDia, this,
            [this, shown](const SystemRequest &request) {
                last_done = false;
                emit channel->createSystemRequestFromUi(request);
                if (!last_done)
                    shown->requestRefused();
            });
    connect(shown, &systemDialog::keepSystemRequestFromDia, this,
            [this, shown](const SystemRequest &request) {
                pending_edit = &kKeepingSystem;
                last_done = false;
                emit channel->keepSystemRequestFromUi(request);
                if (!last_done)
                    shown->requestRefused();
            });
    connect(opened.get(), &systemDialog::simulateSystemRequestFromDia, this,
            &MainWindow::simulateSystem);
    connect(opened.get(), &systemDialog::simulateWithNgspiceRequestFromDia, this,
            &MainWindow::simulateSystemWithNgspice);
    connect(opened.get(), &systemDialog::exportSystemRequestFromDia, this,
            &MainWindow::exportSystem);
    connect(opened.get(), &systemDialog::removeSystemRequestFromDia, this,
            [this](const string &name) { removeWithDependants(Part::System, {widen(name)}); });
    runOnce(*opened);
    // The plots opened from the dialog were its own windows, so that they
    // took input beside it; they stay open with the main window.
    for (QWidget *plot : opened->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (plot->isWindow() && plot->isVisible()) {
            plot->setParent(this, plot->windowFlags());
            plot->show();
        }
}

void MainWindow::restoreLayout()
{
    const QSettings settings;
    restoreGeometry(settings.value(QLatin1String(kGeometryKey)).toByteArray());
    ui->panels->restoreState(settings.value(QLatin1String(kPanelsKey)).toByteArray());
}

void MainWindow::storeLayout() const
{
    QSettings settings;
    settings.setValue(QLatin1String(kGeometryKey), saveGeometry());
    settings.setValue(QLatin1String(kPanelsKey), ui->panels->saveState());
}
