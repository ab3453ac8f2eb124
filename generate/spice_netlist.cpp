#include "generate/spice_netlist.h"

#include "kinetics/sampling.h"
#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace spice_netlist {

const char *const kStartNode = "t_start";
const char *const kStartSource = "vstart";

double switchEdge(const kinetics::Network &network)
{
    return kEdgeShare * network.step_time;
}

namespace {

// Corners of a piecewise-linear source per continuation line.
constexpr std::size_t kCornersPerLine = 8;
// The start source's first corner, as a share of a step: small enough that
// the unchecked first step does not show in any sample, large enough that
// ngspice's shortest step (1e-11 of its longest) can follow what comes after.
constexpr double kFirstCornerShare = 1.0e-4;
// Above this a flux is written as its share of its size (see fluxScale).
constexpr double kLargeFlux = 1.0e6;

std::string voltage(const kinetics::Network &network, std::size_t state)
{
    return "v(" + node(network.states[state].name) + ")";
}

// The nodes a flux's elements add beside the states': a law's "species" of
// an index past the network's states is the node helpers[index - states].
using Helpers = std::vector<std::string>;

// A law in ngspice's B-source expressions, every constant a number.
std::string spelled(const kinetics::Network &network, const kinetics::Law &law,
                    const Helpers &helpers)
{
    kinetics::Spelling spice;
    spice.species = [&network, &helpers](std::size_t state) {
        const std::size_t count = network.states.size();
        return state < count ? voltage(network, state) : "v(" + helpers[state - count] + ")";
    };
    spice.number = [](double value) { return number(value); };
    spice.max = "max";
    spice.min = "min";
    spice.abs = "abs";
    spice.sign = "sgn";
    spice.exp = "exp";
    spice.log = "ln";
    spice.separator = ",";
    spice.plus = "+";
    spice.minus = "-";
    spice.power_operator = false;
    spice.fold_coefficients = true;
    // A behavioural source's own name for the simulation time.
    spice.time = "time";
    return kinetics::spelled(law, spice);
}

// Every part of `law` that reads a species, spelled, with how often it comes.
void countParts(const kinetics::Network &network, const kinetics::Law &law,
                const Helpers &helpers, std::map<std::string, int> &counts)
{
    if (law.op() == kinetics::LawOp::Species || !law.readsSpecies())
        return;
    ++counts[spelled(network, law, helpers)];
    for (const kinetics::Law &operand : law.operands())
        countParts(network, operand, helpers, counts);
}

// `law` with each occurrence of the part spelled `part` read from `helper`.
kinetics::Law replaced(const kinetics::Network &network, const kinetics::Law &law,
                       const Helpers &helpers, const std::string &part,
                       const kinetics::Law &helper)
{
    if (!law.readsSpecies() || law.op() == kinetics::LawOp::Species)
        return law;
    if (spelled(network, law, helpers) == part)
        return helper;
    std::vector<kinetics::Law> operands;
    for (const kinetics::Law &operand : law.operands())
        operands.push_back(replaced(network, operand, helpers, part, helper));
    return law.withOperands(std::move(operands));
}

// The largest part of `law` that comes more than once, as the voltage of a
// node `at` of its own (the behavioural source `element` across 1 ohm): the
// share's argument, whose logarithm ngspice would otherwise take twice in
// the value and again in each derivative. `law` as it was when no part
// repeats.
kinetics::Law withRepeatNode(std::vector<std::string> &lines, const std::string &element,
                             const std::string &at, const kinetics::Network &network,
                             const kinetics::Law &law, Helpers &helpers)
{
    std::map<std::string, int> counts;
    countParts(network, law, helpers, counts);
    std::string largest;
    for (const auto &[part, count] : counts)
        if (count > 1 && part.size() > largest.size())
            largest = part;
    if (largest.empty())
        return law;
    lines.push_back(element + " 0 " + at + " i=" + largest);
    lines.push_back("r" + element.substr(1) + " " + at + " 0 1");
    helpers.push_back(at);
    return replaced(network, law, helpers, largest,
                    kinetics::Law::species(network.states.size() + helpers.size() - 1));
}

// Writes each Hill share of `law` as a node of its own whose voltage is the
// share (a behavioural source across 1 ohm), its level a node too when it is
// a sum (unit-gain controlled sources across 1 ohm), and returns the law
// reading those nodes. ngspice evaluates a behavioural source and its
// derivative by every voltage it reads: a gene's law whole repeats both
// shares' logarithms and exponentials in each derivative, a share alone
// reads one level once.
kinetics::Law withShareNodes(std::vector<std::string> &lines, const std::string &name,
                             const kinetics::Network &network, const kinetics::Law &law,
                             Helpers &helpers)
{
    using kinetics::Law;
    using kinetics::LawOp;
    std::vector<Law> operands;
    for (const Law &operand : law.operands())
        operands.push_back(withShareNodes(lines, name, network, operand, helpers));
    if (law.op() != LawOp::Share)
        return law.withOperands(std::move(operands));
    const auto helper = [&](const std::string &node) {
        helpers.push_back(node);
        return Law::species(network.states.size() + helpers.size() - 1);
    };
    const std::string tag = std::to_string(
        1 + std::count_if(helpers.begin(), helpers.end(),
                          [](const std::string &n) { return n.front() == 'w'; }));
    Law level = operands[0];
    const bool sum = level.op() == LawOp::Sum
                     && std::all_of(level.operands().begin(), level.operands().end(),
                                    [](const Law &x) { return x.op() == LawOp::Species; });
    if (sum) {
        const std::string at = "l" + name + "_" + tag;
        int k = 0;
        for (const Law &x : level.operands())
            lines.push_back("g" + name + "_l" + tag + "_" + std::to_string(++k) + " 0 " + at
                            + " " + node(network.states[x.state()].name) + " 0 1");
        lines.push_back("r" + name + "_l" + tag + " " + at + " 0 1");
        level = helper(at);
    }
    const Law share =
        kinetics::expandedShares(Law::share(level, operands[1], operands[2]));
    const std::string argument = "u" + name + "_" + tag;
    const Law shared = withRepeatNode(lines, "b" + name + "_u" + tag, argument, network, share,
                                      helpers);
    const std::string at = "w" + name + "_" + tag;
    lines.push_back("b" + name + "_w" + tag + " 0 " + at + " i=" + spelled(network, shared, helpers));
    lines.push_back("r" + name + "_w" + tag + " " + at + " 0 1");
    return helper(at);
}

const char *tag(kinetics::FluxKind kind)
{
    switch (kind) {
    case kinetics::FluxKind::Transcription: return "transcription";
    case kinetics::FluxKind::MessengerLoss: return "messenger_loss";
    case kinetics::FluxKind::MicroRNADraw: return "microrna_draw";
    case kinetics::FluxKind::Translation: return "translation";
    case kinetics::FluxKind::SensingDraw: return "sensing";
    case kinetics::FluxKind::Binding: return "binding";
    case kinetics::FluxKind::Unbinding: return "unbinding";
    case kinetics::FluxKind::SpeciesLoss: return "loss";
    case kinetics::FluxKind::General: return "general";
    }
    return "flux";
}

// The number a law scales or divides a single concentration by, when that is
// all it is.
struct Linear
{
    std::size_t state;
    double value;
    bool divides; // the concentration over the value: a resistance
};

std::optional<Linear> linear(const kinetics::Law &law)
{
    using kinetics::LawOp;
    const auto fixed = [](const kinetics::Law &x) {
        return x.op() == LawOp::Number || x.op() == LawOp::Constant;
    };
    if (law.operands().size() != 2)
        return std::nullopt;
    // A product of one factor is that factor.
    std::vector<kinetics::Law> in = law.operands();
    for (kinetics::Law &x : in)
        while (x.op() == LawOp::Product && x.operands().size() == 1)
            x = kinetics::Law(x.operands().front());
    if (law.op() == LawOp::Quotient && in[0].op() == LawOp::Species && fixed(in[1]))
        return Linear{in[0].state(), in[1].value(), true};
    if (law.op() != LawOp::Product)
        return std::nullopt;
    if (fixed(in[0]) && in[1].op() == LawOp::Species)
        return Linear{in[1].state(), in[0].value(), false};
    if (in[0].op() == LawOp::Species && fixed(in[1]))
        return Linear{in[0].state(), in[1].value(), false};
    return std::nullopt;
}

// The power of ten at or below `value` (positive), read from its decimal text
// so that it prints as one digit: std::pow may miss 1e23 by an ulp.
double powerOfTen(double value)
{
    return std::strtod(("1e" + std::to_string(int(std::floor(std::log10(value))))).c_str(),
                       nullptr);
}

// ngspice takes a behavioural source's current as settled when it moves by
// less than reltol of itself plus abstol between Newton iterations. A flux
// of up to 1e45 (a binding of six at the range's ends) moves by more than
// that from the rounding of the voltages it reads alone, so a flux this large
// is carried as its share of a power of ten near its size at the network's
// concentration scale: the test then allows abstol of that power.
double fluxScale(const kinetics::Network &network, const kinetics::Flux &flux)
{
    const std::vector<double> at(network.states.size(), kinetics::concentrationScale(network));
    const double size = std::abs(kinetics::fluxValue(flux, at.data()));
    if (!(size > kLargeFlux) || !std::isfinite(size))
        return 1.0;
    return powerOfTen(size);
}

// The elements of one flux, named from `name`. The cheapest that carry its
// current: a resistance drawing a concentration through itself is a
// resistor; a flux a constant times one concentration is a linear
// controlled source (a 'g') per state it takes from or gives to; any other
// law is evaluated once, by a behavioural source ('b'), straight into the
// one state it feeds or draws, or into a node of its own through 1 ohm, whose
// voltage is then the flux that the g sources carry to each state.
void addFlux(std::vector<std::string> &lines, const std::string &name,
             const kinetics::Network &network, const kinetics::Flux &flux)
{
    // A held or driven state does not move, whatever flows into its source:
    // only stored states take a current. A source's branch current would
    // otherwise carry the difference of fluxes up to 1e45, whose rounding
    // alone fails ngspice's convergence test.
    const auto stored = [&network](std::size_t s) {
        return network.states[s].kind == kinetics::StateKind::Integrated;
    };
    std::vector<std::pair<std::string, std::string>> ends; // n+ n- of each current
    for (std::size_t s : flux.takes)
        if (stored(s))
            ends.emplace_back(node(network.states[s].name), "0");
    for (std::size_t s : flux.gives)
        if (stored(s))
            ends.emplace_back("0", node(network.states[s].name));
    if (ends.empty())
        return;
    const std::optional<Linear> simple = linear(flux.law);
    if (simple && simple->divides && flux.gives.empty() && flux.takes.size() == 1
        && flux.takes.front() == simple->state) {
        lines.push_back("r" + name + " " + ends.front().first + " 0 " + number(simple->value));
        return;
    }
    std::string control;
    std::string gain;
    const double scale = fluxScale(network, flux);
    Helpers helpers;
    std::vector<std::string> share_lines;
    const kinetics::Law law = withShareNodes(share_lines, name, network, flux.law, helpers);
    const std::string written = spelled(network, law, helpers);
    if (simple && !simple->divides) {
        control = node(network.states[simple->state].name);
        gain = number(simple->value);
    } else if (ends.size() == 1 && scale == 1.0) {
        lines.insert(lines.end(), share_lines.begin(), share_lines.end());
        lines.push_back("b" + name + "_1 " + ends.front().first + " " + ends.front().second
                        + " i=" + written);
        return;
    } else {
        control = "f" + name;
        gain = number(scale);
        lines.insert(lines.end(), share_lines.begin(), share_lines.end());
        lines.push_back("b" + name + " 0 " + control + " i="
                        + (scale == 1.0 ? written : "(" + written + ")/" + number(scale)));
        lines.push_back("r" + name + " " + control + " 0 1");
    }
    int k = 0;
    for (const auto &[plus, minus] : ends)
        lines.push_back("g" + name + "_" + std::to_string(++k) + " " + plus + " " + minus + " "
                        + control + " 0 " + gain);
}

std::vector<std::size_t> touched(const kinetics::Flux &flux)
{
    std::vector<std::size_t> states = kinetics::fluxReads(flux);
    states.insert(states.end(), flux.takes.begin(), flux.takes.end());
    states.insert(states.end(), flux.gives.begin(), flux.gives.end());
    return states;
}

// "name n+ n- pwl(" and corners, continued over lines.
void addPwl(std::vector<std::string> &lines, const std::string &head,
            const std::vector<std::pair<double, double>> &corners)
{
    std::string line = head + " pwl(";
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i > 0 && i % kCornersPerLine == 0) {
            lines.push_back(line);
            line = "+";
        }
        line += (i % kCornersPerLine == 0 ? "" : " ") + number(corners[i].first) + " "
                + number(corners[i].second);
    }
    lines.push_back(line + ")");
}

// A jump is a ramp from the old level at its time to the new one a short
// edge later: ngspice stops at both corners and follows the ramp, where a
// jump within one double's step is a step no simulator can take (and its
// number parser may not even keep the two times apart). A schedule's own
// ramps are corners as they are.
std::vector<std::pair<double, double>> driveCorners(const drive_schedule::Waveform &waveform,
                                                    double sim_time, double edge)
{
    std::vector<std::pair<double, double>> corners;
    const std::vector<drive_schedule::Corner> &c = waveform.corners;
    corners.emplace_back(0.0, waveform.levelAt(0.0));
    for (std::size_t i = 1; i < c.size(); ++i) {
        if (!(c[i].time > 0.0))
            continue;
        const bool jump = i + 1 < c.size() && c[i + 1].time == c[i].time;
        if (!jump) {
            if (c[i].time > corners.back().first)
                corners.emplace_back(c[i].time, c[i].level);
            continue;
        }
        if (c[i].time >= sim_time)
            break;
        // The ramp ends before the next corner, and by the end.
        double end = std::min(c[i].time + edge, sim_time);
        if (i + 2 < c.size() && c[i + 2].time > c[i].time)
            end = std::min(end, c[i].time + (c[i + 2].time - c[i].time) / 2);
        corners.emplace_back(c[i].time, c[i].level);
        corners.emplace_back(end, c[i + 1].level);
        ++i;
    }
    if (corners.back().first < sim_time)
        corners.emplace_back(sim_time, waveform.levelAt(sim_time));
    return corners;
}

// A tolerance needs no more than three digits, printed as C does in any
// locale ("3e-12", "1e-07").
std::string tolerance(double value)
{
    char buffer[32];
    const std::to_chars_result end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 3);
    return std::string(buffer, end.ptr);
}

} // namespace

std::string escaped(const std::string &name)
{
    std::string out;
    for (const char c : name) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
            out += c;
        } else if (b >= 'A' && b <= 'Z') {
            out += '_';
            out += char(b - 'A' + 'a');
        } else if (b == '_') {
            out += "__";
        } else {
            out += '_';
            out += char('0' + b / 100);
            out += char('0' + b / 10 % 10);
            out += char('0' + b % 10);
        }
    }
    return out;
}

std::string node(const std::string &state) { return "s_" + escaped(state); }
std::string capacitor(const std::string &state) { return "c_" + escaped(state); }
std::string source(const std::string &state) { return "v_" + escaped(state); }
std::string loss(const std::string &state) { return "loss_" + escaped(state); }
std::string subcircuit(const std::string &reaction) { return "r_" + escaped(reaction); }
std::string instance(const std::string &reaction) { return "x_" + escaped(reaction); }

std::string number(double value)
{
    return roundTripText(value);
}

std::string Netlist::text() const
{
    std::string all;
    for (const std::string &line : lines)
        all += line + "\n";
    return all;
}

Netlist write(const kinetics::Network &network, const std::string &system,
              const Tolerances &tolerances)
{
    using kinetics::StateKind;
    Netlist netlist;
    std::vector<std::string> &lines = netlist.lines;
    // The first line of a SPICE deck is its title, whatever it says.
    lines.push_back("* Tolvane system " + system);
    for (const kinetics::State &s : network.states)
        netlist.nodes.push_back(node(s.name));

    // The reactions in the order their fluxes come, each with the states it touches.
    std::vector<std::string> reactions;
    std::map<std::string, std::set<std::size_t>> ports;
    for (const kinetics::Flux &flux : network.fluxes) {
        if (flux.reaction.empty())
            continue;
        if (ports.count(flux.reaction) == 0)
            reactions.push_back(flux.reaction);
        for (std::size_t s : touched(flux))
            ports[flux.reaction].insert(s);
    }
    for (const std::string &reaction : reactions) {
        std::string head = ".subckt " + subcircuit(reaction);
        std::string use = instance(reaction);
        for (std::size_t s : ports[reaction]) {
            head += " " + node(network.states[s].name);
            use += " " + node(network.states[s].name);
        }
        lines.push_back(head);
        int k = 0;
        for (const kinetics::Flux &flux : network.fluxes)
            if (flux.reaction == reaction)
                addFlux(lines, std::to_string(++k) + "_" + tag(flux.kind), network, flux);
        lines.push_back(".ends " + subcircuit(reaction));
        lines.push_back(use + " " + subcircuit(reaction));
    }

    std::string ic;
    for (const kinetics::State &s : network.states) {
        switch (s.kind) {
        case StateKind::Integrated:
            lines.push_back(capacitor(s.name) + " " + node(s.name) + " 0 1");
            ic += " v(" + node(s.name) + ")=" + number(s.initial);
            break;
        case StateKind::Held:
            lines.push_back(source(s.name) + " " + node(s.name) + " 0 dc " + number(s.initial));
            break;
        case StateKind::Driven:
            addPwl(lines, source(s.name) + " " + node(s.name) + " 0",
                   driveCorners(network.drives.at(std::size_t(s.drive)), network.sim_time,
                                switchEdge(network)));
            break;
        }
    }
    for (const kinetics::Flux &flux : network.fluxes)
        if (flux.reaction.empty())
            addFlux(lines, loss(network.states[flux.takes.front()].name), network, flux);

    // ngspice does not check the error of its first step, which it makes a
    // tenth of the way to the first corner of a source: a corner this close
    // to the start keeps that step small. Samples come from ngspice's own
    // steps; no corner on each, where ngspice would cut its step and start
    // again at first order.
    // A power of ten near that share: the corner's exact place does not
    // matter, and a product of two decimals would print as a long number.
    const double first = powerOfTen(kFirstCornerShare * network.step_time);
    addPwl(lines, std::string(kStartSource) + " " + kStartNode + " 0",
           {{0.0, 0.0}, {first, 0.0}, {network.sim_time, 0.0}});
    if (!ic.empty())
        lines.push_back(".ic" + ic);
    const double scale = kinetics::concentrationScale(network);
    lines.push_back(".options method=gear reltol=" + tolerance(tolerances.reltol) + " vntol="
                    + tolerance(tolerances.voltage_share * scale) + " chgtol="
                    + tolerance(tolerances.charge_share * scale) + " abstol="
                    + tolerance(tolerances.abstol) + " trtol=" + tolerance(tolerances.trtol));
    lines.push_back(".tran " + number(network.step_time) + " " + number(network.sim_time));
    lines.push_back(".end");
    return netlist;
}

} // namespace spice_netlist
