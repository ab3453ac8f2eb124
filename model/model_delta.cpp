#include "model/model_delta.h"

#include <cstring>
#include <utility>

namespace {

// Bit for bit: 0.0 and -0.0 differ, as they do in a model file.
template<typename Number>
bool sameBits(Number a, Number b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same(const Species &a, const Species &b)
{
    return a.getName() == b.getName() && sameBits(a.getInitialValue(), b.getInitialValue())
           && a.getSourceId() == b.getSourceId() && a.getCompartment() == b.getCompartment();
}

bool same(const Parameter &a, const Parameter &b)
{
    return a.name == b.name && sameBits(a.value, b.value) && sameBits(a.minimum, b.minimum)
           && sameBits(a.maximum, b.maximum) && a.description == b.description;
}

bool same(const Compartment &a, const Compartment &b)
{
    return a.name == b.name && sameBits(a.volume, b.volume);
}

bool same(const Participant &a, const Participant &b)
{
    return same(a.species, b.species) && a.stoichiometry == b.stoichiometry;
}

template<typename T, typename Same>
bool sameAll(const std::vector<T> &a, const std::vector<T> &b, Same equal)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!equal(a[i], b[i]))
            return false;
    return true;
}

bool same(const Reaction &a, const Reaction &b)
{
    const auto species = [](const Species &x, const Species &y) { return same(x, y); };
    const auto number = [](double x, double y) { return sameBits(x, y); };
    return a.name == b.name && a.type == b.type && a.one_step == b.one_step
           && same(a.product, b.product) && sameAll(a.inputs, b.inputs, species)
           && sameAll(a.repressors, b.repressors, species)
           && sameAll(a.microRNA, b.microRNA, species) && sameAll(a.constants, b.constants, number)
           && sameAll(a.reactants, b.reactants,
                      [](const Participant &x, const Participant &y) { return same(x, y); })
           && sameAll(a.products, b.products,
                      [](const Participant &x, const Participant &y) { return same(x, y); })
           && sameAll(a.modifiers, b.modifiers, species) && a.reversible == b.reversible
           && a.form == b.form && a.law == b.law;
}

bool same(const SystemRequest &a, const SystemRequest &b)
{
    const auto levels = [](const drive_schedule::Levels &x, const drive_schedule::Levels &y) {
        return sameBits(x.low, y.low) && sameBits(x.high, y.high) && x.starts_high == y.starts_high
               && x.form == y.form && sameBits(x.start, y.start) && sameBits(x.width, y.width)
               && sameBits(x.period, y.period) && sameBits(x.duty, y.duty);
    };
    return a.name == b.name && a.reactions == b.reactions && a.driven == b.driven
           && sameBits(a.simulation_time, b.simulation_time) && sameBits(a.step_time, b.step_time)
           && sameAll(a.levels, b.levels, levels);
}

template<typename T>
using Hunks = ModelDelta::Hunks<T>;

// `after` is `before` with the elements at `gone` (ascending positions of
// `before`) taken out; a run of them becomes one hunk. Swapping the roles
// gives insertions.
template<typename T>
Hunks<T> runsOf(const std::vector<T> &longer, const std::vector<std::size_t> &gone,
                bool removal)
{
    Hunks<T> hunks;
    for (std::size_t k = 0; k < gone.size(); ++k) {
        const std::size_t at = gone[k];
        if (k == 0 || gone[k - 1] + 1 != at) {
            ModelDelta::Hunk<T> hunk;
            // Elements gone before this run shift the other store's positions.
            const std::size_t shorter_at = at - k;
            hunk.before_at = removal ? at : shorter_at;
            hunk.after_at = removal ? shorter_at : at;
            hunks.push_back(std::move(hunk));
        }
        (removal ? hunks.back().removed : hunks.back().added).push_back(longer[at]);
    }
    return hunks;
}

// Positions of `longer` (from `begin`, `count` of them) that are not matched,
// in order, by `shorter`'s (from `begin`, `shorter_count`); empty with `ok`
// false when `shorter` is not a subsequence of that part of `longer`.
template<typename T>
std::vector<std::size_t> unmatched(const std::vector<T> &longer, const std::vector<T> &shorter,
                                   std::size_t begin, std::size_t count,
                                   std::size_t shorter_count, bool *ok)
{
    std::vector<std::size_t> gone;
    std::size_t j = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (j < shorter_count && same(longer[begin + i], shorter[begin + j]))
            ++j;
        else
            gone.push_back(i);
    }
    *ok = j == shorter_count;
    return gone;
}

template<typename T>
Hunks<T> differences(const std::vector<T> &before, const std::vector<T> &after)
{
    const std::size_t n = before.size(), m = after.size();
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && same(before[prefix], after[prefix]))
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix
           && same(before[n - 1 - suffix], after[m - 1 - suffix]))
        ++suffix;
    const std::size_t old_count = n - prefix - suffix, new_count = m - prefix - suffix;
    Hunks<T> hunks;
    if (old_count == 0 && new_count == 0)
        return hunks;

    if (old_count == new_count) {
        // Changed in place: a hunk per run of changed positions.
        for (std::size_t i = 0; i < old_count; ++i) {
            const std::size_t at = prefix + i;
            if (same(before[at], after[at]))
                continue;
            if (hunks.empty() || hunks.back().before_at + hunks.back().removed.size() != at) {
                ModelDelta::Hunk<T> hunk;
                hunk.before_at = hunk.after_at = at;
                hunks.push_back(std::move(hunk));
            }
            hunks.back().removed.push_back(before[at]);
            hunks.back().added.push_back(after[at]);
        }
        return hunks;
    }

    bool ok = false;
    const bool removal = new_count < old_count;
    const std::vector<T> &longer = removal ? before : after;
    const std::vector<T> &shorter = removal ? after : before;
    const std::vector<std::size_t> gone =
        unmatched(longer, shorter, prefix, removal ? old_count : new_count,
                  removal ? new_count : old_count, &ok);
    if (ok) {
        std::vector<std::size_t> positions;
        positions.reserve(gone.size());
        for (std::size_t i : gone)
            positions.push_back(prefix + i);
        return runsOf(longer, positions, removal);
    }

    // Anything else: the whole changed middle, both ways.
    ModelDelta::Hunk<T> hunk;
    hunk.before_at = hunk.after_at = prefix;
    hunk.removed.assign(before.begin() + std::ptrdiff_t(prefix),
                        before.begin() + std::ptrdiff_t(prefix + old_count));
    hunk.added.assign(after.begin() + std::ptrdiff_t(prefix),
                      after.begin() + std::ptrdiff_t(prefix + new_count));
    hunks.push_back(std::move(hunk));
    return hunks;
}

// Rebuilds `store` with each hunk's old elements replaced by its new ones:
// forward when `forward`, else backward (added replaced by removed).
template<typename T>
void patch(std::vector<T> &store, const Hunks<T> &hunks, bool forward)
{
    if (hunks.empty())
        return;
    std::vector<T> old = std::move(store);
    std::vector<T> rebuilt;
    std::size_t grown = old.size();
    for (const ModelDelta::Hunk<T> &hunk : hunks)
        grown = grown + (forward ? hunk.added.size() : hunk.removed.size())
                - (forward ? hunk.removed.size() : hunk.added.size());
    rebuilt.reserve(grown);
    std::size_t from = 0;
    for (const ModelDelta::Hunk<T> &hunk : hunks) {
        const std::size_t at = forward ? hunk.before_at : hunk.after_at;
        const std::vector<T> &out = forward ? hunk.removed : hunk.added;
        const std::vector<T> &in = forward ? hunk.added : hunk.removed;
        for (; from < at; ++from)
            rebuilt.push_back(std::move(old[from]));
        rebuilt.insert(rebuilt.end(), in.begin(), in.end());
        from += out.size();
    }
    for (; from < old.size(); ++from)
        rebuilt.push_back(std::move(old[from]));
    store = std::move(rebuilt);
}

template<typename T>
std::size_t held(const Hunks<T> &hunks)
{
    std::size_t count = 0;
    for (const ModelDelta::Hunk<T> &hunk : hunks)
        count += hunk.removed.size() + hunk.added.size();
    return count;
}

} // namespace

ModelDelta ModelDelta::between(const Model &before, const Model &after)
{
    ModelDelta delta;
    delta.species = differences(before.species, after.species);
    delta.reactions = differences(before.reactions, after.reactions);
    delta.systems = differences(before.system_requests, after.system_requests);
    delta.parameters = differences(before.parameters, after.parameters);
    delta.compartments = differences(before.compartments, after.compartments);
    return delta;
}

void ModelDelta::apply(Model &model) const
{
    patch(model.species, species, true);
    patch(model.reactions, reactions, true);
    patch(model.system_requests, systems, true);
    patch(model.parameters, parameters, true);
    patch(model.compartments, compartments, true);
    model.reindexSpecies();
    model.reindexReactions();
}

void ModelDelta::revert(Model &model) const
{
    patch(model.species, species, false);
    patch(model.reactions, reactions, false);
    patch(model.system_requests, systems, false);
    patch(model.parameters, parameters, false);
    patch(model.compartments, compartments, false);
    model.reindexSpecies();
    model.reindexReactions();
}

std::size_t ModelDelta::heldElements() const
{
    return held(species) + held(reactions) + held(systems) + held(parameters)
           + held(compartments);
}
