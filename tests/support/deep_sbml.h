#pragma once

#include <QByteArray>

// SBML documents nested as deep as asked, for the readers' nesting limit.
namespace deep_sbml {

inline const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version2/core\" "
                                "level=\"3\" version=\"2\"><model id=\"m\">";
inline const QByteArray kTail = "</model></sbml>\n";

// A rule nesting `applies` subtractions; libsbml reads MathML recursively.
// The elements nest applies + 6 deep: sbml, model, listOfRules,
// assignmentRule, math, the applies, then minus or cn.
inline QByteArray mathMl(int applies)
{
    return kHead
           + "<listOfParameters><parameter id=\"p\" constant=\"false\"/></listOfParameters>"
             "<listOfRules><assignmentRule variable=\"p\">"
             "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
           + QByteArray("<apply><minus/>").repeated(applies) + "<cn>1</cn>"
           + QByteArray("</apply>").repeated(applies) + "</math></assignmentRule></listOfRules>"
           + kTail;
}

// An annotation of `elements` plain elements, one in the other; they nest
// elements + 3 deep: sbml, model, annotation, then the elements.
inline QByteArray plainXml(int elements)
{
    return kHead + "<annotation>" + QByteArray("<a>").repeated(elements)
           + QByteArray("</a>").repeated(elements) + "</annotation>" + kTail;
}

} // namespace deep_sbml
