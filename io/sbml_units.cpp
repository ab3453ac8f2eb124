#include "io/sbml_units.h"

#include "io/sbml_text.h"

#include <cmath>
#include <optional>

namespace sbml_units {

namespace {

using sbml_text::tr;

// The 2019 SI value: items in a mole.
constexpr double kAvogadro = 6.02214076e23;

// A unit as a factor times powers of the base units Tolvane converts.
struct Measure
{
    double factor = 1.0;
    double second = 0.0, mole = 0.0, metre = 0.0;
    QString problem;

    void times(const Measure &other, double exponent)
    {
        factor *= std::pow(other.factor, exponent);
        second += other.second * exponent;
        mole += other.mole * exponent;
        metre += other.metre * exponent;
        if (problem.isEmpty())
            problem = other.problem;
    }

    bool is(double s, double mol, double m) const
    {
        const auto same = [](double a, double b) { return std::abs(a - b) <= 1e-9; };
        return problem.isEmpty() && same(second, s) && same(mole, mol) && same(metre, m)
               && std::isfinite(factor) && factor > 0.0;
    }
};

QString kindName(UnitKind_t kind)
{
    const char *name = UnitKind_toString(kind);
    return name ? QString::fromLatin1(name) : QStringLiteral("?");
}

Measure baseUnit(UnitKind_t kind)
{
    struct Base
    {
        UnitKind_t kind;
        double factor, second, mole, metre;
    };
    static const Base bases[] = {
        {UNIT_KIND_SECOND, 1, 1, 0, 0},      {UNIT_KIND_HERTZ, 1, -1, 0, 0},
        {UNIT_KIND_MOLE, 1, 0, 1, 0},        {UNIT_KIND_KATAL, 1, -1, 1, 0},
        {UNIT_KIND_ITEM, 1 / kAvogadro, 0, 1, 0}, {UNIT_KIND_AVOGADRO, kAvogadro, 0, 0, 0},
        {UNIT_KIND_LITRE, 1e-3, 0, 0, 3},    {UNIT_KIND_LITER, 1e-3, 0, 0, 3},
        {UNIT_KIND_METRE, 1, 0, 0, 1},       {UNIT_KIND_METER, 1, 0, 0, 1},
        {UNIT_KIND_DIMENSIONLESS, 1, 0, 0, 0},
    };
    Measure m;
    for (const Base &b : bases)
        if (b.kind == kind) {
            m.factor = b.factor;
            m.second = b.second;
            m.mole = b.mole;
            m.metre = b.metre;
            return m;
        }
    if (kind == UNIT_KIND_GRAM || kind == UNIT_KIND_KILOGRAM)
        m.problem = tr("%1 is a mass, and the document gives no molar mass to turn it into "
                       "moles")
                        .arg(kindName(kind));
    else
        m.problem = tr("%1 is no unit of time, amount of substance or volume")
                        .arg(kindName(kind));
    return m;
}

Measure unitMeasure(const Unit &unit)
{
    Measure m;
    if (unit.isSetOffset() && unit.getOffset() != 0.0) {
        m.problem = tr("a unit with an offset (%1) is not a scale of one Tolvane converts")
                        .arg(kindName(unit.getKind()));
        return m;
    }
    Measure base = baseUnit(unit.getKind());
    base.factor *= unit.getMultiplier() * std::pow(10.0, unit.getScale());
    m.times(base, unit.getExponentAsDouble());
    return m;
}

// The unit `id` names in `model`: one of its definitions, one of Level 2's
// built-in units, or a base unit.
Measure measureOf(const ::Model &model, const std::string &id)
{
    Measure m;
    if (const UnitDefinition *definition = model.getUnitDefinition(id)) {
        for (unsigned i = 0; i < definition->getNumUnits(); ++i)
            m.times(unitMeasure(*definition->getUnit(i)), 1.0);
        return m;
    }
    if (model.getLevel() == 2) {
        if (id == "substance")
            return baseUnit(UNIT_KIND_MOLE);
        if (id == "volume")
            return baseUnit(UNIT_KIND_LITRE);
        if (id == "time")
            return baseUnit(UNIT_KIND_SECOND);
    }
    if (Unit::isUnitKind(id, model.getLevel(), model.getVersion()))
        return baseUnit(UnitKind_forName(id.c_str()));
    m.problem = tr("the document defines no unit %1").arg(sbml_text::shown(id));
    return m;
}

// The unit a model attribute of Level 3 names, or Level 2's built-in one.
std::optional<std::string> modelUnit(const ::Model &model, const std::string &level3,
                                     const char *level2)
{
    if (model.getLevel() == 2)
        return std::string(level2);
    return level3.empty() ? std::nullopt : std::optional<std::string>(level3);
}

} // namespace

Scale timeScale(const ::Model &model)
{
    Scale scale;
    const auto id = modelUnit(model, model.getTimeUnits(), "time");
    if (!id)
        return scale;
    scale.declared = true;
    scale.text = sbml_text::shown(*id);
    const Measure m = measureOf(model, *id);
    if (!m.is(1, 0, 0))
        scale.refusal = tr("its unit of time, %1, cannot be converted to seconds: %2")
                            .arg(scale.text,
                                 m.problem.isEmpty() ? tr("it is no time") : m.problem);
    else
        scale.factor = m.factor;
    return scale;
}

Scale concentrationScale(const ::Model &model, const ::Species &species)
{
    Scale scale;
    const Compartment *compartment = model.getCompartment(species.getCompartment());
    if (!compartment)
        return scale;
    const double dimensions = model.getLevel() == 3 ? compartment->getSpatialDimensionsAsDouble()
                                                    : double(compartment->getSpatialDimensions());
    if (compartment->isSetSpatialDimensions() && dimensions != 3.0) {
        scale.declared = true;
        scale.refusal = tr("its compartment %1 has %2 dimensions: Tolvane's concentrations are "
                           "per volume")
                            .arg(sbml_text::shown(compartment->getId()))
                            .arg(dimensions);
        return scale;
    }
    // Level 3 may scale what the laws move of a species by a parameter.
    const std::string factor = species.isSetConversionFactor() ? species.getConversionFactor()
                                                               : model.getConversionFactor();
    if (model.getLevel() == 3 && !factor.empty()) {
        const Parameter *p = model.getParameter(factor);
        if (!p || !p->isSetValue() || p->getValue() != 1.0) {
            scale.declared = true;
            scale.refusal = tr("what its reactions move of it is scaled by conversion factor "
                               "%1, which Tolvane's reactions do not apply")
                                .arg(sbml_text::shown(factor));
            return scale;
        }
    }
    const auto substance = species.isSetSubstanceUnits()
                               ? std::optional<std::string>(species.getSubstanceUnits())
                               : modelUnit(model, model.getSubstanceUnits(), "substance");
    const auto volume = compartment->isSetUnits()
                            ? std::optional<std::string>(compartment->getUnits())
                            : modelUnit(model, model.getVolumeUnits(), "volume");
    Measure amount, space;
    if (substance)
        amount = measureOf(model, *substance);
    else
        amount = baseUnit(UNIT_KIND_MOLE);
    if (volume)
        space = measureOf(model, *volume);
    else
        space = baseUnit(UNIT_KIND_LITRE);
    scale.declared = substance || volume;
    scale.text = tr("%1 per %2")
                     .arg(substance ? sbml_text::shown(*substance) : tr("mole"),
                          volume ? sbml_text::shown(*volume) : tr("litre"));
    if (!amount.is(0, 1, 0))
        scale.refusal = tr("its unit of substance, %1, cannot be converted to moles: %2")
                            .arg(sbml_text::shown(substance.value_or("mole")),
                                 amount.problem.isEmpty() ? tr("it is no amount of substance")
                                                          : amount.problem);
    else if (!space.is(0, 0, 3))
        scale.refusal = tr("the unit of volume of its compartment, %1, cannot be converted to "
                           "litres: %2")
                            .arg(sbml_text::shown(volume.value_or("litre")),
                                 space.problem.isEmpty() ? tr("it is no volume") : space.problem);
    else
        scale.factor = amount.factor / (space.factor * 1e3); // 1 m^3 holds 1000 litres
    return scale;
}

} // namespace sbml_units
