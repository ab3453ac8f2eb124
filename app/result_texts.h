#pragma once

#include <QtGlobal>

// What the user reads about the outcome of one kind of request: the success
// line in the status bar, names the species, reaction or system in place of
// %1; a refusal is a warning box with the model's reasons.
struct ResultTexts
{
    const char *success_title;
    const char *success_text;
    const char *failure_title;
    const char *failure_text;
};

// The removals' texts, which the window's removal from a list and its removal
// with dependants share.
inline const ResultTexts kSpeciesRemoving{
    QT_TRANSLATE_NOOP("MainWindow", "Species removed"),
    QT_TRANSLATE_NOOP("MainWindow", "Species %1 removed"),
    QT_TRANSLATE_NOOP("MainWindow", "Removing Error"),
    QT_TRANSLATE_NOOP("MainWindow", "The species has not been removed")};
inline const ResultTexts kReactionRemoving{
    QT_TRANSLATE_NOOP("MainWindow", "Reaction removed"),
    QT_TRANSLATE_NOOP("MainWindow", "Reaction %1 removed"),
    QT_TRANSLATE_NOOP("MainWindow", "Removing Error"),
    QT_TRANSLATE_NOOP("MainWindow", "The reaction not has been removed")};
