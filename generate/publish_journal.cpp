#include "generate/publish_journal.h"

#include "generate/creation_manifest.h"
#include "generate/folder_lock.h"
#include "generate/tree_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>

namespace publish_journal {

const char *const kFileName = ".tolvane-publishing";

namespace {

// The journal is written beside its final name and renamed over it, so it
// is read whole or not at all.
const char *const kNewJournalName = ".tolvane-publishing.new";
const char *const kHeader = "tolvane publish journal 1";
const char kForward[] = "forward";
// The same length as kForward: turning a journal back rewrites the word in
// place, which needs no new space on a full disk.
const char kBack[] = "reverse";
static_assert(sizeof kForward == sizeof kBack, "rewritten in place");
// In the backup's column: a new file; in the temporary's: a removed one.
const char *const kNewFile = "-";

const char *const kPrefix = ".tolvane-";
const char *const kTemporaryEnding = ".tmp";
const char *const kBackupEnding = ".old";

// Far above the journal of the largest system a model holds; a bigger file
// is not one this program wrote.
const off_t kJournalLimit = 64 * 1024 * 1024;

// Process 4321 and number 7 give .tolvane-4321-7.tmp. The process id keeps concurrent processes
// apart; within one process the caller must supply distinct numbers. processOf() parses this form,
// so the two change together.
string hiddenName(unsigned long number, const char *ending)
{
    static const string process = std::to_string(getpid());
    return kPrefix + process + "-" + std::to_string(number) + ending;
}

bool allDigits(const string &text)
{
    // Refusing empty text rejects names such as .tolvane--7.tmp, which have no process id.
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool endsWith(const string &text, const char *ending)
{
    const size_t size = std::strlen(ending);
    return text.size() >= size && text.compare(text.size() - size, size, ending) == 0;
}

// The process id in a hidden name of the form given by hiddenName() with
// `ending`; 0 when `name` is not one.
long processOf(const string &name, const char *ending)
{
    const size_t prefix = std::strlen(kPrefix);
    if (name.compare(0, prefix, kPrefix) != 0 || !endsWith(name, ending))
        return 0;
    // The prefix ends in "-" and the endings start with ".", so they cannot overlap in a name that
    // matched both, and the length cannot wrap below zero. For .tolvane-4321-7.tmp the middle is
    // 4321-7.
    const string middle = name.substr(prefix, name.size() - prefix - std::strlen(ending));
    const size_t dash = middle.find('-');
    // A dash position above 9 means more than nine digits; the limit keeps the id within the range
    // of a 32-bit pid_t.
    if (dash == string::npos || !allDigits(middle.substr(0, dash))
        || !allDigits(middle.substr(dash + 1)) || dash > 9)
        return 0;
    return std::strtol(middle.substr(0, dash).c_str(), nullptr, 10);
}

// A hidden name of a process that no longer runs.
bool isStale(const string &name)
{
    long pid = processOf(name, kTemporaryEnding);
    if (pid == 0)
        pid = processOf(name, kBackupEnding);
    // Signal 0 delivers nothing and just tests whether the process exists. Requiring ESRCH
    // matters: a process of another user fails with EPERM but is running, and its files must stay.
    return pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool exists(const string &path)
{
    // A dangling symbolic link counts as existing, and a path that cannot be examined counts as
    // absent.
    struct stat status{};
    return lstat(path.c_str(), &status) == 0;
}

bool flushDirectory(const string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

string under(const string &folder, const string &relative)
{
    return relative.empty() ? folder : folder + "/" + relative;
}

// Keeps empty parts, so n separators give n + 1 parts. readJournal() relies on this when it
// demands exactly three fields.
std::vector<string> fields(const string &line, char separator)
{
    std::vector<string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
        parts.push_back(line.substr(start, end - start));
        if (end == string::npos)
            return parts;
        start = end + 1;
    }
}

// A journal's entry with its folder, reached without following a link.
struct Placed
{
    Entry entry;
    int folder = -1; // -1: the folder is gone, and with it everything to do
    string name;     // the target's name in it
};

struct Journal
{
    Direction direction = Direction::Forward;
    std::vector<Placed> entries;
    std::map<string, tree_folder::Descriptor> folders;
};

// Not waited on: a FIFO in the journal's place fails as no regular file.
string readWhole(int root, const char *name, string &text)
{
    const int fd = openat(root, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat status{};
    string problem;
    if (fstat(fd, &status) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        problem = "it is not a regular file";
    else if (status.st_size > kJournalLimit)
        problem = "it is larger than " + std::to_string(kJournalLimit) + " bytes";
    char buffer[65536];
    while (problem.empty()) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            problem = std::strerror(errno);
        else if (got == 0)
            break;
        else if (text.size() + size_t(got) > size_t(kJournalLimit))
            problem = "it is larger than " + std::to_string(kJournalLimit) + " bytes";
        else
            text.append(buffer, size_t(got));
    }
    close(fd);
    return problem;
}

// A line's files: a hidden name of ours in the target's folder, and a target
// of a kind a creation writes, whose folders are no links.
string place(int root, const std::vector<string> &parts, Journal &journal)
{
    const bool removal = parts.size() == 3 && parts[0] == kNewFile;
    const bool names_ours = parts.size() == 3
                            && (removal || processOf(parts[0], kTemporaryEnding) > 0)
                            && (parts[1] == kNewFile ? !removal
                                                     : processOf(parts[1], kBackupEnding) > 0);
    Placed placed;
    string folder;
    if (!names_ours || !tree_folder::split(parts[2], folder, placed.name))
        return "does not name files inside the folder";
    if (!creation_manifest::isWrittenByCreation(parts[2]))
        return "names " + parts[2] + ", which no system creation writes";
    placed.entry = {parts[2], removal ? string() : parts[0],
                    parts[1] == kNewFile ? string() : parts[1]};
    auto known = journal.folders.find(folder);
    if (known == journal.folders.end()) {
        tree_folder::Descriptor opened = tree_folder::openBelow(root, folder);
        if (!opened.valid() && errno != ENOENT)
            return "names " + parts[2] + ": " + tree_folder::whyNot(errno);
        known = journal.folders.emplace(folder, std::move(opened)).first;
    }
    placed.folder = known->second.get();
    journal.entries.push_back(std::move(placed));
    return {};
}

// The journal in the folder `root`, or why it cannot be used.
string readJournal(int root, Journal &journal)
{
    string text;
    const string problem = readWhole(root, kFileName, text);
    if (!problem.empty())
        return problem;
    if (text.empty() || text.back() != '\n')
        return "it does not end with a whole line";
    text.pop_back();
    const std::vector<string> lines = fields(text, '\n');
    if (lines.size() < 2 || lines[0] != kHeader || (lines[1] != kForward && lines[1] != kBack))
        return "its first lines are not those of a publish journal";
    journal.direction = lines[1] == kForward ? Direction::Forward : Direction::Back;
    for (size_t i = 2; i < lines.size(); ++i)
        if (const string why = place(root, fields(lines[i], '\t'), journal); !why.empty())
            return "line " + std::to_string(i + 1) + " " + why;
    return {};
}

bool flushFolders(const Journal &journal)
{
    for (const auto &[relative, folder] : journal.folders)
        if (folder.valid() && fsync(folder.get()) != 0)
            return false;
    return true;
}

// Each file's new version takes its place; what is left of the earlier
// versions goes. Only regular files are renamed or removed.
string finish(const Journal &journal)
{
    for (const Placed &placed : journal.entries) {
        const Entry &entry = placed.entry;
        if (placed.folder < 0)
            continue;
        if (entry.temporary.empty()) {
            // A removed file: gone, or still under its name.
            if (tree_folder::isRegularFile(placed.folder, placed.name)
                && unlinkat(placed.folder, placed.name.c_str(), 0) != 0 && errno != ENOENT)
                return entry.target + ": " + std::strerror(errno);
            continue;
        }
        if (tree_folder::isRegularFile(placed.folder, entry.temporary)
            && renameat(placed.folder, entry.temporary.c_str(), placed.folder,
                        placed.name.c_str())
                   != 0)
            return entry.target + ": " + std::strerror(errno);
    }
    if (!flushFolders(journal))
        return std::strerror(errno);
    for (const Placed &placed : journal.entries)
        if (placed.folder >= 0 && !placed.entry.backup.empty())
            unlinkat(placed.folder, placed.entry.backup.c_str(), 0);
    return {};
}

// Each earlier file gets its name back; a file that is new goes.
string undo(const Journal &journal)
{
    for (const Placed &placed : journal.entries) {
        const Entry &entry = placed.entry;
        const int folder = placed.folder;
        if (folder < 0)
            continue;
        const char *target = placed.name.c_str();
        if (entry.backup.empty()) {
            if (!tree_folder::exists(folder, entry.temporary)
                && tree_folder::isRegularFile(folder, placed.name)
                && unlinkat(folder, target, 0) != 0 && errno != ENOENT)
                return entry.target + ": " + std::strerror(errno);
        } else {
            if (tree_folder::isRegularFile(folder, entry.backup)
                && renameat(folder, entry.backup.c_str(), folder, target) != 0)
                return entry.target + ": " + std::strerror(errno);
            unlinkat(folder, entry.backup.c_str(), 0); // a rename onto the same file leaves it
        }
        if (!entry.temporary.empty())
            unlinkat(folder, entry.temporary.c_str(), 0);
    }
    if (!flushFolders(journal))
        return std::strerror(errno);
    return {};
}

void removeStale(int folder)
{
    // A description of its own, read from the start.
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *listing = listed < 0 ? nullptr : fdopendir(listed);
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return;
    }
    std::vector<string> stale;
    while (const dirent *entry = readdir(listing))
        if (isStale(entry->d_name))
            stale.push_back(entry->d_name);
    closedir(listing);
    for (const string &name : stale)
        unlinkat(folder, name.c_str(), 0);
}

// The folder and the folders in it, where transactions stage their files;
// a link in a folder's place is not followed.
void removeStaleUnder(int root)
{
    removeStale(root);
    const int listed = openat(root, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *listing = listed < 0 ? nullptr : fdopendir(listed);
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return;
    }
    std::vector<string> subfolders;
    while (const dirent *entry = readdir(listing)) {
        const string name = entry->d_name;
        if (name != "." && name != "..")
            subfolders.push_back(name);
    }
    closedir(listing);
    for (const string &name : subfolders) {
        const tree_folder::Descriptor subfolder = tree_folder::openBelow(root, name);
        if (subfolder.valid())
            removeStale(subfolder.get());
    }
}

} // namespace

string temporaryName(unsigned long number)
{
    return hiddenName(number, kTemporaryEnding);
}

string backupName(unsigned long number)
{
    return hiddenName(number, kBackupEnding);
}

string write(const string &folder, const std::vector<Entry> &entries)
{
    string text = string(kHeader) + "\n" + kForward + "\n";
    for (const Entry &entry : entries) {
        if (!tree_folder::isInside(entry.target)
            || entry.target.find_first_of("\t\n") != string::npos)
            return "the file name " + entry.target + " cannot be recorded";
        text += (entry.temporary.empty() ? kNewFile : entry.temporary) + "\t"
                + (entry.backup.empty() ? kNewFile : entry.backup) + "\t" + entry.target + "\n";
    }
    const string staged = under(folder, kNewJournalName);
    // Made afresh: whatever had its name is not written through.
    unlink(staged.c_str());
    const int fd = open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::strerror(errno);
    const char *data = text.data();
    size_t left = text.size();
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno != EINTR)
            error = errno;
        else if (written > 0) {
            data += written;
            left -= size_t(written);
        }
    }
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(staged.c_str(), under(folder, kFileName).c_str()) != 0)
        error = errno;
    if (error == 0 && !flushDirectory(folder))
        error = errno;
    if (error != 0) {
        unlink(staged.c_str());
        return std::strerror(error);
    }
    return {};
}

bool turnBack(const string &folder)
{
    const int fd =
        open(under(folder, kFileName).c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const off_t where = off_t(std::strlen(kHeader) + 1);
    const size_t size = sizeof kBack - 1;
    const bool turned = pwrite(fd, kBack, size, where) == ssize_t(size) && fdatasync(fd) == 0;
    close(fd);
    return turned;
}

void remove(const string &folder)
{
    unlink(under(folder, kFileName).c_str());
    unlink(under(folder, kNewJournalName).c_str());
}

bool beingPublished(const string &folder)
{
    // True for a running publish and for an interrupted one alike; holding the folder's lock is
    // what tells them apart.
    return exists(under(folder, kFileName));
}

Repair repairLocked(const string &folder)
{
    Repair repair;
    const tree_folder::Descriptor root = tree_folder::openRoot(folder);
    if (!root.valid())
        return repair; // no tree to repair
    // A journal that was never put in place: its publish had not begun.
    unlinkat(root.get(), kNewJournalName, 0);
    if (tree_folder::exists(root.get(), kFileName)) {
        Journal journal;
        string problem = readJournal(root.get(), journal);
        if (problem.empty())
            problem = journal.direction == Direction::Forward ? finish(journal) : undo(journal);
        if (!problem.empty()) {
            repair.outcome = Repair::Outcome::Refused;
            repair.message = "The interrupted publish in " + folder
                             + " cannot be repaired (" + problem + "); check its files, then "
                             + "remove " + under(folder, kFileName);
            return repair;
        }
        unlinkat(root.get(), kFileName, 0);
        fsync(root.get());
        const bool forward = journal.direction == Direction::Forward;
        repair.outcome = forward ? Repair::Outcome::Finished : Repair::Outcome::Undone;
        const size_t count = journal.entries.size();
        repair.message = "The interrupted publish of " + std::to_string(count)
                         + (count == 1 ? " file in " : " files in ") + folder + " was "
                         + (forward ? "finished" : "undone: the earlier files are back");
    }
    removeStaleUnder(root.get());
    return repair;
}

} // namespace publish_journal

void repairOutputFolder(const string &folder)
{
    // Without waiting: a process that holds the lock repairs the folder first.
    const FolderLock lock(folder, std::chrono::milliseconds(0));
    // Returns silently both when another process holds the lock and when the folder cannot be
    // opened or locked. Once held, the lock lasts until this function returns and so covers the
    // whole repair.
    if (lock.state() != FolderLock::State::Held)
        return;
    const publish_journal::Repair repair = publish_journal::repairLocked(folder);
    if (!repair.message.empty())
        std::cerr << repair.message << std::endl;
}
