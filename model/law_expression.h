#pragma once

#include "model/narrow_string.h"

#include <functional>
#include <vector>

// A rate law as the user types it: an expression of numbers, names (species,
// model parameters, compartments) and time. The model keeps its text, checks
// its names and rewrites them on renames; kinetics turns it into a
// kinetics::Law over the network's states.
namespace law_expression {

enum class Op {
    Number,
    Name,     // a species, a parameter or a compartment (its volume)
    Time,     // the simulation time in seconds: the name `time`
    Add,
    Subtract,
    Multiply,
    Divide,
    Negate,
    Power,    // a^b, right-associative, binds tighter than a leading minus
    Function, // one of kFunctions, by `name`
};

struct Expr
{
    Op op = Op::Number;
    double value = 0.0; // Number
    string name;        // Name, Function
    std::vector<Expr> args;

    bool operator==(const Expr &other) const
    {
        return op == other.op && value == other.value && name == other.name
               && args == other.args;
    }
};

// The name that stands for time in a law; no parameter may take it.
inline constexpr const char *kTimeName = "time";

// The functions a law may call and how many arguments each takes:
// exp(x), ln(x), log10(x), sqrt(x), abs(x), sign(x), pow(a, b), min(a, b), max(a, b).
struct Function
{
    const char *name;
    int arity;
};
const std::vector<Function> &functions();

// The longest law text read, in characters.
inline constexpr int kMaxTextLength = 4000;

struct Parsed
{
    Expr expr;
    // Empty when the text is an expression; else why not, naming the
    // character (counted from 1) where it goes wrong: "at character 7: ...".
    string error;
    bool ok() const { return error.empty(); }
};

// Reads `text` (refused when it, or the text() of what it reads, is longer
// than kMaxTextLength): numbers (12, 0.5, .5, 1e-3), names, + - * / ^, parentheses,
// the functions above. Precedence: ^ over a leading sign over * / over + -.
Parsed parse(const string &text);

// Why a law cannot be kept: its text() is longer than kMaxTextLength.
string writtenTooLong();

// The expression as text that parses back to the same expression; numbers
// written with roundTripText.
string text(const Expr &expr);

// The distinct names the expression reads, in order of first appearance
// (`time` and function names excluded).
std::vector<string> names(const Expr &expr);

// The expression with every Name `from` reading `to`.
Expr renamed(Expr expr, const string &from, const string &to);

// Its value, a name's value from `value_of`, time at `time`; for checks and tests.
double evaluate(const Expr &expr, const std::function<double(const string &name)> &value_of,
                double time = 0.0);

} // namespace law_expression
