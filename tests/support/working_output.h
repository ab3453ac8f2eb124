#pragma once

#include "generate/file_transaction.h"
#include "generate/pattern_fill.h"
#include "generate/pattern_set.h"

// What the writers write through, over pattern_files and generated_files of
// the working directory as the window uses them. Nothing appears on disk
// before publish().
struct WorkingOutput
{
    PatternSet patterns{"pattern_files"};
    FileTransaction files{"generated_files"};
    DesignOutput out{patterns, files};

    bool publish() { return files.publish(); }
};
