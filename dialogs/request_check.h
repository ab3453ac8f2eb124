#pragma once

#include "model/reaction_request.h"

#include <QString>

#include <functional>

// What the window asks of a reaction before a dialog lets it go: the model's
// reason for refusing it (a dissociation constant of 0, a name taken),
// empty when it would be taken. The dialog shows the reason and stays open.
using RequestCheck = std::function<QString(const ReactionRequest &)>;
