#pragma once

#include "kinetics/rate_law.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kinetics {

// Laws compiled to one flat program, for the solver's many evaluations: a
// product of constants and concentrations is one step, and no tree is walked.
// It computes what Law::evaluate computes.
class LawProgram
{
public:
    explicit LawProgram(const std::vector<Law> &laws);

    std::size_t size() const { return law_count; }
    // Writes each law's value at the concentrations c and the time t into
    // out, in order.
    void evaluate(const double *c, double *out, double t = 0.0) const;

private:
    enum class Code : std::uint8_t {
        Number, State, Monomial, Sum, Product, Difference, Quotient, Negate, Power, Max, Min,
        Abs, Sign, Exp, Log, Share, ShareSlope, Store, StateSum,
        ScaleByMonomial, // the top times a monomial
        AddNumber,       // the top plus a number
        Time,
    };
    struct Step
    {
        Code code;
        std::uint32_t a = 0; // a state; an operand count; where a monomial's or sum's states start
        std::uint32_t b = 0; // a monomial's or sum's state count
        double value = 0.0;  // a number; a monomial's coefficient; a share's exponent
        double extra = 0.0;  // a share's ln K
    };

    void compile(const Law &law);
    void push(Code code, std::uint32_t a = 0, std::uint32_t b = 0, double value = 0.0,
              double extra = 0.0);
    void pop(std::size_t count);

    std::vector<Step> steps;
    std::vector<std::uint32_t> listed_states; // of the monomials and sums
    std::size_t law_count = 0;
    std::size_t depth = 0, deepest = 0;
};

} // namespace kinetics
