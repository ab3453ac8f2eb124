#pragma once

#include "model/narrow_string.h"
#include "model/reaction.h"

#include <QStringList>

#include <memory>
#include <vector>

// The names of the reactions that name the species `species` in any role
// (bound, activator, repressor, microRNA or product), in the given order.
QStringList reactionsUsing(const std::vector<std::unique_ptr<Reaction>> &reactions,
                           const string &species);
