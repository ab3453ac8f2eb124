#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A rate law as a value: a small expression tree over the states'
// concentrations and the reactions' constants. The preview evaluates it, the
// Jacobian differentiates it, and every back end spells it, so a law is
// written once.
namespace kinetics {

enum class LawOp {
    Number,
    Species,    // a state's concentration
    Constant,   // a reaction's constant: its owner, its generic and its value
    Sum,        // any number of terms
    Product,    // any number of factors
    Difference,
    Quotient,
    Negate,
    Power,
    Max,
    Min,
    Abs,
    Sign,       // -1, 0 or 1
    Exp,
    Log,        // natural
    Share,      // the Hill share of a regulator level: operands level, threshold, exponent
    ShareSlope, // the share's derivative by its level, same operands
    Time,       // the simulation time, in seconds
};

// What a number measures, for the back ends that state units.
enum class Measure { Dimensionless, Concentration };

class Law
{
public:
    Law(); // the number 0

    static Law number(double value, Measure measure = Measure::Dimensionless);
    static Law species(std::size_t state);
    // A reaction's constant, or with owner "" a model parameter or a
    // compartment's volume, by its name.
    static Law constant(std::string owner, std::string key, double value);
    static Law time();
    static Law sum(std::vector<Law> terms);
    static Law product(std::vector<Law> factors);
    static Law difference(Law a, Law b);
    static Law quotient(Law a, Law b);
    static Law negate(Law a);
    static Law power(Law base, Law exponent);
    static Law max(Law a, Law b);
    static Law min(Law a, Law b);
    static Law abs(Law a);
    static Law sign(Law a);
    static Law exp(Law a);
    static Law log(Law a);
    // The share a Hill factor leaves: 1/(1+(K/S)^n) with S = max(level, 0) + 1e-18,
    // computed as a logistic of n*(ln S - ln K) so that no power is ever
    // formed. The threshold and the exponent must not read a species.
    static Law share(Law level, Law threshold, Law exponent);

    // The same operation over new operands, as many as it has; a number, a
    // species, a constant or the time is itself.
    Law withOperands(std::vector<Law> operands) const;

    LawOp op() const;
    double value() const;            // Number, Constant
    Measure measure() const;         // Number
    std::size_t state() const;       // Species
    const std::string &owner() const; // Constant: the reaction stating it
    const std::string &key() const;   // Constant: its generic, "Kxa"
    const std::vector<Law> &operands() const;

    // At the concentrations c and the time t.
    double evaluate(const double *c, double t = 0.0) const;
    // Whether it reads the time.
    bool readsTime() const;
    // The partial derivative by the concentration of `state`, simplified
    // where a term is 0 or a factor 1.
    Law derivative(std::size_t state) const;
    // The states the law reads, sorted, each once.
    std::vector<std::size_t> reads() const;
    bool readsSpecies() const;

private:
    struct Node;
    explicit Law(std::shared_ptr<const Node> node);
    static Law make(LawOp op, std::vector<Law> operands);
    std::shared_ptr<const Node> node;
};

// The share of a regulator level and its derivative by the level, as the
// Share and ShareSlope operations compute them.
double shareOf(double level, double threshold, double exponent);
double shareSlopeOf(double level, double threshold, double exponent);
// The same from ln K, for a threshold that does not change.
double shareOfLog(double level, double log_threshold, double exponent);
double shareSlopeOfLog(double level, double log_threshold, double exponent);

// The law with every share and share slope written out in the plain
// operations, as a back end states it: the one definition of the share's
// formula for every language.
Law expandedShares(const Law &law);

// How a language writes the plain operations.
struct Spelling
{
    std::function<std::string(std::size_t state)> species;
    std::function<std::string(const Law &constant)> constant; // empty: the value, as a number
    std::function<std::string(double value)> number;
    const char *max, *min, *abs, *sign, *exp, *log;
    const char *separator;         // between a function's arguments
    const char *plus, *minus;      // between terms
    bool power_operator;           // a**b; otherwise pow(a,b)
    // A product's numbers and constants folded into one leading number, as
    // a netlist without parameters states a rate.
    bool fold_coefficients;
    // How the language names the simulation time; a law reading it cannot
    // be spelled without (spelled() throws std::invalid_argument).
    const char *time = nullptr;
};

// The law as text; shares are written out first.
std::string spelled(const Law &law, const Spelling &spelling);

} // namespace kinetics
