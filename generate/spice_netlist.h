#pragma once

#include "kinetics/network.h"

#include <string>
#include <vector>

// The network as a SPICE circuit that ngspice runs: every state a node (its
// concentration the node's voltage), a stored state a 1 F capacitor to
// ground, each flux the cheapest element that carries its current (a
// resistor, a linear controlled source, or a behavioural source evaluated
// once per flux), a driven state a
// piecewise-linear source whose switches ramp over a short edge, a held state
// a DC source. One subcircuit per
// reaction holds that reaction's fluxes; the top level holds the storage,
// the sources and the species' losses, as the test bench does.
namespace spice_netlist {

// SPICE ignores letter case, and names may only use a few characters, so
// every generated name carries a model name in a form that is lower case and
// decodes back to one name only: a-z and 0-9 stand for themselves, an upper
// case letter is '_' and the letter, '_' is "__", any other byte '_' and its
// three decimal digits. Each kind of name has its own prefix.
std::string escaped(const std::string &name);
std::string node(const std::string &state);          // s_<state>
std::string capacitor(const std::string &state);     // c_<state>
std::string source(const std::string &state);        // v_<state>
std::string loss(const std::string &state);          // loss_<state>, after the element's letter
std::string subcircuit(const std::string &reaction); // r_<reaction>
std::string instance(const std::string &reaction);   // x_<reaction>
// The node of the source whose corner just after the start keeps ngspice's
// first step short.
extern const char *const kStartNode;
extern const char *const kStartSource;

// A drive's switch is a ramp this long (a share of the step time) from its
// time on: short enough that no sample tells it from the preview's jump.
constexpr double kEdgeShare = 1.0e-6;
double switchEdge(const kinetics::Network &network);

// The transient run's tolerances; the README says why these.
struct Tolerances
{
    double reltol = 1e-7;
    // Of the node voltages (vntol) and the capacitor charges (chgtol), as a
    // share of the network's concentration scale.
    double voltage_share = 1.0e-12;
    double charge_share = 1.0e-6;
    double abstol = 1.0e-15; // branch currents
    double trtol = 1.0;      // no allowance for the local truncation error's overestimate
};

struct Netlist
{
    std::vector<std::string> lines; // without line ends
    // Per state of the network, in its order: the node ngspice reports it on.
    std::vector<std::string> nodes;
    std::string text() const; // the lines, each ended by '\n'
};

// The circuit of `network`, titled with the system's name. The run starts
// from the operating point with every stored state fixed by .ic (so the
// sources' nodes take their own values); ngspice chooses its own steps, and
// the samples are read between them.
Netlist write(const kinetics::Network &network, const std::string &system,
              const Tolerances &tolerances = {});

// A double in the shortest decimal form that reads back as it.
std::string number(double value);

} // namespace spice_netlist
