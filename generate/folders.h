#pragma once

#include "model/narrow_string.h"

// Where a system creation reads its patterns and writes its design. Either
// may be relative to the working directory.
struct Folders
{
    string output;   // receives Reactions/, ResandCap/ and the system's own files
    string patterns; // holds the pattern files
};
