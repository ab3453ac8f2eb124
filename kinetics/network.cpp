#include "kinetics/network.h"

#include "model/pattern_defaults.h"

#include <algorithm>
#include <cmath>

namespace kinetics {

namespace {

// A group's summed concentration as the Hill factor reads it.
double groupLevel(const std::vector<std::size_t> &group, const double *c)
{
    double sum = 0.0;
    for (std::size_t s : group)
        sum += c[s];
    return std::max(sum, pattern_defaults::kRegulatorFloor) + pattern_defaults::kNoDivisionByZero;
}

bool groupBelowZero(const std::vector<std::size_t> &group, const double *c)
{
    double sum = 0.0;
    for (std::size_t s : group)
        sum += c[s];
    return sum < pattern_defaults::kRegulatorFloor;
}

// 1/(1+(K/S)^n), the share a factor leaves; 1 when the group is empty.
double share(const std::vector<std::size_t> &group, const double *c, double threshold,
             double exponent)
{
    if (group.empty())
        return 1.0;
    return 1.0 / (1.0 + std::pow(threshold / groupLevel(group, c), exponent));
}

double productOf(const std::vector<std::size_t> &factors, const double *c, std::size_t skip)
{
    double product = 1.0;
    for (std::size_t i = 0; i < factors.size(); ++i)
        if (i != skip)
            product *= c[factors[i]];
    return product;
}

double microRNASum(const Flux &flux, const double *c)
{
    if (flux.microRNAs.empty())
        return 1.0;
    double sum = 0.0;
    for (std::size_t m : flux.microRNAs)
        sum += c[m];
    return sum;
}

void addTo(const std::vector<std::size_t> &reads, std::size_t state, double value,
           double *partials)
{
    const auto at = std::lower_bound(reads.begin(), reads.end(), state);
    partials[at - reads.begin()] += value;
}

} // namespace

double fluxValue(const Flux &flux, const double *c)
{
    if (flux.kind == FluxKind::Transcription) {
        const Hill &h = flux.hill;
        return flux.rate * (h.basal + share(flux.activators, c, h.Kxa, h.na)
                                          * share(flux.repressors, c, h.Kxr, -h.nr));
    }
    return flux.rate * productOf(flux.factors, c, flux.factors.size()) * microRNASum(flux, c);
}

std::vector<std::size_t> fluxReads(const Flux &flux)
{
    std::vector<std::size_t> reads;
    for (const auto *group : {&flux.factors, &flux.microRNAs, &flux.activators, &flux.repressors})
        reads.insert(reads.end(), group->begin(), group->end());
    std::sort(reads.begin(), reads.end());
    reads.erase(std::unique(reads.begin(), reads.end()), reads.end());
    return reads;
}

void fluxGradient(const Flux &flux, const double *c, const std::vector<std::size_t> &reads,
                  double *partials)
{
    std::fill(partials, partials + reads.size(), 0.0);
    if (flux.kind == FluxKind::Transcription) {
        const Hill &h = flux.hill;
        const double wa = share(flux.activators, c, h.Kxa, h.na);
        const double wr = share(flux.repressors, c, h.Kxr, -h.nr);
        // d/dS of 1/(1+(K/S)^n) is n*w*(1-w)/S, finite even where (K/S)^n overflows.
        if (!flux.activators.empty() && !groupBelowZero(flux.activators, c)) {
            const double d = flux.rate * wr * h.na * wa * (1.0 - wa)
                             / groupLevel(flux.activators, c);
            for (std::size_t s : flux.activators)
                addTo(reads, s, d, partials);
        }
        if (!flux.repressors.empty() && !groupBelowZero(flux.repressors, c)) {
            const double d = -flux.rate * wa * h.nr * wr * (1.0 - wr)
                             / groupLevel(flux.repressors, c);
            for (std::size_t s : flux.repressors)
                addTo(reads, s, d, partials);
        }
        return;
    }
    const double sum = microRNASum(flux, c);
    for (std::size_t i = 0; i < flux.factors.size(); ++i)
        addTo(reads, flux.factors[i], flux.rate * productOf(flux.factors, c, i) * sum, partials);
    const double by_microRNA = flux.rate * productOf(flux.factors, c, flux.factors.size());
    for (std::size_t m : flux.microRNAs)
        addTo(reads, m, by_microRNA, partials);
}

std::optional<std::size_t> Network::stateIndex(const std::string &name) const
{
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return i;
    return std::nullopt;
}

void Network::derivatives(const double *y, double *dydt) const
{
    std::fill(dydt, dydt + states.size(), 0.0);
    for (const Flux &flux : fluxes) {
        const double v = fluxValue(flux, y);
        for (std::size_t s : flux.takes)
            dydt[s] -= v;
        for (std::size_t s : flux.gives)
            dydt[s] += v;
    }
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].kind != StateKind::Integrated)
            dydt[i] = 0.0;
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
        for (const drive_schedule::Switch &s : w.switches)
            if (s.time > 0.0 && s.time < sim_time)
                times.push_back(s.time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

} // namespace kinetics
