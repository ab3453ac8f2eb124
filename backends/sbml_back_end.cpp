#include "backends/entries.h"

#include "io/sbml_export.h"

namespace backends {

namespace {

QString writeSbml(const Subject &subject, const QString &path)
{
    return sbml_export::save(subject.model, subject.system->name, path);
}

} // namespace

BackEnd sbmlBackEnd()
{
    return {"sbml", QT_TRANSLATE_NOOP("backends", "the system as SBML Level 3 Version 2"), ".xml",
            Reads::System, false, writeSbml};
}

} // namespace backends
