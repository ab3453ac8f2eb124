#include "backends/system_network.h"

#include "kinetics/model_network.h"

namespace backends {

std::optional<kinetics::Network> networkOf(const Subject &subject, QString *error)
{
    kinetics::BuildResult built = kinetics::networkOf(subject.model, *subject.system);
    if (!built.ok()) {
        *error = built.error;
        return std::nullopt;
    }
    return std::move(built.network);
}

} // namespace backends
