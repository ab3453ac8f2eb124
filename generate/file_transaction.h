#pragma once

#include "generate/tree_folder.h"
#include "model/narrow_string.h"

#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

// Whether the failure line of a file names it (the test bench's does not).
enum class FailureLine { WithPath, WithoutPath };

// The files of one system creation, published all together or not at all.
// Each file is staged as a temporary beside its target, under a hidden name
// that no "*.vhd" or "*.pat" glob matches, and its write-back to disk starts
// at once. publish() takes the output folder's lock (FolderLock) unless
// lockFolder() took it already, repairs what an interrupted publish left
// there, waits for the transaction's own
// files to reach the disk, records them in a journal (publish_journal.h),
// renames them into place and flushes the folders. A failure is reported on
// the standard error stream when it happens (a full disk once, with a count
// at the end), and the writing goes on so that one attempt shows every
// failure; but then nothing is published and every earlier file stays as it
// was.
//
// Every file is reached from a descriptor of the output folder, folder by
// folder, never through a symbolic link: a file whose path crosses one
// fails, and temporaries are made afresh, so that nothing outside the tree
// is written, renamed over or removed whatever links the tree holds.
class FolderLock;


class FileTransaction
{
public:
    explicit FileTransaction(string output_folder);
    // Removes the temporaries of a transaction that was not published.
    ~FileTransaction();
    FileTransaction(const FileTransaction &) = delete;
    FileTransaction &operator=(const FileTransaction &) = delete;

    const string &folder() const { return output_folder; }
    // `relative` under the output folder, as the failure lines name it.
    string pathOf(const string &relative) const;

    // Stages `text` as the file `relative` (to the output folder). Staging a
    // file again replaces its text; a published transaction takes no more
    // files. Answers whether it could be staged.
    bool stage(const string &relative, const string &text,
               FailureLine failure_line = FailureLine::WithPath);

    // Removes the file `relative` (to the output folder) when the others are
    // published, and puts it back if the publish fails. A file staged in the
    // same transaction is kept, whichever came first; a folder, a name that
    // is not a regular file, or one in a missing folder, is left alone; one
    // whose path crosses a symbolic link fails the transaction.
    void remove(const string &relative);

    // The files staged for writing, relative to the output folder, in order.
    std::vector<string> stagedFiles() const;

    // Gives the staged file `relative` the name `new_relative` in the same
    // folder instead; its text stays staged. Answers whether it was staged
    // under `relative` and `new_relative` names no other staged file.
    bool renameStaged(const string &relative, const string &new_relative);

    // Whether the file now at `relative` is a regular file that holds
    // exactly the text staged for it.
    bool matchesTarget(const string &relative) const;

    // Takes the output folder's lock, waiting for another holder, and
    // repairs what an interrupted publish left there: from now until the
    // transaction publishes or is dropped, no other creation changes the
    // folder, so what the caller reads of it stays true. When the lock stays
    // busy or the folder cannot be repaired, the transaction is refused
    // (reasons() says why) and answers false.
    bool lockFolder();

    // Records that `relative` cannot be made, `why` being a short clause.
    void fail(const string &relative, const string &why,
              FailureLine failure_line = FailureLine::WithPath);

    // Publishes every staged file if nothing failed; otherwise, or when the
    // publishing itself fails or is refused, removes every temporary and
    // changes nothing. Answers whether the files were published.
    bool publish();

    bool failed() const { return !failed_paths.empty() || refused; }
    // The files that failed, as pathOf() names them, in order.
    const std::vector<string> &failedPaths() const { return failed_paths; }
    // One sentence for each of them (the file and why; files that met a full
    // disk after the first one, in one sentence with their count), and why a
    // publish was refused.
    const std::vector<string> &reasons() const { return failure_reasons; }

private:
    struct Staged
    {
        string relative;
        string target;     // as pathOf() names it
        int folder = -1;   // the descriptor of the target's folder
        string name;       // the target's name in it
        string temporary;  // names in the same folder
        string backup;     // a second name of the earlier file while publishing
        unsigned long number = 0;
        FailureLine failure_line = FailureLine::WithPath;
        bool has_backup = false;
        bool removal = false; // the file goes: no temporary, its backup is its removal
        std::size_t size = 0;
        std::size_t hash = 0;
        string kept_text;  // small texts, to spot a repeat
    };

    enum class Stage { Open, Write };

    void record(const string &path, Stage stage, const string &why, FailureLine failure_line);
    void recordError(const string &path, Stage stage, int error, FailureLine failure_line);
    void refuse(const string &why);
    void summariseDiskFull();
    int folderOf(const string &relative, string &name, int &error);
    bool chooseNames(Staged &entry, bool with_temporary);
    bool writeTemporary(Staged &staged, const string &text);
    bool flushFiles();
    bool flushDirectories();
    bool keepEarlierFiles();
    bool journal();
    void undoPublish(std::size_t renamed);
    void restoreEarlierFiles(std::size_t renamed);
    void removeLeftovers();
    bool abandon();

    string output_folder;
    tree_folder::Descriptor root;
    int root_error = 0;
    // Each folder of the tree a file is staged in, by its path from the root.
    std::map<string, tree_folder::Descriptor> folders;
    std::unique_ptr<FolderLock> lock;
    std::vector<Staged> staged;
    std::unordered_map<string, std::size_t> by_target;
    bool published = false;
    bool refused = false;
    std::vector<string> failed_paths;
    std::vector<string> failure_reasons;
    // Files that met a full disk after the first one, told at the end.
    std::size_t disk_full_more = 0;
    int disk_full_error = 0;
    bool disk_full_told = false;
};
