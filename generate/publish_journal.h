#pragma once

#include "model/narrow_string.h"

#include <vector>

// What a publish records before it renames files into place, so that a
// publish killed halfway is finished or undone by the next process that
// touches the folder. While its file exists in the output folder, the tree
// is being published or its publish was interrupted: a reader that finds it
// should not take the tree as whole.
namespace publish_journal {

extern const char *const kFileName; // ".tolvane-publishing", in the output folder

// The hidden names a transaction of this process gives a staged file and
// the second name of an earlier file, beside their target. No "*.vhd" or
// "*.pat" glob matches them; the process id tells whether one is stale.
string temporaryName(unsigned long number);
string backupName(unsigned long number);

struct Entry
{
    string target;    // relative to the output folder
    string temporary; // a file name in the target's folder; empty for a removed file
    string backup;    // the earlier file's second name there; empty for a new file
};

enum class Direction { Forward, Back };

// Writes the journal of `entries` into `folder`, to be finished (Forward),
// and flushes it to disk. Answers why it could not; empty when it could.
string write(const string &folder, const std::vector<Entry> &entries);
// The publish failed and is being undone: a repair undoes the rest.
// Answers whether the journal says so on disk.
bool turnBack(const string &folder);
// The publish is over, done or undone.
void remove(const string &folder);

// Whether `folder` holds a tree that is being published, or whose publish
// was interrupted.
bool beingPublished(const string &folder);

struct Repair
{
    enum class Outcome { Nothing, Finished, Undone, Refused };
    Outcome outcome = Outcome::Nothing;
    string message; // what was done, or why nothing could be
};

// With the folder's lock held: finishes an interrupted publish in `folder`
// (or undoes it, when it had begun to undo itself), then removes the
// temporaries that processes which are gone left in the folder and its
// subfolders. A journal that cannot be used changes nothing and is refused.
Repair repairLocked(const string &folder);

} // namespace publish_journal

// What the window does at start and the command line before it touches an
// output folder: repairs `folder` unless another process holds its lock
// (that one repairs it first), and says on the standard error stream what
// it did or why it could not.
void repairOutputFolder(const string &folder);
