#include "generate/spice_netlist.h"

#include "kinetics/sampling.h"
#include "model/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace spice_netlist {

const char *const kClockNode = "t_clock";
const char *const kClockSource = "vclock";

namespace {

// Corners of a piecewise-linear source per continuation line.
constexpr std::size_t kCornersPerLine = 8;
// ngspice does not check the error of its first step, which it makes a tenth
// of the way to the first corner of a source: the sample clock's first
// corner comes this share of a step after the start, so that first step is
// too small to matter, however fast the system moves at the start.
constexpr double kFirstCornerShare = 1.0e-9;

std::string voltage(const kinetics::Network &network, std::size_t state)
{
    return "v(" + node(network.states[state].name) + ")";
}

// The current of a flux: its law in ngspice's B-source expressions, every
// constant a number.
std::string current(const kinetics::Network &network, const kinetics::Flux &flux)
{
    kinetics::Spelling spice;
    spice.species = [&network](std::size_t state) { return voltage(network, state); };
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
    return kinetics::spelled(flux.law, spice);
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
    }
    return "flux";
}

// One current source per state a flux takes from or gives to: `name` from
// the state to ground, or from ground into it.
void addSources(std::vector<std::string> &lines, const std::string &name,
                const kinetics::Network &network, const kinetics::Flux &flux)
{
    const std::string i = current(network, flux);
    int k = 0;
    for (std::size_t s : flux.takes)
        lines.push_back(name + "_" + std::to_string(++k) + " "
                        + node(network.states[s].name) + " 0 i=" + i);
    for (std::size_t s : flux.gives)
        lines.push_back(name + "_" + std::to_string(++k) + " 0 "
                        + node(network.states[s].name) + " i=" + i);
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

// A switch is two corners: the old level at its time, the new one at the
// next double after it (ngspice wants increasing times). ngspice stores the
// point at the switch with the old level, then moves on with the new one.
std::vector<std::pair<double, double>> driveCorners(const drive_schedule::Waveform &waveform,
                                                    double sim_time)
{
    std::vector<std::pair<double, double>> corners;
    double level = waveform.levelAt(0.0);
    corners.emplace_back(0.0, level);
    for (const drive_schedule::Switch &s : waveform.switches) {
        if (!(s.time > 0.0) || s.time >= sim_time)
            continue;
        corners.emplace_back(s.time, level);
        level = waveform.level(s.on);
        corners.emplace_back(std::nextafter(s.time, sim_time), level);
    }
    corners.emplace_back(sim_time, level);
    return corners;
}

// A tolerance needs no more than three digits.
std::string tolerance(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
    return buffer;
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
std::string loss(const std::string &state) { return "bloss_" + escaped(state); }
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
                addSources(lines, "b" + std::to_string(++k) + "_" + tag(flux.kind), network,
                           flux);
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
                   driveCorners(network.drives.at(std::size_t(s.drive)), network.sim_time));
            break;
        }
    }
    for (const kinetics::Flux &flux : network.fluxes)
        if (flux.reaction.empty())
            addSources(lines, loss(network.states[flux.takes.front()].name), network, flux);

    // A source with a corner on every sample: ngspice stops on each corner,
    // so every sample is a computed point rather than an interpolation.
    std::vector<std::pair<double, double>> ticks;
    const std::vector<double> times = kinetics::sampleTimes(network.step_time, network.sim_time);
    for (std::size_t i = 0; i < times.size(); ++i) {
        ticks.emplace_back(times[i], double(i % 2));
        if (i == 0)
            ticks.emplace_back(kFirstCornerShare * network.step_time, 0.0);
    }
    addPwl(lines, std::string(kClockSource) + " " + kClockNode + " 0", ticks);

    if (!ic.empty())
        lines.push_back(".ic" + ic);
    const std::string node_tolerance =
        tolerance(tolerances.voltage_share * kinetics::concentrationScale(network));
    lines.push_back(".options method=gear reltol=" + tolerance(tolerances.reltol) + " vntol="
                    + node_tolerance + " chgtol=" + node_tolerance + " abstol="
                    + tolerance(tolerances.abstol) + " trtol=" + tolerance(tolerances.trtol));
    lines.push_back(".tran " + number(network.step_time) + " " + number(network.sim_time));
    lines.push_back(".end");
    return netlist;
}

} // namespace spice_netlist
