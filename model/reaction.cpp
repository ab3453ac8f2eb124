#include "model/reaction.h"

Reaction::Reaction(ReactionType type, const string &entity_name, const string &name,
                   const string &file_name, const string &pattern_file,
                   const std::vector<Species> &species_in,
                   const std::vector<Species> &species_optional, const Species &result,
                   const std::vector<double> &rate_constants)
    : entity_name(entity_name),
      pattern_file(pattern_file),
      file_name(file_name),
      name(name),
      result(result),
      species_in(species_in),
      species_optional(species_optional),
      type(type),
      rate_constants(rate_constants.empty() ? constants::defaults(constantTableOf(type))
                                            : rate_constants)
{
}

Reaction::~Reaction() = default;

Reaction::ProductLoss Reaction::productLoss() const
{
    const std::vector<constants::Constant> &table = constantTableOf(type);
    const constants::Constant &loss = constants::productLoss(table);
    for (size_t i = 0; i < table.size() && i < rate_constants.size(); ++i)
        if (&table[i] == &loss)
            return {loss.key, constants::genericValue(loss, rate_constants[i])};
    return {loss.key, loss.default_value};
}

string entityNameOf(const string &name)
{
    return "E_" + name;
}

const std::vector<constants::Constant> &constantTableOf(ReactionType type)
{
    return type == ComplexationType ? constants::complexation() : constants::synthesis();
}
