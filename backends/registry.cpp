#include "backends/registry.h"

#include "backends/entries.h"

namespace backends {

const std::vector<BackEnd> &all()
{
    static const std::vector<BackEnd> list{vhdlAmsBackEnd(), spiceBackEnd(),   sbmlBackEnd(),
                                           csvBackEnd(),     equationsBackEnd(), plotPngBackEnd(),
                                           diagramSvgBackEnd(), diagramPngBackEnd()};
    return list;
}

const BackEnd *find(QStringView name)
{
    for (const BackEnd &back_end : all())
        if (name == QLatin1String(back_end.name))
            return &back_end;
    return nullptr;
}

} // namespace backends
