#pragma once

#include "model/shown_text.h"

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

// Text of the document or of the user inside a message: cut and escaped.
inline QString shown(const std::string &text)
{
    return shown_text::shownUtf8(text);
}

} // namespace sbml_text
