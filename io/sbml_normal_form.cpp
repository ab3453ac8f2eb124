#include "io/sbml_normal_form.h"

#include "io/sbml_dependencies.h"
#include "io/sbml_names.h"
#include "io/sbml_text.h"
#include "model/number_text.h"
#include "model/shown_text.h"

#include <sbml/SBMLTransforms.h>
#include <sbml/conversion/ConversionProperties.h>
#include <sbml/packages/comp/common/CompExtensionTypes.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace sbml_normal_form {

namespace {

using sbml_text::qt;
using sbml_text::shown;
using sbml_text::tr;

// What a formula reads.
struct Uses
{
    std::set<std::string> names;
    bool time = false; // time, a delay or a rate of change
};

void collect(const ASTNode *node, Uses &uses)
{
    if (!node)
        return;
    switch (node->getType()) {
    case AST_NAME:
        if (node->getName())
            uses.names.insert(node->getName());
        break;
    case AST_NAME_TIME:
    case AST_FUNCTION_DELAY:
    case AST_FUNCTION_RATE_OF:
        uses.time = true;
        break;
    default:
        break;
    }
    for (unsigned i = 0; i < node->getNumChildren(); ++i)
        collect(node->getChild(i), uses);
}

Uses usesOf(const ASTNode *node)
{
    Uses uses;
    collect(node, uses);
    return uses;
}

// Names that the document's sources and sinks are commonly given, whole or
// as one word of the name ("sa3_degraded").
bool namedAsNothing(const std::string &text)
{
    static const std::set<std::string> names = {"emptyset", "empty", "nil", "null", "none",
                                                "source", "sink", "void", "phi", "trash",
                                                "degraded", "degradation", "nothing"};
    std::string whole, word;
    bool found = false;
    for (char c : text + ' ') {
        const bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (alnum) {
            const char lower = char(std::tolower(static_cast<unsigned char>(c)));
            whole += lower;
            word += lower;
        } else {
            found = found || names.count(word) != 0;
            word.clear();
        }
    }
    return found || names.count(whole) != 0;
}

QString libsbmlErrors(const SBMLDocument &document)
{
    QStringList lines;
    for (unsigned i = 0; i < document.getNumErrors(); ++i) {
        const SBMLError *e = document.getError(i);
        if (e->getSeverity() >= LIBSBML_SEV_ERROR)
            lines << shown_text::escaped(qt(e->getMessage()).simplified());
    }
    return lines.isEmpty() ? tr("libsbml gives no reason") : lines.join(QLatin1String("; "));
}

// Replaces every use of `id` in `node` by `value`.
void substitute(ASTNode *node, const std::string &id, double value)
{
    if (!node)
        return;
    if (node->getType() == AST_NAME && node->getName() && id == node->getName()) {
        node->setType(AST_REAL);
        node->setValue(value);
        return;
    }
    for (unsigned i = 0; i < node->getNumChildren(); ++i)
        substitute(node->getChild(i), id, value);
}

// The most elements a hierarchical document may flatten into: libsbml's
// flattening takes about 50 µs and 15 KiB for each element it makes.
const double kMaxFlatElements = 25000.0;
// The deepest submodels may instance each other.
const int kMaxInstancingDepth = 16;

// What flattening a hierarchical document would make, worked out over the
// graph of its model definitions before anything is copied: a definition
// that instances another twice, twenty levels down, makes a million copies.
class Instancing
{
public:
    explicit Instancing(const SBMLDocument &document)
    {
        const auto *plugin = static_cast<const CompSBMLDocumentPlugin *>(document.getPlugin("comp"));
        for (unsigned i = 0; plugin && i < plugin->getNumModelDefinitions(); ++i)
            models.emplace(plugin->getModelDefinition(i)->getId(), plugin->getModelDefinition(i));
        top = document.getModel();
    }

    // Why the document is not flattened; empty when it may be.
    QString problem()
    {
        const Made made = of(*top, 0);
        if (!cycle.empty()) {
            QStringList names;
            for (const std::string &id : cycle)
                names << shown(id);
            return tr("its model definitions instance each other in a cycle: %1")
                .arg(names.join(QStringLiteral(" → ")));
        }
        if (made.depth > kMaxInstancingDepth)
            return tr("its submodels instance each other more than %1 levels deep")
                .arg(kMaxInstancingDepth);
        if (!(made.elements <= kMaxFlatElements))
            return tr("its submodels would flatten into %1 elements, more than the %2 Tolvane "
                      "reads")
                .arg(numberText(made.elements), numberText(kMaxFlatElements));
        return {};
    }

private:
    struct Made
    {
        double elements = 0.0;
        int depth = 0; // levels of instancing below the model
    };

    // What `model` makes once flattened; stops below the deepest level read.
    Made of(const Model &model, int depth)
    {
        const std::string &id = model.getId();
        if (const auto known = made.find(id); known != made.end() && &model != top)
            return known->second;
        Made result;
        std::unique_ptr<List> elements(const_cast<Model &>(model).getAllElements());
        result.elements = 1.0 + (elements ? elements->getSize() : 0);
        const auto *plugin = static_cast<const CompModelPlugin *>(model.getPlugin("comp"));
        if (!plugin || depth > kMaxInstancingDepth || !cycle.empty())
            return result;
        path.push_back(id);
        for (unsigned i = 0; i < plugin->getNumSubmodels() && cycle.empty(); ++i) {
            const std::string &ref = plugin->getSubmodel(i)->getModelRef();
            if (const auto on = std::find(path.begin(), path.end(), ref); on != path.end()) {
                cycle.assign(on, path.end());
                cycle.push_back(ref);
                break;
            }
            const auto definition = models.find(ref);
            if (definition == models.end())
                continue; // libsbml's flattening names what is missing
            const Made below = of(*definition->second, depth + 1);
            result.elements += below.elements;
            result.depth = std::max(result.depth, below.depth + 1);
        }
        path.pop_back();
        if (&model != top)
            made[id] = result;
        return result;
    }

    const Model *top = nullptr;
    std::map<std::string, const Model *> models;
    std::map<std::string, Made> made;
    std::vector<std::string> path, cycle;
};

// The most terms a formula may hold once its function calls are written out.
const double kMaxExpandedSize = 100000.0;
// The most terms all formulas together may hold once written out.
const double kMaxExpandedTotal = 2000000.0;

class Normaliser
{
public:
    explicit Normaliser(std::unique_ptr<SBMLDocument> taken) : document(std::move(taken)) {}

    Normalised run()
    {
        Normalised result;
        result.refusal = flatten();
        if (result.refusal.isEmpty()) {
            m = document->getModel();
            restoreNames();
            expandFunctions();
        }
        if (result.refusal.isEmpty()) {
            m = document->getModel();
            moveCatalysts();
            fixConstants();
            explainRules();
            takeOutPlaceholders();
        }
        result.unusable = std::move(unusable);
        result.source_ids = std::move(source_ids);
        result.derived = std::move(derived);
        result.notes = std::move(notes);
        result.species_rule_notes = std::move(species_rule_notes);
        if (result.refusal.isEmpty())
            result.document = std::move(document);
        return result;
    }

private:
    QString flatten()
    {
        if (!document->isPackageEnabled("comp"))
            return {};
        const Model *model = document->getModel();
        const auto *plugin = model ? static_cast<const CompModelPlugin *>(model->getPlugin("comp"))
                                   : nullptr;
        if (!plugin || plugin->getNumSubmodels() == 0) {
            // Definitions that no submodel uses would leave an empty model.
            const auto *definitions =
                static_cast<const CompSBMLDocumentPlugin *>(document->getPlugin("comp"));
            if (model && model->getNumSpecies() == 0 && model->getNumReactions() == 0
                && definitions && definitions->getNumModelDefinitions() != 0)
                return tr("its model holds no species or reactions and uses none of its %1 "
                          "model definitions as a submodel")
                    .arg(definitions->getNumModelDefinitions());
            return {};
        }
        const unsigned submodels = plugin->getNumSubmodels();
        ConversionProperties props;
        props.addOption("flatten comp", true);
        props.addOption("performValidation", false);
        document->getErrorLog()->clearLog();
        if (document->convert(props) != LIBSBML_OPERATION_SUCCESS || !document->getModel())
            return tr("its %1 submodels could not be flattened into one model: %2")
                .arg(submodels)
                .arg(libsbmlErrors(*document));
        const Model *flat = document->getModel();
        if (flat->getNumSpecies() == 0 && flat->getNumReactions() == 0)
            return tr("its %1 submodels flatten into a model without species or reactions")
                .arg(submodels);
        derived << tr("The document's %1 submodels are flattened into one model; their "
                      "elements are named submodel__element.")
                       .arg(submodels);
        return {};
    }

    // Tolvane's export writes a species imported under an identifier its
    // name could not be back under that identifier, and keeps the name in
    // the species' annotation: the copy takes the name again.
    void restoreNames()
    {
        for (unsigned i = 0; i < m->getNumSpecies(); ++i) {
            Species *s = m->getSpecies(i);
            const XMLNode *annotation = s->getAnnotation();
            if (!annotation)
                continue;
            std::string name;
            for (unsigned k = 0; k < annotation->getNumChildren(); ++k) {
                const XMLNode &child = annotation->getChild(k);
                if (child.getURI() == sbml_names::kNamespace
                    && child.getName() == sbml_names::kNamed)
                    name = child.getAttrValue("name");
            }
            const std::string id = s->getId();
            if (name.empty() || name == id || m->getElementBySId(name)
                || s->setId(name) != LIBSBML_OPERATION_SUCCESS)
                continue;
            List *elements = m->getAllElements();
            for (unsigned k = 0; k < elements->getSize(); ++k)
                static_cast<SBase *>(elements->get(k))->renameSIdRefs(id, name);
            delete elements;
            source_ids[name] = id;
        }
    }

    // The nodes a formula holds once its calls are written out: `own` of its
    // own, and `per_argument[j]` copies of the j-th argument of the
    // definition it is the body of.
    struct Written
    {
        double own = 0.0;
        std::vector<double> per_argument;
    };

    // `node` written out, each definition it calls already in `written`.
    static Written writtenOut(const ASTNode *node, const std::map<std::string, std::size_t> &arguments,
                              const std::map<std::string, Written> &written)
    {
        Written w;
        w.per_argument.assign(arguments.size(), 0.0);
        const char *name = node->getName();
        if (node->getType() == AST_NAME && name && arguments.count(name)) {
            w.per_argument[arguments.at(name)] = 1.0;
            return w;
        }
        const auto called = node->getType() == AST_FUNCTION && name ? written.find(name)
                                                                     : written.end();
        if (called != written.end())
            w.own = called->second.own; // the call gives way to the definition's body
        else
            w.own = 1.0;
        for (unsigned i = 0; i < node->getNumChildren(); ++i) {
            const Written child = writtenOut(node->getChild(i), arguments, written);
            double copies = 1.0;
            if (called != written.end())
                copies = i < called->second.per_argument.size() ? called->second.per_argument[i]
                                                                : 0.0;
            w.own += copies * child.own;
            for (std::size_t j = 0; j < w.per_argument.size(); ++j)
                w.per_argument[j] += copies * child.per_argument[j];
        }
        return w;
    }

    // Every definition written out, each after those it calls.
    std::map<std::string, Written> writtenDefinitions() const
    {
        std::map<std::string, Written> written;
        for (const std::string &id : sbml_dependencies::of(*m).order) {
            const FunctionDefinition *f = m->getFunctionDefinition(id);
            if (!f || !f->getBody())
                continue;
            std::map<std::string, std::size_t> arguments;
            for (unsigned k = 0; k < f->getNumArguments(); ++k)
                if (f->getArgument(k) && f->getArgument(k)->getName())
                    arguments.emplace(f->getArgument(k)->getName(), k);
            Written w = writtenOut(f->getBody(), arguments, written);
            // arguments the body never names stay out of it
            w.per_argument.resize(f->getNumArguments(), 0.0);
            written.emplace(id, std::move(w));
        }
        return written;
    }

    // The math that kinetic laws, rules and initial assignments hold.
    std::vector<const ASTNode *> allMath() const
    {
        std::vector<const ASTNode *> math;
        for (unsigned r = 0; r < m->getNumReactions(); ++r)
            if (const KineticLaw *law = m->getReaction(r)->getKineticLaw(); law && law->isSetMath())
                math.push_back(law->getMath());
        for (unsigned i = 0; i < m->getNumRules(); ++i)
            if (m->getRule(i)->isSetMath())
                math.push_back(m->getRule(i)->getMath());
        for (unsigned i = 0; i < m->getNumInitialAssignments(); ++i)
            if (m->getInitialAssignment(i)->isSetMath())
                math.push_back(m->getInitialAssignment(i)->getMath());
        return math;
    }

    // libsbml's converter checks the whole document, units too, which is
    // neither needed nor safe here: the calls are written out one formula at
    // a time.
    void expandFunctions()
    {
        m = document->getModel();
        const unsigned count = m->getNumFunctionDefinitions();
        if (count == 0)
            return;
        const std::map<std::string, Written> written = writtenDefinitions();
        double total = 0.0;
        for (const ASTNode *math : allMath()) {
            const double size = writtenOut(math, {}, written).own;
            total += size;
            if (!(size < kMaxExpandedSize)) {
                notes << tr("The document's function definitions are not written out where they "
                            "are used: written out, a formula would hold more than %1 terms.")
                             .arg(numberText(kMaxExpandedSize));
                return;
            }
            if (!(total < kMaxExpandedTotal)) {
                notes << tr("The document's function definitions are not written out where they "
                            "are used: written out, its formulas would hold more than %1 terms.")
                             .arg(numberText(kMaxExpandedTotal));
                return;
            }
        }
        const ListOfFunctionDefinitions *definitions = m->getListOfFunctionDefinitions();
        const auto expand = [&](const ASTNode *math, auto set) {
            std::unique_ptr<ASTNode> copy(math->deepCopy());
            SBMLTransforms::replaceFD(copy.get(), definitions);
            set(copy.get());
        };
        for (unsigned r = 0; r < m->getNumReactions(); ++r)
            if (KineticLaw *law = m->getReaction(r)->getKineticLaw(); law && law->isSetMath())
                expand(law->getMath(), [&](const ASTNode *e) { law->setMath(e); });
        for (unsigned i = 0; i < m->getNumRules(); ++i)
            if (Rule *rule = m->getRule(i); rule->isSetMath())
                expand(rule->getMath(), [&](const ASTNode *e) { rule->setMath(e); });
        for (unsigned i = 0; i < m->getNumInitialAssignments(); ++i)
            if (InitialAssignment *a = m->getInitialAssignment(i); a->isSetMath())
                expand(a->getMath(), [&](const ASTNode *e) { a->setMath(e); });
        derived << counted("%n function definition(s) are written out where they are used.",
                           count);
    }

    static QString counted(const char *text, unsigned n) { return sbml_text::counted(text, n); }

    // A species that is a reactant and a product alike, once on each side
    // and as often, only enables the reaction.
    void moveCatalysts()
    {
        for (unsigned r = 0; r < m->getNumReactions(); ++r) {
            Reaction *reaction = m->getReaction(r);
            for (unsigned i = reaction->getNumReactants(); i-- > 0;) {
                const SpeciesReference *in = reaction->getReactant(i);
                const std::string id = in->getSpecies();
                const SpeciesReference *out = reaction->getProduct(id);
                if (!out || in->isSetStoichiometryMath() || out->isSetStoichiometryMath()
                    || in->getStoichiometry() != out->getStoichiometry()
                    || references(reaction->getListOfReactants(), id) != 1
                    || references(reaction->getListOfProducts(), id) != 1)
                    continue;
                delete reaction->removeReactant(id);
                delete reaction->removeProduct(id);
                if (!reaction->getModifier(id))
                    reaction->createModifier()->setSpecies(id);
                derived << tr("Species %1 is on both sides of reaction %2 alike: it is read as "
                              "the reaction's modifier.")
                               .arg(shown(id), shown(reaction->getId()));
            }
        }
    }

    static unsigned references(const ListOf *side, const std::string &id)
    {
        unsigned n = 0;
        for (unsigned i = 0; i < side->size(); ++i)
            n += static_cast<const SimpleSpeciesReference *>(side->get(i))->getSpecies() == id;
        return n;
    }

    // The symbols events assign.
    std::unordered_set<std::string> eventVariables() const
    {
        std::unordered_set<std::string> assigned;
        for (unsigned e = 0; e < m->getNumEvents(); ++e)
            for (unsigned k = 0; k < m->getEvent(e)->getNumEventAssignments(); ++k)
                assigned.insert(m->getEvent(e)->getEventAssignment(k)->getVariable());
        return assigned;
    }

    // What the model's symbols hold when it starts, as far as nothing but
    // their own values sets them; `steady` holds those that keep it.
    struct Values
    {
        std::map<std::string, double> start;
        std::unordered_set<std::string> steady;
    };

    Values statedValues(const std::unordered_set<std::string> &defined,
                        const std::unordered_set<std::string> &by_event) const
    {
        Values values;
        const auto stated = [&](const std::string &id, double value, bool keeps) {
            if (defined.count(id) != 0 || !std::isfinite(value))
                return;
            values.start[id] = value;
            if (keeps && by_event.count(id) == 0)
                values.steady.insert(id);
        };
        for (unsigned i = 0; i < m->getNumParameters(); ++i)
            if (const Parameter *p = m->getParameter(i); p->isSetValue())
                stated(p->getId(), p->getValue(), true);
        for (unsigned i = 0; i < m->getNumCompartments(); ++i)
            if (const Compartment *c = m->getCompartment(i); c->isSetSize())
                stated(c->getId(), c->getSize(), true);
        for (unsigned i = 0; i < m->getNumSpecies(); ++i)
            if (const auto start = startOf(*m->getSpecies(i), values.start))
                stated(m->getSpecies(i)->getId(), *start, false);
        return values;
    }

    // A species' value at the start as formulas read it: an amount when it
    // is counted in amounts, else a concentration.
    static std::optional<double> startOf(const Species &s, const std::map<std::string, double> &sizes)
    {
        const auto size = sizes.find(s.getCompartment());
        const bool sized = size != sizes.end() && size->second > 0.0;
        if (s.getHasOnlySubstanceUnits()) {
            if (s.isSetInitialAmount())
                return s.getInitialAmount();
            if (s.isSetInitialConcentration() && sized)
                return s.getInitialConcentration() * size->second;
        } else {
            if (s.isSetInitialConcentration())
                return s.getInitialConcentration();
            if (s.isSetInitialAmount() && sized)
                return s.getInitialAmount() / size->second;
        }
        return std::nullopt;
    }

    // The value of `math` when every symbol it reads is one of `known`.
    static std::optional<double> valueOver(const ASTNode &math,
                                           const std::map<std::string, double> &known,
                                           const std::unordered_set<std::string> *steady)
    {
        const Uses uses = usesOf(&math);
        if (uses.time)
            return std::nullopt;
        std::map<std::string, double> values;
        for (const std::string &name : uses.names) {
            const auto found = known.find(name);
            if (found == known.end() || (steady && steady->count(name) == 0))
                return std::nullopt;
            values.insert(*found);
        }
        const double value = SBMLTransforms::evaluateASTNode(&math, values, nullptr);
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }

    // The model's parameters, compartments and species by identifier:
    // libsbml finds each by a search through its list.
    struct Index
    {
        explicit Index(Model &m)
        {
            for (unsigned i = 0; i < m.getNumParameters(); ++i)
                parameters.emplace(m.getParameter(i)->getId(), m.getParameter(i));
            for (unsigned i = 0; i < m.getNumCompartments(); ++i)
                compartments.emplace(m.getCompartment(i)->getId(), m.getCompartment(i));
            for (unsigned i = 0; i < m.getNumSpecies(); ++i)
                species.emplace(m.getSpecies(i)->getId(), m.getSpecies(i));
        }
        template<typename Element>
        static Element *find(const std::unordered_map<std::string, Element *> &in,
                             const std::string &id)
        {
            const auto found = in.find(id);
            return found == in.end() ? nullptr : found->second;
        }
        std::unordered_map<std::string, Parameter *> parameters;
        std::unordered_map<std::string, Compartment *> compartments;
        std::unordered_map<std::string, Species *> species;
    };

    // Sets the start of the symbol an initial assignment fixes; false when
    // it is no parameter, compartment or species.
    static bool setStart(const Index &index, const std::string &id, double value)
    {
        if (Parameter *p = Index::find(index.parameters, id))
            return p->setValue(value) == LIBSBML_OPERATION_SUCCESS;
        if (Compartment *c = Index::find(index.compartments, id))
            return c->setSize(value) == LIBSBML_OPERATION_SUCCESS;
        if (Species *s = Index::find(index.species, id)) {
            if (s->getHasOnlySubstanceUnits()) {
                s->unsetInitialConcentration();
                return s->setInitialAmount(value) == LIBSBML_OPERATION_SUCCESS;
            }
            s->unsetInitialAmount();
            return s->setInitialConcentration(value) == LIBSBML_OPERATION_SUCCESS;
        }
        return false;
    }

    // Removes the elements of `list` that `gone` names, keeping the order of
    // the others; taken from the end, none of them is moved more than twice.
    template<typename Gone>
    static void removeFrom(ListOf *list, Gone gone)
    {
        std::vector<SBase *> kept;
        for (unsigned i = list->size(); i-- > 0;) {
            SBase *element = list->remove(i);
            if (gone(element))
                delete element;
            else
                kept.push_back(element);
        }
        for (auto k = kept.rbegin(); k != kept.rend(); ++k)
            list->appendAndOwn(*k);
    }

    // Initial assignments and assignment rules of parameters over constants
    // become plain values: each resolved once, after what it reads.
    void fixConstants()
    {
        const Index index(*m);
        std::unordered_map<std::string, InitialAssignment *> assignments;
        std::unordered_map<std::string, Rule *> rules;
        std::unordered_set<std::string> defined;
        for (unsigned i = 0; i < m->getNumInitialAssignments(); ++i) {
            InitialAssignment *a = m->getInitialAssignment(i);
            assignments.emplace(a->getSymbol(), a);
            defined.insert(a->getSymbol());
        }
        for (unsigned i = 0; i < m->getNumRules(); ++i) {
            Rule *r = m->getRule(i);
            defined.insert(r->getVariable());
            if (r->isAssignment() && r->isSetMath()
                && Index::find(index.parameters, r->getVariable()))
                rules.emplace(r->getVariable(), r);
        }
        const std::unordered_set<std::string> by_event = eventVariables();
        Values values = statedValues(defined, by_event);
        std::unordered_set<const SBase *> resolved;
        QStringList from_rules;
        for (const std::string &id : sbml_dependencies::of(*m).order) {
            if (const auto a = assignments.find(id); a != assignments.end()) {
                const InitialAssignment *assignment = a->second;
                const auto value = assignment->isSetMath()
                                       ? valueOver(*assignment->getMath(), values.start, nullptr)
                                       : std::nullopt;
                if (value && rules.count(id) == 0 && setStart(index, id, *value)) {
                    resolved.insert(assignment);
                    values.start[id] = *value;
                    if (by_event.count(id) == 0 && !Index::find(index.species, id))
                        values.steady.insert(id);
                }
            } else if (const auto r = rules.find(id); r != rules.end()) {
                const auto value = valueOver(*r->second->getMath(), values.start, &values.steady);
                if (value
                    && index.parameters.at(id)->setValue(*value) == LIBSBML_OPERATION_SUCCESS) {
                    resolved.insert(r->second);
                    values.start[id] = *value;
                    values.steady.insert(id);
                    from_rules << tr("Constant %1 is %2, the value its assignment rule gives.")
                                      .arg(shown(id), numberText(*value));
                }
            }
        }
        const unsigned before = m->getNumInitialAssignments();
        const auto gone = [&](const SBase *element) { return resolved.count(element) != 0; };
        removeFrom(m->getListOfInitialAssignments(), gone);
        removeFrom(m->getListOfRules(), gone);
        if (m->getNumInitialAssignments() < before)
            derived << counted("%n initial assignment(s) are replaced by the values they give.",
                               before - m->getNumInitialAssignments());
        derived << from_rules;
        // What nothing changes is a constant, whatever the document declares.
        std::unordered_set<std::string> still_defined = by_event;
        for (unsigned i = 0; i < m->getNumInitialAssignments(); ++i)
            still_defined.insert(m->getInitialAssignment(i)->getSymbol());
        for (unsigned i = 0; i < m->getNumRules(); ++i)
            still_defined.insert(m->getRule(i)->getVariable());
        for (unsigned i = 0; i < m->getNumParameters(); ++i) {
            Parameter *p = m->getParameter(i);
            if (p->isSetValue() && std::isfinite(p->getValue())
                && still_defined.count(p->getId()) == 0)
                p->setConstant(true);
        }
    }

    // The variables of rules that read a species, through other rules too:
    // found from the species out, so that each rule is read once.
    std::unordered_set<std::string> readingSpecies(const std::unordered_set<std::string> &species) const
    {
        std::unordered_map<std::string, std::vector<std::string>> readers;
        for (unsigned i = 0; i < m->getNumRules(); ++i)
            if (const Rule *rule = m->getRule(i); rule->isSetMath())
                for (const std::string &name : usesOf(rule->getMath()).names)
                    readers[name].push_back(rule->getVariable());
        std::unordered_set<std::string> reading;
        std::vector<std::string> next(species.begin(), species.end());
        while (!next.empty()) {
            const std::string name = std::move(next.back());
            next.pop_back();
            const auto found = readers.find(name);
            if (found == readers.end())
                continue;
            for (const std::string &variable : found->second)
                if (reading.insert(variable).second)
                    next.push_back(variable);
        }
        return reading;
    }

    void explainRules()
    {
        std::unordered_set<std::string> species;
        for (unsigned i = 0; i < m->getNumSpecies(); ++i)
            species.insert(m->getSpecies(i)->getId());
        const std::unordered_set<std::string> reading = readingSpecies(species);
        for (unsigned i = 0; i < m->getNumRules(); ++i) {
            const Rule *rule = m->getRule(i);
            const std::string id = rule->getVariable();
            const QString name = shown(id);
            if (rule->isAlgebraic()) {
                notes << tr("An algebraic rule is not imported: Tolvane's species change only "
                            "through reactions.");
                continue;
            }
            if (species.count(id) != 0) {
                species_rule_notes[id] = notes.size();
                notes << (rule->isRate()
                              ? tr("The rate rule of species %1 is not imported: Tolvane's "
                                   "species change only through reactions.")
                              : tr("The assignment rule of species %1 is not imported: "
                                   "Tolvane's species change only through reactions."))
                             .arg(name);
                continue;
            }
            QString reason;
            if (rule->isRate())
                reason = tr("constant %1 changes by a rate rule").arg(name);
            else if (reading.count(id) != 0)
                reason = tr("constant %1 is set by a rule that depends on a species").arg(name);
            else if (rule->isSetMath() && usesOf(rule->getMath()).time)
                reason = tr("constant %1 is set by a rule that depends on time").arg(name);
            else
                reason = tr("constant %1 is set by a rule Tolvane cannot evaluate").arg(name);
            unusable[id] = reason;
            notes << tr("The rule for %1 is not imported: %2.").arg(name, reason);
        }
        const std::unordered_set<std::string> by_event = eventVariables();
        for (unsigned i = 0; i < m->getNumParameters(); ++i) {
            const std::string id = m->getParameter(i)->getId();
            if (unusable.count(id) == 0 && by_event.count(id) != 0)
                unusable[id] = tr("constant %1 is changed by an event").arg(shown(id));
        }
    }

    // Who reads and sets the model's symbols, and where each species takes
    // part: found once, for every species the placeholders' test asks about.
    struct Readers
    {
        std::unordered_set<std::string> set;     // by rules, initial assignments and events
        std::unordered_set<std::string> by_math; // rules, initial assignments, events
        std::unordered_map<std::string, std::vector<unsigned>> by_law, takes_part;
    };

    Readers readers() const
    {
        Readers found;
        const auto read = [&](const ASTNode *math) {
            for (const std::string &name : usesOf(math).names)
                found.by_math.insert(name);
        };
        found.set = eventVariables();
        for (unsigned i = 0; i < m->getNumRules(); ++i) {
            found.set.insert(m->getRule(i)->getVariable());
            read(m->getRule(i)->getMath());
        }
        for (unsigned i = 0; i < m->getNumInitialAssignments(); ++i) {
            found.set.insert(m->getInitialAssignment(i)->getSymbol());
            read(m->getInitialAssignment(i)->getMath());
        }
        for (unsigned i = 0; i < m->getNumEvents(); ++i) {
            const Event *e = m->getEvent(i);
            if (e->isSetTrigger())
                read(e->getTrigger()->getMath());
            for (unsigned k = 0; k < e->getNumEventAssignments(); ++k)
                read(e->getEventAssignment(k)->getMath());
        }
        for (unsigned r = 0; r < m->getNumReactions(); ++r) {
            const Reaction *reaction = m->getReaction(r);
            if (const KineticLaw *law = reaction->getKineticLaw(); law && law->isSetMath())
                for (const std::string &name : usesOf(law->getMath()).names)
                    found.by_law[name].push_back(r);
            for (const ListOf *list : {reaction->getListOfReactants(),
                                       reaction->getListOfProducts(),
                                       reaction->getListOfModifiers()})
                for (unsigned k = 0; k < list->size(); ++k) {
                    auto &in = found.takes_part[static_cast<const SimpleSpeciesReference *>(
                                                    list->get(k))
                                                    ->getSpecies()];
                    if (in.empty() || in.back() != r)
                        in.push_back(r);
                }
        }
        return found;
    }

    static const std::vector<unsigned> &reactionsOf(
        const std::unordered_map<std::string, std::vector<unsigned>> &in, const std::string &id)
    {
        static const std::vector<unsigned> none;
        const auto found = in.find(id);
        return found == in.end() ? none : found->second;
    }

    enum class Nothing { No, Fixed, Sink };

    // A boundary or constant species alone on its side of every reaction
    // it takes part in, whose other side holds a species: ∅ → X and X → ∅.
    // A species named as a sink that only ever receives what reactions lose,
    // and that nothing reads, is a sink as well (Sink: its amount is lost).
    Nothing placeholder(const Species &s, const Readers &readers) const
    {
        const std::string &id = s.getId();
        const bool fixed = s.getBoundaryCondition() || s.getConstant();
        const bool named = namedAsNothing(id) || namedAsNothing(s.getName());
        if (readers.set.count(id) != 0 || readers.by_math.count(id) != 0)
            return Nothing::No;
        if (fixed ? !(s.getBoundaryCondition() || named) : !named)
            return Nothing::No;
        if (fixed && !s.isSetInitialConcentration() && !s.isSetInitialAmount())
            return Nothing::No;
        if (!fixed && !reactionsOf(readers.by_law, id).empty())
            return Nothing::No;
        bool used = false;
        for (const unsigned r : reactionsOf(readers.takes_part, id)) {
            const Reaction *reaction = m->getReaction(r);
            if (reaction->getModifier(id))
                return Nothing::No;
            const ListOf *reactants = reaction->getListOfReactants();
            const ListOf *products = reaction->getListOfProducts();
            for (const auto &[side, other] : {std::pair(reactants, products),
                                              std::pair(products, reactants)}) {
                if (references(side, id) == 0)
                    continue;
                // a sink that is not fixed is only ever made
                if (!fixed && side == reactants)
                    return Nothing::No;
                const auto *ref = static_cast<const SpeciesReference *>(side->get(0));
                if (side->size() != 1 || other->size() == 0 || ref->isSetStoichiometryMath()
                    || ref->getStoichiometry() != 1.0)
                    return Nothing::No;
                used = true;
            }
        }
        return !used ? Nothing::No : fixed ? Nothing::Fixed : Nothing::Sink;
    }

    double levelOf(const Species &s) const
    {
        if (s.isSetInitialConcentration())
            return s.getInitialConcentration();
        const Compartment *c = m->getCompartment(s.getCompartment());
        const double size = c && c->isSetSize() && c->getSize() > 0.0 ? c->getSize() : 1.0;
        return s.isSetInitialAmount() ? s.getInitialAmount() / size : 0.0;
    }

    void takeOutPlaceholders()
    {
        const Readers found = readers();
        std::unordered_set<const SBase *> left_out;
        for (unsigned i = m->getNumSpecies(); i-- > 0;) {
            const Species &s = *m->getSpecies(i);
            const Nothing nothing = placeholder(s, found);
            if (nothing == Nothing::No)
                continue;
            const std::string id = s.getId();
            const double level = levelOf(s);
            for (const unsigned r : reactionsOf(found.takes_part, id)) {
                Reaction *reaction = m->getReaction(r);
                delete reaction->removeReactant(id);
                delete reaction->removeProduct(id);
            }
            for (const unsigned r : reactionsOf(found.by_law, id)) {
                Reaction *reaction = m->getReaction(r);
                if (KineticLaw *law = reaction->getKineticLaw(); law && law->isSetMath()) {
                    ASTNode *math = law->getMath()->deepCopy();
                    substitute(math, id, level);
                    law->setMath(math);
                    delete math;
                }
            }
            if (nothing == Nothing::Fixed)
                derived << tr("Species %1 stands for nothing, a source or a sink: it is left "
                              "out, and the reactions that make or lose a species through it "
                              "are productions and losses.")
                               .arg(shown(id));
            else // its amount is part of the document: left out
                notes << tr("Species %1 only collects what reactions lose, and nothing reads "
                              "it: it is left out as a sink, and the reactions into it are "
                              "losses; its own amount is not kept.")
                               .arg(shown(id));
            left_out.insert(&s);
        }
        removeFrom(m->getListOfSpecies(),
                   [&](const SBase *species) { return left_out.count(species) != 0; });
    }

    std::unique_ptr<SBMLDocument> document;
    Model *m = nullptr;
    std::map<std::string, QString> unusable;
    std::map<std::string, std::string> source_ids;
    QStringList derived, notes;
    std::map<std::string, qsizetype> species_rule_notes;
};

} // namespace

QString unsafe(const SBMLDocument &document)
{
    if (!document.isPackageEnabled("comp"))
        return {};
    const auto *plugin = static_cast<const CompSBMLDocumentPlugin *>(document.getPlugin("comp"));
    if (plugin && plugin->getNumExternalModelDefinitions() != 0)
        return tr("its submodels refer to %1 model(s) in other files, which Tolvane does not "
                  "open")
            .arg(plugin->getNumExternalModelDefinitions());
    // libsbml's checks of submodels make their copies too
    return document.getModel() ? Instancing(document).problem() : QString();
}

Normalised normalised(std::unique_ptr<SBMLDocument> document)
{
    return Normaliser(std::move(document)).run();
}

} // namespace sbml_normal_form
