#pragma once

#include "kinetics/network_builder.h"

#include <QtTest>

#include <string>
#include <vector>

// Small systems for the kinetics and simulation suites, built straight from
// the kinetics types. The constants are the patterns' generic defaults.
namespace fixture {

using Names = std::vector<std::string>;

inline kinetics::SynthesisConstants geneConstants()
{
    kinetics::SynthesisConstants k{};
    k.Kxa = 0.5;
    k.Kxr = 0.5;
    k.na = 2.0;
    k.nr = 2.0;
    k.ktr = 0.1;
    k.ktl = 0.1;
    k.kdm = 0.1;
    k.kdp = 0.1;
    k.basal = 0.01;
    k.valr_act = 1.0e9;
    k.valr_rep = 1.0e9;
    k.microRNA_rate = 1.0;
    return k;
}

class System
{
public:
    System &species(const std::string &name, double initial = 0.0)
    {
        input.species.push_back({name, initial});
        return *this;
    }
    System &gene(const std::string &name, const Names &activators, const Names &repressors,
                 const std::string &product, const Names &microRNAs = {},
                 kinetics::SynthesisConstants k = geneConstants())
    {
        input.syntheses.push_back({name, activators, repressors, microRNAs, product, k});
        return *this;
    }
    // Made at the transcription's rate, with no messenger RNA.
    System &oneStepGene(const std::string &name, const Names &activators,
                        const Names &repressors, const std::string &product,
                        kinetics::SynthesisConstants k = geneConstants())
    {
        input.syntheses.push_back({name, activators, repressors, {}, product, k, true});
        return *this;
    }
    System &complex(const std::string &name, const Names &bound, const std::string &product,
                    double kp1 = 1.0, double kdc = 0.01, double km1 = 0.0)
    {
        input.complexations.push_back({name, bound, product, {kp1, kdc, km1}});
        return *this;
    }
    System &drive(const Names &driven, std::vector<drive_schedule::Levels> levels = {})
    {
        input.driven = driven;
        input.levels = std::move(levels);
        return *this;
    }
    System &times(double step_time, double sim_time)
    {
        input.step_time = step_time;
        input.sim_time = sim_time;
        return *this;
    }

    kinetics::Network network() const
    {
        kinetics::BuildResult built = kinetics::buildNetwork(input);
        if (!built.ok())
            qFatal("fixture network refused: %s", qPrintable(built.error));
        return built.network;
    }

    kinetics::SystemInput input{{}, {}, {}, {}, 1.0, 100.0};
};

} // namespace fixture
