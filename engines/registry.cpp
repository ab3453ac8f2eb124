#include "engines/registry.h"

#include "engines/ngspice_engine.h"
#include "engines/preview_engine.h"
#include "engines/stochastic_engine.h"

namespace engines {

const std::vector<Engine> &all()
{
    static const std::vector<Engine> list{previewEngine(), ngspiceEngine(), stochasticEngine()};
    return list;
}

const Engine *find(std::string_view name)
{
    for (const Engine &engine : all())
        if (name == engine.name)
            return &engine;
    return nullptr;
}

} // namespace engines
