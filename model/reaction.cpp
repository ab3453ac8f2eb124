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

string entityNameOf(const string &name)
{
    return "E_" + name;
}

const std::vector<constants::Constant> &constantTableOf(ReactionType type)
{
    return type == ComplexationType ? constants::complexation() : constants::synthesis();
}
