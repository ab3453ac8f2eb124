#pragma once

#include "model/constants.h"
#include "model/model.h"
#include "model/reaction_request.h"
#include "model/system_request.h"
#include "model/system_checks.h"
#include "model/value_ranges.h"

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace wide_random_system {

// A random model over the whole legal range, as a user who types any value
// the dialogs allow would make it: up to six activators, six repressors and
// six microRNAs on one gene, constitutive and one-step genes, bindings of two
// to six species, reversible or not, every constant drawn log-uniformly over
// its range and now and then at either end of it, Hill coefficients up to 20,
// and drive levels anywhere in range. With `general`, general reactions come
// among them too (see drawGeneral), with model parameters and compartments.
struct WideSystem
{
    Model model;
    SystemRequest request;
};

class Draw
{
public:
    explicit Draw(unsigned seed) : random(seed) {}

    int count(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(random);
    }

    // A value of [minimum, maximum]: one in eight at each end (the lower end
    // only when it is allowed), else log-uniform from the smallest step the
    // dialog types (`decimals`), or from the minimum when that is larger.
    double inRange(double minimum, double maximum, int decimals, bool zero_allowed = true)
    {
        maximum = std::min(maximum, most);
        const int end = count(0, 7);
        if (end == 0 && (minimum > 0.0 || zero_allowed))
            return minimum;
        if (end == 1)
            return maximum;
        const double low = std::max({minimum, std::pow(10.0, -decimals), least});
        const double exponent =
            std::uniform_real_distribution<double>(std::log(low), std::log(maximum))(random);
        return std::min(maximum, std::max(minimum, std::exp(exponent)));
    }

    // A system refuses a messenger RNA that is never lost.
    double constant(const constants::Constant &c, bool has_messenger)
    {
        if (c.negated) // nr: the negative of a coefficient up to 20
            return -inRange(-c.maximum, -c.minimum, c.decimals);
        const bool never_lost = c.loss == constants::LossOf::Messenger && has_messenger;
        return inRange(c.minimum, c.maximum, c.decimals, !c.divisor && !never_lost);
    }

    std::mt19937 random;
    // The span of the draws away from the ends; the whole range by default.
    double least = 0.0;
    double most = HUGE_VAL;
};

// A general reaction over the species, distinct in each role but for a
// catalyst now and then (a reactant that is a product as well): one to three
// reactants and products of stoichiometry 1 to 3 (one side may be empty), up
// to two modifiers, every rate form where its species allow it, reversible
// mass action and expressions, and an expression reading the participants,
// the modifiers, the parameters, a compartment's volume and time through
// every function of the law language. `smooth` keeps what two engines can
// integrate alike: a catalyst unchanged, and laws without kinks, jumps or
// infinite slopes (sqrt of abs, sign).
inline ReactionRequest drawGeneral(Draw &draw, const std::string &name,
                                   const std::vector<std::string> &species,
                                   const std::vector<std::string> &parameters,
                                   const std::vector<std::string> &compartments,
                                   bool smooth = false)
{
    ReactionRequest request;
    request.name = name;
    request.type = GeneralType;
    std::set<std::string> used;
    const auto pick = [&] {
        for (;;) {
            const std::string &x = species[std::size_t(draw.count(0, int(species.size()) - 1))];
            if (used.insert(x).second)
                return x;
        }
    };
    const int reactants = draw.count(0, 3);
    const int products = draw.count(reactants == 0 ? 1 : 0, 3);
    for (int i = 0; i < reactants; ++i)
        request.reactants.push_back({pick(), draw.count(1, 3)});
    for (int i = 0; i < products; ++i)
        request.products.push_back({pick(), draw.count(1, 3)});
    if (reactants > 0 && draw.count(0, 5) == 0)
        request.products.push_back({request.reactants.front().species,
                                    smooth ? request.reactants.front().stoichiometry
                                           : draw.count(1, 3)});
    for (int i = draw.count(0, 2); i > 0; --i)
        request.modifiers.push_back(pick());
    request.form = RateForm(draw.count(0, 3));
    const bool one_substrate = request.reactants.size() == 1;
    if (request.form == RateForm::MichaelisMenten && !one_substrate)
        request.form = RateForm::MassAction;
    if (request.form == RateForm::Hill && !one_substrate && request.modifiers.empty())
        request.form = RateForm::Expression;
    // A Hill law sensing a modifier, or a repressing one, draws on its
    // reactant when that is gone: the reactant would fall without end.
    if (smooth && request.form == RateForm::Hill && !request.modifiers.empty())
        request.form = one_substrate ? RateForm::MichaelisMenten : RateForm::Expression;
    request.reversible = (request.form == RateForm::MassAction
                          || request.form == RateForm::Expression)
                         && draw.count(0, 1) == 1;
    for (const constants::Constant &c : constants::general())
        request.constants.push_back(
            c.minimum >= 0.0 ? draw.constant(c, false)
            : smooth         ? draw.inRange(1.0, c.maximum, c.decimals, false)
                             : (draw.count(0, 1) ? 1.0 : -1.0)
                                   * draw.inRange(0.0, c.maximum, c.decimals, false));
    if (request.form != RateForm::Expression)
        return request;
    const auto number = [&] {
        return QString::number(draw.inRange(0.0, 1e3, 3, false), 'g', 17).toStdString();
    };
    std::string law = number();
    for (const ReactionRequest::Share &r : request.reactants)
        law += "*" + r.species + (r.stoichiometry == 1 ? "" : "^" + std::to_string(r.stoichiometry));
    for (const std::string &m : request.modifiers) {
        static const char *const shapes[] = {
            "/(1 + %)", "*exp(-%/1000)", "*sqrt(abs(%))", "*ln(1 + abs(%))",
            "*log10(10 + abs(%))", "*pow(1 + abs(%), 0.5)", "*min(%, 1)", "*max(%, 0.5)",
            "*(1 + sign(%))"};
        static const char *const smooth_shapes[] = {
            "/(1 + %)", "*exp(-%/1000)", "*log10(10 + %)", "*pow(1 + %, 0.5)", "*min(%, 1)",
            "*max(%, 0.5)"};
        std::string shape = smooth ? smooth_shapes[draw.count(0, 5)] : shapes[draw.count(0, 8)];
        shape.replace(shape.find('%'), 1, m);
        law += shape;
    }
    if (request.reversible) {
        law += " - " + number();
        for (const ReactionRequest::Share &p : request.products)
            law += "*" + p.species + "^" + std::to_string(p.stoichiometry);
    }
    // Smooth, the law still vanishes with its reactants.
    if (!parameters.empty()) {
        const std::string &p = parameters[std::size_t(draw.count(0, int(parameters.size()) - 1))];
        law = smooth ? "(" + law + ")*(1 + " + p + "*exp(-time/100))"
                     : law + " + " + p + "*1e-9*exp(-time/100)";
    }
    if (!compartments.empty())
        law += "*" + compartments.front() + "/" + compartments.front();
    request.law = law;
    return request;
}

inline WideSystem make(unsigned seed, bool general = false)
{
    Draw draw(seed);
    WideSystem made;
    std::vector<std::string> compartments, parameters;
    if (general) {
        for (int i = draw.count(0, 2); i > 0; --i) {
            compartments.push_back("V" + std::to_string(i));
            const value_ranges::Range v = value_ranges::kVolume;
            if (!made.model.addCompartment({compartments.back(), draw.inRange(v.minimum, v.maximum, v.decimals, false)}).empty())
                qFatal("compartment refused");
        }
        for (int i = draw.count(0, 2); i > 0; --i) {
            parameters.push_back("p" + std::to_string(i));
            const double value = draw.inRange(0.0, 1e6, 6);
            if (!made.model.addParameter({parameters.back(), value, 0.0, 1e6, {}}).empty())
                qFatal("parameter refused");
        }
    }
    const int species_count = draw.count(8, 24);
    std::vector<std::string> species;
    for (int i = 0; i < species_count; ++i) {
        species.push_back("W" + std::to_string(i));
        const value_ranges::Range range = value_ranges::kInitialValue;
        const double initial = draw.inRange(range.minimum, range.maximum, range.decimals);
        const std::string compartment =
            compartments.empty() || draw.count(0, 1) == 0
                ? std::string()
                : compartments[std::size_t(draw.count(0, int(compartments.size()) - 1))];
        if (!made.model.addSpecies(species.back(), initial, {}, compartment).empty())
            qFatal("species refused");
    }
    const auto distinct = [&](int n, std::set<std::string> &used) {
        std::vector<std::string> picked;
        while (int(picked.size()) < n && int(used.size()) < species_count) {
            const std::string &x = species[std::size_t(draw.count(0, species_count - 1))];
            if (used.insert(x).second)
                picked.push_back(x);
        }
        return picked;
    };
    // One loss rate for each product, as the model asks of every reaction making it.
    std::map<std::string, double> loss;
    std::set<std::string> in_system;
    const int reaction_count = draw.count(2, 8);
    for (int r = 0; r < reaction_count; ++r) {
        if (general && draw.count(0, 2) == 0) {
            const ReactionRequest request =
                drawGeneral(draw, "Q" + std::to_string(r), species, parameters, compartments);
            for (const auto *side : {&request.reactants, &request.products})
                for (const ReactionRequest::Share &share : *side)
                    in_system.insert(share.species);
            in_system.insert(request.modifiers.begin(), request.modifiers.end());
            made.request.reactions.push_back(request.name);
            const std::string refused = made.model.addReaction(request);
            if (!refused.empty())
                qFatal("general reaction refused: %s (law %s)", refused.c_str(), request.law.c_str());
            continue;
        }
        ReactionRequest request;
        request.name = "Q" + std::to_string(r);
        std::set<std::string> used;
        const bool synthesis = draw.count(0, 1) == 0;
        request.type = synthesis ? SynthesisType : ComplexationType;
        const auto &table = synthesis ? constants::synthesis() : constants::complexation();
        if (synthesis) {
            // Each role empty a quarter of the time, else one to six species.
            const auto role = [&] { return draw.count(0, 3) == 0 ? 0 : draw.count(1, 6); };
            request.inputs = distinct(role(), used);
            request.repressors = distinct(role(), used);
            request.one_step = draw.count(0, 2) == 0;
            if (!request.one_step)
                request.microRNA = distinct(role(), used);
            request.product = species[std::size_t(draw.count(0, species_count - 1))];
        } else {
            request.inputs = distinct(draw.count(2, 6), used);
            request.product = distinct(1, used).front();
        }
        for (const constants::Constant &c : table)
            request.constants.push_back(draw.constant(c, synthesis && !request.one_step));
        const std::size_t loss_at = std::size_t(&constants::productLoss(table) - table.data());
        if (!loss.emplace(request.product, request.constants[loss_at]).second)
            request.constants[loss_at] = loss.at(request.product);
        for (const auto *group : {&request.inputs, &request.repressors, &request.microRNA})
            in_system.insert(group->begin(), group->end());
        in_system.insert(request.product);
        made.request.reactions.push_back(request.name);
        const std::string refused = made.model.addReaction(request);
        if (!refused.empty())
            qFatal("reaction refused: %s", refused.c_str());
    }
    const std::vector<std::string> candidates(in_system.begin(), in_system.end());
    std::set<std::string> driven;
    for (int n = draw.count(0, 3); int(driven.size()) < std::min<int>(n, int(candidates.size()));)
        driven.insert(candidates[std::size_t(draw.count(0, int(candidates.size()) - 1))]);
    made.request.name = "Wide";
    made.request.driven.assign(driven.begin(), driven.end());
    const value_ranges::Range level = value_ranges::kInitialValue;
    for (std::size_t i = 0; i < made.request.driven.size(); ++i)
        made.request.levels.push_back(
            {draw.inRange(level.minimum, level.maximum, level.decimals),
             draw.inRange(level.minimum, level.maximum, level.decimals),
             draw.count(0, 1) == 1});
    const value_ranges::Range simulation = value_ranges::kSimulationTime, step =
                                                                    value_ranges::kStepTime;
    made.request.simulation_time =
        draw.inRange(simulation.minimum, simulation.maximum, simulation.decimals);
    // Every form of schedule, its times over their ranges; one the checks
    // refuse counts instead. A square wave keeps to a hundred periods.
    const value_ranges::Range time = value_ranges::kScheduleTime;
    const double sim_time = made.request.simulation_time;
    for (std::size_t i = 0; i < made.request.levels.size(); ++i) {
        drive_schedule::Levels &l = made.request.levels[i];
        l.form = drive_schedule::kForms[draw.count(0, 4)];
        const drive_schedule::FormFields uses = drive_schedule::fieldsOf(l.form);
        if (uses.start)
            l.start = draw.inRange(time.minimum, std::min(time.maximum, 2 * sim_time),
                                   time.decimals);
        if (uses.width)
            l.width = draw.inRange(1e-3, time.maximum, time.decimals, false);
        if (uses.period)
            l.period = draw.inRange(sim_time / 100.0, time.maximum, time.decimals, false);
        if (uses.duty)
            l.duty = draw.inRange(1e-3, 0.999, 3, false);
        if (!system_checks::scheduleProblem(made.request.driven[i], l, sim_time).empty()
            || !system_checks::formProblem(l, "").empty())
            l = {l.low, l.high, l.starts_high};
    }
    // No more samples than a system may take.
    made.request.step_time = draw.inRange(
        std::max(step.minimum, made.request.simulation_time / (system_checks::kMaxSamples - 1.0)),
        std::min(step.maximum, made.request.simulation_time / 2), step.decimals);
    return made;
}

// A network of general reactions alone that both engines integrate: three
// to six reactions over four to eight species, parameters and compartments,
// every constant and level log-uniform over [0.01, 10] (or at its ends, 0
// included), smooth laws, up to two driven species, 5 to 100 seconds.
inline WideSystem makeGeneralNetwork(unsigned seed)
{
    Draw draw(seed);
    draw.least = 1e-2;
    draw.most = 10.0;
    WideSystem made;
    std::vector<std::string> compartments, parameters, species;
    for (int i = draw.count(0, 2); i > 0; --i) {
        compartments.push_back("V" + std::to_string(i));
        if (!made.model.addCompartment({compartments.back(), draw.inRange(0.1, 10.0, 2, false)})
                 .empty())
            qFatal("compartment refused");
    }
    for (int i = draw.count(0, 2); i > 0; --i) {
        parameters.push_back("p" + std::to_string(i));
        if (!made.model.addParameter({parameters.back(), draw.inRange(0.0, 10.0, 2), 0.0, 10.0, {}})
                 .empty())
            qFatal("parameter refused");
    }
    const int species_count = draw.count(8, 10);
    for (int i = 0; i < species_count; ++i) {
        species.push_back("W" + std::to_string(i));
        const std::string compartment =
            compartments.empty() || draw.count(0, 1) == 0
                ? std::string()
                : compartments[std::size_t(draw.count(0, int(compartments.size()) - 1))];
        if (!made.model.addSpecies(species.back(), draw.inRange(0.0, 10.0, 2), {}, compartment)
                 .empty())
            qFatal("species refused");
    }
    std::set<std::string> in_system;
    for (int r = draw.count(3, 6); r > 0; --r) {
        const ReactionRequest request = drawGeneral(draw, "G" + std::to_string(r), species,
                                                    parameters, compartments, true);
        for (const auto *side : {&request.reactants, &request.products})
            for (const ReactionRequest::Share &share : *side)
                in_system.insert(share.species);
        in_system.insert(request.modifiers.begin(), request.modifiers.end());
        made.request.reactions.push_back(request.name);
        const std::string refused = made.model.addReaction(request);
        if (!refused.empty())
            qFatal("general reaction refused: %s (law %s)", refused.c_str(), request.law.c_str());
    }
    const std::vector<std::string> candidates(in_system.begin(), in_system.end());
    std::set<std::string> driven;
    for (int n = draw.count(0, 2); int(driven.size()) < std::min<int>(n, int(candidates.size()));)
        driven.insert(candidates[std::size_t(draw.count(0, int(candidates.size()) - 1))]);
    made.request.name = "Net";
    made.request.driven.assign(driven.begin(), driven.end());
    for (std::size_t i = 0; i < made.request.driven.size(); ++i)
        made.request.levels.push_back(
            {draw.inRange(0.0, 10.0, 2), draw.inRange(0.0, 10.0, 2), draw.count(0, 1) == 1});
    made.request.simulation_time = draw.inRange(5.0, 100.0, 1);
    made.request.step_time = std::max(0.1, made.request.simulation_time / 100.0);
    return made;
}

} // namespace wide_random_system
