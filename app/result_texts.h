#pragma once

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
