#include "model/synth.h"

#include "model/constants.h"

namespace {
QList<float> dialogDefaults()
{
    QList<float> values;
    for (double value : constants::defaults(constants::synthesis()))
        values << float(value);
    return values;
}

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
             const Species &result, const QList<float> &parameters,
             const std::vector<Species> &microRNA)
    : Reaction(SynthesisType, entity_name, name, file_name, "synthesis2_pattern.txt",
               concatenated(activators, repressors), microRNA, result),
      activators(activators),
      repressors(repressors),
      microRNA(microRNA)
{
    // The defaults pass through float like the dialog's values, so a model
    // read back from its file holds the same values.
    for (float value : parameters.isEmpty() ? dialogDefaults() : parameters)
        constants.push_back(double(value));
}

int Synth::countSpeciesIn() const
{
    return getNbSpeciesIn();
}

int Synth::countMicroRNA() const
{
    return int(microRNA.size());
}
