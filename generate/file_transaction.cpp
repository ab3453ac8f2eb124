#include "generate/file_transaction.h"

#include "generate/folder_lock.h"
#include "generate/paths.h"
#include "generate/publish_journal.h"
#include "generate/tree_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <thread>

namespace {

const char *const kOpenFailure = "Impossible d'ouvrir le fichier !";
const char *const kWriteFailure = "Impossible d'écrire le fichier !";

// Texts up to this size are kept to tell a repeated file from a changed one;
// the component files that several reactions share are far smaller.
const std::size_t kKeptTextLimit = 4096;

// Files flushed side by side: a file system waits for one flush of the disk
// for each file flushed alone, but lets flushes that wait together share
// one. Measured on ext4, 7,000 files took 8 s one by one and 0.1-0.5 s
// sixteen at a time.
const unsigned kFlushWorkers = 16;

// A name planted where a temporary or a backup would go is never reused:
// the next number is tried, this many times at most.
const unsigned kNameAttempts = 100000;

std::atomic<unsigned long> next_number{0};

string errorText(int error)
{
    return std::strerror(error);
}

// Every file after the first that meets these fails for the same reason.
bool isDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Starts writing the file back to disk without waiting, so that the wait in
// publish() finds most of it written. Only a hint: where it is missing, the
// wait does all of it.
void startWriteBack(int fd)
{
#ifdef __linux__
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

// Waits until the file's contents are on disk.
int flushFile(int folder, const string &name)
{
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
}

// The whole text of the regular file `name` in `folder`, when it is one of
// `size` bytes and can be read.
bool readRegularFile(int folder, const string &name, std::size_t size, string &text)
{
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status{};
    bool read_whole = fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                      && std::size_t(status.st_size) == size;
    text.clear();
    char buffer[65536];
    while (read_whole) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            read_whole = got == 0;
            break;
        }
        text.append(buffer, size_t(got));
    }
    close(fd);
    return read_whole && text.size() == size;
}

bool isDirectory(int folder, const string &name)
{
    struct stat status{};
    return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISDIR(status.st_mode);
}

} // namespace

FileTransaction::FileTransaction(string output_folder)
    : output_folder(std::move(output_folder)), root(tree_folder::openRoot(this->output_folder))
{
    if (!root.valid())
        root_error = errno;
}

FileTransaction::~FileTransaction()
{
    if (!published)
        abandon();
}

bool FileTransaction::renameStaged(const string &relative, const string &new_relative)
{
    const string target = pathOf(relative);
    const string new_target = pathOf(new_relative);
    const auto known = by_target.find(target);
    string folder, new_folder, name, new_name;
    if (published || known == by_target.end() || staged[known->second].removal
        || by_target.count(new_target) != 0 || !tree_folder::split(relative, folder, name)
        || !tree_folder::split(new_relative, new_folder, new_name) || folder != new_folder)
        return false;
    const std::size_t index = known->second;
    by_target.erase(known);
    by_target.emplace(new_target, index);
    staged[index].relative = new_relative;
    staged[index].target = new_target;
    staged[index].name = new_name;
    return true;
}

bool FileTransaction::matchesTarget(const string &relative) const
{
    const auto known = by_target.find(pathOf(relative));
    if (known == by_target.end() || staged[known->second].removal)
        return false;
    const Staged &entry = staged[known->second];
    string theirs, mine;
    return readRegularFile(entry.folder, entry.name, entry.size, theirs)
           && readRegularFile(entry.folder, entry.temporary, entry.size, mine) && theirs == mine;
}

bool FileTransaction::lockFolder()
{
    if (lock)
        return !refused;
    lock = std::make_unique<FolderLock>(output_folder, kFolderLockWait);
    if (lock->state() == FolderLock::State::Busy) {
        refuse(FolderLock::busyReason(output_folder));
        return false;
    }
    if (lock->state() == FolderLock::State::Held) {
        const publish_journal::Repair repair = publish_journal::repairLocked(output_folder);
        if (repair.outcome == publish_journal::Repair::Outcome::Refused) {
            refuse(repair.message);
            return false;
        }
        if (!repair.message.empty())
            std::cerr << repair.message << std::endl;
    }
    return true;
}

string FileTransaction::pathOf(const string &relative) const
{
    return paths::join(output_folder, relative);
}

void FileTransaction::record(const string &path, Stage stage, const string &why,
                             FailureLine failure_line)
{
    std::cerr << (stage == Stage::Open ? kOpenFailure : kWriteFailure)
              << (failure_line == FailureLine::WithPath ? path : string()) << std::endl;
    failed_paths.push_back(path);
    failure_reasons.push_back("The file " + path + " could not be written: " + why);
}

// A full disk fails every file after the first: those are counted and told
// once, by summariseDiskFull().
void FileTransaction::recordError(const string &path, Stage stage, int error,
                                  FailureLine failure_line)
{
    if (isDiskFull(error) && disk_full_error != 0) {
        failed_paths.push_back(path);
        ++disk_full_more;
        return;
    }
    if (isDiskFull(error))
        disk_full_error = error;
    record(path, stage, errorText(error), failure_line);
}

void FileTransaction::summariseDiskFull()
{
    if (disk_full_more == 0 || disk_full_told)
        return;
    disk_full_told = true;
    const string summary = std::to_string(disk_full_more)
                           + (disk_full_more == 1 ? " more file" : " more files")
                           + " could not be written: " + errorText(disk_full_error);
    std::cerr << summary << std::endl;
    failure_reasons.push_back(summary);
}

// Not a file's failure: the caller says why, as for a refused request.
void FileTransaction::refuse(const string &why)
{
    refused = true;
    failure_reasons.push_back(why);
}

void FileTransaction::fail(const string &relative, const string &why, FailureLine failure_line)
{
    record(pathOf(relative), Stage::Open, why, failure_line);
}

// The descriptor of the folder that holds `relative`, opened once; -1 with
// `error` when there is none to use.
int FileTransaction::folderOf(const string &relative, string &name, int &error)
{
    string folder;
    if (!tree_folder::split(relative, folder, name)) {
        error = EINVAL;
        return -1;
    }
    if (!root.valid()) {
        error = root_error;
        return -1;
    }
    auto known = folders.find(folder);
    if (known == folders.end()) {
        tree_folder::Descriptor opened = tree_folder::openBelow(root.get(), folder);
        if (!opened.valid()) {
            error = errno;
            return -1;
        }
        known = folders.emplace(folder, std::move(opened)).first;
    }
    return known->second.get();
}

// A number whose backup name is free in the entry's folder: a name planted
// in advance is passed over. The temporary's name is made sure of by its
// exclusive creation.
bool FileTransaction::chooseNames(Staged &entry, bool with_temporary)
{
    for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
        entry.number = next_number++;
        entry.temporary = with_temporary ? publish_journal::temporaryName(entry.number) : string();
        entry.backup = publish_journal::backupName(entry.number);
        if (!tree_folder::exists(entry.folder, entry.backup))
            return true;
    }
    return false;
}

// A fresh file under a fresh name each time, never one that was there.
bool FileTransaction::writeTemporary(Staged &entry, const string &text)
{
    if (!entry.temporary.empty())
        unlinkat(entry.folder, entry.temporary.c_str(), 0);
    int fd = -1;
    int error = EEXIST;
    for (unsigned attempt = 0; fd < 0 && error == EEXIST && attempt < kNameAttempts; ++attempt) {
        if (!chooseNames(entry, true))
            break;
        fd = openat(entry.folder, entry.temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        error = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        entry.temporary.clear();
        recordError(entry.target, Stage::Open, error, entry.failure_line);
        return false;
    }
    bool written = writeAll(fd, text.data(), text.size());
    error = errno;
    if (written)
        startWriteBack(fd);
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        recordError(entry.target, Stage::Write, error, entry.failure_line);
    return written;
}

void FileTransaction::remove(const string &relative)
{
    const string target = pathOf(relative);
    if (published || by_target.count(target) != 0)
        return;
    Staged entry;
    entry.relative = relative;
    entry.target = target;
    int error = 0;
    entry.folder = folderOf(relative, entry.name, error);
    if (entry.folder < 0) {
        if (error != ENOENT) // nothing to remove in a folder that is not there
            record(target, Stage::Open, "it is not removed: " + tree_folder::whyNot(error),
                   FailureLine::WithPath);
        return;
    }
    entry.removal = true;
    if (!chooseNames(entry, false)) {
        recordError(target, Stage::Open, EEXIST, FailureLine::WithPath);
        return;
    }
    by_target.emplace(target, staged.size());
    staged.push_back(std::move(entry));
}

std::vector<string> FileTransaction::stagedFiles() const
{
    std::vector<string> files;
    for (const Staged &entry : staged)
        if (!entry.removal)
            files.push_back(entry.relative);
    return files;
}

bool FileTransaction::stage(const string &relative, const string &text, FailureLine failure_line)
{
    const string target = pathOf(relative);
    if (published) {
        record(target, Stage::Open, "its system was already written", failure_line);
        return false;
    }
    const std::size_t hash = std::hash<string>{}(text);
    const auto known = by_target.find(target);
    if (known != by_target.end() && staged[known->second].removal) {
        // Written after all: a file of its own, staged in the removal's place.
        Staged &entry = staged[known->second];
        entry.removal = false;
        entry.failure_line = failure_line;
        entry.size = text.size();
        entry.hash = hash;
        entry.kept_text = text.size() <= kKeptTextLimit ? text : string();
        return writeTemporary(entry, text);
    }
    if (known != by_target.end()) {
        Staged &entry = staged[known->second];
        // Written again with the same text: the staged file already holds it.
        if (entry.size == text.size() && entry.hash == hash && text.size() <= kKeptTextLimit
            && entry.kept_text == text)
            return true;
        entry.size = text.size();
        entry.hash = hash;
        entry.kept_text = text.size() <= kKeptTextLimit ? text : string();
        entry.failure_line = failure_line;
        return writeTemporary(entry, text);
    }
    Staged entry;
    entry.relative = relative;
    entry.target = target;
    int error = 0;
    entry.folder = folderOf(relative, entry.name, error);
    if (entry.folder < 0) {
        record(target, Stage::Open, tree_folder::whyNot(error), failure_line);
        return false;
    }
    entry.failure_line = failure_line;
    entry.size = text.size();
    entry.hash = hash;
    if (text.size() <= kKeptTextLimit)
        entry.kept_text = text;
    by_target.emplace(target, staged.size());
    staged.push_back(std::move(entry));
    return writeTemporary(staged.back(), text);
}

// The transaction's own files only: what other processes write on the same
// disk is not waited for.
bool FileTransaction::flushFiles()
{
    std::vector<int> errors(staged.size(), 0);
    std::atomic<std::size_t> next{0};
    const auto flushSome = [this, &errors, &next] {
        for (std::size_t i = next++; i < staged.size(); i = next++)
            if (!staged[i].removal)
                errors[i] = flushFile(staged[i].folder, staged[i].temporary);
    };
    std::vector<std::thread> workers;
    const std::size_t worker_count = std::min<std::size_t>(kFlushWorkers, staged.size());
    for (std::size_t i = 1; i < worker_count; ++i)
        workers.emplace_back(flushSome);
    flushSome();
    for (std::thread &worker : workers)
        worker.join();

    bool flushed = true;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (errors[i] != 0) {
            flushed = false;
            recordError(staged[i].target, Stage::Write, errors[i], staged[i].failure_line);
        }
    }
    return flushed;
}

// After the renames: each folder's own flush makes the new names last.
bool FileTransaction::flushDirectories()
{
    bool flushed = true;
    for (const auto &[relative, folder] : folders) {
        if (fsync(folder.get()) != 0) {
            const int error = errno;
            flushed = false;
            record(relative.empty() ? output_folder : pathOf(relative), Stage::Write,
                   "flushing to disk failed: " + errorText(error), FailureLine::WithPath);
        }
    }
    return flushed;
}

// Gives every earlier file a second, hidden name, so that a failing rename
// can put it back. A target that is a folder fails here, before any rename.
bool FileTransaction::keepEarlierFiles()
{
    bool kept = true;
    // Only files go: a removal whose target is missing or is no regular
    // file drops out here.
    staged.erase(std::remove_if(staged.begin(), staged.end(),
                                [](const Staged &entry) {
                                    return entry.removal
                                           && !tree_folder::isRegularFile(entry.folder,
                                                                          entry.name);
                                }),
                 staged.end());
    by_target.clear();
    for (std::size_t i = 0; i < staged.size(); ++i)
        by_target.emplace(staged[i].target, i);
    for (Staged &entry : staged) {
        if (entry.removal)
            continue; // renamed to its backup name among the renames
        // A link in the target's place gets the second name itself.
        if (linkat(entry.folder, entry.name.c_str(), entry.folder, entry.backup.c_str(), 0) == 0) {
            entry.has_backup = true;
            continue;
        }
        const int error = errno;
        if (error == ENOENT)
            continue; // a new file
        if (isDirectory(entry.folder, entry.name)) {
            kept = false;
            record(entry.target, Stage::Open, "a folder has its name", entry.failure_line);
        }
        // Otherwise the file system has no second names: the rename still
        // replaces the file whole, but a later failure cannot bring it back.
    }
    return kept;
}

// Records what the renames will do, so that a kill among them is finished
// by the next process that touches the folder.
bool FileTransaction::journal()
{
    std::vector<publish_journal::Entry> entries;
    entries.reserve(staged.size());
    for (const Staged &entry : staged)
        entries.push_back({entry.relative,
                           entry.removal ? string() : publish_journal::temporaryName(entry.number),
                           entry.has_backup || entry.removal
                               ? publish_journal::backupName(entry.number)
                               : string()});
    const string problem = publish_journal::write(output_folder, entries);
    if (problem.empty())
        return true;
    record(pathOf(publish_journal::kFileName), Stage::Write, problem, FailureLine::WithPath);
    return false;
}

// A rename or the final flush failed: the journal turns back first, so that
// a kill while the earlier files are put back is undone, not finished.
void FileTransaction::undoPublish(std::size_t renamed)
{
    if (!publish_journal::turnBack(output_folder))
        publish_journal::remove(output_folder);
    restoreEarlierFiles(renamed);
    removeLeftovers();
    publish_journal::remove(output_folder);
}

void FileTransaction::restoreEarlierFiles(std::size_t renamed)
{
    for (std::size_t i = 0; i < renamed; ++i) {
        Staged &entry = staged[i];
        if (entry.removal && !entry.has_backup)
            continue;
        if (entry.has_backup) {
            if (renameat(entry.folder, entry.backup.c_str(), entry.folder, entry.name.c_str()) == 0)
                entry.has_backup = false;
        } else {
            unlinkat(entry.folder, entry.name.c_str(), 0);
        }
    }
}

void FileTransaction::removeLeftovers()
{
    for (const Staged &entry : staged) {
        if (!entry.removal && !entry.temporary.empty())
            unlinkat(entry.folder, entry.temporary.c_str(), 0);
        if (entry.has_backup)
            unlinkat(entry.folder, entry.backup.c_str(), 0);
    }
}

bool FileTransaction::abandon()
{
    summariseDiskFull();
    removeLeftovers();
    lock.reset();
    return false;
}

bool FileTransaction::publish()
{
    if (published)
        return true;
    if (failed())
        return abandon();
    if (!lockFolder())
        return abandon();
    if (!flushFiles() || !keepEarlierFiles() || !journal())
        return abandon();
    for (std::size_t i = 0; i < staged.size(); ++i) {
        Staged &entry = staged[i];
        if (entry.removal) {
            // Kept under its backup name until the publish is whole.
            if (renameat(entry.folder, entry.name.c_str(), entry.folder, entry.backup.c_str()) == 0)
                entry.has_backup = true;
            else if (errno != ENOENT) {
                recordError(entry.target, Stage::Write, errno, entry.failure_line);
                undoPublish(i);
                return abandon();
            }
            continue;
        }
        if (renameat(entry.folder, entry.temporary.c_str(), entry.folder, entry.name.c_str())
            != 0) {
            recordError(entry.target, Stage::Write, errno, entry.failure_line);
            undoPublish(i);
            return abandon();
        }
    }
    if (!flushDirectories()) {
        undoPublish(staged.size());
        return abandon();
    }
    publish_journal::remove(output_folder);
    published = true;
    for (Staged &entry : staged)
        if (entry.has_backup)
            unlinkat(entry.folder, entry.backup.c_str(), 0);
    lock.reset();
    return true;
}
