#pragma once

#include "model/model.h"

#include <cstddef>
#include <vector>

// What one change did to a model's stores, both ways: the species, reactions
// and systems it replaced, removed or added, by position, and nothing of what
// it left as it was. The undo history keeps these instead of whole models,
// so its memory grows with what the edits changed.
class ModelDelta
{
public:
    // The difference that takes `before` to `after`. Elements count as the
    // same only when every field is, to the bit, so applying it gives
    // `after` exactly.
    static ModelDelta between(const Model &before, const Model &after);

    // `model` must hold `before`: it then holds `after`. Reverting goes back.
    void apply(Model &model) const;
    void revert(Model &model) const;

    // How many species, reactions and systems the difference keeps copies of.
    std::size_t heldElements() const;

    // One run of consecutive elements replaced: where it starts in either
    // store, what was there before and what is there after.
    template<typename T>
    struct Hunk
    {
        std::size_t before_at = 0;
        std::size_t after_at = 0;
        std::vector<T> removed;
        std::vector<T> added;
    };
    template<typename T>
    using Hunks = std::vector<Hunk<T>>;

private:
    Hunks<Species> species;
    Hunks<Reaction> reactions;
    Hunks<SystemRequest> systems;
    Hunks<Parameter> parameters;
    Hunks<Compartment> compartments;
};
