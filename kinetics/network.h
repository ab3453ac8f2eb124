#pragma once

#include "kinetics/law_program.h"
#include "kinetics/rate_law.h"
#include "model/drive_schedule.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The ordinary differential equations a generated design states, term by
// term: every capacitance is 1, so a state's rate of change is what its
// fluxes give minus what they take.
namespace kinetics {

enum class StateKind {
    Integrated, // a capacitor: starts at its initial value, moves with its fluxes
    Held,       // a source held at its initial value
    Driven,     // follows the test bench's waveform
};

struct State
{
    std::string name;
    StateKind kind = StateKind::Integrated;
    double initial = 0.0;     // unused when driven
    bool messenger = false;   // a messenger RNA, a node of one synthesis
    int drive = -1;           // when driven: its waveform in Network::drives
};

enum class FluxKind {
    Transcription, // ktr*(a + activator share * repressor share) into the messenger,
                   // or straight into the product of a one-step synthesis
    MessengerLoss, // kdm * messenger
    MicroRNADraw,  // rate * messenger * (sum of the microRNAs), from the messenger
    Translation,   // ktl * messenger into the product; the messenger is not drawn
    SensingDraw,   // concentration / sensing resistance, from an activator or repressor
    Binding,       // kp1 * product of the bound concentrations, from each into the complex
    Unbinding,     // km1 * complex, from the complex back to each bound species
    SpeciesLoss,   // loss rate * product, once per product
    General,       // a general reaction's law; a state drawn or fed k times is
                   // listed k times, and a share by a volume ratio is a flux
                   // of its own with the law scaled by it
};

// The transcription equation's constants besides its rate ktr.
struct Hill
{
    double basal = 0.0; // a
    double Kxa = 0.0;
    double na = 0.0;
    double Kxr = 0.0;
    double nr = 0.0;    // positive: the repressors' share has the exponent -nr
};

// One flux: the states it draws and feeds, and its rate law. The groups
// say which role each species the law reads plays.
struct Flux
{
    FluxKind kind = FluxKind::SpeciesLoss;
    std::string reaction;            // the reaction stating it; empty for a species' loss
    std::vector<std::size_t> takes;  // states drawn, by the flux each entry
    std::vector<std::size_t> gives;  // states fed, by the flux each entry
    std::vector<std::size_t> factors;
    std::vector<std::size_t> microRNAs;
    std::vector<std::size_t> activators;
    std::vector<std::size_t> repressors;
    double rate = 0.0;               // the law's rate constant; ktr for transcription
    Hill hill;                       // transcription only: the law's other constants
    Law law;
    // A general reaction's share in a compartment of another volume than the
    // reaction's: its law is scaled by the ratio, and it moves no whole molecules.
    bool volume_scaled = false;
};

// The rate of a flux at the concentrations c (indexed by state).
double fluxValue(const Flux &flux, const double *c, double t = 0.0);

// The partial derivatives of a flux's rate: for each state in `reads`
// (from fluxReads), the derivative by that state's concentration.
std::vector<std::size_t> fluxReads(const Flux &flux);
void fluxGradient(const Flux &flux, const double *c, const std::vector<std::size_t> &reads,
                  double *partials, double t = 0.0);

struct Network
{
    std::vector<State> states;
    std::vector<Flux> fluxes;
    std::vector<drive_schedule::Waveform> drives;
    double step_time = 1.0;
    double sim_time = 1.0;

    std::optional<std::size_t> stateIndex(const std::string &name) const;

    // dy/dt at y. Driven and held states do not move: a driven state's level
    // changes only at its switches, where the integration restarts.
    void derivatives(const double *y, double *dydt, double t = 0.0) const;
    // Whether some law reads the time, so that the equations are not autonomous.
    bool readsTime() const;

    // Every state at time 0: initial values, driven states at their level.
    std::vector<double> initialState() const;
    // Sets each driven state in y to its level at time t.
    void applyDrive(double t, double *y) const;
    // The times in (0, sim_time) at which some driven state switches or
    // starts or ends a ramp, in order: between two the drives are linear.
    std::vector<double> switchTimes() const;
    // The times in (0, sim_time) at which some driven state jumps, in order.
    std::vector<double> jumpTimes() const;
    // Whether some drive ramps, which only the preview and the netlist follow.
    bool ramps() const;
};

// Network::derivatives with the fluxes' laws compiled once, for a solver's
// many calls; one per run, as it keeps its scratch space.
class CompiledDerivatives
{
public:
    explicit CompiledDerivatives(const Network &network);
    void operator()(const double *y, double *dydt, double t = 0.0) const;

private:
    struct Move
    {
        std::size_t state;
        double sign; // +1 where the flux gives, -1 where it takes
    };

    std::size_t state_count;
    LawProgram program;
    std::vector<std::size_t> move_starts; // each flux's moves, then the end
    std::vector<Move> moves;              // of integrated states only
    mutable std::vector<double> rates;
};

} // namespace kinetics
