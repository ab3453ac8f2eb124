#include "io/sbml_checks.h"
#include "io/sbml_names.h"
#include "io/sbml_normal_form.h"
#include "io/sbml_rate_law.h"
#include "io/sbml_reading.h"
#include "io/sbml_text.h"
#include "io/sbml_units.h"
#include "model/value_ranges.h"
#include "model/constants.h"
#include "model/law_expression.h"
#include "model/number_text.h"
#include "model/pattern_defaults.h"

#include <sbml/SBMLTransforms.h>
#include <sbml/SBMLTypes.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace sbml_import {

namespace {

using sbml_text::counted;
using sbml_text::qt;
using sbml_text::tr;

// Where a kind's table keeps the product's loss.
std::size_t productLossIndex(ReactionType type)
{
    // The table has to be held by reference: productLoss answers an element of this very vector,
    // and the distance of that element from data() is the index. With a copy of the table the two
    // addresses would not belong together.
    const std::vector<constants::Constant> &table = constantTableOf(type);
    return std::size_t(&constants::productLoss(table) - table.data());
}

// The request's value of the constant that sets `generic`, found by name so
// that the table's order is stated once.
double &constantOf(ReactionRequest &request, const char *generic)
{
    // The type must be set and the constants filled before this is called, because at() throws
    // when the vector is shorter than the row it needs. The result is a reference, so callers
    // assign through it.
    const std::vector<constants::Constant> &table = constantTableOf(request.type);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].generic, generic) == 0)
            return request.constants.at(i);
    throw std::logic_error(std::string("no constant sets the generic ") + generic);
}

using sbml_rate_law::near;

// ---- The shapes of kinetic laws ----

void factorsOf(const ASTNode *node, std::vector<const ASTNode *> &factors)
{
    // Nested products are flattened, so k * (m * x) and (k * m) * x both give k, m, x, and the
    // shape tests need not care about brackets. Any other node stays whole; a quotient a / b is
    // one factor.
    if (node->getType() == AST_TIMES) {
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            factorsOf(node->getChild(i), factors);
        return;
    }
    factors.push_back(node);
}

// The identifier a name node holds; empty for any other node.
std::string idOf(const ASTNode *node)
{
    const char *name = node->getType() == AST_NAME ? node->getName() : nullptr;
    return name ? std::string(name) : std::string();
}

// Matches a literal number and not a parameter that happens to hold the same value.
bool isNumber(const ASTNode *node, double value)
{
    return node->isNumber() && near(node->getValue(), value);
}

// What a reaction's law is made of once its volume factor is gone.
struct Law
{
    const ASTNode *rate = nullptr; // constants as numbers, the volume factor gone
    // These point into the law's own tree, which belongs to the libsbml document, so a Law must
    // not outlive it.
    std::vector<const ASTNode *> factors;
    // When this is set, factors is empty and must not be interpreted.
    QString problem;
};

// Whether `node` is `id` times something: `id` itself, a product with it as
// a factor, a quotient whose numerator has it, or a sum whose every term has it.
bool carries(const ASTNode *node, const std::string &id)
{
    if (idOf(node) == id)
        return true;
    const unsigned n = node->getNumChildren();
    switch (node->getType()) {
    case AST_TIMES:
        for (unsigned i = 0; i < n; ++i)
            if (carries(node->getChild(i), id))
                return true;
        return false;
    case AST_DIVIDE:
        return n == 2 && carries(node->getChild(0), id);
    case AST_PLUS:
    case AST_MINUS:
        for (unsigned i = 0; i < n; ++i)
            if (!carries(node->getChild(i), id))
                return false;
        return n != 0;
    default:
        return false;
    }
}

// Divides `node` by `id`, which it carries.
void removeFactor(ASTNode *node, const std::string &id)
{
    if (idOf(node) == id) {
        node->setType(AST_REAL);
        node->setValue(1.0);
        return;
    }
    switch (node->getType()) {
    case AST_TIMES:
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            if (idOf(node->getChild(i)) == id) {
                ASTNode *factor = node->getChild(i);
                node->removeChild(i);
                delete factor;
                if (node->getNumChildren() == 0) {
                    node->setType(AST_REAL);
                    node->setValue(1.0);
                }
                return;
            }
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            if (carries(node->getChild(i), id)) {
                removeFactor(node->getChild(i), id);
                return;
            }
        return;
    case AST_DIVIDE:
        removeFactor(node->getChild(0), id);
        return;
    default: // a sum: every term
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            removeFactor(node->getChild(i), id);
        return;
    }
}

// A piece of a Tolvane reaction as one document reaction states it.
enum class PieceKind {
    Binding,
    Unbinding, // a complex split apart by a reaction of its own
    Loss,
    Sensing,
    Transcription,
    Translation,
    MicroRNADraw
};

struct Share
{
    std::vector<std::string> group;
    double K = 0.0;
    double exponent = 0.0; // negative for repressors
    bool represses = false; // as the law's sign says, also where the exponent is 0
};

struct Piece
{
    PieceKind kind = PieceKind::Loss;
    std::string id;
    std::string owner;   // the Tolvane reaction the document's own note names
    std::string species; // drawn (loss, sensing) or the messenger (the synthesis pieces)
    std::string product; // binding, translation
    std::vector<std::string> bound;
    std::vector<std::string> microRNAs;
    double rate = 0.0;
    double reverse = 0.0; // a reversible binding's unbinding rate
    double basal = 0.0;
    std::optional<Share> activation, repression; // transcription
    bool textbook = false; // a form other tools write: no sensing draws come with it
    bool consumes = false; // a translation that uses up its messenger
    bool used = false;
};

class Reader
{
public:
    Reader(const ::Model &sbml, sbml_normal_form::Normalised &normal,
           const sbml_units::Scale &time)
        : sbml(sbml), unusable(normal.unusable), source_ids(normal.source_ids), time(time),
          species_rule_notes(normal.species_rule_notes)
    {
        out.derived = normal.derived;
        out.notes = normal.notes;
    }

    Reading read()
    {
        noteUnits();
        keepCompartments();
        for (unsigned i = 0; i < sbml.getNumReactions(); ++i)
            classify(*sbml.getReaction(i));
        assemble();
        assignLosses();
        reportLeftovers();
        std::vector<StatedReaction> structural = std::move(reactions);
        // In the document's order among themselves, after those of the other kinds.
        std::map<std::string, unsigned> at;
        for (unsigned i = 0; i < sbml.getNumReactions(); ++i)
            at.emplace(sbml.getReaction(i)->getId(), i);
        std::stable_sort(generals.begin(), generals.end(),
                         [&](const StatedReaction &a, const StatedReaction &b) {
                             return at[a.sbml_id] < at[b.sbml_id];
                         });
        for (StatedReaction &general : generals)
            structural.push_back(std::move(general));
        noteRulesWritten();
        readOwnDescription();
        const QString mismatch = own_found ? ownMismatch(structural) : QString();
        if (own_found && mismatch.isEmpty()) {
            out.reactions = std::move(own_reactions);
            out.systems = std::move(own_systems);
            dropOwnRampRules();
        } else {
            if (own_found)
                out.notes << tr("The document carries Tolvane's own description, but %1; the "
                                "reactions were read from their kinetic laws and no system "
                                "was imported.")
                                 .arg(mismatch);
            out.reactions = std::move(structural);
            noteForeignParts();
            noteBoundarySpecies();
        }
        readSpecies(own_found && mismatch.isEmpty());
        // The report lists what is left out in the document's order.
        std::map<std::string, unsigned> position;
        for (unsigned i = 0; i < sbml.getNumReactions(); ++i)
            position.emplace(sbml.getReaction(i)->getId(), i);
        std::stable_sort(out.unread.begin(), out.unread.end(),
                         [&](const Unread &a, const Unread &b) {
                             const auto pa = position.find(a.sbml_id);
                             const auto pb = position.find(b.sbml_id);
                             return (pa == position.end() ? ~0u : pa->second)
                                    < (pb == position.end() ? ~0u : pb->second);
                         });
        return std::move(out);
    }

private:
    // ---- values ----

    // A constant's value: a number, or a constant parameter of the law or
    // the model that no rule or initial assignment changes.
    std::optional<double> valueOf(const ASTNode *node, const ::Reaction &reaction) const
    {
        if (node->isNumber())
            return node->getValue();
        const std::string id = idOf(node);
        if (id.empty())
            return sbml_rate_law::constantValue(node); // (d1 + d2), once constants are numbers
        if (const KineticLaw *law = reaction.getKineticLaw()) {
            if (const LocalParameter *p = law->getLocalParameter(id))
                return p->isSetValue() ? std::optional<double>(p->getValue()) : std::nullopt;
            if (const Parameter *p = law->getParameter(id))
                return p->isSetValue() ? std::optional<double>(p->getValue()) : std::nullopt;
        }
        const Parameter *p = sbml.getParameter(id);
        if (!p || !p->isSetValue() || !p->getConstant() || sbml.getInitialAssignment(id)
            || sbml.getRule(id))
            return std::nullopt;
        return p->getValue();
    }

    bool isSpecies(const ASTNode *node) const
    {
        const std::string id = idOf(node);
        return !id.empty() && sbml.getSpecies(id);
    }

    // Species names of a sum, or of one species. libsbml reads an n-ary
    // <plus/> as nested binary sums, so nested sums are opened.
    std::optional<std::vector<std::string>> speciesSum(const ASTNode *node) const
    {
        if (isSpecies(node))
            return std::vector<std::string>{idOf(node)};
        if (node->getType() != AST_PLUS || node->getNumChildren() == 0)
            return std::nullopt;
        std::vector<std::string> names;
        for (unsigned i = 0; i < node->getNumChildren(); ++i) {
            const auto part = speciesSum(node->getChild(i));
            if (!part)
                return std::nullopt;
            names.insert(names.end(), part->begin(), part->end());
        }
        return names;
    }

    // ---- one reaction ----

    struct Side
    {
        std::vector<std::string> listed; // document order, repeated by stoichiometry
        std::map<std::string, int> count;
    };

    static QString sideOf(const ListOf *references, Side &side)
    {
        for (unsigned i = 0; i < references->size(); ++i) {
            const auto *ref = static_cast<const SpeciesReference *>(references->get(i));
            const double n = ref->getStoichiometry();
            // An unset stoichiometry in Level 3 is NaN, which !(n >= 1.0) catches and n < 1.0
            // would not. The upper bound keeps the conversion to int valid and the repetition
            // below short. A stoichiometry of 2 for A gives listed {A, A} and count {A: 2}.
            if (ref->isSetStoichiometryMath() || !(n >= 1.0) || n > 1000.0 || n != std::floor(n))
                return tr("species %1 takes part with a stoichiometry that is not a whole "
                          "number from 1 to 1000")
                    .arg(sbml_text::shown(ref->getSpecies()));
            for (int k = 0; k < int(n); ++k)
                side.listed.push_back(ref->getSpecies());
            side.count[ref->getSpecies()] += int(n);
        }
        return {};
    }

    // `math`, when given, stands for the kinetic law's own; for a general
    // law a factor of the compartment's size that is not there is divided out.
    Law lawOf(const ::Reaction &reaction, const ASTNode *math = nullptr) const
    {
        Law law;
        const KineticLaw *kinetic = reaction.getKineticLaw();
        if (!kinetic || !kinetic->isSetMath())
            return {nullptr, {}, tr("it has no kinetic law")};
        std::set<std::string> compartments;
        for (const ListOf *list : {reaction.getListOfReactants(), reaction.getListOfProducts(),
                                   reaction.getListOfModifiers()})
            for (unsigned i = 0; i < list->size(); ++i) {
                const auto *ref = static_cast<const SimpleSpeciesReference *>(list->get(i));
                if (const ::Species *s = sbml.getSpecies(ref->getSpecies())) {
                    compartments.insert(s->getCompartment());
                    const Compartment *c = sbml.getCompartment(s->getCompartment());
                    if (s->getHasOnlySubstanceUnits() && !(c && c->getSize() == 1.0))
                        return {nullptr, {}, tr("species %1 is counted in amounts in a compartment whose "
                                       "size is not 1")
                                        .arg(sbml_text::shown(s->getId()))};
                }
            }
        // Across compartments only a general law can count in the model's
        // own, and only where the model keeps the document's compartments,
        // or where they are all of one fixed size: the same amount is then
        // the same concentration in each.
        if (compartments.size() > 1
            && (!math || (kept_compartments.empty() && !ofOneFixedSize(compartments))))
            return {nullptr, {}, tr("its species are not all in one compartment")};
        ASTNode *rate = (math ? math : kinetic->getMath())->deepCopy();
        owned.emplace_back(rate);
        const QString unknown = withConstants(rate, *kinetic);
        if (!unknown.isEmpty())
            return {nullptr, {}, unknown};
        if (!compartments.empty()) {
            const std::string compartment =
                compartments.size() > 1 ? countingCompartment(reaction) : *compartments.begin();
            if (compartment.empty())
                return {nullptr, {}, tr("its species are not all in one compartment")};
            const Compartment *c = sbml.getCompartment(compartment);
            if (carries(rate, compartment)) {
                removeFactor(rate, compartment);
            } else if (c && c->getSize() == 1.0) {
                // the size is 1: nothing to take out
            } else if (math && c && c->isSetSize() && c->getSize() > 0.0 && c->getConstant()) {
                auto *per_volume = new ASTNode(AST_DIVIDE);
                per_volume->addChild(rate->deepCopy());
                auto *size = new ASTNode(AST_REAL);
                size->setValue(c->getSize());
                per_volume->addChild(size);
                owned.emplace_back(per_volume);
                rate = per_volume;
            } else {
                return {nullptr, {}, tr("its law is not multiplied by the size of compartment "
                                        "%1, which is not 1")
                                         .arg(sbml_text::shown(compartment))};
            }
        }
        law.rate = rate;
        factorsOf(rate, law.factors);
        return law;
    }

    bool ofOneFixedSize(const std::set<std::string> &compartments) const
    {
        std::optional<double> size;
        for (const std::string &id : compartments) {
            const Compartment *c = sbml.getCompartment(id);
            if (!c || !c->isSetSize() || !c->getConstant() || sbml.getRule(id)
                || sbml.getInitialAssignment(id) || (size && *size != c->getSize()))
                return false;
            size = c->getSize();
        }
        return true;
    }

    // Writes each constant's value where the law names it; the reason when
    // the law reads a constant whose value is not fixed.
    QString withConstants(ASTNode *node, const KineticLaw &kinetic) const
    {
        if (node->getType() == AST_NAME && node->getName()) {
            const std::string id = node->getName();
            std::optional<double> value;
            if (const LocalParameter *p = kinetic.getLocalParameter(id))
                value = p->isSetValue() ? std::optional<double>(p->getValue()) : std::nullopt;
            else if (const Parameter *p = kinetic.getParameter(id))
                value = p->isSetValue() ? std::optional<double>(p->getValue()) : std::nullopt;
            else if (unusable.count(id))
                return unusable.at(id);
            else if (const Parameter *p = sbml.getParameter(id)) {
                if (sbml.getInitialAssignment(id))
                    return tr("constant %1 is set by an initial assignment Tolvane cannot "
                              "evaluate")
                        .arg(sbml_text::shown(id));
                if (!p->getConstant() || !p->isSetValue() || sbml.getRule(id))
                    return tr("constant %1 has no value that stays fixed")
                        .arg(sbml_text::shown(id));
                value = p->getValue();
            } else
                return {};
            if (!value || !std::isfinite(*value))
                return tr("constant %1 has no value").arg(sbml_text::shown(id));
            node->setType(AST_REAL);
            node->setValue(*value);
            return {};
        }
        for (unsigned i = 0; i < node->getNumChildren(); ++i) {
            const QString problem = withConstants(node->getChild(i), kinetic);
            if (!problem.isEmpty())
                return problem;
        }
        return {};
    }

    // rate * product of species: the rate and the species, each as often as
    // it is a factor.
    struct MassAction
    {
        double rate = 0.0;
        std::map<std::string, int> count;
        std::vector<std::string> order;
    };

    std::optional<MassAction> massAction(const std::vector<const ASTNode *> &factors,
                                         const ::Reaction &reaction) const
    {
        MassAction found;
        bool rated = false;
        for (const ASTNode *f : factors) {
            const ASTNode *base = f;
            long times = 1;
            if ((f->getType() == AST_POWER || f->getType() == AST_FUNCTION_POWER)
                && f->getNumChildren() == 2) {
                const ASTNode *exponent = f->getChild(1);
                if (!exponent->isNumber() || exponent->getValue() < 1.0
                    || exponent->getValue() > 1000.0
                    || exponent->getValue() != std::floor(exponent->getValue()))
                    return std::nullopt;
                base = f->getChild(0);
                times = long(exponent->getValue());
            }
            if (isSpecies(base)) {
                for (long k = 0; k < times; ++k)
                    found.order.push_back(idOf(base));
                found.count[idOf(base)] += int(times);
            } else if (base == f) {
                // several constants multiply into one rate
                const auto value = valueOf(f, reaction);
                if (!value)
                    return std::nullopt;
                found.rate = rated ? found.rate * *value : *value;
                rated = true;
            } else {
                return std::nullopt;
            }
        }
        if (!rated)
            return std::nullopt;
        return found;
    }

    // exp(min(u,0))/(1+exp(-abs(u))), u = n*(ln(max(sum,0)+tiny) - ln(K)): the
    // Hill share as the writer states it.
    std::optional<Share> logisticShare(const ASTNode *node, const ::Reaction &reaction) const
    {
        const auto is = [](const ASTNode *n, ASTNodeType_t type, unsigned children) {
            return n && n->getType() == type && n->getNumChildren() == children;
        };
        if (!is(node, AST_DIVIDE, 2) || !is(node->getChild(0), AST_FUNCTION_EXP, 1))
            return std::nullopt;
        const ASTNode *low = node->getChild(0)->getChild(0);
        const ASTNode *spread = node->getChild(1);
        if (!is(low, AST_FUNCTION_MIN, 2) || !isNumber(low->getChild(1), 0.0)
            || !is(spread, AST_PLUS, 2) || !isNumber(spread->getChild(0), 1.0)
            || !is(spread->getChild(1), AST_FUNCTION_EXP, 1))
            return std::nullopt;
        const ASTNode *negated = spread->getChild(1)->getChild(0);
        if (!is(negated, AST_MINUS, 1) || !is(negated->getChild(0), AST_FUNCTION_ABS, 1))
            return std::nullopt;
        const ASTNode *u = low->getChild(0);
        const std::unique_ptr<char, decltype(&std::free)> first(SBML_formulaToL3String(u),
                                                                &std::free);
        const std::unique_ptr<char, decltype(&std::free)> second(
            SBML_formulaToL3String(negated->getChild(0)->getChild(0)), &std::free);
        if (!first || !second || std::string(first.get()) != second.get())
            return std::nullopt;
        if (!is(u, AST_TIMES, 2) || !is(u->getChild(1), AST_MINUS, 2))
            return std::nullopt;
        const ASTNode *logs = u->getChild(1);
        if (!is(logs->getChild(0), AST_FUNCTION_LN, 1) || !is(logs->getChild(1), AST_FUNCTION_LN, 1))
            return std::nullopt;
        const ASTNode *level = logs->getChild(0)->getChild(0);
        if (!is(level, AST_PLUS, 2) || !isNumber(level->getChild(1), pattern_defaults::kNoDivisionByZero))
            return std::nullopt;
        const ASTNode *guarded = level->getChild(0);
        if (!is(guarded, AST_FUNCTION_MAX, 2) || !isNumber(guarded->getChild(1), 0.0))
            return std::nullopt;
        const auto group = speciesSum(guarded->getChild(0));
        const auto K = valueOf(logs->getChild(1)->getChild(0), reaction);
        if (!group || !K)
            return std::nullopt;
        const ASTNode *exponent = u->getChild(0);
        double sign = 1.0;
        if (is(exponent, AST_MINUS, 1)) {
            sign = -1.0;
            exponent = exponent->getChild(0);
        }
        const auto n = valueOf(exponent, reaction);
        if (!n)
            return std::nullopt;
        return Share{*group, *K, sign * *n, sign < 0.0};
    }

    // The law as a sum of mass-action terms, each rate with its sign, terms in
    // the same species added: kf*A*B - kr*C, kf*A*B + (-1)*kr*C, c*(kf*A*B -
    // kr*C), d1*P + d2*P. None when a term is no mass action.
    std::optional<std::vector<MassAction>> signedTerms(const ASTNode *node,
                                                       const ::Reaction &reaction) const
    {
        std::vector<MassAction> terms;
        if (!collectTerms(node, 1.0, reaction, terms))
            return std::nullopt;
        std::vector<MassAction> merged;
        for (MassAction &t : terms) {
            const auto same = std::find_if(merged.begin(), merged.end(), [&](const MassAction &m) {
                return m.count == t.count;
            });
            if (same == merged.end())
                merged.push_back(std::move(t));
            else
                same->rate += t.rate;
        }
        return merged;
    }

    bool collectTerms(const ASTNode *node, double sign, const ::Reaction &reaction,
                      std::vector<MassAction> &terms) const
    {
        const unsigned n = node->getNumChildren();
        if (node->getType() == AST_PLUS) {
            for (unsigned i = 0; i < n; ++i)
                if (!collectTerms(node->getChild(i), sign, reaction, terms))
                    return false;
            return n != 0;
        }
        if (node->getType() == AST_MINUS && (n == 1 || n == 2)) {
            if (n == 2 && !collectTerms(node->getChild(0), sign, reaction, terms))
                return false;
            return collectTerms(node->getChild(n - 1), -sign, reaction, terms);
        }
        std::vector<const ASTNode *> factors;
        factorsOf(node, factors);
        // constants times one sum: each of its terms scaled
        const ASTNode *sum = nullptr;
        double scale = sign;
        for (const ASTNode *f : factors) {
            const bool summed = f->getType() == AST_PLUS || f->getType() == AST_MINUS;
            if (summed && !sum && !sbml_rate_law::constantValue(f))
                sum = f;
            else if (const auto value = valueOf(f, reaction))
                scale *= *value;
            else {
                sum = nullptr;
                break;
            }
        }
        if (sum)
            return collectTerms(sum, scale, reaction, terms);
        auto term = massAction(factors, reaction);
        if (!term)
            return false;
        term->rate *= sign;
        terms.push_back(std::move(*term));
        return true;
    }

    // The one term of `terms` in exactly the species of `count`.
    static const MassAction *termIn(const std::vector<MassAction> &terms,
                                    const std::map<std::string, int> &count)
    {
        for (const MassAction &t : terms)
            if (t.count == count)
                return &t;
        return nullptr;
    }

    // 1/(1+(K/(max(sum,0)+tiny))^n), as earlier writers stated a Hill share.
    std::optional<Share> share(const ASTNode *node, const ::Reaction &reaction) const
    {
        if (auto logistic = logisticShare(node, reaction))
            return logistic;
        if (node->getType() != AST_DIVIDE || node->getNumChildren() != 2
            || !isNumber(node->getChild(0), 1.0))
            return std::nullopt;
        const ASTNode *sum = node->getChild(1);
        if (sum->getType() != AST_PLUS || sum->getNumChildren() != 2
            || !isNumber(sum->getChild(0), 1.0))
            return std::nullopt;
        const ASTNode *power = sum->getChild(1);
        if (power->getType() != AST_POWER && power->getType() != AST_FUNCTION_POWER)
            return std::nullopt;
        if (power->getNumChildren() != 2)
            return std::nullopt;
        const ASTNode *ratio = power->getChild(0);
        if (ratio->getType() != AST_DIVIDE || ratio->getNumChildren() != 2)
            return std::nullopt;
        const ASTNode *level = ratio->getChild(1);
        if (level->getType() != AST_PLUS || level->getNumChildren() != 2
            || !isNumber(level->getChild(1), pattern_defaults::kNoDivisionByZero))
            return std::nullopt;
        const ASTNode *guarded = level->getChild(0);
        if (guarded->getType() != AST_FUNCTION_MAX || guarded->getNumChildren() != 2
            || !isNumber(guarded->getChild(1), 0.0))
            return std::nullopt;
        const auto group = speciesSum(guarded->getChild(0));
        const auto K = valueOf(ratio->getChild(0), reaction);
        if (!group || !K)
            return std::nullopt;
        const ASTNode *exponent = power->getChild(1);
        double sign = 1.0;
        if (exponent->getType() == AST_MINUS && exponent->getNumChildren() == 1) {
            sign = -1.0;
            exponent = exponent->getChild(0);
        }
        const auto n = valueOf(exponent, reaction);
        if (!n)
            return std::nullopt;
        return Share{*group, *K, sign * *n, sign < 0.0};
    }

    // ktr * (a + shares): the shares' product, or 1 without regulators.
    bool transcription(const Law &law, const ::Reaction &reaction, Piece &piece) const
    {
        if (law.factors.size() != 2)
            return false;
        const ASTNode *rate = law.factors[0], *sum = law.factors[1];
        if (sum->getType() != AST_PLUS)
            std::swap(rate, sum);
        const auto ktr = valueOf(rate, reaction);
        if (!ktr || sum->getType() != AST_PLUS || sum->getNumChildren() != 2)
            return false;
        const auto basal = valueOf(sum->getChild(0), reaction);
        if (!basal)
            return false;
        piece.rate = *ktr;
        piece.basal = *basal;
        const ASTNode *regulated = sum->getChild(1);
        if (isNumber(regulated, 1.0))
            return true;
        std::vector<const ASTNode *> factors;
        factorsOf(regulated, factors);
        std::vector<Share> shares;
        // The factors of another form of a share, by the species they read.
        std::vector<std::pair<std::vector<std::string>, std::vector<const ASTNode *>>> others;
        for (const ASTNode *node : factors) {
            if (auto found = share(node, reaction)) {
                shares.push_back(std::move(*found));
                continue;
            }
            std::vector<std::string> read;
            if (!speciesRead(node, read))
                return false;
            if (read.empty()) {
                if (const auto value = valueOf(node, reaction); value && near(*value, 1.0))
                    continue;
                return false;
            }
            const auto group = std::find_if(others.begin(), others.end(), [&](const auto &o) {
                return sorted(o.first) == sorted(read);
            });
            if (group == others.end())
                others.push_back({read, {node}});
            else
                group->second.push_back(node);
        }
        for (const auto &[group, product] : others) {
            if (const auto found = sbml_rate_law::hillShare(product, group)) {
                const double n = found->factor.n;
                shares.push_back(
                    Share{group, found->factor.K, found->rising ? n : -n, !found->rising});
            } else if (const auto flat = halfShare(product, group, reaction)) {
                shares.push_back(*flat);
            } else {
                return false;
            }
        }
        for (Share &found : shares) {
            std::optional<Share> &slot = found.represses ? piece.repression : piece.activation;
            if (slot)
                return false;
            slot = std::move(found);
        }
        return true;
    }

    // A share of Hill coefficient 0 is 1/2 whatever its regulators do: its
    // threshold changes nothing, so it keeps its default, and the modifiers'
    // terms (stimulator, inhibitor) say whether it activates or represses.
    std::optional<Share> halfShare(const std::vector<const ASTNode *> &product,
                                   const std::vector<std::string> &group,
                                   const ::Reaction &reaction) const
    {
        for (const double x : {0.0, 1e-6, 1.0, 1e6}) {
            std::map<std::string, double> values;
            for (const std::string &id : group)
                values[id] = x;
            double value = 1.0;
            for (const ASTNode *node : product)
                value *= SBMLTransforms::evaluateASTNode(node, values);
            if (value != 0.5)
                return std::nullopt;
        }
        // a regulator the reaction also makes is no modifier of it
        std::set<int> terms;
        for (const std::string &id : group)
            if (const ModifierSpeciesReference *m = reaction.getModifier(id))
                terms.insert(m->isSetSBOTerm() ? m->getSBOTerm() : -1);
        if (terms.size() != 1
            || (*terms.begin() != sbml_names::kStimulatorTerm
                && *terms.begin() != sbml_names::kInhibitorTerm))
            return std::nullopt;
        const bool represses = *terms.begin() == sbml_names::kInhibitorTerm;
        namespace generic = constants::generic;
        const char *threshold = represses ? generic::kRepressionThreshold
                                          : generic::kActivationThreshold;
        for (const constants::Constant &c : constants::synthesis())
            if (std::strcmp(c.generic, threshold) == 0)
                return Share{group, c.default_value, represses ? -0.0 : 0.0, represses};
        return std::nullopt;
    }

    static std::vector<std::string> sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    // The species a formula reads, each once in the order it first does;
    // false when it reads any other name.
    bool speciesRead(const ASTNode *node, std::vector<std::string> &read) const
    {
        if (node->getType() == AST_NAME) {
            if (!isSpecies(node))
                return false;
            if (std::find(read.begin(), read.end(), idOf(node)) == read.end())
                read.push_back(idOf(node));
            return true;
        }
        if (node->getType() == AST_NAME_TIME || node->getType() == AST_NAME_AVOGADRO
            || node->getType() == AST_FUNCTION_DELAY || node->getType() == AST_FUNCTION_RATE_OF
            || node->getType() == AST_FUNCTION || node->getType() == AST_UNKNOWN)
            return false;
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            if (!speciesRead(node->getChild(i), read))
                return false;
        return true;
    }

    static std::string ownerOf(const ::Reaction &reaction)
    {
        const XMLNode *annotation = const_cast<::Reaction &>(reaction).getAnnotation();
        if (!annotation)
            return {};
        // The first matching element decides. The namespace is tested along with the name, so that
        // another tool's element called flux is not taken for the program's own. An empty answer
        // makes nameOf work from the reaction's id.
        for (unsigned i = 0; i < annotation->getNumChildren(); ++i) {
            const XMLNode &child = annotation->getChild(i);
            if (child.getURI() == sbml_names::kNamespace && child.getName() == "flux")
                return child.getAttrValue("reaction");
        }
        return {};
    }

    QString shapeOf(const ::Reaction &reaction, Piece &piece) const
    {
        Side reactants, products;
        QString problem = sideOf(reaction.getListOfReactants(), reactants);
        if (problem.isEmpty())
            problem = sideOf(reaction.getListOfProducts(), products);
        if (!problem.isEmpty())
            return problem;
        const Law law = lawOf(reaction);
        if (!law.problem.isEmpty())
            return law.problem;
        const auto mass = massAction(law.factors, reaction);
        const bool one_product = products.listed.size() == 1;
        const std::set<std::string> consumed(reactants.listed.begin(), reactants.listed.end());
        const sbml_rate_law::IsSpecies species = [this](const std::string &id) {
            return sbml.getSpecies(id) != nullptr;
        };
        // V*S/(K+S) in a reactant S: Michaelis-Menten's law, or Hill's with n != 1.
        std::optional<double> saturation;
        if (!consumed.empty()) {
            const auto p = sbml_rate_law::production(law.rate, species).production;
            if (p && p->repression.empty() && p->basal == 0.0 && p->activation.size() == 1)
                for (const std::string &s : p->activation[0].group)
                    if (consumed.count(s))
                        saturation = p->activation[0].n;
        }
        const QString saturating =
            !saturation ? QString()
            : *saturation == 1.0
                ? tr("Michaelis–Menten: no Tolvane reaction has this form")
                : tr("a Hill-type law saturating in its substrate: no Tolvane reaction has this "
                     "form");

        if (reactants.listed.empty() && one_product) {
            piece.product = products.listed.front();
            if (transcription(law, reaction, piece)) {
                piece.kind = PieceKind::Transcription;
                piece.species = piece.product;
                return {};
            }
            if (mass && mass->order.size() == 1 && mass->order.front() != piece.product) {
                piece.kind = PieceKind::Translation;
                piece.species = mass->order.front();
                piece.rate = mass->rate;
                return {};
            }
            const QString made = sbml_text::shown(piece.product);
            const auto found = sbml_rate_law::production(law.rate, species);
            if (found.production)
                return textbookTranscription(*found.production, piece);
            if (!found.problem.isEmpty())
                return tr("it makes %1 at a rate of no form Tolvane has: %2")
                    .arg(made, found.problem);
            return tr("it makes %1 at a rate of no form Tolvane has (a constant, Hill-type "
                      "activation or repression with a basal term, or a translation)")
                .arg(made);
        }
        if (reactants.listed.size() == 1 && products.listed.empty()) {
            const std::string &drawn = reactants.listed.front();
            piece.species = drawn;
            if (law.factors.size() == 1 && law.factors[0]->getType() == AST_DIVIDE
                && law.factors[0]->getNumChildren() == 2 && isSpecies(law.factors[0]->getChild(0))
                && drawn == idOf(law.factors[0]->getChild(0))) {
                if (const auto resistance = valueOf(law.factors[0]->getChild(1), reaction)) {
                    piece.kind = PieceKind::Sensing;
                    piece.rate = *resistance;
                    return {};
                }
            }
            if (const auto terms = signedTerms(law.rate, reaction);
                terms && terms->size() == 1 && terms->front().order == reactants.listed) {
                piece.kind = PieceKind::Loss;
                piece.rate = terms->front().rate;
                return {};
            }
            if (microRNADraw(law, reaction, piece))
                return {};
            if (saturation)
                return tr("Michaelis–Menten loss of %1: Tolvane's losses are first order")
                    .arg(sbml_text::shown(drawn));
            return tr("it draws %1 at a rate that is neither first order in it nor a draw "
                      "by microRNAs as Tolvane writes one")
                .arg(sbml_text::shown(drawn));
        }
        if (saturation)
            return saturating;
        // M -> P at k*M: a translation that uses its messenger up, once a
        // transcription makes M.
        if (reactants.listed.size() == 1 && one_product && mass
            && mass->order == reactants.listed && products.listed.front() != reactants.listed[0]) {
            piece.kind = PieceKind::Translation;
            piece.species = reactants.listed[0];
            piece.product = products.listed.front();
            piece.rate = mass->rate;
            piece.consumes = true;
            return {};
        }
        if (reactants.listed.size() >= 2 && one_product
            && reactants.count.count(products.listed.front()) == 0) {
            if (binding(law, reaction, reactants.count, products.listed.front(), piece))
                return {};
            return tr("it binds its reactants into %1, but its law is not mass action "
                      "(a rate constant times each reactant's concentration, less an "
                      "unbinding rate times %1)")
                .arg(sbml_text::shown(products.listed.front()));
        }
        const bool reversible = law.factors.size() == 1
                                && law.factors[0]->getType() == AST_MINUS
                                && law.factors[0]->getNumChildren() == 2;
        if (reactants.listed.size() == 1 && products.listed.size() >= 2
            && products.count.count(reactants.listed.front()) == 0) {
            // C <-> A + B is a binding written the other way round
            const std::string &complex = reactants.listed.front();
            if (unbindingFirst(law, reaction, products.count, complex, piece))
                return {};
            if (reversible || splits(law, reaction, products.listed, complex, piece))
                return reversible ? tr("it splits %1 and binds it back, but its law is not mass action "
                            "(a rate constant times %1, less a binding rate times each "
                            "product's concentration)")
                                        .arg(sbml_text::shown(complex))
                                  : QString();
            return tr("it splits %1 and never binds it back: Tolvane's complexations bind, "
                      "and may unbind")
                .arg(sbml_text::shown(complex));
        }
        if (!reactants.listed.empty() && !products.listed.empty()) {
            const bool several = products.count.size() >= 2;
            if (reversible)
                return several ? tr("reversible conversion with two products: Tolvane has no "
                                    "conversion")
                               : tr("reversible conversion: Tolvane has no conversion");
            return several ? tr("conversion with two products: Tolvane has no conversion")
                           : tr("conversion of its reactants into %1: Tolvane has no conversion")
                                 .arg(sbml_text::shown(products.listed.front()));
        }
        return tr("its reactants and products fit no shape Tolvane knows: a binding of two or "
                  "more species into one, a production, a first-order loss, or a piece of a "
                  "synthesis");
    }

    // A production of another tool's form as a transcription.
    QString textbookTranscription(const sbml_rate_law::Production &p, Piece &piece) const
    {
        for (const auto *factors : {&p.activation, &p.repression})
            if (factors->size() > 1) {
                QStringList names;
                for (const sbml_rate_law::Factor &f : *factors)
                    for (const std::string &s : f.group)
                        names << sbml_text::shown(s);
                return (factors == &p.activation
                            ? tr("several activators (%1) whose factors multiply: Tolvane's "
                                 "synthesis reads its activators as one sum in one factor")
                            : tr("several repressors (%1) whose factors multiply: Tolvane's "
                                 "synthesis reads its repressors as one sum in one factor"))
                    .arg(names.join(QLatin1String(", ")));
            }
        piece.kind = PieceKind::Transcription;
        piece.species = piece.product;
        piece.textbook = true;
        piece.rate = p.V;
        piece.basal = p.basal / p.V;
        if (!p.activation.empty())
            piece.activation = Share{p.activation[0].group, p.activation[0].K, p.activation[0].n};
        if (!p.repression.empty())
            piece.repression = Share{p.repression[0].group, p.repression[0].K,
                                     -p.repression[0].n, true};
        return {};
    }

    // kp1 * (each reactant), less km1 * complex when it comes apart: the
    // writer's form, and the other ways of writing the difference.
    bool binding(const Law &law, const ::Reaction &reaction,
                 const std::map<std::string, int> &bound, const std::string &complex,
                 Piece &piece) const
    {
        const auto terms = signedTerms(law.rate, reaction);
        if (!terms)
            return false;
        const MassAction *forward = termIn(*terms, bound);
        const MassAction *backward = termIn(*terms, {{complex, 1}});
        if (!forward || terms->size() != (backward ? 2u : 1u) || (backward && backward->rate > 0.0))
            return false;
        piece.kind = PieceKind::Binding;
        piece.bound = forward->order; // the law keeps the bound species' order
        piece.product = complex;
        piece.rate = forward->rate;
        piece.reverse = backward ? -backward->rate : 0.0;
        return true;
    }

    // km1 * complex - kp1 * (each bound species): C <-> A + B.
    bool unbindingFirst(const Law &law, const ::Reaction &reaction,
                        const std::map<std::string, int> &bound, const std::string &complex,
                        Piece &piece) const
    {
        const auto terms = signedTerms(law.rate, reaction);
        if (!terms || terms->size() != 2)
            return false;
        const MassAction *forward = termIn(*terms, {{complex, 1}});
        const MassAction *backward = termIn(*terms, bound);
        if (!forward || !backward || backward->rate > 0.0)
            return false;
        piece.kind = PieceKind::Binding;
        piece.bound = backward->order;
        piece.product = complex;
        piece.rate = -backward->rate;
        piece.reverse = forward->rate;
        piece.textbook = true;
        return true;
    }

    // km1 * complex alone, C -> A + B: the unbinding half of a binding that
    // another reaction states.
    bool splits(const Law &law, const ::Reaction &reaction, const std::vector<std::string> &parts,
                const std::string &complex, Piece &piece) const
    {
        const auto terms = signedTerms(law.rate, reaction);
        if (!terms || terms->size() != 1 || terms->front().order != std::vector<std::string>{complex})
            return false;
        piece.kind = PieceKind::Unbinding;
        piece.bound = parts;
        piece.product = complex;
        piece.reverse = terms->front().rate;
        return true;
    }

    // rate * messenger * (sum of microRNAs)
    bool microRNADraw(const Law &law, const ::Reaction &reaction, Piece &piece) const
    {
        // shapeOf must have put the drawn species into piece.species before this call. The factors
        // may come in any order, and each fills one role.
        if (law.factors.size() != 3)
            return false;
        std::optional<double> rate;
        bool messenger = false;
        std::optional<std::vector<std::string>> microRNAs;
        for (const ASTNode *f : law.factors) {
            // The messenger is tested before the microRNAs because speciesSum also accepts a
            // single species and would otherwise take the messenger for a microRNA. For 0.1 * m *
            // (a + b) with m drawn, the rate is 0.1 and the microRNAs are {a, b}.
            if (!messenger && isSpecies(f) && piece.species == idOf(f))
                messenger = true;
            else if (!microRNAs && (microRNAs = speciesSum(f)))
                continue;
            else if (!rate && (rate = valueOf(f, reaction)))
                continue;
            else
                return false;
        }
        if (!rate || !messenger || !microRNAs)
            return false;
        piece.kind = PieceKind::MicroRNADraw;
        piece.rate = *rate;
        piece.microRNAs = *microRNAs;
        return true;
    }

    void classify(const ::Reaction &reaction)
    {
        Piece piece;
        piece.id = reaction.getId();
        piece.owner = ownerOf(reaction);
        QString problem = shapeOf(reaction, piece);
        if (problem.isEmpty())
            problem = inTolvaneUnits(piece);
        if (!problem.isEmpty()) {
            unreadOrGeneral(reaction, problem);
            return;
        }
        pieces.push_back(std::move(piece));
    }

    // ---- general reactions: what no other kind matches ----

    // A rule a general law took in is imported there, unless a reaction
    // left out still reads its parameter: its note then stays.
    void noteRulesWritten()
    {
        for (const std::string &id : rules_written) {
            bool still_read = false;
            for (const Unread &u : out.unread)
                if (const ::Reaction *r = sbml.getReaction(u.sbml_id))
                    if (const KineticLaw *k = r->getKineticLaw())
                        still_read = still_read || (k->isSetMath() && reads(k->getMath(), id));
            if (still_read)
                continue;
            const QString note = tr("The rule for %1 is not imported").arg(sbml_text::shown(id));
            const qsizetype before = out.notes.size();
            out.notes.erase(std::remove_if(out.notes.begin(), out.notes.end(),
                                           [&](const QString &n) { return n.startsWith(note); }),
                            out.notes.end());
            if (out.notes.size() != before)
                out.derived << tr("The rule for %1 is written into the law of each general "
                                  "reaction that reads it.")
                                   .arg(sbml_text::shown(id));
        }
    }

    static bool reads(const ASTNode *node, const std::string &id)
    {
        if (node->getType() == AST_NAME && node->getName() && id == node->getName())
            return true;
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            if (reads(node->getChild(i), id))
                return true;
        return false;
    }

    // The reaction as a general one, or why it is refused: `problem`, why no
    // other kind took it, and why a general one cannot either.
    void unreadOrGeneral(const ::Reaction &reaction, const QString &problem)
    {
        QString why;
        if (std::optional<StatedReaction> made = generalOf(reaction, &why)) {
            generals.push_back(std::move(*made));
            return;
        }
        unread(reaction.getId(),
               why == problem ? problem
                              : tr("%1; nor can it be a general reaction: %2").arg(problem, why));
    }

    std::optional<StatedReaction> generalOf(const ::Reaction &reaction, QString *why) const
    {
        if (!time.refusal.isEmpty()) {
            *why = time.refusal;
            return std::nullopt;
        }
        // A general law reads species, so a rule that computes a constant
        // from species is written into it.
        std::unique_ptr<ASTNode> math(withSpeciesRules(reaction.getKineticLaw()
                                                           ? reaction.getKineticLaw()->getMath()
                                                           : nullptr,
                                                       0));
        const Law law = lawOf(reaction, math.get());
        if (!law.problem.isEmpty()) {
            *why = law.problem;
            return std::nullopt;
        }
        StatedReaction made;
        ReactionRequest &r = made.request;
        made.sbml_id = reaction.getId();
        r.name = reaction.getId();
        r.type = GeneralType;
        r.form = RateForm::Expression;
        r.reversible = reaction.getReversible();
        std::set<std::string> named;
        // A boundary or constant species is read, never changed: a modifier.
        const auto side = [&](const ListOf *list, std::vector<ReactionRequest::Share> &shares) {
            for (unsigned i = 0; i < list->size(); ++i) {
                const auto *ref = static_cast<const SpeciesReference *>(list->get(i));
                const ::Species *s = sbml.getSpecies(ref->getSpecies());
                const double n = ref->getStoichiometry();
                if (ref->isSetStoichiometryMath() || !(n >= 1.0) || n > kMaxStoichiometry
                    || n != std::floor(n))
                    return tr("species %1 takes part with a stoichiometry that is not a whole "
                              "number from 1 to %2")
                        .arg(sbml_text::shown(ref->getSpecies()))
                        .arg(kMaxStoichiometry);
                if (s && (s->getBoundaryCondition() || s->getConstant()))
                    continue;
                for (ReactionRequest::Share &share : shares)
                    if (share.species == ref->getSpecies()) {
                        share.stoichiometry += int(n);
                        if (share.stoichiometry > kMaxStoichiometry)
                            return tr("species %1 takes part more than %2 times")
                                .arg(sbml_text::shown(share.species))
                                .arg(kMaxStoichiometry);
                        return QString();
                    }
                shares.push_back({ref->getSpecies(), int(n)});
                named.insert(ref->getSpecies());
            }
            return QString();
        };
        for (const auto &[list, shares] :
             {std::make_pair(reaction.getListOfReactants(), &r.reactants),
              std::make_pair(reaction.getListOfProducts(), &r.products)})
            if (const QString problem = side(list, *shares); !problem.isEmpty()) {
                *why = problem;
                return std::nullopt;
            }
        if (r.reactants.empty() && r.products.empty()) {
            *why = tr("it changes no species that is not held at its value");
            return std::nullopt;
        }
        // The law gives the document's concentration per its unit of time, of
        // every species it changes alike.
        std::optional<double> molar;
        for (const auto *shares : {&r.reactants, &r.products})
            for (const ReactionRequest::Share &share : *shares) {
                const sbml_units::Scale &scale = scaleOf(share.species);
                if (!scale.refusal.isEmpty()) {
                    *why = scale.refusal;
                    return std::nullopt;
                }
                if (molar && *molar != scale.factor) {
                    *why = tr("the species it changes are counted in different units");
                    return std::nullopt;
                }
                molar = scale.factor;
            }
        std::optional<law_expression::Expr> expr = exprOf(law.rate, why);
        if (!expr)
            return std::nullopt;
        if (const double per_second = *molar / time.factor; per_second != 1.0)
            expr = joined(law_expression::Op::Multiply, {numberExpr(per_second), std::move(*expr)});
        for (const std::string &id : law_expression::names(*expr))
            if (named.insert(id).second)
                r.modifiers.push_back(id);
        r.law = law_expression::text(*expr);
        return made;
    }

    // `node` with each parameter an assignment rule sets in its place, the
    // rule's formula written out, as deep as rules read rules (the
    // document's rules have no cycle; sbml_dependencies refused one).
    ASTNode *withSpeciesRules(const ASTNode *node, int depth) const
    {
        if (!node)
            return nullptr;
        if (node->getType() == AST_NAME && node->getName() && depth < 64) {
            const Rule *rule = sbml.getRule(node->getName());
            if (rule && rule->isAssignment() && rule->isSetMath() && sbml.getParameter(node->getName())) {
                rules_written.insert(node->getName());
                return withSpeciesRules(rule->getMath(), depth + 1);
            }
        }
        ASTNode *copy = node->deepCopy();
        for (unsigned i = 0; i < copy->getNumChildren(); ++i)
            copy->replaceChild(i, withSpeciesRules(node->getChild(i), depth), true);
        return copy;
    }

    static law_expression::Expr numberExpr(double value)
    {
        law_expression::Expr e;
        e.value = value;
        return e;
    }

    static law_expression::Expr joined(law_expression::Op op, std::vector<law_expression::Expr> args)
    {
        law_expression::Expr e;
        e.op = op;
        e.args = std::move(args);
        return e;
    }

    // The law, its constants already numbers, as an expression of species
    // and time; nothing when it holds what an expression cannot.
    std::optional<law_expression::Expr> exprOf(const ASTNode *node, QString *why) const
    {
        using law_expression::Op;
        std::vector<law_expression::Expr> args;
        for (unsigned i = 0; i < node->getNumChildren(); ++i) {
            std::optional<law_expression::Expr> arg = exprOf(node->getChild(i), why);
            if (!arg)
                return std::nullopt;
            args.push_back(std::move(*arg));
        }
        const auto fold = [&](Op op, double empty) {
            if (args.empty())
                return numberExpr(empty);
            law_expression::Expr e = args.front();
            for (std::size_t i = 1; i < args.size(); ++i)
                e = joined(op, {std::move(e), args[i]});
            return e;
        };
        const auto call = [&](const char *name) {
            law_expression::Expr e = joined(Op::Function, std::move(args));
            e.name = name;
            return e;
        };
        switch (node->getType()) {
        case AST_INTEGER:
        case AST_REAL:
        case AST_REAL_E:
        case AST_RATIONAL:
            return numberExpr(node->getValue());
        case AST_CONSTANT_E: return numberExpr(M_E);
        case AST_CONSTANT_PI: return numberExpr(M_PI);
        case AST_NAME_TIME: {
            law_expression::Expr e;
            e.op = Op::Time;
            if (time.factor == 1.0)
                return e;
            return joined(Op::Divide, {std::move(e), numberExpr(time.factor)});
        }
        case AST_NAME:
            if (node->getName() && sbml.getSpecies(node->getName())) {
                law_expression::Expr e;
                e.op = Op::Name;
                e.name = node->getName();
                // The law reads the document's concentration, the preview holds moles per litre.
                const sbml_units::Scale &scale = scaleOf(e.name);
                if (!scale.refusal.isEmpty()) {
                    *why = scale.refusal;
                    return std::nullopt;
                }
                const double molar = scale.factor;
                if (molar == 1.0)
                    return e;
                return joined(Op::Divide, {std::move(e), numberExpr(molar)});
            }
            // A compartment's size, where nothing changes it.
            if (const Compartment *c = node->getName() ? sbml.getCompartment(node->getName())
                                                       : nullptr;
                c && c->isSetSize() && c->getConstant() && !sbml.getRule(c->getId())
                && !sbml.getInitialAssignment(c->getId()))
                return numberExpr(c->getSize());
            break;
        case AST_PLUS: return fold(Op::Add, 0.0);
        case AST_TIMES: return fold(Op::Multiply, 1.0);
        case AST_MINUS:
            if (args.size() == 1)
                return joined(Op::Negate, std::move(args));
            if (args.size() == 2)
                return joined(Op::Subtract, std::move(args));
            break;
        case AST_DIVIDE:
            if (args.size() == 2)
                return joined(Op::Divide, std::move(args));
            break;
        case AST_POWER:
        case AST_FUNCTION_POWER:
            if (args.size() == 2)
                return joined(Op::Power, std::move(args));
            break;
        case AST_FUNCTION_EXP: if (args.size() == 1) return call("exp"); break;
        case AST_FUNCTION_LN: if (args.size() == 1) return call("ln"); break;
        case AST_FUNCTION_ABS: if (args.size() == 1) return call("abs"); break;
        case AST_FUNCTION_LOG:
            if (args.size() == 1)
                return call("log10");
            if (args.size() == 2) {
                // log(base, x) = ln x / ln base
                law_expression::Expr x = args[1], base = args[0];
                args = {std::move(x)};
                law_expression::Expr over = call("ln");
                args = {std::move(base)};
                return joined(Op::Divide, {std::move(over), call("ln")});
            }
            break;
        case AST_FUNCTION_ROOT:
            if (args.size() == 1)
                return call("sqrt");
            if (args.size() == 2)
                return joined(Op::Power, {args[1], joined(Op::Divide, {numberExpr(1.0), args[0]})});
            break;
        case AST_FUNCTION_MAX:
        case AST_FUNCTION_MIN:
            if (!args.empty()) {
                const char *name = node->getType() == AST_FUNCTION_MAX ? "max" : "min";
                law_expression::Expr e = args.front();
                for (std::size_t i = 1; i < args.size(); ++i) {
                    e = joined(Op::Function, {std::move(e), args[i]});
                    e.name = name;
                }
                return e;
            }
            break;
        default:
            break;
        }
        const char *name = node->getName();
        *why = tr("its law holds %1, which a general law does not state")
                   .arg(name ? sbml_text::shown(name) : tr("an operation of type %1").arg(int(node->getType())));
        return std::nullopt;
    }

    // ---- units ----

    const sbml_units::Scale &scaleOf(const std::string &species) const
    {
        auto found = concentration_scales.find(species);
        if (found == concentration_scales.end()) {
            // libsbml finds a species by a walk through all of them
            if (species_by_id.empty())
                for (unsigned i = 0; i < sbml.getNumSpecies(); ++i)
                    species_by_id.emplace(sbml.getSpecies(i)->getId(), sbml.getSpecies(i));
            const auto named = species_by_id.find(species);
            const ::Species *s = named == species_by_id.end() ? nullptr : named->second;
            found = concentration_scales
                        .emplace(species, s ? sbml_units::concentrationScale(sbml, *s)
                                            : sbml_units::Scale{})
                        .first;
        }
        return found->second;
    }

    // The piece's values in seconds and moles per litre. Its species must
    // share one unit of concentration: a constant between two would need both.
    QString inTolvaneUnits(Piece &p) const
    {
        std::vector<std::string> species = {p.species, p.product};
        for (const auto *group : {&p.bound, &p.microRNAs})
            species.insert(species.end(), group->begin(), group->end());
        for (const auto &share : {p.activation, p.repression})
            if (share)
                species.insert(species.end(), share->group.begin(), share->group.end());
        const sbml_units::Scale *common = nullptr;
        std::string first;
        for (const std::string &id : species) {
            if (id.empty())
                continue;
            const sbml_units::Scale &scale = scaleOf(id);
            if (!scale.refusal.isEmpty())
                return tr("species %1 cannot be read: %2").arg(sbml_text::shown(id), scale.refusal);
            if (!common) {
                common = &scale;
                first = id;
            } else if (!near(common->factor, scale.factor)) {
                return tr("its species are counted in different units (%1 in %2, %3 in %4), "
                          "which one constant cannot relate")
                    .arg(sbml_text::shown(first), common->text, sbml_text::shown(id), scale.text);
            }
        }
        const double c = common ? common->factor : 1.0, seconds = time.factor;
        switch (p.kind) {
        case PieceKind::Binding: // kp1 in concentration^(1-n) per second
            p.rate *= std::pow(c, 1.0 - double(p.bound.size())) / seconds;
            p.reverse /= seconds;
            break;
        case PieceKind::Unbinding:
            p.reverse /= seconds;
            break;
        case PieceKind::Loss:
        case PieceKind::Translation:
            p.rate /= seconds;
            break;
        case PieceKind::Sensing: // a resistance: seconds
            p.rate *= seconds;
            break;
        case PieceKind::Transcription: // ktr in concentration per second; basal a share
            p.rate *= c / seconds;
            for (auto *share : {&p.activation, &p.repression})
                if (*share)
                    (*share)->K *= c;
            break;
        case PieceKind::MicroRNADraw: // per concentration per second
            p.rate /= c * seconds;
            break;
        }
        return {};
    }

    // What the report says of the document's units: each conversion, and
    // the units it leaves undeclared, which are read as Tolvane's.
    void noteUnits()
    {
        if (!time.declared)
            out.derived << tr("The document declares no unit of time: its times are read in "
                              "seconds.");
        else if (time.factor != 1.0)
            out.derived << tr("The document's unit of time (%1) is %2 s: its rates are read "
                              "per second and its times in seconds.")
                               .arg(time.text, numberText(time.factor));
        // species of one unit of concentration, in document order
        std::vector<std::pair<const sbml_units::Scale *, QStringList>> groups;
        QStringList undeclared;
        for (unsigned i = 0; i < sbml.getNumSpecies(); ++i) {
            const std::string &id = sbml.getSpecies(i)->getId();
            const sbml_units::Scale &scale = scaleOf(id);
            if (!scale.declared) {
                undeclared << sbml_text::shown(id);
                continue;
            }
            if (!scale.refusal.isEmpty() || scale.factor == 1.0)
                continue;
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &g) {
                return g.first->factor == scale.factor && g.first->text == scale.text;
            });
            if (group == groups.end())
                group = groups.insert(groups.end(), {&scale, {}});
            group->second << sbml_text::shown(id);
        }
        for (const auto &[scale, names] : groups)
            out.derived << tr("Species %1 are counted in %2, the document's units, which is "
                              "%3 mol/L: their concentrations and the constants of their "
                              "reactions are read in moles per litre.")
                               .arg(names.join(QLatin1String(", ")), scale->text,
                                    numberText(scale->factor));
        if (!undeclared.isEmpty())
            out.derived << tr("The document declares no units of substance or volume for "
                              "species %1: their concentrations are read in moles per litre.")
                               .arg(undeclared.join(QLatin1String(", ")));
    }

    // The compartments the model keeps: those of the document's species, each
    // of a fixed size the model can hold, in a document in Tolvane's units,
    // unless they are one of size 1; otherwise none.
    void keepCompartments()
    {
        if (!inTolvaneUnitsAlready())
            return;
        std::vector<std::string> used;
        for (unsigned i = 0; i < sbml.getNumSpecies(); ++i) {
            const std::string &id = sbml.getSpecies(i)->getCompartment();
            if (std::find(used.begin(), used.end(), id) == used.end())
                used.push_back(id);
        }
        // One compartment of size 1 adds nothing to the default one.
        if (used.empty() || (used.size() == 1 && sbml.getCompartment(used[0])
                             && sbml.getCompartment(used[0])->getSize() == 1.0))
            return;
        std::vector<std::pair<std::string, double>> kept;
        for (const std::string &id : used) {
            const Compartment *c = sbml.getCompartment(id);
            if (!c || !c->isSetSize() || !c->getConstant() || sbml.getRule(id)
                || sbml.getInitialAssignment(id) || !(c->getSize() > 0.0)
                || c->getSize() > value_ranges::kVolume.maximum)
                return;
            kept.emplace_back(id, c->getSize());
        }
        for (const auto &[id, size] : kept)
            kept_compartments.emplace(id, size);
        out.compartments = std::move(kept);
    }

    // The compartment whose volume the model counts a general law in: that
    // of its first reactant, else of its first product, boundary and
    // constant species aside, as they become modifiers.
    std::string countingCompartment(const ::Reaction &reaction) const
    {
        for (const ListOf *list : {reaction.getListOfReactants(), reaction.getListOfProducts()})
            for (unsigned i = 0; i < list->size(); ++i) {
                const auto *ref = static_cast<const SimpleSpeciesReference *>(list->get(i));
                const ::Species *s = sbml.getSpecies(ref->getSpecies());
                if (s && !s->getBoundaryCondition() && !s->getConstant())
                    return s->getCompartment();
            }
        return {};
    }

    // Whether every unit is Tolvane's, as in the documents it writes.
    bool inTolvaneUnitsAlready() const
    {
        if (time.factor != 1.0)
            return false;
        for (unsigned i = 0; i < sbml.getNumSpecies(); ++i)
            if (scaleOf(sbml.getSpecies(i)->getId()).factor != 1.0)
                return false;
        return true;
    }

    void unread(const std::string &id, const QString &reason)
    {
        out.unread.push_back({id, reason});
    }

    // ---- Tolvane reactions from the pieces ----

    std::vector<Piece *> piecesOf(PieceKind kind, const std::string &species)
    {
        // Used pieces are left out, so what one synthesis has claimed is no longer seen by the
        // next. The result keeps the document's order.
        std::vector<Piece *> found;
        for (Piece &p : pieces)
            if (!p.used && p.kind == kind && p.species == species)
                found.push_back(&p);
        return found;
    }

    // The sensing draws a synthesis states for each of its regulators.
    QString claimSensing(const std::vector<std::string> &group, double resistance,
                         std::vector<Piece *> &claimed)
    {
        // Each regulator needs a draw of its own at the expected resistance. The pieces are marked
        // used after the whole synthesis has succeeded, so claimed has to be searched as well;
        // without that, a species listed twice in the group would be satisfied by one draw.
        for (const std::string &x : group) {
            Piece *found = nullptr;
            for (Piece *p : piecesOf(PieceKind::Sensing, x))
                if (near(p->rate, resistance)
                    && std::find(claimed.begin(), claimed.end(), p) == claimed.end()) {
                    found = p;
                    break;
                }
            if (!found)
                return tr("no reaction draws %1 at %1/%2, as Tolvane's synthesis senses its "
                          "regulators")
                    .arg(sbml_text::shown(x))
                    .arg(resistance);
            claimed.push_back(found);
        }
        return {};
    }

    // Whether any reaction draws one of the regulators as a synthesis senses it.
    bool sensesAny(const std::vector<std::string> &activators,
                   const std::vector<std::string> &repressors)
    {
        for (const auto *group : {&activators, &repressors})
            for (const std::string &x : *group)
                if (!piecesOf(PieceKind::Sensing, x).empty())
                    return true;
        return false;
    }

    QString synthesisProblem(Piece &t, std::vector<Piece *> &claimed, StatedReaction &made)
    {
        const std::string &m = t.species;
        const auto translations = piecesOf(PieceKind::Translation, m);
        if (translations.size() > 1)
            return tr("several reactions translate its product %1").arg(sbml_text::shown(m));
        // Untranslated, the transcription makes the protein itself: one step.
        const bool one_step = translations.empty();
        const auto losses = one_step ? std::vector<Piece *>() : piecesOf(PieceKind::Loss, m);
        const auto draws = piecesOf(PieceKind::MicroRNADraw, m);
        if (one_step && !draws.empty())
            return tr("microRNAs draw on %1, which no reaction translates: a one-step "
                      "synthesis has no messenger RNA for them")
                .arg(sbml_text::shown(m));
        if (losses.size() > 1 || draws.size() > 1)
            return tr("its messenger %1 is lost by more than one reaction of a kind")
                .arg(sbml_text::shown(m));
        const std::vector<std::string> none;
        const auto &activators = t.activation ? t.activation->group : none;
        const auto &repressors = t.repression ? t.repression->group : none;
        // Tolvane's own documents state the sensing draws; other tools' do
        // not, though their law may have the form Tolvane writes.
        QString problem;
        if (!t.textbook) {
            std::vector<Piece *> sensing;
            problem = claimSensing(activators, pattern_defaults::kActivatorSensing, sensing);
            if (problem.isEmpty())
                problem = claimSensing(repressors, pattern_defaults::kRepressorSensing, sensing);
            if (problem.isEmpty())
                claimed.insert(claimed.end(), sensing.begin(), sensing.end());
            else if (!sensesAny(activators, repressors))
                t.textbook = true;
        }
        if (!problem.isEmpty() && !t.textbook)
            return problem;
        problem.clear();
        if (t.textbook && t.basal > 1.0) {
            problem = tr("its basal term is %1 times its regulated rate: Tolvane's basal share "
                         "is at most 1")
                          .arg(numberText(t.basal));
        }
        if (!problem.isEmpty())
            return problem;
        if (!one_step)
            claimed.push_back(translations[0]);
        claimed.insert(claimed.end(), losses.begin(), losses.end());
        claimed.insert(claimed.end(), draws.begin(), draws.end());

        const auto &table = constants::synthesis();
        made.sbml_id = t.id;
        ReactionRequest &request = made.request;
        request.name = nameOf(t, "_transcription");
        request.type = SynthesisType;
        request.inputs = activators;
        request.repressors = repressors;
        request.microRNA = draws.empty() ? std::vector<std::string>() : draws[0]->microRNAs;
        request.product = one_step ? m : translations[0]->product;
        request.one_step = one_step;
        request.constants = constants::defaults(table);
        namespace generic = constants::generic;
        if (t.activation) {
            constantOf(request, generic::kActivationThreshold) = t.activation->K;
            constantOf(request, generic::kActivationHill) = t.activation->exponent;
        }
        if (t.repression) {
            constantOf(request, generic::kRepressionThreshold) = t.repression->K;
            // the dialog's negative nr
            constantOf(request, generic::kRepressionHill) = t.repression->exponent;
        }
        constantOf(request, generic::kTranscriptionRate) = t.rate;
        constantOf(request, generic::kBasalLevel) = t.basal;
        // A one-step synthesis keeps its messenger's constants at their defaults.
        if (!one_step) {
            constantOf(request, generic::kTranslationRate) = translations[0]->rate;
            constantOf(request, generic::kMessengerLoss) = losses.empty() ? 0.0 : losses[0]->rate;
            if (translations[0]->consumes) {
                constantOf(request, generic::kMessengerLoss) += translations[0]->rate;
                out.derived << tr("Reaction %1 turns %2 into %3: it is the translation of "
                                  "messenger RNA %2, which it also loses at %4 per second.")
                                   .arg(sbml_text::shown(translations[0]->id),
                                        sbml_text::shown(m),
                                        sbml_text::shown(translations[0]->product),
                                        numberText(translations[0]->rate));
            }
            if (!draws.empty())
                constantOf(request, generic::kMicroRNARate) = draws[0]->rate;
        }
        // the product's loss, if any, comes later
        constantOf(request, generic::kProteinLoss) = 0.0;
        if (t.textbook)
            out.derived << describe(t, request);
        return {};
    }

    // What a law of another tool's form was read as.
    static QString describe(const Piece &t, ReactionRequest r)
    {
        QStringList parts;
        parts << QStringLiteral("ktr = %1").arg(numberText(t.rate))
              << QStringLiteral("basal = %1").arg(numberText(t.basal));
        if (t.activation)
            parts << QStringLiteral("Ka = %1, na = %2")
                         .arg(numberText(t.activation->K), numberText(t.activation->exponent));
        if (t.repression)
            parts << QStringLiteral("Kr = %1, nr = %2")
                         .arg(numberText(t.repression->K), numberText(t.repression->exponent));
        if (!r.one_step)
            parts << QStringLiteral("ktl = %1, dmRNA = %2")
                         .arg(numberText(constantOf(r, constants::generic::kTranslationRate)),
                              numberText(constantOf(r, constants::generic::kMessengerLoss)));
        const QString kind = r.one_step ? tr("a one-step synthesis of %1")
                                        : tr("a synthesis of %1 through its messenger RNA %2");
        QString text = r.one_step ? kind.arg(sbml_text::shown(r.product))
                                  : kind.arg(sbml_text::shown(r.product),
                                             sbml_text::shown(t.species));
        if (!t.activation && !t.repression)
            return tr("Reaction %1 is %2: %3.")
                .arg(sbml_text::shown(t.id), text, parts.join(QLatin1String(", ")));
        return tr("Reaction %1 is %2: %3; each regulator is also drawn at 1e-9 per second, as "
                  "Tolvane's synthesis senses it.")
            .arg(sbml_text::shown(t.id), text, parts.join(QLatin1String(", ")));
    }

    // The name of the Tolvane reaction a document reaction states: the note
    // Tolvane left on it, else its id without the suffix Tolvane's export
    // gives that piece.
    static std::string nameOf(const Piece &piece, const std::string &suffix)
    {
        if (!piece.owner.empty())
            return piece.owner;
        const std::string &id = piece.id;
        // With the suffix _binding, the id r1_binding gives r1. An id that is nothing but the
        // suffix is kept whole, because the size test is strict and cutting would leave an empty
        // name.
        if (id.size() > suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(),
                                                    suffix) == 0)
            return id.substr(0, id.size() - suffix.size());
        return id;
    }

    void assembleSynthesis(Piece &t)
    {
        std::vector<Piece *> claimed;
        StatedReaction made;
        const QString problem = synthesisProblem(t, claimed, made);
        t.used = true;
        if (!problem.isEmpty()) {
            unread(t.id, problem);
            return;
        }
        for (Piece *p : claimed)
            p->used = true;
        if (!made.request.one_step) {
            messengers.insert(t.species);
            // The messenger RNA starts where the document starts it.
            constantOf(made.request, constants::generic::kMessengerStart) =
                initialOf(sbml.getSpecies(t.species));
        }
        reactions.push_back(std::move(made));
    }

    void assembleComplexation(Piece &b)
    {
        b.used = true;
        StatedReaction made;
        made.sbml_id = b.id;
        made.request.name = nameOf(b, "_binding");
        made.request.type = ComplexationType;
        made.request.inputs = b.bound;
        made.request.product = b.product;
        made.request.constants = constants::defaults(constants::complexation());
        constantOf(made.request, constants::generic::kBindingRate) = b.rate;
        // the complex's loss, if any, comes later
        constantOf(made.request, constants::generic::kComplexLoss) = 0.0;
        constantOf(made.request, constants::generic::kUnbindingRate) = b.reverse;
        if (b.textbook)
            out.derived << tr("Reaction %1 splits %2 and binds it back: it is a reversible "
                              "binding with kp1 = %3 and km1 = %4.")
                               .arg(sbml_text::shown(b.id), sbml_text::shown(b.product),
                                    numberText(b.rate), numberText(b.reverse));
        reactions.push_back(std::move(made));
    }

    // A constant production beside one regulated production of the same
    // species is that synthesis's basal term.
    void mergeConstantProductions()
    {
        for (Piece &regulated : pieces) {
            if (regulated.kind != PieceKind::Transcription || !regulated.textbook
                || (!regulated.activation && !regulated.repression))
                continue;
            std::vector<Piece *> constant, others;
            for (Piece &p : pieces)
                if (&p != &regulated && p.kind == PieceKind::Transcription
                    && p.species == regulated.species)
                    (p.textbook && !p.activation && !p.repression ? constant : others)
                        .push_back(&p);
            if (!others.empty())
                continue;
            for (Piece *c : constant) {
                regulated.basal += c->rate * (1.0 + c->basal) / regulated.rate;
                c->used = true;
                out.derived << tr("Reaction %1's constant production of %2 is added to the "
                                  "basal term of reaction %3.")
                                   .arg(sbml_text::shown(c->id), sbml_text::shown(c->species),
                                        sbml_text::shown(regulated.id));
            }
        }
    }

    // A reaction that splits a complex back into exactly what a binding binds
    // is that binding's unbinding: the two are one reversible binding.
    void mergeUnbindings()
    {
        const auto sorted = [](std::vector<std::string> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        for (Piece &split : pieces) {
            if (split.kind != PieceKind::Unbinding || split.used)
                continue;
            for (Piece &bind : pieces)
                if (bind.kind == PieceKind::Binding && !bind.used && bind.product == split.product
                    && sorted(bind.bound) == sorted(split.bound)) {
                    bind.reverse += split.reverse;
                    split.used = true;
                    out.derived << tr("Reactions %1 and %2 bind %3 and split it again: they are "
                                      "one reversible binding with kp1 = %4 and km1 = %5.")
                                       .arg(sbml_text::shown(bind.id), sbml_text::shown(split.id),
                                            sbml_text::shown(bind.product), numberText(bind.rate),
                                            numberText(bind.reverse));
                    break;
                }
        }
    }

    // The Tolvane reactions in the order the document states them.
    void assemble()
    {
        // A complexation binds each species once; a dimerisation is a
        // general reaction, and what splits the dimer is one of its own.
        for (Piece &p : pieces)
            if (p.kind == PieceKind::Binding && !p.used
                && std::set<std::string>(p.bound.begin(), p.bound.end()).size() != p.bound.size())
                if (const ::Reaction *reaction = sbml.getReaction(p.id)) {
                    p.used = true;
                    unreadOrGeneral(*reaction, tr("it binds a species with itself: a "
                                                  "complexation binds each species once"));
                }
        mergeUnbindings();
        mergeConstantProductions();
        for (Piece &p : pieces)
            if (p.kind == PieceKind::Transcription && !p.used)
                assembleSynthesis(p);
            else if (p.kind == PieceKind::Binding && !p.used)
                assembleComplexation(p);
    }

    // A first-order loss of a species some reaction makes is that reaction's
    // loss constant (every reaction making it shares the one loss).
    void assignLosses()
    {
        std::set<std::string> lost;
        for (Piece &loss : pieces) {
            // Losses of messengers were claimed during assemble and are passed over here. This
            // step has to run after it for that reason, and because it searches the reactions
            // assemble made.
            if (loss.kind != PieceKind::Loss || loss.used)
                continue;
            bool made = false;
            for (StatedReaction &stated : reactions) {
                ReactionRequest &r = stated.request;
                if (r.product == loss.species) {
                    r.constants[productLossIndex(r.type)] = loss.rate;
                    made = true;
                }
            }
            // The loss stays unused, and reportLeftovers names it.
            if (!made)
                continue;
            // Set before the test for a repeated loss, so that one is reported here and not a
            // second time by reportLeftovers.
            loss.used = true;
            if (!lost.insert(loss.species).second)
                unread(loss.id, tr("a second first-order loss of %1; Tolvane states one loss "
                                   "for each product")
                                    .arg(sbml_text::shown(loss.species)));
        }
    }

    void reportLeftovers()
    {
        for (const Piece &p : pieces) {
            if (p.used)
                continue;
            const ::Reaction *reaction = sbml.getReaction(p.id);
            const auto unread = [&](const std::string &id, const QString &reason) {
                if (reaction)
                    unreadOrGeneral(*reaction, reason);
                else
                    this->unread(id, reason);
            };
            const QString species = sbml_text::shown(p.species);
            switch (p.kind) {
            case PieceKind::Loss:
                unread(p.id, tr("a first-order loss of %1 alone: Tolvane states a loss only with "
                                "the reaction that makes a species, and no imported reaction "
                                "makes %1")
                                 .arg(species));
                break;
            case PieceKind::Sensing:
                unread(p.id, tr("draws %1 as a synthesis senses its regulators, but no imported "
                                "synthesis is regulated by %1")
                                 .arg(species));
                break;
            case PieceKind::Translation:
                if (p.consumes)
                    unread(p.id, tr("conversion of %1 into %2: Tolvane has no conversion (it "
                                    "would be the translation of messenger RNA %1 if an "
                                    "imported transcription made %1)")
                                     .arg(species, sbml_text::shown(p.product)));
                else
                    unread(p.id, tr("it makes %2 in proportion to %1: the translation of "
                                    "messenger RNA %1, but no imported transcription makes %1")
                                     .arg(species, sbml_text::shown(p.product)));
                break;
            case PieceKind::MicroRNADraw:
                unread(p.id, tr("a piece of a synthesis whose messenger %1 no imported "
                                "transcription makes")
                                 .arg(species));
                break;
            case PieceKind::Unbinding:
                unread(p.id, tr("it splits %1 and never binds it back: Tolvane's complexations "
                                "bind, and may unbind")
                                 .arg(sbml_text::shown(p.product)));
                break;
            case PieceKind::Binding:
            case PieceKind::Transcription:
                break;
            }
        }
    }

    // ---- Tolvane's own description ----

    static std::vector<const XMLNode *> childrenNamed(const XMLNode &node, const char *name)
    {
        std::vector<const XMLNode *> found;
        for (unsigned i = 0; i < node.getNumChildren(); ++i) {
            const XMLNode &child = node.getChild(i);
            // Text nodes are skipped, and so are elements of other namespaces, even under the same
            // name. The pointers lead into the document's annotation tree and are valid as long as
            // that is.
            if (child.isElement() && child.getURI() == sbml_names::kNamespace
                && child.getName() == name)
                found.push_back(&child);
        }
        return found;
    }

    static std::optional<double> number(const XMLNode &node, const char *attribute)
    {
        const std::string text = node.getAttrValue(attribute);
        bool ok = false;
        const double value = QString::fromStdString(text).toDouble(&ok);
        return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }

    static std::vector<std::string> speciesOf(const XMLNode &node, const char *role)
    {
        std::vector<std::string> names;
        for (const XMLNode *child : childrenNamed(node, role))
            names.push_back(child->getAttrValue("species"));
        return names;
    }

    // A driven species' levels; those the note leaves out take their defaults.
    // None when it names a form there is not.
    static std::optional<drive_schedule::Levels> levelsOf(const XMLNode &driven)
    {
        drive_schedule::Levels levels;
        if (const auto low = number(driven, "low"))
            levels.low = *low;
        if (const auto high = number(driven, "high"))
            levels.high = *high;
        levels.starts_high = driven.getAttrValue("starts_high") == "true";
        // The other forms' times; without a form the drive counts, and the
        // model's checks refuse what cannot be kept.
        if (driven.hasAttr("form")
            && !drive_schedule::formNamed(driven.getAttrValue("form"), &levels.form))
            return std::nullopt;
        for (const auto &[attribute, field] :
             {std::pair{"start", &drive_schedule::Levels::start},
              {"width", &drive_schedule::Levels::width},
              {"period", &drive_schedule::Levels::period},
              {"duty", &drive_schedule::Levels::duty}})
            if (const auto value = number(driven, attribute))
                levels.*field = *value;
        return levels;
    }

    static std::optional<ReactionType> kindNoted(const std::string &kind)
    {
        for (const ReactionType type : {SynthesisType, ComplexationType})
            if (kind == sbml_names::kindNote(type).kind)
                return type;
        return std::nullopt;
    }

    // Reads the model's note; own_found stays false when it is missing or
    // cannot be read whole.
    void readOwnDescription()
    {
        const XMLNode *annotation = const_cast<::Model &>(sbml).getAnnotation();
        if (!annotation)
            return;
        const auto models = childrenNamed(*annotation, "model");
        if (models.size() != 1)
            return;
        for (const XMLNode *r : childrenNamed(*models[0], "reaction")) {
            StatedReaction made;
            ReactionRequest &request = made.request;
            request.name = r->getAttrValue("name");
            made.sbml_id = request.name;
            request.product = r->getAttrValue("product");
            const std::optional<ReactionType> type = kindNoted(r->getAttrValue("kind"));
            if (!type)
                return;
            request.type = *type;
            const std::string one_step = r->getAttrValue("one_step");
            if (!one_step.empty() && one_step != "true")
                return;
            request.one_step = one_step == "true";
            request.inputs = speciesOf(*r, sbml_names::kindNote(request.type).inputs);
            request.repressors = speciesOf(*r, "repressor");
            request.microRNA = speciesOf(*r, "microRNA");
            const auto &table = constantTableOf(request.type);
            const auto given = childrenNamed(*r, "constant");
            for (const constants::Constant &c : table) {
                std::optional<double> value;
                for (const XMLNode *k : given)
                    if (k->getAttrValue("key") == c.key)
                        value = number(*k, "value");
                if (!value)
                    return;
                request.constants.push_back(*value);
            }
            own_reactions.push_back(std::move(made));
        }
        for (const XMLNode *s : childrenNamed(*models[0], "system")) {
            SystemRequest request;
            request.name = s->getAttrValue("name");
            for (const XMLNode *r : childrenNamed(*s, "reaction"))
                request.reactions.push_back(r->getAttrValue("name"));
            for (const XMLNode *d : childrenNamed(*s, "driven")) {
                request.driven.push_back(d->getAttrValue("species"));
                const auto initial = number(*d, "initial_value");
                if (!initial)
                    return;
                own_initial[request.driven.back()] = *initial;
                const auto levels = levelsOf(*d);
                if (!levels)
                    return;
                request.levels.push_back(*levels);
            }
            const auto simulation = number(*s, "simulation_time");
            const auto step = number(*s, "step_time");
            if (!simulation || !step)
                return;
            request.simulation_time = *simulation;
            request.step_time = *step;
            own_systems.push_back(std::move(request));
        }
        own_found = true;
    }

    // Why the note disagrees with what the document's reactions state; empty
    // when it agrees, so that the note's order and exact values can be kept.
    QString ownMismatch(const std::vector<StatedReaction> &structural) const
    {
        if (!inTolvaneUnitsAlready())
            return tr("its units are not Tolvane's seconds and moles per litre");
        if (!out.unread.empty())
            return tr("reaction %1 fits none of its reactions")
                .arg(sbml_text::shown(out.unread.front().sbml_id));
        if (structural.size() != own_reactions.size())
            return tr("it describes %1 reactions where the document states %2")
                .arg(own_reactions.size())
                .arg(structural.size());
        for (const StatedReaction &stated : own_reactions) {
            const ReactionRequest &own = stated.request;
            const ReactionRequest *seen = nullptr;
            for (const StatedReaction &r : structural)
                if (r.request.name == own.name)
                    seen = &r.request;
            const QString name = sbml_text::shown(own.name);
            if (!seen)
                return tr("the document states no reaction %1").arg(name);
            const auto sorted = [](std::vector<std::string> v) {
                std::sort(v.begin(), v.end());
                return v;
            };
            if (seen->type != own.type || seen->product != own.product
                || seen->one_step != own.one_step
                || sorted(seen->inputs) != sorted(own.inputs)
                || sorted(seen->repressors) != sorted(own.repressors)
                || sorted(seen->microRNA) != sorted(own.microRNA))
                return tr("reaction %1 takes other species in the document").arg(name);
            const auto &table = constantTableOf(own.type);
            for (std::size_t i = 0; i < table.size(); ++i) {
                if (own.one_step && table[i].needs_messenger)
                    continue; // not in the document; the note keeps the defaults
                const Parameter *p = sbml.getParameter(
                    sbml_names::parameterId(own.name, table[i].generic));
                if (!p || !near(p->getValue(), constants::genericValue(table[i],
                                                                       own.constants[i])))
                    return tr("constant %1 of reaction %2 differs in the document")
                        .arg(QLatin1String(table[i].key), name);
            }
        }
        return {};
    }

    // A ramp of the note's own systems is the rule the export wrote for it:
    // the drive comes back with the system, so nothing of it was left out.
    void dropOwnRampRules()
    {
        std::vector<qsizetype> places;
        for (const SystemRequest &system : out.systems)
            for (std::size_t i = 0; i < system.driven.size(); ++i) {
                const auto found = species_rule_notes.find(system.driven[i]);
                if (found != species_rule_notes.end()
                    && system.levelsOf(i).form == drive_schedule::Form::Ramp)
                    places.push_back(found->second);
            }
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        for (auto place = places.rbegin(); place != places.rend(); ++place)
            if (*place < out.notes.size())
                out.notes.removeAt(*place);
    }

    void noteForeignParts()
    {
        if (sbml.getNumEvents() != 0)
            out.notes << counted("%n event(s) are not imported.", sbml.getNumEvents());
        for (const std::string &m : messengers) {
            const double start = initialOf(sbml.getSpecies(m));
            if (start == 0.0)
                out.derived << tr("Species %1 is the messenger RNA of an imported synthesis, "
                                  "which makes its own.")
                                   .arg(sbml_text::shown(m));
            else
                out.derived << tr("Species %1 is the messenger RNA of an imported synthesis, "
                                  "which makes its own, starting at %2 (mRNA0).")
                                   .arg(sbml_text::shown(m), numberText(start));
        }
    }

    // A species' initial concentration as the document states it, in moles
    // per litre: its own, or its amount over the size of its compartment.
    std::optional<double> concentrationOf(const ::Species *s) const
    {
        if (!s)
            return std::nullopt;
        const double molar = scaleOf(s->getId()).factor;
        if (s->isSetInitialConcentration())
            return s->getInitialConcentration() * molar;
        const Compartment *c = sbml.getCompartment(s->getCompartment());
        if (s->isSetInitialAmount() && c && c->isSetSize() && c->getSize() > 0.0)
            return s->getInitialAmount() / c->getSize() * molar;
        return std::nullopt;
    }

    // A species' initial concentration, 0 when the document gives none.
    double initialOf(const ::Species *s) const { return concentrationOf(s).value_or(0.0); }

    // A boundary species keeps its value whatever its reactions do; Tolvane
    // moves a species that a reaction makes or binds, unless a system drives it.
    void noteBoundarySpecies()
    {
        std::set<std::string> moved;
        for (const StatedReaction &r : out.reactions) {
            moved.insert(r.request.product);
            if (r.request.type == ComplexationType)
                moved.insert(r.request.inputs.begin(), r.request.inputs.end());
        }
        for (const std::string &id : moved)
            if (const ::Species *s = sbml.getSpecies(id); s && s->getBoundaryCondition())
                out.derived << tr("Species %1 is a boundary species, which the document holds "
                                  "apart from its reactions; in Tolvane the reactions that "
                                  "make or bind it change it, unless a system drives it.")
                                   .arg(sbml_text::shown(id));
    }

    static bool isOwnMessenger(const ::Species &s)
    {
        const XMLNode *annotation = const_cast<::Species &>(s).getAnnotation();
        if (!annotation)
            return false;
        return !childrenNamed(*annotation, "messenger").empty();
    }

    void readSpecies(bool own)
    {
        for (unsigned i = 0; i < sbml.getNumSpecies(); ++i) {
            const ::Species &s = *sbml.getSpecies(i);
            if (own ? isOwnMessenger(s) : messengers.count(s.getId()) != 0)
                continue;
            ReadSpecies read{s.getId(), 0.0, {}, {}, {}};
            if (kept_compartments.count(s.getCompartment()) != 0)
                read.compartment = s.getCompartment();
            if (const auto found = source_ids.find(s.getId()); found != source_ids.end())
                read.source_id = found->second;
            if (own && own_initial.count(s.getId()) != 0)
                read.initial = own_initial.at(s.getId());
            else if (const QString units = scaleOf(s.getId()).refusal; !units.isEmpty())
                read.refusal = units;
            else if (sbml.getInitialAssignment(s.getId()))
                read.refusal = tr("its initial value is computed by an initial assignment that "
                                  "Tolvane cannot evaluate");
            else if (const Rule *rule = sbml.getRule(s.getId()); rule && rule->isAssignment())
                read.refusal = tr("its value is set at every moment by an assignment rule");
            else if (const std::optional<double> stated = concentrationOf(&s))
                read.initial = *stated;
            else
                read.refusal = tr("it has no initial concentration");
            out.species.push_back(std::move(read));
        }
    }

    const ::Model &sbml;
    const std::map<std::string, QString> &unusable;
    const std::map<std::string, std::string> &source_ids;
    const sbml_units::Scale time; // seconds in the document's unit of time
    const std::map<std::string, qsizetype> &species_rule_notes;
    mutable std::map<std::string, sbml_units::Scale> concentration_scales; // by species
    mutable std::unordered_map<std::string, const ::Species *> species_by_id;
    mutable std::vector<std::unique_ptr<ASTNode>> owned; // the laws as read
    Reading out;
    std::map<std::string, double> kept_compartments; // see keepCompartments
    std::vector<Piece> pieces;
    std::vector<StatedReaction> reactions;
    std::vector<StatedReaction> generals; // what no other kind takes, in the document's order
    // Parameters whose assignment rules a general law took in.
    mutable std::set<std::string> rules_written;
    std::set<std::string> messengers;
    bool own_found = false;
    // This, own_systems and own_initial come from the note and may be used just when own_found is
    // true.
    std::vector<StatedReaction> own_reactions;
    std::vector<SystemRequest> own_systems;
    std::map<std::string, double> own_initial;
};

} // namespace

Reading readDocument(const std::string &text)
{
    Reading refused;
    std::unique_ptr<SBMLDocument> document(readSBMLFromString(text.c_str()));
    if (!document) {
        refused.error = tr("libsbml could not read the document.");
        return refused;
    }
    QStringList problems = sbml_checks::logged(*document);
    if (problems.isEmpty() && document->getLevel() != 2 && document->getLevel() != 3)
        problems << tr("line %1: SBML Level %2 Version %3 is not read; Tolvane reads Levels 2 "
                       "and 3.")
                        .arg(document->getLine())
                        .arg(document->getLevel())
                        .arg(document->getVersion());
    if (problems.isEmpty() && !document->getModel())
        problems << tr("line %1: the document holds no model.").arg(document->getLine());
    if (problems.isEmpty()) {
        const QString unsafe = sbml_normal_form::unsafe(*document);
        if (!unsafe.isEmpty())
            problems << tr("line %1: the document is not read: %2.")
                            .arg(document->getLine())
                            .arg(unsafe);
    }
    if (problems.isEmpty())
        problems = sbml_checks::problems(*document);
    if (!problems.isEmpty()) {
        refused.error = problems.join(QLatin1Char('\n'));
        return refused;
    }
    const int model_line = int(document->getModel()->getLine());
    sbml_normal_form::Normalised normal = sbml_normal_form::normalised(std::move(document));
    if (!normal.refusal.isEmpty()) {
        refused.error = tr("line %1: the document is not read: %2.")
                            .arg(model_line)
                            .arg(normal.refusal);
        return refused;
    }
    const ::Model &model = *normal.document->getModel();
    const sbml_units::Scale time = sbml_units::timeScale(model);
    if (!time.refusal.isEmpty()) {
        refused.error = tr("line %1: the document is not read: %2.")
                            .arg(model_line)
                            .arg(time.refusal);
        return refused;
    }
    return Reader(model, normal, time).read();
}

} // namespace sbml_import
