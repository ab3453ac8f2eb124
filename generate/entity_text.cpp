#include "generate/entity_text.h"

#include "generate/naming.h"

namespace entity_text {

string terminalDeclarations(const std::vector<Species> &species)
{
    string text;
    for (const Species &s : species)
        text += "terminal " + naming::terminal(s.getName()) + " : "
                + naming::nature(s.getName()) + ";\n";
    return text;
}

string concentrationQuantities(const std::vector<Species> &species)
{
    string text;
    for (const Species &s : species)
        text += "quantity " + naming::inputConcentration(s.getName()) + " across "
                + naming::terminal(s.getName()) + " to "
                + naming::entityCellAlias(s.getName()) + ";\n";
    return text;
}

string instanceOpening(const string &label, const string &entity, const string &generic,
                       const string &terminal, const string &cell)
{
    return "\t" + label + " : entity " + entity + "(" + naming::kArchitecture + ")\n"
           + "\t\t\t generic map (" + generic + ")\n"
           + "\t\t\t port map (" + naming::kTermPort + " => " + terminal + ", "
           + naming::kCellPort + " => " + cell;
}

} // namespace entity_text
