#include "model/manager.h"

bool Manager::writeCommandFile(const QString &, const std::vector<const Reaction *> &,
                               const QList<double> &) const
{
    return false;
}
