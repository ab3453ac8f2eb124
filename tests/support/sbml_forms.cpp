#include "support/sbml_forms.h"

#include <sbml/SBMLTransforms.h>
#include <sbml/SBMLTypes.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace sbml_forms {

namespace {

ASTNode *parsed(const std::string &formula)
{
    ASTNode *node = SBML_parseL3Formula(formula.c_str());
    if (!node) {
        std::fprintf(stderr, "libsbml cannot parse %s: %s\n", formula.c_str(),
                     SBML_getLastParseL3Error());
        std::abort();
    }
    return node;
}

void setMath(SBase &element, const std::string &formula)
{
    std::unique_ptr<ASTNode> math(parsed(formula));
    int status = LIBSBML_OPERATION_FAILED;
    if (auto *law = dynamic_cast<KineticLaw *>(&element))
        status = law->setMath(math.get());
    else if (auto *rule = dynamic_cast<Rule *>(&element))
        status = rule->setMath(math.get());
    else if (auto *assignment = dynamic_cast<InitialAssignment *>(&element))
        status = assignment->setMath(math.get());
    else if (auto *function = dynamic_cast<FunctionDefinition *>(&element))
        status = function->setMath(math.get());
    if (status != LIBSBML_OPERATION_SUCCESS) {
        std::fprintf(stderr, "libsbml takes no math %s here\n", formula.c_str());
        std::abort();
    }
}

void reference(SpeciesReference *ref, const std::string &species, int level)
{
    ref->setSpecies(species);
    ref->setStoichiometry(1.0);
    if (level == 3)
        ref->setConstant(true);
}

} // namespace

std::string text(const Document &d)
{
    SBMLDocument document(unsigned(d.level), unsigned(d.version));
    Model *m = document.createModel();
    m->setId("forms");
    for (const StatedUnit &u : d.units) {
        UnitDefinition *definition = m->createUnitDefinition();
        definition->setId(u.id);
        for (const StatedUnit::Part &part : u.parts) {
            Unit *unit = definition->createUnit();
            unit->setKind(UnitKind_forName(part.kind.c_str()));
            unit->setExponent(part.exponent);
            unit->setScale(part.scale);
            unit->setMultiplier(part.multiplier);
        }
    }
    if (d.level == 3) {
        if (!d.time_units.empty())
            m->setTimeUnits(d.time_units);
        if (!d.substance_units.empty()) {
            m->setSubstanceUnits(d.substance_units);
            m->setExtentUnits(d.substance_units);
        }
        if (!d.volume_units.empty())
            m->setVolumeUnits(d.volume_units);
    }
    Compartment *cell = m->createCompartment();
    cell->setId("cell");
    cell->setSize(d.volume);
    cell->setConstant(true);
    cell->setSpatialDimensions(3u);
    for (const auto &[id, formula] : d.functions) {
        FunctionDefinition *f = m->createFunctionDefinition();
        f->setId(id);
        setMath(*f, formula);
    }
    for (const StatedSpecies &s : d.species) {
        Species *species = m->createSpecies();
        species->setId(s.id);
        species->setCompartment("cell");
        species->setInitialConcentration(s.initial);
        species->setHasOnlySubstanceUnits(false);
        species->setBoundaryCondition(s.boundary);
        species->setConstant(s.constant);
        if (!s.substance_units.empty())
            species->setSubstanceUnits(s.substance_units);
        if (!s.conversion_factor.empty())
            species->setConversionFactor(s.conversion_factor);
    }
    for (const auto &[id, value] : d.parameters) {
        Parameter *p = m->createParameter();
        p->setId(id);
        p->setValue(value);
        bool ruled = false;
        for (const auto &rule : d.rules)
            ruled = ruled || rule.first == id;
        p->setConstant(!ruled);
    }
    for (const auto &[id, formula] : d.rules) {
        AssignmentRule *rule = m->createAssignmentRule();
        rule->setVariable(id);
        setMath(*rule, formula);
    }
    for (const auto &[id, formula] : d.assignments) {
        InitialAssignment *a = m->createInitialAssignment();
        a->setSymbol(id);
        setMath(*a, formula);
    }
    for (const StatedLaw &r : d.reactions) {
        Reaction *reaction = m->createReaction();
        reaction->setId(r.id);
        reaction->setReversible(r.reversible);
        if (d.level == 3 && d.version == 1)
            reaction->setFast(false);
        for (const std::string &s : r.reactants)
            reference(reaction->createReactant(), s, d.level);
        for (const std::string &s : r.products)
            reference(reaction->createProduct(), s, d.level);
        for (const std::string &s : r.modifiers)
            reaction->createModifier()->setSpecies(s);
        KineticLaw *law = reaction->createKineticLaw();
        setMath(*law, r.law);
        for (const auto &[id, value] : r.locals) {
            if (d.level == 3) {
                LocalParameter *p = law->createLocalParameter();
                p->setId(id);
                p->setValue(value);
            } else {
                Parameter *p = law->createParameter();
                p->setId(id);
                p->setValue(value);
            }
        }
    }
    char *written = writeSBMLToString(&document);
    std::string result(written ? written : "");
    std::free(written);
    return result;
}

std::map<std::string, double> rates(const std::string &text,
                                    const std::map<std::string, double> &state)
{
    std::unique_ptr<SBMLDocument> document(readSBMLFromString(text.c_str()));
    const Model *m = document->getModel();
    std::map<std::string, double> values;
    for (unsigned i = 0; i < m->getNumCompartments(); ++i)
        values[m->getCompartment(i)->getId()] = m->getCompartment(i)->getSize();
    for (unsigned i = 0; i < m->getNumParameters(); ++i)
        values[m->getParameter(i)->getId()] = m->getParameter(i)->getValue();
    for (unsigned i = 0; i < m->getNumSpecies(); ++i) {
        const Species *s = m->getSpecies(i);
        const auto given = state.find(s->getId());
        values[s->getId()] = given != state.end() ? given->second : s->getInitialConcentration();
    }
    // Initial assignments of parameters, then assignment rules, in the
    // document's order, as often as a rule may read a later one.
    for (unsigned i = 0; i < m->getNumInitialAssignments(); ++i) {
        const InitialAssignment *a = m->getInitialAssignment(i);
        if (m->getParameter(a->getSymbol()))
            values[a->getSymbol()] = SBMLTransforms::evaluateASTNode(a->getMath(), values, m);
    }
    for (unsigned pass = 0; pass < m->getNumRules(); ++pass)
        for (unsigned i = 0; i < m->getNumRules(); ++i) {
            const Rule *rule = m->getRule(i);
            if (rule->isAssignment())
                values[rule->getVariable()] =
                    SBMLTransforms::evaluateASTNode(rule->getMath(), values, m);
        }
    std::map<std::string, double> change;
    for (unsigned i = 0; i < m->getNumSpecies(); ++i)
        if (!m->getSpecies(i)->getBoundaryCondition())
            change[m->getSpecies(i)->getId()] = 0.0;
    for (unsigned r = 0; r < m->getNumReactions(); ++r) {
        const Reaction *reaction = m->getReaction(r);
        const KineticLaw *law = reaction->getKineticLaw();
        std::map<std::string, double> local = values;
        for (unsigned i = 0; i < law->getNumLocalParameters(); ++i)
            local[law->getLocalParameter(i)->getId()] = law->getLocalParameter(i)->getValue();
        for (unsigned i = 0; i < law->getNumParameters(); ++i)
            local[law->getParameter(i)->getId()] = law->getParameter(i)->getValue();
        const double size = m->getCompartment(0)->getSize();
        const double rate = SBMLTransforms::evaluateASTNode(law->getMath(), local, m) / size;
        for (unsigned i = 0; i < reaction->getNumReactants(); ++i) {
            const SpeciesReference *ref = reaction->getReactant(i);
            if (change.count(ref->getSpecies()))
                change[ref->getSpecies()] -= ref->getStoichiometry() * rate;
        }
        for (unsigned i = 0; i < reaction->getNumProducts(); ++i) {
            const SpeciesReference *ref = reaction->getProduct(i);
            if (change.count(ref->getSpecies()))
                change[ref->getSpecies()] += ref->getStoichiometry() * rate;
        }
    }
    return change;
}

} // namespace sbml_forms
