#pragma once

#include "model/narrow_string.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

// Whether the failure line of a file names it (the test bench's does not).
enum class FailureLine { WithPath, WithoutPath };

// The files of one system creation, published all together or not at all.
// Each file is staged as a temporary beside its target, under a hidden name
// that no "*.vhd" or "*.pat" glob matches; publish() flushes them to disk
// once, renames them into place and flushes the folders. A failure is
// reported on the standard error stream when it happens, and the writing
// goes on so that one attempt shows every failure; but then nothing is
// published and every earlier file stays as it was.
//
// One creation at a time per output folder: temporaries of processes that
// are gone are removed as a folder is first written to.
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

    // Records that `relative` cannot be made, `why` being a short clause.
    void fail(const string &relative, const string &why,
              FailureLine failure_line = FailureLine::WithPath);

    // Publishes every staged file if nothing failed; otherwise, or when the
    // publishing itself fails, removes every temporary and changes nothing.
    // Answers whether the files were published.
    bool publish();

    bool failed() const { return !failed_paths.empty(); }
    // The files that failed, as pathOf() names them, in order.
    const std::vector<string> &failedPaths() const { return failed_paths; }
    // One sentence for each of them: the file and why.
    const std::vector<string> &reasons() const { return failure_reasons; }

private:
    struct Staged
    {
        string target;
        string temporary;
        string backup;     // a second name of the earlier file while publishing
        FailureLine failure_line;
        bool has_backup = false;
        std::size_t size = 0;
        std::size_t hash = 0;
        string kept_text;  // small texts, to spot a repeat
    };

    enum class Stage { Open, Write };

    void record(const string &path, Stage stage, const string &why, FailureLine failure_line);
    bool writeTemporary(Staged &staged, const string &text);
    void cleanDirectoryOnce(const string &directory);
    bool flushDirectories(bool whole_file_system);
    bool keepEarlierFiles();
    void restoreEarlierFiles(std::size_t renamed);
    void removeLeftovers();

    string output_folder;
    std::vector<Staged> staged;
    std::unordered_map<string, std::size_t> by_target;
    std::vector<string> directories;
    bool published = false;
    std::vector<string> failed_paths;
    std::vector<string> failure_reasons;
};
