#include "io/sbml_document.h"
#include "io/sbml_exact_text.h"
#include "io/sbml_names.h"
#include "io/sbml_text.h"
#include "model/constants.h"
#include "model/number_text.h"

#include <sbml/SBMLTypes.h>


#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace sbml_export {

namespace {

namespace generic = constants::generic;

using sbml_text::qt;
using sbml_text::tr;

// Shortest text that reads back as the same double.
std::string exact(double value)
{
    return roundTripText(value);
}

// ---- MathML trees; each helper hands over a node its caller owns ----

ASTNode *named(const std::string &id)
{
    auto *node = new ASTNode(AST_NAME);
    node->setName(id.c_str());
    return node;
}

// The units go on the number itself, because libsbml's unit checks would otherwise meet a literal
// of undeclared units in the middle of a formula.
ASTNode *number(double value, const char *units)
{
    auto *node = new ASTNode(AST_REAL);
    node->setValue(value);
    node->setUnits(units);
    return node;
}

ASTNode *integer(long value)
{
    auto *node = new ASTNode(AST_INTEGER);
    node->setValue(value);
    node->setUnits("dimensionless");
    return node;
}

// The new node takes ownership of the children, so a node handed in here must not be freed or
// added to a second tree. A term needed twice has to be built twice.
ASTNode *apply(ASTNodeType_t type, std::initializer_list<ASTNode *> children)
{
    auto *node = new ASTNode(type);
    for (ASTNode *child : children)
        node->addChild(child);
    return node;
}

const char *unitOf(kinetics::Measure measure)
{
    switch (measure) {
    case kinetics::Measure::Dimensionless: return "dimensionless";
    case kinetics::Measure::Concentration: return "concentration";
    }
    return "dimensionless";
}

ASTNode *applyAll(ASTNodeType_t type, std::vector<ASTNode *> children)
{
    auto *node = new ASTNode(type);
    for (ASTNode *child : children)
        node->addChild(child);
    return node;
}

// A law with its shares written out, as MathML: states by their species'
// identifiers, constants by their parameters'.
ASTNode *mathOf(const kinetics::Law &law, const kinetics::Network &network)
{
    using kinetics::LawOp;
    std::vector<ASTNode *> o;
    for (const kinetics::Law &operand : law.operands())
        o.push_back(mathOf(operand, network));
    switch (law.op()) {
    case LawOp::Number: return number(law.value(), unitOf(law.measure()));
    case LawOp::Species: return named(network.states[law.state()].name);
    case LawOp::Constant: return named(sbml_names::parameterId(law.owner(), law.key()));
    case LawOp::Sum: return applyAll(AST_PLUS, o);
    case LawOp::Product: return applyAll(AST_TIMES, o);
    case LawOp::Difference:
    case LawOp::Negate: return applyAll(AST_MINUS, o);
    case LawOp::Quotient: return applyAll(AST_DIVIDE, o);
    case LawOp::Power: return applyAll(AST_POWER, o);
    case LawOp::Max: return applyAll(AST_FUNCTION_MAX, o);
    case LawOp::Min: return applyAll(AST_FUNCTION_MIN, o);
    case LawOp::Abs: return applyAll(AST_FUNCTION_ABS, o);
    case LawOp::Exp: return applyAll(AST_FUNCTION_EXP, o);
    case LawOp::Log: return applyAll(AST_FUNCTION_LN, o);
    case LawOp::Sign: {
        // -1 below 0, 1 above, 0 at it
        ASTNode *x = o.front();
        return apply(AST_FUNCTION_PIECEWISE,
                     {number(-1.0, "dimensionless"),
                      apply(AST_RELATIONAL_LT, {x->deepCopy(), number(0.0, "dimensionless")}),
                      number(1.0, "dimensionless"),
                      apply(AST_RELATIONAL_GT, {x, number(0.0, "dimensionless")}),
                      number(0.0, "dimensionless")});
    }
    case LawOp::Share:
    case LawOp::ShareSlope: {
        for (ASTNode *child : o)
            delete child;
        return mathOf(kinetics::expandedShares(law), network);
    }
    case LawOp::Time: {
        auto *time = new ASTNode(AST_NAME_TIME);
        time->setName("time");
        return time;
    }
    }
    return number(0.0, "dimensionless");
}

// The unit of the binding rate of n species: concentration^(1-n) per second.
std::string bindingRateUnit(std::size_t bound_count)
{
    // Two species give mole^-1 litre per second under the plain name; three give
    // per_concentration2_per_second, four per_concentration3_per_second. addUnits defines units
    // under these same names, so both sides must go through this function.
    if (bound_count <= 2)
        return "per_concentration_per_second";
    return "per_concentration" + std::to_string(bound_count - 1) + "_per_second";
}

// Turns the constant table's unit text into an SBML unit identifier, which may not hold spaces:
// "per second" becomes per_second. The result must be a unit that SBML predefines or one that
// addUnits creates, or the consistency check has an undefined unit to report.
std::string unitOf(const constants::Constant &constant)
{
    std::string unit = constant.unit;
    if (unit == "1")
        return "dimensionless";
    for (char &c : unit)
        if (c == ' ')
            c = '_';
    return unit;
}

const char *kindName(kinetics::FluxKind kind)
{
    switch (kind) {
    case kinetics::FluxKind::Transcription: return sbml_names::kTranscription;
    case kinetics::FluxKind::MessengerLoss: return sbml_names::kMessengerLoss;
    case kinetics::FluxKind::MicroRNADraw: return sbml_names::kMicroRNADraw;
    case kinetics::FluxKind::Translation: return sbml_names::kTranslation;
    case kinetics::FluxKind::SensingDraw: return sbml_names::kSensingDraw;
    case kinetics::FluxKind::Binding: return sbml_names::kBinding;
    case kinetics::FluxKind::Unbinding: return sbml_names::kUnbinding;
    case kinetics::FluxKind::SpeciesLoss: return sbml_names::kSpeciesLoss;
    case kinetics::FluxKind::General: return sbml_names::kGeneral;
    }
    return "";
}

// Leaves the start tag unfinished so that the caller can append attributes and then close it with
// "/>" or ">". It declares the namespace prefix that the elements nested inside, written with
// tag(), rely on.
std::string annotationOpen(const char *element)
{
    return std::string("<") + sbml_names::kPrefix + ":" + element + " xmlns:"
           + sbml_names::kPrefix + "=\"" + sbml_names::kNamespace + "\"";
}

std::string tag(const char *element)
{
    return std::string(sbml_names::kPrefix) + ":" + element;
}

class Writer
{
public:
    explicit Writer(const ExportInput &given)
        : given(given), request(given.request), input(given.input), network(given.network),
          document(std::make_unique<SBMLDocument>(3, 2))
    {
    }

    Written build()
    {
        sbml = document->createModel();
        claim(request.name);
        sbml->setId(request.name);
        sbml->setSubstanceUnits("mole");
        sbml->setTimeUnits("second");
        sbml->setVolumeUnits("litre");
        sbml->setExtentUnits("mole");
        addUnits();
        Compartment *cell = sbml->createCompartment();
        claim(sbml_names::kCompartment);
        cell->setId(sbml_names::kCompartment);
        cell->setSize(1.0);
        cell->setSpatialDimensions(3.0);
        cell->setUnits("litre");
        cell->setConstant(true);
        addCompartments();
        addSpecies();
        addParameters();
        for (const kinetics::Flux &flux : network.fluxes)
            if (flux.kind != kinetics::FluxKind::General)
                addReaction(flux);
        for (std::size_t i = 0; i < given.generals.size(); ++i)
            addGeneral(given.generals[i], input.generals.at(i));
        addDriveEvents();
        sbml->setAnnotation(modelAnnotation());
        writeBackSourceIds();
        if (!error.isEmpty())
            return {{}, error};
        document->checkConsistency();
        QStringList problems;
        for (unsigned i = 0; i < document->getNumErrors(); ++i)
            if (document->getError(i)->getSeverity() >= LIBSBML_SEV_ERROR)
                problems << qt(document->getError(i)->getMessage());
        if (!problems.isEmpty())
            return {{}, tr("libsbml refused the document written for system %1: %2")
                            .arg(qt(request.name), problems.join(QLatin1Char(' ')))};
        std::string text = exactText(*document);
        if (text.empty())
            return {{}, tr("libsbml did not write the numbers of system %1 where they were "
                           "looked for")
                            .arg(qt(request.name))};
        return {std::move(text), {}};
    }

private:
    // Every SBML identifier names one element; a clash refuses the export.
    void claim(const std::string &id)
    {
        // The id is inserted in every case, and only the first clash is kept, so the user sees one
        // message and not the clashes that follow from it. Unit ids go into the same set as all
        // others.
        if (!ids.insert(id).second && error.isEmpty())
            error = tr("The SBML identifier %1 would name two elements; rename the species "
                       "or reaction that takes it.")
                        .arg(qt(id));
    }

    void addUnit(const char *id, std::initializer_list<std::pair<UnitKind_t, int>> units)
    {
        UnitDefinition *definition = sbml->createUnitDefinition();
        claim(id);
        definition->setId(id);
        for (const auto &[kind, exponent] : units) {
            Unit *unit = definition->createUnit();
            unit->setKind(kind);
            unit->setExponent(exponent);
            // Level 3 has no default values for scale and multiplier, so both must be set even
            // when they change nothing.
            unit->setScale(0);
            unit->setMultiplier(1.0);
        }
    }

    void addUnits()
    {
        addUnit("per_second", {{UNIT_KIND_SECOND, -1}});
        addUnit("concentration", {{UNIT_KIND_MOLE, 1}, {UNIT_KIND_LITRE, -1}});
        addUnit("concentration_per_second",
                {{UNIT_KIND_MOLE, 1}, {UNIT_KIND_LITRE, -1}, {UNIT_KIND_SECOND, -1}});
        addUnit(bindingRateUnit(2).c_str(),
                {{UNIT_KIND_MOLE, -1}, {UNIT_KIND_LITRE, 1}, {UNIT_KIND_SECOND, -1}});
        // kp1 times n concentrations is a concentration per second, so its
        // unit depends on how many species a binding takes.
        std::set<std::size_t> orders;
        // Bindings of two species use the unit defined just above, so only larger ones are
        // gathered. The set keeps each size once; two bindings of three species would otherwise
        // claim the same unit id twice.
        for (const kinetics::ComplexationInput &c : input.complexations)
            if (c.bound.size() > 2)
                orders.insert(c.bound.size());
        // For n = 3 the power is 2, which gives mole^-2 litre^2 per second; multiplied by three
        // concentrations that leaves mole per litre per second.
        for (std::size_t n : orders) {
            const int power = int(n) - 1;
            addUnit(bindingRateUnit(n).c_str(),
                    {{UNIT_KIND_MOLE, -power}, {UNIT_KIND_LITRE, power}, {UNIT_KIND_SECOND, -1}});
        }
    }

    // The model's compartments, each with its volume.
    void addCompartments()
    {
        for (const auto &[name, volume] : given.compartments) {
            Compartment *c = sbml->createCompartment();
            claim(name);
            c->setId(name);
            c->setSize(volume);
            c->setSpatialDimensions(3.0);
            c->setUnits("litre");
            c->setConstant(true);
        }
    }

    std::string compartmentOf(const std::string &species) const
    {
        const auto found = given.species_compartment.find(species);
        return found == given.species_compartment.end() ? sbml_names::kCompartment
                                                        : found->second;
    }

    // One reaction with its participants by stoichiometry, the other
    // species its law reads as modifiers, and the law times the volume of
    // its compartment: SBML's amount per second.
    void addGeneral(const ExportInput::GeneralReaction &general,
                    const kinetics::GeneralInput &built)
    {
        for (const auto &[generic, value] : general.constants)
            parameter(general.name, generic, value, "dimensionless");
        Reaction *reaction = sbml->createReaction();
        claim(general.name);
        reaction->setId(general.name);
        reaction->setReversible(general.reversible);
        const std::string compartment =
            general.compartment.empty() ? std::string(sbml_names::kCompartment)
                                        : general.compartment;
        reaction->setCompartment(compartment);
        std::set<std::string> participants;
        for (const auto &[side, make] :
             {std::make_pair(&general.reactants, &Reaction::createReactant),
              std::make_pair(&general.products, &Reaction::createProduct)})
            for (const auto &[species, count] : *side) {
                SpeciesReference *ref = (reaction->*make)();
                ref->setSpecies(species);
                ref->setStoichiometry(count);
                ref->setConstant(true);
                participants.insert(species);
            }
        for (std::size_t s : built.law.reads()) {
            const std::string &species = network.states.at(s).name;
            if (participants.insert(species).second)
                reaction->createModifier()->setSpecies(species);
        }
        std::unique_ptr<ASTNode> law(
            apply(AST_TIMES, {named(compartment), mathOf(kinetics::expandedShares(built.law),
                                                         network)}));
        reaction->createKineticLaw()->setMath(law.get());
        reaction->setAnnotation(annotationOpen("flux") + " kind=\"" + sbml_names::kGeneral
                                + "\" reaction=\"" + general.name + "\"/>");
    }

    Species *speciesElement(const std::string &id, double initial, bool boundary,
                            bool constant)
    {
        Species *species = sbml->createSpecies();
        claim(id);
        species->setId(id);
        species->setCompartment(compartmentOf(id));
        species->setInitialConcentration(initial);
        species->setSubstanceUnits("mole");
        species->setHasOnlySubstanceUnits(false);
        species->setBoundaryCondition(boundary);
        species->setConstant(constant);
        return species;
    }

    // The system's species, in the model's order, so that reading the
    // document back gives the same store for them; then the messenger RNAs.
    void addSpecies()
    {
        // The loop runs over the model's species and not the network's states, which fixes the
        // order. Species of the model that play no part in this system have no state and are
        // skipped.
        for (const auto &stored : given.model_species) {
            const auto state = network.stateIndex(stored.first);
            if (!state)
                continue;
            const kinetics::State &st = network.states[*state];
            switch (st.kind) {
            case kinetics::StateKind::Integrated:
                speciesElement(st.name, st.initial, false, false);
                break;
            case kinetics::StateKind::Held:
                speciesElement(st.name, st.initial, true, true);
                break;
            case kinetics::StateKind::Driven:
                // A driven species starts at its waveform's level at time zero. Its own initial
                // value in the model would be lost here, so modelAnnotation writes it separately.
                speciesElement(st.name, network.drives.at(std::size_t(st.drive)).levelAt(0.0),
                               true, false);
                break;
            }
        }
        // The annotation marks these as messenger RNAs, which sets them apart from the species the
        // user defined.
        for (const kinetics::State &st : network.states)
            if (st.messenger)
                speciesElement(st.name, st.initial, false, false)
                    ->setAnnotation(annotationOpen("messenger") + "/>");
    }

    // A species imported under another identifier gets it back, where it is
    // a free SBML identifier; its annotation keeps Tolvane's name.
    void writeBackSourceIds()
    {
        for (const auto &[name, id] : given.source_ids) {
            Species *species = sbml->getSpecies(name);
            if (!species || !SyntaxChecker::isValidSBMLSId(id) || ids.count(id) != 0)
                continue;
            claim(id);
            species->setId(id);
            List *elements = sbml->getAllElements();
            for (unsigned i = 0; i < elements->getSize(); ++i)
                static_cast<SBase *>(elements->get(i))->renameSIdRefs(name, id);
            delete elements;
            species->appendAnnotation(annotationOpen(sbml_names::kNamed) + " name=\""
                                      + name + "\"/>");
        }
    }

    void parameter(const std::string &reaction, const std::string &constant, double value,
                   const std::string &units)
    {
        Parameter *p = sbml->createParameter();
        const std::string id = sbml_names::parameterId(reaction, constant);
        claim(id);
        p->setId(id);
        p->setValue(value);
        p->setUnits(units);
        p->setConstant(true);
    }

    // A one-step synthesis has no messenger, so no constant of one.
    void tableParameters(const std::string &reaction, const std::vector<constants::Constant> &table,
                         const std::vector<double> &dialog_values, bool has_messenger)
    {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].needs_messenger && !has_messenger)
                continue;
            const double value = i < dialog_values.size() ? dialog_values[i]
                                                          : table[i].default_value;
            parameter(reaction, table[i].generic, constants::genericValue(table[i], value),
                      unitOf(table[i]));
        }
    }

    void addParameters()
    {
        for (const kinetics::SynthesisInput &s : input.syntheses) {
            tableParameters(s.name, constants::synthesis(), given.dialog_values.at(s.name),
                            !s.one_step);
            parameter(s.name, generic::kActivatorSensing, s.constants.valr_act, "second");
            parameter(s.name, generic::kRepressorSensing, s.constants.valr_rep, "second");
        }
        for (const kinetics::ComplexationInput &c : input.complexations) {
            tableParameters(c.name, constants::complexation(), given.dialog_values.at(c.name),
                            false);
            sbml->getParameter(sbml_names::parameterId(c.name, generic::kBindingRate))
                ->setUnits(bindingRateUnit(c.bound.size()));
        }
        for (const auto &[name, value] : given.parameters)
            parameter({}, name, value, "dimensionless");
        if (!network.drives.empty()) {
            Parameter *p = sbml->createParameter();
            claim(sbml_names::kSimulationTime);
            p->setId(sbml_names::kSimulationTime);
            p->setValue(network.sim_time);
            p->setUnits("second");
            p->setConstant(true);
        }
    }

    std::string reactionId(const kinetics::Flux &flux)
    {
        using kinetics::FluxKind;
        switch (flux.kind) {
        case FluxKind::Transcription: return flux.reaction + "_transcription";
        case FluxKind::MessengerLoss: return flux.reaction + "_mRNA_loss";
        case FluxKind::MicroRNADraw: return flux.reaction + "_microRNA_draw";
        case FluxKind::Translation: return flux.reaction + "_translation";
        case FluxKind::SensingDraw:
            return flux.reaction + "_sensing_" + std::to_string(++sensing_count[flux.reaction]);
        case FluxKind::Binding: return flux.reaction + "_binding";
        case FluxKind::Unbinding: return flux.reaction + "_unbinding";
        case FluxKind::SpeciesLoss: return "loss_" + network.states[flux.takes.front()].name;
        case FluxKind::General:
            return flux.reaction + "_rate_" + std::to_string(++general_count[flux.reaction]);
        }
        return {};
    }

    // The flux's rate without the compartment's volume.
    ASTNode *rateOf(const kinetics::Flux &flux) const
    {
        return mathOf(kinetics::expandedShares(flux.law), network);
    }

    // The unbinding of the same complexation, when it is reversible.
    const kinetics::Flux *unbindingOf(const kinetics::Flux &binding) const
    {
        for (const kinetics::Flux &f : network.fluxes)
            if (f.kind == kinetics::FluxKind::Unbinding && f.reaction == binding.reaction)
                return &f;
        return nullptr;
    }

    void addReaction(const kinetics::Flux &flux)
    {
        // A reversible binding is one reversible reaction, stated with its binding.
        if (flux.kind == kinetics::FluxKind::Unbinding)
            return;
        const kinetics::Flux *unbinding =
            flux.kind == kinetics::FluxKind::Binding ? unbindingOf(flux) : nullptr;
        Reaction *reaction = sbml->createReaction();
        const std::string id = reactionId(flux);
        claim(id);
        reaction->setId(id);
        reaction->setReversible(unbinding != nullptr);
        reaction->setCompartment(sbml_names::kCompartment);

        std::map<std::size_t, int> takes, gives;
        for (std::size_t s : flux.takes)
            ++takes[s];
        for (std::size_t s : flux.gives)
            ++gives[s];
        for (const auto &[s, count] : takes) {
            SpeciesReference *ref = reaction->createReactant();
            ref->setSpecies(network.states[s].name);
            ref->setStoichiometry(count);
            ref->setConstant(true);
        }
        for (const auto &[s, count] : gives) {
            SpeciesReference *ref = reaction->createProduct();
            ref->setSpecies(network.states[s].name);
            ref->setStoichiometry(count);
            ref->setConstant(true);
        }
        std::set<std::size_t> modifiers;
        const auto modify = [&](const std::vector<std::size_t> &group, int term) {
            for (std::size_t s : group)
                if (takes.count(s) == 0 && gives.count(s) == 0 && modifiers.insert(s).second) {
                    ModifierSpeciesReference *ref = reaction->createModifier();
                    ref->setSpecies(network.states[s].name);
                    if (term > 0)
                        ref->setSBOTerm(term);
                }
        };
        modify(flux.activators, sbml_names::kStimulatorTerm);
        modify(flux.repressors, sbml_names::kInhibitorTerm);
        modify(flux.factors, -1);
        modify(flux.microRNAs, -1);

        ASTNode *rate = rateOf(flux);
        if (unbinding)
            rate = apply(AST_MINUS, {rate, rateOf(*unbinding)});
        std::unique_ptr<ASTNode> law(apply(AST_TIMES, {named(sbml_names::kCompartment), rate}));
        reaction->createKineticLaw()->setMath(law.get());

        std::string note = annotationOpen("flux") + " kind=\"" + kindName(flux.kind) + "\"";
        if (!flux.reaction.empty())
            note += " reaction=\"" + flux.reaction + "\"";
        reaction->setAnnotation(note + "/>");
    }

    // A form other than counting, with the times it reads.
    static std::string formAttributes(const drive_schedule::Levels &levels)
    {
        if (levels.form == drive_schedule::Form::Counting)
            return {};
        const drive_schedule::FormFields uses = drive_schedule::fieldsOf(levels.form);
        std::string text = std::string(" form=\"") + drive_schedule::formName(levels.form) + "\"";
        for (const auto &[used, attribute, value] :
             {std::tuple{uses.start, "start", levels.start},
              std::tuple{uses.width, "width", levels.width},
              std::tuple{uses.period, "period", levels.period},
              std::tuple{uses.duty, "duty", levels.duty}})
            if (used)
                text += std::string(" ") + attribute + "=\"" + exact(value) + "\"";
        return text;
    }

    static ASTNode *timeNode()
    {
        auto *time = new ASTNode(AST_NAME_TIME);
        time->setName("time");
        return time;
    }

    // A schedule that only jumps: an event at each jump, setting its level.
    void addJumpEvents(const std::string &species, const drive_schedule::Waveform &waveform)
    {
        const std::vector<drive_schedule::Corner> &c = waveform.corners;
        long k = 0;
        for (std::size_t i = 1; i < c.size(); ++i) {
            if (!(c[i].time > 0.0) || c[i].time != c[i - 1].time || !(c[i].time < network.sim_time))
                continue;
            Event *event = sbml->createEvent();
            const std::string id = "drive_" + species + "_" + std::to_string(++k);
            claim(id);
            event->setId(id);
            event->setUseValuesFromTriggerTime(true);
            Trigger *trigger = event->createTrigger();
            trigger->setInitialValue(true);
            trigger->setPersistent(true);
            std::unique_ptr<ASTNode> when(
                apply(AST_RELATIONAL_GEQ, {timeNode(), number(c[i].time, "second")}));
            trigger->setMath(when.get());
            EventAssignment *assignment = event->createEventAssignment();
            assignment->setVariable(species);
            std::unique_ptr<ASTNode> level(number(c[i].level, "concentration"));
            assignment->setMath(level.get());
        }
    }

    // A schedule with ramps: the species' level as a piecewise function of
    // time, one piece from each corner to the next, the last level after.
    void addRampRule(const std::string &species, const drive_schedule::Waveform &waveform)
    {
        const std::vector<drive_schedule::Corner> &c = waveform.corners;
        auto *pieces = new ASTNode(AST_FUNCTION_PIECEWISE);
        for (std::size_t i = 0; i + 1 < c.size(); ++i) {
            if (c[i + 1].time == c[i].time)
                continue;
            ASTNode *level = number(c[i].level, "concentration");
            if (c[i + 1].level != c[i].level) {
                // The line through both corners, from the first.
                ASTNode *slope = apply(
                    AST_DIVIDE, {number(c[i + 1].level - c[i].level, "concentration"),
                                 number(c[i + 1].time - c[i].time, "second")});
                level = apply(AST_PLUS,
                              {level, apply(AST_TIMES,
                                            {slope, apply(AST_MINUS,
                                                          {timeNode(),
                                                           number(c[i].time, "second")})})});
            }
            pieces->addChild(level);
            // Only one condition may hold at a time: an evaluator may refuse
            // a piecewise whose conditions overlap.
            ASTNode *before = apply(AST_RELATIONAL_LT, {timeNode(), number(c[i + 1].time, "second")});
            pieces->addChild(i == 0 ? before
                                    : apply(AST_LOGICAL_AND,
                                            {apply(AST_RELATIONAL_GEQ,
                                                   {timeNode(), number(c[i].time, "second")}),
                                             before}));
        }
        pieces->addChild(number(c.back().level, "concentration"));
        std::unique_ptr<ASTNode> math(pieces);
        AssignmentRule *rule = sbml->createAssignmentRule();
        rule->setVariable(species);
        rule->setMath(math.get());
    }

    // Each switch of a driven species' counting waveform is an event at the
    // time the schedule computes: k * (simulation_time / 2^n); the other
    // forms' jumps are events at their times, their ramps a rule.
    void addDriveEvents()
    {
        for (const kinetics::State &st : network.states) {
            if (st.kind != kinetics::StateKind::Driven)
                continue;
            const int n = st.drive + 1;
            const drive_schedule::Waveform &waveform = network.drives.at(std::size_t(st.drive));
            if (waveform.levels.form != drive_schedule::Form::Counting) {
                if (waveform.ramps())
                    addRampRule(st.name, waveform);
                else
                    addJumpEvents(st.name, waveform);
                continue;
            }
            const auto &switches = waveform.switches;
            for (std::size_t k = 1; k < switches.size(); ++k) {
                Event *event = sbml->createEvent();
                const std::string id = "drive_" + st.name + "_" + std::to_string(k);
                claim(id);
                event->setId(id);
                event->setUseValuesFromTriggerTime(true);
                Trigger *trigger = event->createTrigger();
                trigger->setInitialValue(true);
                trigger->setPersistent(true);
                auto *time = new ASTNode(AST_NAME_TIME);
                time->setName("time");
                ASTNode *period = apply(AST_DIVIDE, {named(sbml_names::kSimulationTime),
                                                     number(std::ldexp(1.0, n), "dimensionless")});
                std::unique_ptr<ASTNode> when(apply(
                    AST_RELATIONAL_GEQ, {time, apply(AST_TIMES, {integer(long(k)), period})}));
                trigger->setMath(when.get());
                EventAssignment *assignment = event->createEventAssignment();
                assignment->setVariable(st.name);
                std::unique_ptr<ASTNode> level(
                    number(waveform.level(switches[k].on), "concentration"));
                assignment->setMath(level.get());
            }
        }
    }

    // Writes one element per entry in list order and keeps repeats, so a complexation that binds
    // the same species twice still shows it twice.
    static std::string roles(const char *role, const std::vector<std::string> &species)
    {
        std::string text;
        for (const std::string &s : species)
            text += "<" + tag(role) + " species=\"" + s + "\"/>";
        return text;
    }

    // A reaction as the model holds it: its roles in their order and the
    // dialog's values, which reading the document back restores exactly.
    std::string reactionNote(const std::string &name) const
    {
        for (const ExportInput::GeneralReaction &general : given.generals)
            if (general.name == name)
                return "<" + tag("reaction") + " name=\"" + name + "\" kind=\""
                       + sbml_names::kindNote(GeneralType).kind + "\"/>";
        std::string product, body, one_step;
        ReactionType type = ComplexationType;
        for (const kinetics::SynthesisInput &s : input.syntheses)
            if (s.name == name) {
                type = SynthesisType;
                if (s.one_step)
                    one_step = " one_step=\"true\"";
                product = s.product;
                body = roles(sbml_names::kindNote(type).inputs, s.activators)
                       + roles("repressor", s.repressors) + roles("microRNA", s.microRNAs);
            }
        for (const kinetics::ComplexationInput &c : input.complexations)
            if (c.name == name) {
                type = ComplexationType;
                product = c.product;
                body = roles(sbml_names::kindNote(type).inputs, c.bound);
            }
        const char *kind = sbml_names::kindNote(type).kind;
        const auto &table = constantTableOf(type);
        const std::vector<double> &values = given.dialog_values.at(name);
        for (std::size_t i = 0; i < table.size(); ++i)
            body += "<" + tag("constant") + " key=\"" + table[i].key + "\" value=\""
                    + exact(i < values.size() ? values[i] : table[i].default_value) + "\"/>";
        return "<" + tag("reaction") + " name=\"" + name + "\" kind=\"" + kind + "\" product=\""
               + product + "\"" + one_step + ">" + body + "</" + tag("reaction") + ">";
    }

    // What the document's structure does not carry: the model's reactions in
    // their order, the system's request and the driven species' own initial
    // values.
    std::string modelAnnotation() const
    {
        std::string text = annotationOpen("model") + ">";
        for (const std::string &reaction : given.reaction_order)
            text += reactionNote(reaction);
        text += "<" + tag("system") + " name=\"" + request.name + "\" simulation_time=\""
                + exact(request.simulation_time) + "\" step_time=\"" + exact(request.step_time)
                + "\">";
        for (const string &r : request.reactions)
            text += "<" + tag("reaction") + " name=\"" + r + "\"/>";
        for (std::size_t i = 0; i < request.driven.size(); ++i) {
            const std::string &d = request.driven[i];
            const drive_schedule::Levels levels = request.levelsOf(i);
            text += "<" + tag("driven") + " species=\"" + d + "\" initial_value=\""
                    + exact(given.driven_initial.at(d)) + "\" low=\"" + exact(levels.low)
                    + "\" high=\"" + exact(levels.high) + "\" starts_high=\""
                    + (levels.starts_high ? "true" : "false") + "\"" + formAttributes(levels)
                    + "/>";
        }
        text += "</" + tag("system") + "></" + tag("model") + ">";
        return text;
    }

    const ExportInput &given;
    const SystemRequest &request;
    const kinetics::SystemInput &input;
    const kinetics::Network &network;
    std::unique_ptr<SBMLDocument> document;
    Model *sbml = nullptr;
    std::unordered_set<std::string> ids;
    std::unordered_map<std::string, int> sensing_count;
    std::unordered_map<std::string, int> general_count;
    // Holds the first identifier clash; empty means none so far.
    QString error;
};

} // namespace

// Uses a fresh builder for each call, so identifiers and counters from one export do not reach the
// next. The result carries either the text or an error, with the other left empty.
Written writeDocument(const ExportInput &input)
{
    return Writer(input).build();
}

} // namespace sbml_export
