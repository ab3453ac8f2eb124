#include "kinetics/law_program.h"

#include <algorithm>
#include <cmath>

namespace kinetics {

namespace {

// A product's operands, nested products opened: its numbers and constants
// multiplied into one coefficient, its concentrations, and the rest.
void gather(const Law &law, double &coefficient, std::vector<std::uint32_t> &states,
            std::vector<Law> &rest)
{
    switch (law.op()) {
    case LawOp::Product:
        for (const Law &f : law.operands())
            gather(f, coefficient, states, rest);
        return;
    case LawOp::Number:
    case LawOp::Constant:
        coefficient *= law.value();
        return;
    case LawOp::Species:
        states.push_back(std::uint32_t(law.state()));
        return;
    case LawOp::Sum:
    case LawOp::Difference:
    case LawOp::Quotient:
    case LawOp::Negate:
    case LawOp::Power:
    case LawOp::Max:
    case LawOp::Min:
    case LawOp::Abs:
    case LawOp::Sign:
    case LawOp::Exp:
    case LawOp::Log:
    case LawOp::Share:
    case LawOp::ShareSlope:
    case LawOp::Time:
        rest.push_back(law);
        return;
    }
}

} // namespace

LawProgram::LawProgram(const std::vector<Law> &laws)
{
    for (const Law &law : laws) {
        compile(law);
        push(Code::Store, std::uint32_t(law_count++));
    }
}

void LawProgram::push(Code code, std::uint32_t a, std::uint32_t b, double value, double extra)
{
    steps.push_back({code, a, b, value, extra});
    switch (code) {
    case Code::Number:
    case Code::State:
    case Code::Monomial:
    case Code::StateSum:
    case Code::Time:
        deepest = std::max(deepest, ++depth);
        break;
    case Code::Store:
        pop(1);
        break;
    case Code::Sum:
    case Code::Product:
        pop(a);
        deepest = std::max(deepest, ++depth);
        break;
    case Code::Difference:
    case Code::Quotient:
    case Code::Power:
    case Code::Max:
    case Code::Min:
        pop(1);
        break;
    case Code::ScaleByMonomial:
    case Code::AddNumber:
    case Code::Negate:
    case Code::Share:
    case Code::ShareSlope:
    case Code::Abs:
    case Code::Sign:
    case Code::Exp:
    case Code::Log:
        break;
    }
}

void LawProgram::pop(std::size_t count)
{
    depth -= count;
}

void LawProgram::compile(const Law &law)
{
    const std::vector<Law> &o = law.operands();
    const auto all = [&] {
        for (const Law &operand : o)
            compile(operand);
    };
    switch (law.op()) {
    case LawOp::Number:
    case LawOp::Constant:
        push(Code::Number, 0, 0, law.value());
        return;
    case LawOp::Species:
        push(Code::State, std::uint32_t(law.state()));
        return;
    case LawOp::Time:
        push(Code::Time);
        return;
    case LawOp::Product: {
        double coefficient = 1.0;
        std::vector<std::uint32_t> states;
        std::vector<Law> rest;
        gather(law, coefficient, states, rest);
        // The other factors first, then the monomial scales their product.
        for (const Law &f : rest)
            compile(f);
        if (rest.size() > 1)
            push(Code::Product, std::uint32_t(rest.size()));
        push(rest.empty() ? Code::Monomial : Code::ScaleByMonomial,
             std::uint32_t(listed_states.size()), std::uint32_t(states.size()), coefficient);
        listed_states.insert(listed_states.end(), states.begin(), states.end());
        return;
    }
    case LawOp::Sum:
        if (std::all_of(o.begin(), o.end(),
                        [](const Law &term) { return term.op() == LawOp::Species; })) {
            push(Code::StateSum, std::uint32_t(listed_states.size()), std::uint32_t(o.size()));
            for (const Law &term : o)
                listed_states.push_back(std::uint32_t(term.state()));
            return;
        }
        {
            // Its numbers and constants added last, as one number.
            std::vector<const Law *> terms;
            double constant = 0.0;
            bool constants = false;
            for (const Law &term : o) {
                if (term.op() == LawOp::Number || term.op() == LawOp::Constant) {
                    constant += term.value();
                    constants = true;
                } else {
                    terms.push_back(&term);
                }
            }
            if (terms.empty() || !constants) {
                all();
                push(Code::Sum, std::uint32_t(o.size()));
                return;
            }
            for (const Law *term : terms)
                compile(*term);
            if (terms.size() > 1)
                push(Code::Sum, std::uint32_t(terms.size()));
            push(Code::AddNumber, 0, 0, constant);
        }
        return;
    case LawOp::Difference: all(); push(Code::Difference); return;
    case LawOp::Quotient: all(); push(Code::Quotient); return;
    case LawOp::Negate: all(); push(Code::Negate); return;
    case LawOp::Power: all(); push(Code::Power); return;
    case LawOp::Max: all(); push(Code::Max); return;
    case LawOp::Min: all(); push(Code::Min); return;
    case LawOp::Abs: all(); push(Code::Abs); return;
    case LawOp::Sign: all(); push(Code::Sign); return;
    case LawOp::Exp: all(); push(Code::Exp); return;
    case LawOp::Log: all(); push(Code::Log); return;
    // The threshold and the exponent are constants: ln K is taken once.
    case LawOp::Share:
    case LawOp::ShareSlope:
        compile(o[0]);
        push(law.op() == LawOp::Share ? Code::Share : Code::ShareSlope, 0, 0,
             o[2].evaluate(nullptr), std::log(o[1].evaluate(nullptr)));
        return;
    }
}

void LawProgram::evaluate(const double *c, double *out, double t) const
{
    constexpr std::size_t kOnStack = 64;
    double small[kOnStack];
    std::vector<double> large;
    double *stack = small;
    if (deepest > kOnStack) {
        large.resize(deepest);
        stack = large.data();
    }
    std::size_t top = 0; // the stack holds stack[0..top)
    const std::uint32_t *states = listed_states.data();
    for (const Step &s : steps) {
        switch (s.code) {
        case Code::Number: stack[top++] = s.value; break;
        case Code::State: stack[top++] = c[s.a]; break;
        case Code::Time: stack[top++] = t; break;
        case Code::Monomial: {
            double product = s.value;
            for (std::uint32_t i = 0; i < s.b; ++i)
                product *= c[states[s.a + i]];
            stack[top++] = product;
            break;
        }
        case Code::ScaleByMonomial: {
            double product = s.value;
            for (std::uint32_t i = 0; i < s.b; ++i)
                product *= c[states[s.a + i]];
            stack[top - 1] *= product;
            break;
        }
        case Code::AddNumber: stack[top - 1] += s.value; break;
        case Code::Sum: {
            top -= s.a;
            double sum = 0.0;
            for (std::uint32_t i = 0; i < s.a; ++i)
                sum += stack[top + i];
            stack[top++] = sum;
            break;
        }
        case Code::Product: {
            top -= s.a;
            double product = 1.0;
            for (std::uint32_t i = 0; i < s.a; ++i)
                product *= stack[top + i];
            stack[top++] = product;
            break;
        }
        case Code::Difference: --top; stack[top - 1] -= stack[top]; break;
        case Code::Quotient: --top; stack[top - 1] /= stack[top]; break;
        case Code::Power: --top; stack[top - 1] = std::pow(stack[top - 1], stack[top]); break;
        case Code::Max: --top; stack[top - 1] = std::max(stack[top - 1], stack[top]); break;
        case Code::Min: --top; stack[top - 1] = std::min(stack[top - 1], stack[top]); break;
        case Code::Negate: stack[top - 1] = -stack[top - 1]; break;
        case Code::Abs: stack[top - 1] = std::abs(stack[top - 1]); break;
        case Code::Sign: {
            const double x = stack[top - 1];
            stack[top - 1] = double((x > 0.0) - (x < 0.0));
            break;
        }
        case Code::Exp: stack[top - 1] = std::exp(stack[top - 1]); break;
        case Code::Log: stack[top - 1] = std::log(stack[top - 1]); break;
        case Code::StateSum: {
            double sum = 0.0;
            for (std::uint32_t i = 0; i < s.b; ++i)
                sum += c[states[s.a + i]];
            stack[top++] = sum;
            break;
        }
        case Code::Share: stack[top - 1] = shareOfLog(stack[top - 1], s.extra, s.value); break;
        case Code::ShareSlope:
            stack[top - 1] = shareSlopeOfLog(stack[top - 1], s.extra, s.value);
            break;
        case Code::Store: out[s.a] = stack[--top]; break;
        }
    }
}

} // namespace kinetics
