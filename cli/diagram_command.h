#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// tolvane-cli diagram MODEL.json [--system NAME] -o OUT.svg|png: the model's
// regulation network as a picture, drawn on the offscreen platform.
namespace cli {

extern const char *const kDiagram;

// The exit status when `arguments` (the whole command line) names the
// diagram command; nothing when it names another.
std::optional<int> runDiagramCommand(const QStringList &arguments, QTextStream &out,
                                     QTextStream &err);

} // namespace cli
