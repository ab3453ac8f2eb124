// The name rules against a second, plain statement of them: a regular
// expression for VHDL's basic identifiers, the reserved words of VHDL-2008
// and VHDL-AMS written out here, and the names the generated code declares,
// read from the [declared] section of the shipped list.
#include "model/identifier_rules.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

const char *const kReservedWords =
    "abs access after alias all and architecture array assert assume assume_guarantee "
    "attribute begin block body buffer bus case component configuration constant context "
    "cover default disconnect downto else elsif end entity exit fairness file for force "
    "function generate generic group guarded if impure in inertial inout is label library "
    "linkage literal loop map mod nand new next nor not null of on open or others out "
    "package parameter port postponed procedure process property protected pure range "
    "record register reject release rem report restrict restrict_guarantee return rol ror "
    "select sequence severity shared signal sla sll sra srl strong subtype then to "
    "transport type unaffected units until use variable vmode vprop vunit wait when while "
    "with xnor xor "
    // VHDL-AMS
    "across break limit nature noise procedural quantity reference spectrum subnature "
    "terminal through tolerance";

std::string lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    return text;
}

std::set<std::string> words(const std::string &text)
{
    std::set<std::string> found;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        found.insert(lower(word));
    return found;
}

std::set<std::string> declaredNames()
{
    QFile list(TOLVANE_PATTERN_DIR "/reserved_identifiers.txt");
    if (!list.open(QIODevice::ReadOnly)) {
        std::cerr << "cannot read the reserved identifiers list\n";
        std::abort();
    }
    std::string declared;
    bool in_declared = false;
    std::istringstream lines(list.readAll().toStdString());
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find('#'));
        if (line.find('[') != std::string::npos)
            in_declared = line.find("[declared]") != std::string::npos;
        else if (in_declared)
            declared += " " + line;
    }
    return words(declared);
}

void fail(const std::string &name, const std::string &why)
{
    std::cerr << "name \"" << name << "\": " << why << "\n";
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::set<std::string> reserved = words(kReservedWords);
    static const std::set<std::string> declared = declaredNames();
    // A letter, then letters or digits, each maybe after one underscore.
    static const std::regex basic("[A-Za-z](_?[A-Za-z0-9])*");

    const std::string name(reinterpret_cast<const char *>(data), size);
    const std::string problem = identifier_rules::problem(name);
    if (identifier_rules::folded(name) != lower(name))
        fail(name, "folded differently from ASCII lower case");
    // The regular expression recurses per character; longer names only need
    // not to crash.
    if (name.size() > 512)
        return 0;

    const std::string key = lower(name);
    std::string expected;
    if (name.empty())
        expected = "empty";
    // Names are at most 64 bytes, so that every file name made from them fits.
    else if (name.size() > 64)
        expected = "too long";
    else if (!std::regex_match(name, basic))
        expected = "not a VHDL identifier";
    else if (reserved.count(key) != 0)
        expected = "reserved word";
    else if (declared.count(key) != 0)
        expected = "already used";

    if (expected.empty() != problem.empty())
        fail(name, "answered \"" + problem + "\", expected " +
                       (expected.empty() ? "acceptance" : "\"" + expected + "\""));
    if (problem.find(expected) == std::string::npos)
        fail(name, "answered \"" + problem + "\", expected \"" + expected + "\"");
    if (identifier_rules::isReserved(name) != (reserved.count(key) + declared.count(key) != 0))
        fail(name, "isReserved disagrees with the lists");
    return 0;
}
