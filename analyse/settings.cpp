#include "analyse/settings.h"

#include "model/value_ranges.h"

#include <QCoreApplication>

namespace analyse {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("analyse", text);
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

const char *const kInitialPrefix = "init:";
const char *const kDrivePrefix = "drive:";

// A constant by its dialog key ("Ka") or, failing that, by its generic ("Kxa").
const constants::Constant *tableRowOf(const std::string &key, bool generic_only = false)
{
    for (bool by_generic : {false, true})
        for (const auto *table : {&constants::synthesis(), &constants::complexation()})
            for (const constants::Constant &c : *table)
                if ((by_generic || !generic_only) && key == (by_generic ? c.generic : c.key))
                    return &c;
    return nullptr;
}

template <typename Visit> void visitConstants(const kinetics::Law &law, Visit &&visit)
{
    if (law.op() == kinetics::LawOp::Constant)
        visit(law);
    for (const kinetics::Law &operand : law.operands())
        visitConstants(operand, visit);
}

// The law with every constant `generic` of `owner` at `value`; the rest is
// rebuilt as it was.
kinetics::Law replaced(const kinetics::Law &law, const std::string &owner,
                       const std::string &generic, double value)
{
    using kinetics::Law;
    using kinetics::LawOp;
    if (law.op() == LawOp::Constant)
        return law.owner() == owner && law.key() == generic ? Law::constant(owner, generic, value)
                                                            : law;
    // Only derivatives hold a slope; written out, it takes the new value too.
    if (law.op() == LawOp::ShareSlope)
        return replaced(kinetics::expandedShares(law), owner, generic, value);
    std::vector<Law> o;
    for (const Law &operand : law.operands())
        o.push_back(replaced(operand, owner, generic, value));
    return law.withOperands(std::move(o));
}

bool namesConstant(const kinetics::Network &network, const std::string &owner,
                   const std::string &generic)
{
    bool found = false;
    for (const kinetics::Flux &flux : network.fluxes)
        visitConstants(flux.law, [&](const kinetics::Law &c) {
            found = found || (c.owner() == owner && c.key() == generic);
        });
    return found;
}

} // namespace

std::string Setting::label() const
{
    switch (kind) {
    case Kind::Constant: return reaction + ":" + key;
    case Kind::Initial: return kInitialPrefix + species;
    case Kind::DriveLevel: return kDrivePrefix + species;
    }
    return {};
}

Setting settingOf(const kinetics::Network &network, const std::string &text, QString *error)
{
    Setting setting;
    for (const auto &[prefix, kind] : {std::make_pair(kInitialPrefix, Setting::Kind::Initial),
                                       std::make_pair(kDrivePrefix, Setting::Kind::DriveLevel)}) {
        const std::string p(prefix);
        if (text.compare(0, p.size(), p) != 0)
            continue;
        setting.kind = kind;
        setting.species = text.substr(p.size());
        const auto state = network.stateIndex(setting.species);
        if (!state) {
            *error = tr("The network has no species %1.").arg(qt(setting.species));
            return {};
        }
        setting.state = *state;
        const kinetics::StateKind held = network.states[*state].kind;
        if (kind == Setting::Kind::DriveLevel && held != kinetics::StateKind::Driven) {
            *error = tr("Species %1 is not driven.").arg(qt(setting.species));
            return {};
        }
        if (kind == Setting::Kind::Initial && held == kinetics::StateKind::Driven) {
            *error = tr("Species %1 is driven: set its level with drive:%1.")
                         .arg(qt(setting.species));
            return {};
        }
        return setting;
    }
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        *error = tr("%1 names no setting: give REACTION:CONSTANT, init:SPECIES or "
                    "drive:SPECIES.")
                     .arg(qt(text));
        return {};
    }
    setting.reaction = text.substr(0, colon);
    setting.constant = tableRowOf(text.substr(colon + 1));
    if (!setting.constant || !namesConstant(network, setting.reaction, setting.constant->generic)) {
        *error = tr("The network has no constant %1.").arg(qt(text));
        return {};
    }
    setting.key = setting.constant->key;
    return setting;
}

QString valueProblem(const Setting &setting, double value)
{
    switch (setting.kind) {
    case Setting::Kind::Constant: {
        const std::string problem = constants::valueProblem(*setting.constant, value);
        return problem.empty() ? QString() : tr("%1 of reaction %2.").arg(qt(problem),
                                                                           qt(setting.reaction));
    }
    case Setting::Kind::Initial:
    case Setting::Kind::DriveLevel:
        return qt(value_ranges::rangeProblem(setting.label(), value,
                                             value_ranges::kInitialValue));
    }
    return {};
}

kinetics::Network withSetting(const kinetics::Network &network, const Setting &setting,
                              double value)
{
    kinetics::Network changed = network;
    switch (setting.kind) {
    case Setting::Kind::Constant: {
        const double generic = constants::genericValue(*setting.constant, value);
        for (kinetics::Flux &flux : changed.fluxes)
            flux.law = replaced(flux.law, setting.reaction, setting.constant->generic, generic);
        break;
    }
    case Setting::Kind::Initial:
        changed.states[setting.state].initial = value;
        break;
    case Setting::Kind::DriveLevel:
        changed.states[setting.state].kind = kinetics::StateKind::Held;
        changed.states[setting.state].initial = value;
        changed.states[setting.state].drive = -1;
        break;
    }
    return changed;
}

double currentValue(const kinetics::Network &network, const Setting &setting)
{
    switch (setting.kind) {
    case Setting::Kind::Constant: {
        double generic = 0.0;
        for (const kinetics::Flux &flux : network.fluxes)
            visitConstants(flux.law, [&](const kinetics::Law &c) {
                if (c.owner() == setting.reaction && c.key() == setting.constant->generic)
                    generic = c.value();
            });
        return setting.constant->negated ? -generic : generic;
    }
    case Setting::Kind::Initial:
        return network.states[setting.state].initial;
    case Setting::Kind::DriveLevel:
        return network.initialState()[setting.state];
    }
    return 0.0;
}

std::vector<Setting> constantsOf(const kinetics::Network &network)
{
    std::vector<Setting> found;
    for (const kinetics::Flux &flux : network.fluxes)
        visitConstants(flux.law, [&](const kinetics::Law &c) {
            const constants::Constant *row = tableRowOf(c.key(), true);
            if (!row)
                return;
            for (const Setting &s : found)
                if (s.reaction == c.owner() && s.constant == row)
                    return;
            Setting s;
            s.reaction = c.owner();
            s.constant = row;
            s.key = row->key;
            found.push_back(s);
        });
    return found;
}

} // namespace analyse
