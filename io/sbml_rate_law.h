#pragma once

#include <QString>

#include <sbml/math/ASTNode.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The forms people write regulated production in, read from a kinetic law
// whose constants are numbers already: V * (Hill factors) + b, each factor
// one of K^n/(K^n+R^n), 1/(1+(R/K)^n), A^n/(K^n+A^n), 1/(1+(K/A)^n) and the
// other ways of writing them, over one species or a sum of species.
namespace sbml_rate_law {

using IsSpecies = std::function<bool(const std::string &)>;

// Two numbers of a document the same to 1e-12 of the larger: what the import
// takes as equal when it compares a law's constants.
bool near(double a, double b);

// 1/(1+(K/ΣA)^n) for an activation, 1/(1+(ΣR/K)^n) for a repression.
// The value of a formula that reads no names, such as (0.1 + 0.2) once a
// law's constants are numbers; none when it reads one or is not finite.
std::optional<double> constantValue(const ASTNode *node);

struct Factor
{
    std::vector<std::string> group; // the species summed
    double K = 0.0;
    double n = 0.0; // positive
};

// A product of factors that reads only the species of `group` and is, to
// 1e-9, a Hill share of their sum x, whatever its form: 1/(1+(K/x)^n) rising
// (an activation) or 1/(1+(x/K)^n) falling (a repression), K from 1e-12 to
// 1e12. It is found where it passes 1/2, at x = K, and by its slope there;
// none for anything else, a share of n = 0 (1/2 at every x) too.
struct Share
{
    Factor factor;
    bool rising = false;
};
std::optional<Share> hillShare(const std::vector<const ASTNode *> &product,
                               const std::vector<std::string> &group);

struct Production
{
    double V = 0.0;     // the rate with every factor at 1
    double basal = 0.0; // the added term b
    std::vector<Factor> activation, repression;
};

struct Recognised
{
    std::optional<Production> production;
    QString problem; // why a law that divides by a regulator's sum fits no form
};

// The law as a production; neither set when it has nothing of the form.
Recognised production(const ASTNode *rate, const IsSpecies &isSpecies);

} // namespace sbml_rate_law
