#include "kinetics/law_display.h"

#include "kinetics/general_law.h"
#include "kinetics/network_builder.h"

#include "model/model.h"
#include "model/number_text.h"
#include "model/reaction.h"

#include <map>
#include <utility>
#include <vector>

namespace kinetics {

namespace {

std::string constantName(const Law &constant)
{
    return constant.owner().empty() ? constant.key() : constant.owner() + "." + constant.key();
}

// The species a law reads, numbered in the order first asked for.
class Names
{
public:
    std::size_t operator()(const std::string &name)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return i;
        names.push_back(name);
        return names.size() - 1;
    }
    std::vector<std::size_t> all(const std::vector<Species> &species)
    {
        std::vector<std::size_t> states;
        for (const Species &s : species)
            states.push_back((*this)(s.getName()));
        return states;
    }
    std::string text(const Law &law) const
    {
        return readableText(law, [this](std::size_t i) { return names.at(i); });
    }

private:
    std::vector<std::string> names;
};

void collectConstants(const Law &law, std::map<std::string, double> &found)
{
    if (law.op() == LawOp::Constant)
        found.emplace(constantName(law), law.value());
    for (const Law &operand : law.operands())
        collectConstants(operand, found);
}

// How many times the flux feeds the state, less how many times it draws it.
int netCount(const Flux &flux, std::size_t state)
{
    int count = 0;
    for (std::size_t s : flux.gives)
        count += s == state;
    for (std::size_t s : flux.takes)
        count -= s == state;
    return count;
}

bool isSum(const Law &law)
{
    return law.op() == LawOp::Sum || law.op() == LawOp::Difference || law.op() == LawOp::Negate;
}

} // namespace

std::string readableText(const Law &law, const std::function<std::string(std::size_t)> &species)
{
    Spelling spelling;
    spelling.species = species;
    spelling.constant = constantName;
    spelling.number = [](double value) { return roundTripText(value); };
    spelling.max = "max";
    spelling.min = "min";
    spelling.abs = "abs";
    spelling.sign = "sign";
    spelling.exp = "exp";
    spelling.log = "ln";
    spelling.separator = ", ";
    spelling.plus = " + ";
    spelling.minus = " - ";
    spelling.power_operator = false;
    spelling.fold_coefficients = false;
    spelling.time = "time";
    return spelled(law, spelling);
}

std::string reactionLawText(const Model &model, const Reaction &reaction)
{
    Names names;
    if (traitsOf(reaction.type).general)
        return names.text(generalLaw(model, reaction, std::ref(names)));
    switch (reaction.type) {
    case SynthesisType: {
        const std::vector<std::size_t> activators = names.all(reaction.inputs);
        const std::vector<std::size_t> repressors = names.all(reaction.repressors);
        return names.text(transcriptionLaw(reaction.name,
                                           SynthesisConstants::fromDialog(reaction.constants),
                                           activators, repressors));
    }
    case ComplexationType: {
        const ComplexationConstants k = ComplexationConstants::fromDialog(reaction.constants);
        std::string text = names.text(bindingLaw(reaction.name, k, names.all(reaction.inputs)));
        if (k.km1 > 0.0)
            text += "; " + names.text(unbindingLaw(reaction.name, k,
                                                   names(reaction.product.getName())));
        return text;
    }
    case GeneralType: break;
    }
    return {};
}

std::string equationsText(const Network &network)
{
    const auto name = [&](std::size_t i) { return network.states.at(i).name; };
    std::string out;
    std::map<std::string, double> constants;
    for (std::size_t state = 0; state < network.states.size(); ++state) {
        const State &s = network.states[state];
        out += "d[" + s.name + "]/dt = ";
        switch (s.kind) {
        case StateKind::Held: out += "0 (held at " + roundTripText(s.initial) + ")\n"; continue;
        case StateKind::Driven: out += "0 between the drive's switches (driven)\n"; continue;
        case StateKind::Integrated: break;
        }
        std::string terms;
        for (const Flux &flux : network.fluxes) {
            const int count = netCount(flux, state);
            if (count == 0)
                continue;
            collectConstants(flux.law, constants);
            std::string law = readableText(flux.law, name);
            const int size = count < 0 ? -count : count;
            if (size != 1)
                law = std::to_string(size) + "*" + (isSum(flux.law) ? "(" + law + ")" : law);
            else if (isSum(flux.law) && count < 0)
                law = "(" + law + ")";
            if (terms.empty())
                terms = count < 0 ? "-" + law : law;
            else
                terms += (count < 0 ? " - " : " + ") + law;
        }
        out += (terms.empty() ? std::string("0") : terms) + "\n";
    }
    if (!constants.empty()) {
        out += "\nwhere\n";
        for (const auto &[constant, value] : constants)
            out += "  " + constant + " = " + roundTripText(value) + "\n";
    }
    return out;
}

} // namespace kinetics
