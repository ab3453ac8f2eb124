#pragma once

#include <QString>

#include <string>

// A streaming look at XML text before a reader that builds it in memory
// sees it: that reader recurses once per level of nesting, so a document
// nested deep enough overflows its stack. Reading here takes no more stack at
// any depth.
namespace xml_shape {

// Why `text` is not well-formed XML nested at most `max_depth` elements deep:
// "line N: REASON"; empty when it is.
QString problem(const std::string &text, int max_depth);

} // namespace xml_shape
