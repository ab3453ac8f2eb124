#include "kinetics/network_builder.h"

#include "kinetics/reaction_laws.h"

#include "model/constants.h"
#include "model/pattern_defaults.h"
#include "model/species_use.h"
#include "model/system_checks.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace kinetics {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("kinetics", text);
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

// The dialog's value of the constant whose generic is `generic`, mapped.
double genericOf(const std::vector<constants::Constant> &table, const std::vector<double> &values,
                 const char *generic)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (std::string(table[i].generic) == generic) {
            // A list shorter than the table takes the table's default for the rows it lacks.
            // Defaults are dialog values too, so they pass through the same mapping: nr's -2.0
            // becomes 2.0.
            const double value = i < values.size() ? values[i] : table[i].default_value;
            return constants::genericValue(table[i], value);
        }
    return 0.0;
}

class Builder
{
public:
    explicit Builder(const SystemInput &system) : system(system) {}

    BuildResult build()
    {
        BuildResult result;
        result.error = check();
        if (!result.error.isEmpty())
            return result;
        addStates();
        for (const SynthesisInput &s : system.syntheses)
            addSynthesis(s);
        for (const ComplexationInput &c : system.complexations)
            addComplexation(c);
        for (const GeneralInput &g : system.generals)
            addGeneral(g);
        addLosses();
        network.drives =
            drive_schedule::schedule(system.driven.size(), system.sim_time, system.levels);
        network.step_time = system.step_time;
        network.sim_time = system.sim_time;
        result.network = std::move(network);
        return result;
    }

private:
    QString check()
    {
        if (!(system.step_time > 0.0) || !std::isfinite(system.step_time)
            || !(system.sim_time > 0.0) || !std::isfinite(system.sim_time))
            return tr("The step time and the simulation time must be positive numbers.");
        for (const SpeciesInput &s : system.species) {
            if (!index.emplace(s.name, index.size()).second)
                return tr("Species %1 is listed twice.").arg(qt(s.name));
            if (!std::isfinite(s.initial))
                return tr("Species %1 has no finite initial value.").arg(qt(s.name));
        }
        std::vector<std::pair<std::string, const std::vector<std::string> *>> named;
        for (const SynthesisInput &s : system.syntheses)
            for (const auto *group : {&s.activators, &s.repressors, &s.microRNAs})
                named.emplace_back(s.name, group);
        for (const ComplexationInput &c : system.complexations)
            named.emplace_back(c.name, &c.bound);
        for (const GeneralInput &g : system.generals) {
            named.emplace_back(g.name, &g.modifiers);
            for (const SpeciesChange &change : g.changes)
                if (index.count(change.species) == 0)
                    return unknown(g.name, change.species);
            for (std::size_t s : g.law.reads())
                if (s >= system.species.size())
                    return tr("Reaction %1 reads a state the system does not have.")
                        .arg(qt(g.name));
        }
        for (const auto &[reaction, group] : named)
            for (const std::string &x : *group)
                if (index.count(x) == 0)
                    return unknown(reaction, x);
        for (const SynthesisInput &s : system.syntheses)
            if (index.count(s.product) == 0)
                return unknown(s.name, s.product);
        for (const ComplexationInput &c : system.complexations)
            if (index.count(c.product) == 0)
                return unknown(c.name, c.product);
        std::unordered_set<std::string> driven;
        for (const std::string &x : system.driven) {
            if (index.count(x) == 0)
                return tr("The driven species %1 is not a species of the system.").arg(qt(x));
            if (!driven.insert(x).second)
                return tr("Species %1 is driven twice.").arg(qt(x));
        }
        return qt(system_checks::lossRateProblem(lossClaims()));
    }

    // As the design places the reactions: complexations, then syntheses.
    std::vector<system_checks::LossClaim> lossClaims() const
    {
        // The claims carry the tables' keys, kdc and dP, not the generics' names.
        const char *kdc = constants::productLoss(constants::complexation()).key;
        const char *kdp = constants::productLoss(constants::synthesis()).key;
        std::vector<system_checks::LossClaim> claims;
        for (const ComplexationInput &c : system.complexations)
            claims.push_back({c.product, c.name, kdc, c.constants.kdc});
        for (const SynthesisInput &s : system.syntheses)
            claims.push_back({s.product, s.name, kdp, s.constants.kdp});
        // A driven product is not lost: its drive alone sets it.
        const auto driven = [this](const system_checks::LossClaim &claim) {
            // Searches system.driven and not the drive map, because check() calls this before
            // addStates() has filled that map.
            return std::find(system.driven.begin(), system.driven.end(), claim.product)
                   != system.driven.end();
        };
        claims.erase(std::remove_if(claims.begin(), claims.end(), driven), claims.end());
        return claims;
    }

    static QString unknown(const std::string &reaction, const std::string &species)
    {
        return tr("Reaction %1 names species %2, which is not a species of the system.")
            .arg(qt(reaction), qt(species));
    }

    void addStates()
    {
        std::unordered_set<std::string> made, bound;
        for (const SynthesisInput &s : system.syntheses)
            made.insert(s.product);
        for (const ComplexationInput &c : system.complexations) {
            made.insert(c.product);
            bound.insert(c.bound.begin(), c.bound.end());
        }
        for (const GeneralInput &g : system.generals)
            for (const SpeciesChange &change : g.changes)
                made.insert(change.species);
        for (std::size_t i = 0; i < system.driven.size(); ++i)
            drive[system.driven[i]] = int(i);
        for (const SpeciesInput &s : system.species) {
            State state{s.name, StateKind::Held, s.initial, false, -1};
            switch (speciesRole(drive.count(s.name) != 0, made.count(s.name) != 0,
                                bound.count(s.name) != 0)) {
            case SpeciesRole::Driven:
                state.kind = StateKind::Driven;
                state.drive = drive[s.name];
                break;
            case SpeciesRole::Stored:
                state.kind = StateKind::Integrated;
                break;
            case SpeciesRole::Held:
                break;
            }
            network.states.push_back(state);
        }
        for (const SynthesisInput &s : system.syntheses)
            ++syntheses_of[s.product];
    }

    // Keeps order and repeats: with A at index 0, the names {A, A} give {0, 0}. at() would throw
    // on an unknown name, which check() has ruled out.
    std::vector<std::size_t> indices(const std::vector<std::string> &names) const
    {
        std::vector<std::size_t> found;
        for (const std::string &x : names)
            found.push_back(index.at(x));
        return found;
    }

    // A mass-action flux at the constant `generic` of `owner`, or a sensing
    // draw through that resistance.
    void addFlux(FluxKind kind, const std::string &reaction, std::vector<std::size_t> takes,
                 std::vector<std::size_t> gives, std::vector<std::size_t> factors,
                 const std::string &owner, const char *generic, double value,
                 std::vector<std::size_t> microRNAs = {})
    {
        const bool sensing = kind == FluxKind::SensingDraw;
        Flux flux;
        flux.kind = kind;
        flux.reaction = reaction;
        flux.takes = std::move(takes);
        flux.gives = std::move(gives);
        flux.factors = std::move(factors);
        flux.microRNAs = std::move(microRNAs);
        flux.rate = sensing ? 1.0 / value : value;
        const Law constant = Law::constant(owner, generic, value);
        flux.law = sensing ? laws::sensing(flux.factors.front(), constant)
                           : laws::massAction(constant, flux.factors, flux.microRNAs);
        network.fluxes.push_back(std::move(flux));
    }

    void addSynthesis(const SynthesisInput &s)
    {
        const SynthesisConstants &k = s.constants;
        const std::size_t product = index.at(s.product);
        // A one-step synthesis transcribes straight into its product.
        std::size_t made = product;
        if (!s.one_step) {
            made = network.states.size();
            network.states.push_back(
                {messengerName(s.product, s.name, syntheses_of[s.product] > 1),
                 StateKind::Integrated, k.messenger_start, true, -1});
        }

        Flux transcription;
        transcription.kind = FluxKind::Transcription;
        transcription.reaction = s.name;
        transcription.gives = {made};
        transcription.activators = indices(s.activators);
        transcription.repressors = indices(s.repressors);
        transcription.rate = k.ktr;
        transcription.hill = {k.basal, k.Kxa, k.na, k.Kxr, k.nr};
        transcription.law = transcriptionLaw(s.name, k, transcription.activators,
                                             transcription.repressors);
        network.fluxes.push_back(std::move(transcription));

        namespace generic = constants::generic;
        if (!s.one_step) {
            const std::size_t m = made;
            addFlux(FluxKind::MessengerLoss, s.name, {m}, {}, {m}, s.name, generic::kMessengerLoss,
                    k.kdm);
            if (!s.microRNAs.empty())
                addFlux(FluxKind::MicroRNADraw, s.name, {m}, {}, {m}, s.name,
                        generic::kMicroRNARate, k.microRNA_rate, indices(s.microRNAs));
            addFlux(FluxKind::Translation, s.name, {}, {product}, {m}, s.name,
                    generic::kTranslationRate, k.ktl);
        }
        for (std::size_t x : indices(s.activators))
            addFlux(FluxKind::SensingDraw, s.name, {x}, {}, {x}, s.name,
                    generic::kActivatorSensing, k.valr_act);
        for (std::size_t x : indices(s.repressors))
            addFlux(FluxKind::SensingDraw, s.name, {x}, {}, {x}, s.name,
                    generic::kRepressorSensing, k.valr_rep);
        noteLoss(s.product);
    }

    // One flux for the shares that are whole stoichiometries, a state listed
    // once per unit; a share scaled by a volume ratio gets a flux of its own.
    void addGeneral(const GeneralInput &g)
    {
        Flux whole;
        whole.kind = FluxKind::General;
        whole.reaction = g.name;
        whole.law = g.law;
        std::vector<Flux> scaled;
        for (const SpeciesChange &change : g.changes) {
            const std::size_t state = index.at(change.species);
            if (change.factor == double(change.stoichiometry)) {
                for (int k = 0; k < std::abs(change.stoichiometry); ++k)
                    (change.stoichiometry < 0 ? whole.takes : whole.gives).push_back(state);
                continue;
            }
            Flux flux;
            flux.kind = FluxKind::General;
            flux.reaction = g.name;
            flux.law = Law::product({Law::number(std::abs(change.factor)), g.law});
            flux.volume_scaled = true;
            (change.factor < 0.0 ? flux.takes : flux.gives).push_back(state);
            scaled.push_back(std::move(flux));
        }
        if (!whole.takes.empty() || !whole.gives.empty())
            network.fluxes.push_back(std::move(whole));
        for (Flux &flux : scaled)
            network.fluxes.push_back(std::move(flux));
    }

    void addComplexation(const ComplexationInput &c)
    {
        const std::vector<std::size_t> bound = indices(c.bound);
        const std::size_t complex = index.at(c.product);
        namespace generic = constants::generic;
        addFlux(FluxKind::Binding, c.name, bound, {complex}, bound, c.name, generic::kBindingRate,
                c.constants.kp1);
        // An irreversible binding states no unbinding at all.
        if (c.constants.km1 > 0.0)
            addFlux(FluxKind::Unbinding, c.name, {complex}, bound, {complex}, c.name,
                    generic::kUnbindingRate, c.constants.km1);
        noteLoss(c.product);
    }

    // A driven product is not lost: its drive alone sets it.
    void noteLoss(const std::string &product)
    {
        // The set filters out repeats, while loss_order keeps the order of first mention, which an
        // unordered set would lose.
        if (drive.count(product) == 0 && lost.insert(product).second)
            loss_order.push_back(product);
    }

    // One loss per product, at the rate its first maker in the design states;
    // check() refused a system whose makers disagree.
    // The law names the loss constant of the product's first synthesis, or
    // else of its first complexation: the makers agree on its value.
    void addLosses()
    {
        std::unordered_map<std::string, double> rates;
        for (const system_checks::LossClaim &claim : lossClaims())
            rates.emplace(claim.product, claim.rate);
        std::unordered_map<std::string, std::pair<std::string, const char *>> owners;
        for (const SynthesisInput &s : system.syntheses)
            owners.emplace(s.product,
                           std::make_pair(s.name, constants::generic::kProteinLoss));
        for (const ComplexationInput &c : system.complexations)
            owners.emplace(c.product,
                           std::make_pair(c.name, constants::generic::kComplexLoss));
        for (const std::string &product : loss_order) {
            const std::size_t p = index.at(product);
            const auto &[owner, generic] = owners.at(product);
            addFlux(FluxKind::SpeciesLoss, {}, {p}, {}, {p}, owner, generic, rates.at(product));
        }
    }

    const SystemInput &system;
    Network network;
    // Species name to position in both system.species and network.states; messengers are not in
    // it.
    std::unordered_map<std::string, std::size_t> index;
    std::unordered_map<std::string, int> syntheses_of;
    std::unordered_map<std::string, int> drive; // each driven species' waveform
    std::unordered_set<std::string> lost;
    std::vector<std::string> loss_order;
};

} // namespace

SynthesisConstants SynthesisConstants::fromDialog(const std::vector<double> &values)
{
    const auto &table = constants::synthesis();
    SynthesisConstants k{};
    k.Kxa = genericOf(table, values, constants::generic::kActivationThreshold);
    k.Kxr = genericOf(table, values, constants::generic::kRepressionThreshold);
    k.na = genericOf(table, values, constants::generic::kActivationHill);
    k.nr = genericOf(table, values, constants::generic::kRepressionHill);
    k.ktr = genericOf(table, values, constants::generic::kTranscriptionRate);
    k.ktl = genericOf(table, values, constants::generic::kTranslationRate);
    k.kdm = genericOf(table, values, constants::generic::kMessengerLoss);
    k.kdp = genericOf(table, values, constants::generic::kProteinLoss);
    k.basal = genericOf(table, values, constants::generic::kBasalLevel);
    k.valr_act = pattern_defaults::kActivatorSensing;
    k.valr_rep = pattern_defaults::kRepressorSensing;
    k.microRNA_rate = genericOf(table, values, constants::generic::kMicroRNARate);
    k.messenger_start = genericOf(table, values, constants::generic::kMessengerStart);
    return k;
}

ComplexationConstants ComplexationConstants::fromDialog(const std::vector<double> &values)
{
    const auto &table = constants::complexation();
    return {genericOf(table, values, constants::generic::kBindingRate),
            genericOf(table, values, constants::generic::kComplexLoss),
            genericOf(table, values, constants::generic::kUnbindingRate)};
}

Law transcriptionLaw(const std::string &owner, const SynthesisConstants &k,
                      const std::vector<std::size_t> &activators,
                      const std::vector<std::size_t> &repressors)
{
    namespace generic = constants::generic;
    const auto constant = [&owner](const char *key, double value) {
        return Law::constant(owner, key, value);
    };
    return laws::transcription(
        constant(generic::kTranscriptionRate, k.ktr), constant(generic::kBasalLevel, k.basal),
        {activators, constant(generic::kActivationThreshold, k.Kxa),
         constant(generic::kActivationHill, k.na)},
        {repressors, constant(generic::kRepressionThreshold, k.Kxr),
         Law::negate(constant(generic::kRepressionHill, k.nr))});
}

Law bindingLaw(const std::string &owner, const ComplexationConstants &k,
               const std::vector<std::size_t> &bound)
{
    return laws::massAction(Law::constant(owner, constants::generic::kBindingRate, k.kp1), bound);
}

Law unbindingLaw(const std::string &owner, const ComplexationConstants &k, std::size_t complex)
{
    return laws::massAction(Law::constant(owner, constants::generic::kUnbindingRate, k.km1),
                            {complex});
}

// One synthesis of P gives mRNA_P; two, R1 and R2, give mRNA_P_R1 and mRNA_P_R2, which keeps their
// states apart.
std::string messengerName(const std::string &product, const std::string &reaction,
                          bool product_has_several_syntheses)
{
    return "mRNA_" + product + (product_has_several_syntheses ? "_" + reaction : std::string());
}

BuildResult buildNetwork(const SystemInput &system)
{
    return Builder(system).build();
}

} // namespace kinetics
