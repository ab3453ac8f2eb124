#include "model/synth.h"

namespace {
std::vector<Species> concatenated(const std::vector<Species> &first,
                                  const std::vector<Species> &second)
{
    std::vector<Species> all(first);
    all.insert(all.end(), second.begin(), second.end());
    return all;
}
} // namespace

Synth::Synth(const string &entity_name, const string &name, const string &file_name,
             const std::vector<Species> &activators, const std::vector<Species> &repressors,
             const Species &result, const std::vector<double> &rate_constants,
             const std::vector<Species> &microRNA)
    : Reaction(SynthesisType, entity_name, name, file_name, "synthesis2_pattern.txt",
               concatenated(activators, repressors), microRNA, result, rate_constants),
      activators(activators),
      repressors(repressors),
      microRNA(microRNA)
{
}

int Synth::countSpeciesIn() const
{
    return getNbSpeciesIn();
}

int Synth::countMicroRNA() const
{
    return int(microRNA.size());
}
