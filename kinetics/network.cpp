#include "kinetics/network.h"

#include <algorithm>
#include <cmath>

namespace kinetics {

double fluxValue(const Flux &flux, const double *c, double t)
{
    return flux.law.evaluate(c, t);
}

std::vector<std::size_t> fluxReads(const Flux &flux)
{
    return flux.law.reads();
}

void fluxGradient(const Flux &flux, const double *c, const std::vector<std::size_t> &reads,
                  double *partials, double t)
{
    for (std::size_t k = 0; k < reads.size(); ++k)
        partials[k] = flux.law.derivative(reads[k]).evaluate(c, t);
}

std::optional<std::size_t> Network::stateIndex(const std::string &name) const
{
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return i;
    return std::nullopt;
}

bool Network::readsTime() const
{
    return std::any_of(fluxes.begin(), fluxes.end(),
                       [](const Flux &flux) { return flux.law.readsTime(); });
}

void Network::derivatives(const double *y, double *dydt, double t) const
{
    std::fill(dydt, dydt + states.size(), 0.0);
    for (const Flux &flux : fluxes) {
        const double v = fluxValue(flux, y, t);
        for (std::size_t s : flux.takes)
            dydt[s] -= v;
        for (std::size_t s : flux.gives)
            dydt[s] += v;
    }
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].kind != StateKind::Integrated)
            dydt[i] = 0.0;
}

namespace {

std::vector<Law> lawsOf(const std::vector<Flux> &fluxes)
{
    std::vector<Law> laws;
    for (const Flux &flux : fluxes)
        laws.push_back(flux.law);
    return laws;
}

} // namespace

CompiledDerivatives::CompiledDerivatives(const Network &network)
    : state_count(network.states.size()), program(lawsOf(network.fluxes)),
      rates(network.fluxes.size())
{
    // Held and driven states do not move, so no move names them.
    const auto integrated = [&network](std::size_t s) {
        return network.states[s].kind == StateKind::Integrated;
    };
    for (const Flux &flux : network.fluxes) {
        move_starts.push_back(moves.size());
        for (std::size_t s : flux.takes)
            if (integrated(s))
                moves.push_back({s, -1.0});
        for (std::size_t s : flux.gives)
            if (integrated(s))
                moves.push_back({s, 1.0});
    }
    move_starts.push_back(moves.size());
}

void CompiledDerivatives::operator()(const double *y, double *dydt, double t) const
{
    program.evaluate(y, rates.data(), t);
    std::fill(dydt, dydt + state_count, 0.0);
    for (std::size_t i = 0; i + 1 < move_starts.size(); ++i)
        for (std::size_t k = move_starts[i]; k < move_starts[i + 1]; ++k)
            dydt[moves[k].state] += moves[k].sign * rates[i];
}

std::vector<double> Network::initialState() const
{
    std::vector<double> y(states.size());
    for (std::size_t i = 0; i < states.size(); ++i)
        y[i] = states[i].initial;
    applyDrive(0.0, y.data());
    return y;
}

void Network::applyDrive(double t, double *y) const
{
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].kind == StateKind::Driven)
            y[i] = drives.at(std::size_t(states[i].drive)).levelAt(t);
}

std::vector<double> Network::switchTimes() const
{
    std::vector<double> times;
    for (const drive_schedule::Waveform &w : drives)
        for (const drive_schedule::Corner &c : w.corners)
            if (c.time > 0.0 && c.time < sim_time)
                times.push_back(c.time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

std::vector<double> Network::jumpTimes() const
{
    std::vector<double> times;
    for (const drive_schedule::Waveform &w : drives)
        for (std::size_t i = 1; i < w.corners.size(); ++i)
            if (w.corners[i].time == w.corners[i - 1].time && w.corners[i].time > 0.0
                && w.corners[i].time < sim_time)
                times.push_back(w.corners[i].time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

bool Network::ramps() const
{
    return std::any_of(drives.begin(), drives.end(),
                       [](const drive_schedule::Waveform &w) { return w.ramps(); });
}

} // namespace kinetics
