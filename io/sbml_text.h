#pragma once

#include <QCoreApplication>
#include <QString>

#include <string>

// The SBML code's messages: one translation context for export and import.
namespace sbml_text {

inline QString tr(const char *text)
{
    return QCoreApplication::translate("sbml", text);
}

// `text` with %n replaced by n, in the form the language gives that count.
inline QString counted(const char *text, unsigned n)
{
    return QCoreApplication::translate("sbml", text, nullptr, int(n));
}

// libsbml's and the model's UTF-8 text as Qt text.
inline QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace sbml_text
