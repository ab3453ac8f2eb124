#pragma once

#include "kinetics/rate_law.h"

#include <cstddef>
#include <vector>

// The rate laws of Tolvane's reactions, each written here once: the network
// holds them for the preview, the netlist and SBML, and the VHDL-AMS entities
// spell the same laws over their own generics.
namespace kinetics::laws {

// A group's summed concentration, or its one concentration.
Law groupSum(const std::vector<std::size_t> &group);

struct Regulators
{
    std::vector<std::size_t> group; // none: the group's factor is left out
    Law threshold;
    Law exponent;
};

// ktr*(a + shares): the product of each group's Hill share, or 1 for a gene
// without regulators.
Law transcription(const Law &rate, const Law &basal, const Regulators &activators,
                  const Regulators &repressors);

// rate * (product of factors), times the microRNAs' sum when there are any.
Law massAction(const Law &rate, const std::vector<std::size_t> &factors,
               const std::vector<std::size_t> &microRNAs = {});

// A regulator's draw through its sensing resistance: concentration / resistance.
Law sensing(std::size_t state, const Law &resistance);

} // namespace kinetics::laws
