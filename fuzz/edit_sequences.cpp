// Bytes read as a sequence of edits of a model (support/random_edits.h):
// after each one the model saved opens again as the same model, undo then
// redo changes nothing, and undoing every step gives the empty model back.
#include "support/random_edits.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void fail(const std::string &story, const std::string &why)
{
    std::fprintf(stderr, "after:\n%s%s\n", story.c_str(), why.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    random_edits::ByteChooser choose(data, size);
    ModelEditor editor;
    std::string story;
    // Each edit takes a few bytes; a long input is a long sequence.
    for (int step = 0; step < 500 && choose.more(); ++step) {
        story += random_edits::editOnce(choose, editor) + "\n";
        std::string broken = random_edits::brokenPromise(editor);
        if (broken.empty() && choose.below(4) == 0)
            broken = random_edits::brokenUndo(editor);
        if (!broken.empty())
            fail(story, broken);
    }
    while (editor.undoStack()->canUndo())
        editor.undoStack()->undo();
    if (editor.model() != Model())
        fail(story, "undoing every step left a model");
    return 0;
}
