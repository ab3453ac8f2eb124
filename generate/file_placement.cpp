#include "generate/file_placement.h"

#include "generate/creation_manifest.h"
#include "generate/file_transaction.h"
#include "generate/paths.h"
#include "model/shown_text.h"
#include "model/system_checks.h"

namespace file_placement {
namespace {

// The other systems that name `relative` and expect another text there.
std::vector<string> changedUnder(const FileTransaction &files, const string &relative,
                                 const creation_manifest::FolderLists &lists)
{
    std::vector<string> systems = creation_manifest::holders(lists, relative);
    if (!systems.empty() && files.matchesTarget(relative))
        systems.clear();
    return systems;
}

// The other systems' names come from file names in the folder: outside text.
string refusal(const string &system, const string &relative, std::vector<string> others)
{
    for (string &other : others)
        other = shown_text::shown(other);
    return "Files collide with " + string(others.size() == 1 ? "system " : "systems ")
           + system_checks::quotedList(others) + " in this folder: \"" + relative
           + "\" is a file of " + (others.size() == 1 ? "its" : "their")
           + " design, which system " + system + " would change";
}

} // namespace

Placement place(FileTransaction &files, const string &system,
                const creation_manifest::FolderLists &lists)
{
    Placement placement;
    for (const string &relative : files.stagedFiles()) {
        const std::vector<string> others = changedUnder(files, relative, lists);
        if (others.empty())
            continue;
        const string own = paths::systemOwnSource(relative, system);
        if (!creation_manifest::isSharedFile(relative) || !files.renameStaged(relative, own)) {
            placement.refusal = refusal(system, relative, others);
            return placement;
        }
        if (const auto still = changedUnder(files, own, lists); !still.empty()) {
            placement.refusal = refusal(system, own, still);
            return placement;
        }
        placement.moved.emplace_back(relative, own);
    }
    return placement;
}

} // namespace file_placement
