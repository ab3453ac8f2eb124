#include "io/sbml_exact_text.h"

#include "model/number_text.h"

#include <sbml/SBMLTypes.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace sbml_export {

namespace {

// As libsbml writes a double.
std::string libsbmlText(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(LIBSBML_DOUBLE_PRECISION);
    out << value;
    return out.str();
}

double parsed(const std::string &text)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::size_t digitsOf(const std::string &text)
{
    std::string digits;
    for (const char c : text.substr(0, text.find('e')))
        if (c >= '0' && c <= '9')
            digits += c;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits.size();
}

// In math, libsbml writes a number with an exponent as a mantissa and a
// power of ten, and reads it back as their product, which may miss by one
// step; an attribute takes the text whole.
enum class Place { Attribute, Math };

double readBack(const std::string &text, Place place)
{
    const std::size_t e = text.find('e');
    if (place == Place::Attribute || e == std::string::npos)
        return parsed(text);
    return parsed(text.substr(0, e)) * std::pow(10.0, std::atoi(text.c_str() + e + 1));
}

bool keptByLibsbml(double value, Place place)
{
    if (!std::isfinite(value))
        return true;
    const std::string text = libsbmlText(value);
    return readBack(text, place) == value && digitsOf(text) == digitsOf(roundTripText(value));
}

// MathML states a real without an exponent.
std::string exactText(double value, Place place)
{
    if (place == Place::Attribute)
        return roundTripText(value);
    char buffer[400];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

// The numbers libsbml would round. While the document is written each holds
// a stand-in, a whole number of 15 digits that no model holds, which libsbml
// writes as a text found nowhere else; that text is then replaced by the
// number's own.
class Numbers
{
public:
    // All of 15 digits, the first a 7, none a number of a model.
    static constexpr double kFirstStandIn = 700000000000001.0;

    void add(double value, Place place, std::function<void(double)> set)
    {
        if (!keptByLibsbml(value, place))
            rounded.push_back({value, place, std::move(set), {}});
    }

    void standIn()
    {
        for (std::size_t i = 0; i < rounded.size(); ++i) {
            const double stand_in = kFirstStandIn + double(i);
            rounded[i].stand_in_text = libsbmlText(stand_in);
            rounded[i].set(stand_in);
        }
    }

    void restore()
    {
        for (const Rounded &r : rounded)
            r.set(r.value);
    }

    // One pass over the text: an attribute's value stands in quotes, a math
    // number between spaces. Each stand-in must be found once.
    bool replaceIn(std::string &text) const
    {
        if (rounded.empty())
            return true;
        std::unordered_map<std::string, std::size_t> index;
        for (std::size_t i = 0; i < rounded.size(); ++i)
            index.emplace(rounded[i].stand_in_text, i);
        const std::size_t length = rounded.front().stand_in_text.size();
        std::vector<int> found(rounded.size(), 0);
        std::string out;
        out.reserve(text.size());
        std::size_t copied = 0;
        for (std::size_t at = text.find('7'); at != std::string::npos;
             at = text.find('7', at + 1)) {
            if (at == 0 || at + length >= text.size())
                continue;
            const auto entry = index.find(text.substr(at, length));
            if (entry == index.end())
                continue;
            const Rounded &r = rounded[entry->second];
            const char bound = r.place == Place::Attribute ? '"' : ' ';
            if (text[at - 1] != bound || text[at + length] != bound)
                continue;
            ++found[entry->second];
            out.append(text, copied, at - copied);
            out += exactText(r.value, r.place);
            copied = at + length;
            at = copied - 1;
        }
        out.append(text, copied, std::string::npos);
        if (std::any_of(found.begin(), found.end(), [](int n) { return n != 1; }))
            return false;
        text = std::move(out);
        return true;
    }

private:
    struct Rounded
    {
        double value;
        Place place;
        std::function<void(double)> set;
        std::string stand_in_text;
    };
    std::vector<Rounded> rounded;
};

void addReals(Numbers &numbers, ASTNode *node)
{
    if (node->getType() == AST_REAL)
        numbers.add(node->getReal(), Place::Math,
                    [node](double value) { node->setValue(value); });
    for (unsigned i = 0; i < node->getNumChildren(); ++i)
        addReals(numbers, node->getChild(i));
}

// An element's math is set by a copy: its numbers are changed in the copy,
// which the element then takes again.
struct MathCopy
{
    std::unique_ptr<ASTNode> copy;
    std::function<void(const ASTNode *)> set;
};

class Maths
{
public:
    template<typename Element>
    void add(Numbers &numbers, Element *element)
    {
        if (!element || !element->isSetMath())
            return;
        copies.push_back({std::unique_ptr<ASTNode>(element->getMath()->deepCopy()),
                          [element](const ASTNode *math) { element->setMath(math); }});
        addReals(numbers, copies.back().copy.get());
    }

    void setAll() const
    {
        for (const MathCopy &m : copies)
            m.set(m.copy.get());
    }

private:
    std::vector<MathCopy> copies;
};

void addModel(Numbers &numbers, Maths &maths, Model &model)
{
    for (unsigned i = 0; i < model.getNumCompartments(); ++i) {
        Compartment *c = model.getCompartment(i);
        if (c->isSetSize())
            numbers.add(c->getSize(), Place::Attribute, [c](double v) { c->setSize(v); });
    }
    for (unsigned i = 0; i < model.getNumSpecies(); ++i) {
        Species *s = model.getSpecies(i);
        if (s->isSetInitialConcentration())
            numbers.add(s->getInitialConcentration(), Place::Attribute,
                        [s](double v) { s->setInitialConcentration(v); });
        if (s->isSetInitialAmount())
            numbers.add(s->getInitialAmount(), Place::Attribute,
                        [s](double v) { s->setInitialAmount(v); });
    }
    for (unsigned i = 0; i < model.getNumParameters(); ++i) {
        Parameter *p = model.getParameter(i);
        if (p->isSetValue())
            numbers.add(p->getValue(), Place::Attribute, [p](double v) { p->setValue(v); });
    }
    for (unsigned i = 0; i < model.getNumReactions(); ++i) {
        Reaction *r = model.getReaction(i);
        maths.add(numbers, r->getKineticLaw());
        for (unsigned k = 0; k < r->getNumReactants(); ++k) {
            SpeciesReference *ref = r->getReactant(k);
            numbers.add(ref->getStoichiometry(), Place::Attribute,
                        [ref](double v) { ref->setStoichiometry(v); });
        }
        for (unsigned k = 0; k < r->getNumProducts(); ++k) {
            SpeciesReference *ref = r->getProduct(k);
            numbers.add(ref->getStoichiometry(), Place::Attribute,
                        [ref](double v) { ref->setStoichiometry(v); });
        }
    }
    for (unsigned i = 0; i < model.getNumEvents(); ++i) {
        Event *e = model.getEvent(i);
        maths.add(numbers, e->getTrigger());
        maths.add(numbers, e->getDelay());
        maths.add(numbers, e->getPriority());
        for (unsigned k = 0; k < e->getNumEventAssignments(); ++k)
            maths.add(numbers, e->getEventAssignment(k));
    }
    for (unsigned i = 0; i < model.getNumRules(); ++i)
        maths.add(numbers, model.getRule(i));
    for (unsigned i = 0; i < model.getNumInitialAssignments(); ++i)
        maths.add(numbers, model.getInitialAssignment(i));
    for (unsigned i = 0; i < model.getNumFunctionDefinitions(); ++i)
        maths.add(numbers, model.getFunctionDefinition(i));
}

} // namespace

std::string exactText(SBMLDocument &document)
{
    Model *model = document.getModel();
    if (!model)
        return writeSBMLToStdString(&document);
    Numbers numbers;
    Maths maths;
    addModel(numbers, maths, *model);
    numbers.standIn();
    maths.setAll();
    std::string text = writeSBMLToStdString(&document);
    numbers.restore();
    maths.setAll();
    if (!numbers.replaceIn(text))
        return {};
    return text;
}

} // namespace sbml_export
