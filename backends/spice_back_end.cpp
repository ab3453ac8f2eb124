#include "backends/entries.h"

#include "backends/system_network.h"
#include "generate/spice_netlist.h"
#include "io/whole_file.h"

namespace backends {

namespace {

QString writeNetlist(const Subject &subject, const QString &path)
{
    QString error;
    const auto network = networkOf(subject, &error);
    if (!network)
        return error;
    const spice_netlist::Netlist netlist = spice_netlist::write(*network, subject.system->name);
    return whole_file::write(path, QByteArray::fromStdString(netlist.text()));
}

} // namespace

BackEnd spiceBackEnd()
{
    return {"spice", QT_TRANSLATE_NOOP("backends", "the system's SPICE netlist, for ngspice"),
            ".cir", Reads::System, false, writeNetlist};
}

} // namespace backends
