#include "kinetics/reaction_laws.h"

namespace kinetics::laws {

namespace {

std::vector<Law> speciesOf(const std::vector<std::size_t> &states)
{
    std::vector<Law> laws;
    for (std::size_t s : states)
        laws.push_back(Law::species(s));
    return laws;
}

} // namespace

Law groupSum(const std::vector<std::size_t> &group)
{
    if (group.size() == 1)
        return Law::species(group.front());
    return Law::sum(speciesOf(group));
}

Law transcription(const Law &rate, const Law &basal, const Regulators &activators,
                  const Regulators &repressors)
{
    std::vector<Law> shares;
    for (const Regulators *r : {&activators, &repressors})
        if (!r->group.empty())
            shares.push_back(Law::share(groupSum(r->group), r->threshold, r->exponent));
    Law regulated = Law::number(1.0);
    if (shares.size() == 1)
        regulated = shares.front();
    else if (shares.size() == 2)
        regulated = Law::product(shares);
    return Law::product({rate, Law::sum({basal, regulated})});
}

Law massAction(const Law &rate, const std::vector<std::size_t> &factors,
               const std::vector<std::size_t> &microRNAs)
{
    std::vector<Law> terms{rate, Law::product(speciesOf(factors))};
    if (!microRNAs.empty())
        terms.push_back(groupSum(microRNAs));
    return Law::product(std::move(terms));
}

Law sensing(std::size_t state, const Law &resistance)
{
    return Law::quotient(Law::species(state), resistance);
}

} // namespace kinetics::laws
