#include "engines/engine.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace engines {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("engines", text);
}

const Setting *findSetting(const Engine &engine, const std::string &key)
{
    const auto found = std::find_if(engine.settings.begin(), engine.settings.end(),
                                    [&key](const Setting &setting) { return setting.key == key; });
    return found == engine.settings.end() ? nullptr : &*found;
}

} // namespace

Schedule scheduleOf(const kinetics::Network &network)
{
    return {network.step_time, network.sim_time};
}

double settingValue(const Engine &engine, const Settings &settings, const std::string &key)
{
    if (const auto given = settings.find(key); given != settings.end())
        return given->second;
    const Setting *setting = findSetting(engine, key);
    return setting ? setting->default_value : std::nan("");
}

QString settingsProblem(const Engine &engine, const Settings &settings)
{
    for (const auto &[key, value] : settings) {
        const Setting *setting = findSetting(engine, key);
        if (!setting)
            return tr("%1 has no setting %2.")
                .arg(QString::fromUtf8(engine.name), QString::fromStdString(key));
        if (!(value >= setting->minimum && value <= setting->maximum))
            return tr("%1's %2 must lie between %3 and %4, not %5.")
                .arg(QString::fromUtf8(engine.name), QString::fromStdString(key))
                .arg(setting->minimum)
                .arg(setting->maximum)
                .arg(value);
    }
    return {};
}

Result run(const Engine &engine, const kinetics::Network &network, const std::string &system,
           const Schedule &schedule, const Settings &settings, const Control &control)
{
    if (QString problem = settingsProblem(engine, settings); !problem.isEmpty()) {
        Result refused;
        refused.message = std::move(problem);
        return refused;
    }
    return engine.run(network, system, schedule, settings, control);
}

} // namespace engines
