#include "generate/file_transaction.h"

#include "generate/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>

namespace {

const char *const kOpenFailure = "Impossible d'ouvrir le fichier !";
const char *const kWriteFailure = "Impossible d'écrire le fichier !";

// Temporaries and the second names of earlier files: hidden, and with an
// ending no simulator reads. The process id tells whether one is stale.
const char *const kPrefix = ".tolvane-";
const char *const kTemporaryEnding = ".tmp";
const char *const kBackupEnding = ".old";

// Texts up to this size are kept to tell a repeated file from a changed one;
// the component files that several reactions share are far smaller.
const std::size_t kKeptTextLimit = 4096;

std::atomic<unsigned long> next_number{0};

string directoryOf(const string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == string::npos ? string(".") : path.substr(0, slash);
}

string hiddenName(const string &directory, unsigned long number, const char *ending)
{
    static const string process = std::to_string(getpid());
    return directory + "/" + kPrefix + process + "-" + std::to_string(number) + ending;
}

string errorText(int error)
{
    return std::strerror(error);
}

// A name this class gives, of a process that no longer runs.
bool isStale(const char *name)
{
    const size_t prefix = std::strlen(kPrefix);
    if (std::strncmp(name, kPrefix, prefix) != 0)
        return false;
    const string rest(name + prefix);
    const bool ours = rest.size() > 4
                      && (rest.compare(rest.size() - 4, 4, kTemporaryEnding) == 0
                          || rest.compare(rest.size() - 4, 4, kBackupEnding) == 0);
    const size_t dash = rest.find('-');
    if (!ours || dash == 0 || dash == string::npos)
        return false;
    for (size_t i = 0; i < dash; ++i)
        if (rest[i] < '0' || rest[i] > '9')
            return false;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    return pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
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

bool isDirectory(const string &path)
{
    struct stat status{};
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

FileTransaction::FileTransaction(string output_folder) : output_folder(std::move(output_folder))
{
}

FileTransaction::~FileTransaction()
{
    if (!published)
        removeLeftovers();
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

void FileTransaction::fail(const string &relative, const string &why, FailureLine failure_line)
{
    record(pathOf(relative), Stage::Open, why, failure_line);
}

void FileTransaction::cleanDirectoryOnce(const string &directory)
{
    for (const string &known : directories)
        if (known == directory)
            return;
    directories.push_back(directory);
    DIR *listing = opendir(directory.c_str());
    if (!listing)
        return;
    while (const dirent *entry = readdir(listing))
        if (isStale(entry->d_name))
            unlink((directory + "/" + entry->d_name).c_str());
    closedir(listing);
}

bool FileTransaction::writeTemporary(Staged &entry, const string &text)
{
    const int fd = open(entry.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        record(entry.target, Stage::Open, errorText(errno), entry.failure_line);
        return false;
    }
    bool written = writeAll(fd, text.data(), text.size());
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        record(entry.target, Stage::Write, errorText(error), entry.failure_line);
    return written;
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
    const string directory = directoryOf(target);
    cleanDirectoryOnce(directory);
    Staged entry;
    entry.target = target;
    const unsigned long number = next_number++;
    entry.temporary = hiddenName(directory, number, kTemporaryEnding);
    entry.backup = hiddenName(directory, number, kBackupEnding);
    entry.failure_line = failure_line;
    entry.size = text.size();
    entry.hash = hash;
    if (text.size() <= kKeptTextLimit)
        entry.kept_text = text;
    by_target.emplace(target, staged.size());
    staged.push_back(std::move(entry));
    return writeTemporary(staged.back(), text);
}

// Before the renames: one flush of each file system the temporaries are on
// puts all their contents on disk at once. After them: each folder's own
// flush makes the new names last.
bool FileTransaction::flushDirectories(bool whole_file_system)
{
    bool flushed = true;
    for (const string &directory : directories) {
        const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue; // a folder nothing could be staged in
        const bool done = whole_file_system ? syncfs(fd) == 0 : fsync(fd) == 0;
        if (!done) {
            const int error = errno;
            flushed = false;
            record(directory, Stage::Write, "flushing to disk failed: " + errorText(error),
                   FailureLine::WithPath);
        }
        close(fd);
    }
    return flushed;
}

// Gives every earlier file a second, hidden name, so that a failing rename
// can put it back. A target that is a folder fails here, before any rename.
bool FileTransaction::keepEarlierFiles()
{
    bool kept = true;
    for (Staged &entry : staged) {
        if (link(entry.target.c_str(), entry.backup.c_str()) == 0) {
            entry.has_backup = true;
            continue;
        }
        const int error = errno;
        if (error == ENOENT)
            continue; // a new file
        if (isDirectory(entry.target)) {
            kept = false;
            record(entry.target, Stage::Open, "a folder has its name", entry.failure_line);
        }
        // Otherwise the file system has no second names: the rename still
        // replaces the file whole, but a later failure cannot bring it back.
    }
    return kept;
}

void FileTransaction::restoreEarlierFiles(std::size_t renamed)
{
    for (std::size_t i = 0; i < renamed; ++i) {
        Staged &entry = staged[i];
        if (entry.has_backup) {
            if (rename(entry.backup.c_str(), entry.target.c_str()) == 0)
                entry.has_backup = false;
        } else {
            unlink(entry.target.c_str());
        }
    }
}

void FileTransaction::removeLeftovers()
{
    for (const Staged &entry : staged) {
        unlink(entry.temporary.c_str());
        if (entry.has_backup)
            unlink(entry.backup.c_str());
    }
}

bool FileTransaction::publish()
{
    if (published)
        return true;
    if (failed() || !flushDirectories(true) || !keepEarlierFiles()) {
        removeLeftovers();
        return false;
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        Staged &entry = staged[i];
        if (rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
            record(entry.target, Stage::Write, errorText(errno), entry.failure_line);
            restoreEarlierFiles(i);
            removeLeftovers();
            return false;
        }
    }
    if (!flushDirectories(false)) {
        restoreEarlierFiles(staged.size());
        removeLeftovers();
        return false;
    }
    published = true;
    for (Staged &entry : staged)
        if (entry.has_backup)
            unlink(entry.backup.c_str());
    return true;
}
