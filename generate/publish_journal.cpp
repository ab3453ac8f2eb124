#include "generate/publish_journal.h"

#include "generate/folder_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <set>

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

string hiddenName(unsigned long number, const char *ending)
{
    static const string process = std::to_string(getpid());
    return kPrefix + process + "-" + std::to_string(number) + ending;
}

bool allDigits(const string &text)
{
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
    const string middle = name.substr(prefix, name.size() - prefix - std::strlen(ending));
    const size_t dash = middle.find('-');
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
    return pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool isDirectory(const string &path)
{
    struct stat status{};
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool exists(const string &path)
{
    struct stat status{};
    return lstat(path.c_str(), &status) == 0;
}

bool flushPath(const string &path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

bool flushDirectory(const string &path)
{
    return flushPath(path, O_RDONLY | O_DIRECTORY);
}

string directoryOf(const string &relative)
{
    const size_t slash = relative.find_last_of('/');
    return slash == string::npos ? string() : relative.substr(0, slash);
}

string under(const string &folder, const string &relative)
{
    return relative.empty() ? folder : folder + "/" + relative;
}

// A path below the folder: no absolute path, no "." or ".." and no empty
// part, so that a journal can only name files inside the tree.
bool isInside(const string &relative)
{
    if (relative.empty() || relative.find('\0') != string::npos)
        return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find('/', start);
        const string part = relative.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == string::npos)
            return true;
        start = slash + 1;
    }
}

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

struct Journal
{
    Direction direction = Direction::Forward;
    std::vector<Entry> entries;
};

string readWhole(const string &path, string &text)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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

// The journal in `folder`, or why it cannot be used.
string readJournal(const string &folder, Journal &journal)
{
    string text;
    const string problem = readWhole(under(folder, kFileName), text);
    if (!problem.empty())
        return problem;
    if (text.empty() || text.back() != '\n')
        return "it does not end with a whole line";
    text.pop_back();
    const std::vector<string> lines = fields(text, '\n');
    if (lines.size() < 2 || lines[0] != kHeader || (lines[1] != kForward && lines[1] != kBack))
        return "its first lines are not those of a publish journal";
    journal.direction = lines[1] == kForward ? Direction::Forward : Direction::Back;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::vector<string> parts = fields(lines[i], '\t');
        const bool removal = parts.size() == 3 && parts[0] == kNewFile;
        const bool usable = parts.size() == 3
                            && (removal || processOf(parts[0], kTemporaryEnding) > 0)
                            && (parts[1] == kNewFile ? !removal
                                                     : processOf(parts[1], kBackupEnding) > 0)
                            && isInside(parts[2]);
        if (!usable)
            return "line " + std::to_string(i + 1) + " does not name files inside the folder";
        journal.entries.push_back({parts[2], removal ? string() : parts[0],
                                   parts[1] == kNewFile ? string() : parts[1]});
    }
    return {};
}

// Each file's new version takes its place; what is left of the earlier
// versions goes.
string finish(const string &folder, const Journal &journal, std::set<string> &directories)
{
    for (const Entry &entry : journal.entries) {
        const string directory = under(folder, directoryOf(entry.target));
        directories.insert(directory);
        if (entry.temporary.empty()) {
            // A removed file: gone, or still under its name.
            const string target = under(folder, entry.target);
            if (unlink(target.c_str()) != 0 && errno != ENOENT)
                return entry.target + ": " + std::strerror(errno);
            continue;
        }
        const string temporary = directory + "/" + entry.temporary;
        if (exists(temporary) && rename(temporary.c_str(), under(folder, entry.target).c_str()) != 0)
            return entry.target + ": " + std::strerror(errno);
    }
    for (const string &directory : directories)
        if (!flushDirectory(directory))
            return directory + ": " + std::strerror(errno);
    for (const Entry &entry : journal.entries)
        if (!entry.backup.empty())
            unlink((under(folder, directoryOf(entry.target)) + "/" + entry.backup).c_str());
    return {};
}

// Each earlier file gets its name back; a file that is new goes.
string undo(const string &folder, const Journal &journal, std::set<string> &directories)
{
    for (const Entry &entry : journal.entries) {
        const string directory = under(folder, directoryOf(entry.target));
        directories.insert(directory);
        const string target = under(folder, entry.target);
        const string temporary = directory + "/" + entry.temporary;
        if (entry.backup.empty()) {
            if (!exists(temporary) && unlink(target.c_str()) != 0 && errno != ENOENT)
                return entry.target + ": " + std::strerror(errno);
        } else {
            const string backup = directory + "/" + entry.backup;
            if (exists(backup) && rename(backup.c_str(), target.c_str()) != 0)
                return entry.target + ": " + std::strerror(errno);
            unlink(backup.c_str()); // a rename onto the same file leaves it
        }
        if (!entry.temporary.empty())
            unlink(temporary.c_str());
    }
    for (const string &directory : directories)
        if (!flushDirectory(directory))
            return directory + ": " + std::strerror(errno);
    return {};
}

void removeStale(const string &directory)
{
    DIR *listing = opendir(directory.c_str());
    if (!listing)
        return;
    while (const dirent *entry = readdir(listing))
        if (isStale(entry->d_name))
            unlink((directory + "/" + entry->d_name).c_str());
    closedir(listing);
}

// The folder and the folders in it, where transactions stage their files.
void removeStaleUnder(const string &folder)
{
    removeStale(folder);
    DIR *listing = opendir(folder.c_str());
    if (!listing)
        return;
    std::vector<string> subfolders;
    while (const dirent *entry = readdir(listing)) {
        const string name = entry->d_name;
        if (name != "." && name != ".." && isDirectory(folder + "/" + name))
            subfolders.push_back(folder + "/" + name);
    }
    closedir(listing);
    for (const string &subfolder : subfolders)
        removeStale(subfolder);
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
        if (!isInside(entry.target) || entry.target.find_first_of("\t\n") != string::npos)
            return "the file name " + entry.target + " cannot be recorded";
        text += (entry.temporary.empty() ? kNewFile : entry.temporary) + "\t"
                + (entry.backup.empty() ? kNewFile : entry.backup) + "\t" + entry.target + "\n";
    }
    const string staged = under(folder, kNewJournalName);
    const int fd = open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    const int fd = open(under(folder, kFileName).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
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
    return exists(under(folder, kFileName));
}

Repair repairLocked(const string &folder)
{
    Repair repair;
    // A journal that was never put in place: its publish had not begun.
    unlink(under(folder, kNewJournalName).c_str());
    if (beingPublished(folder)) {
        Journal journal;
        string problem = readJournal(folder, journal);
        std::set<string> directories{folder};
        if (problem.empty())
            problem = journal.direction == Direction::Forward ? finish(folder, journal, directories)
                                                              : undo(folder, journal, directories);
        if (!problem.empty()) {
            repair.outcome = Repair::Outcome::Refused;
            repair.message = "The interrupted publish in " + folder
                             + " cannot be repaired (" + problem + "); check its files, then "
                             + "remove " + under(folder, kFileName);
            return repair;
        }
        remove(folder);
        flushDirectory(folder);
        const bool forward = journal.direction == Direction::Forward;
        repair.outcome = forward ? Repair::Outcome::Finished : Repair::Outcome::Undone;
        const size_t count = journal.entries.size();
        repair.message = "The interrupted publish of " + std::to_string(count)
                         + (count == 1 ? " file in " : " files in ") + folder + " was "
                         + (forward ? "finished" : "undone: the earlier files are back");
    }
    removeStaleUnder(folder);
    return repair;
}

} // namespace publish_journal

void repairOutputFolder(const string &folder)
{
    // Without waiting: a process that holds the lock repairs the folder first.
    const FolderLock lock(folder, std::chrono::milliseconds(0));
    if (lock.state() != FolderLock::State::Held)
        return;
    const publish_journal::Repair repair = publish_journal::repairLocked(folder);
    if (!repair.message.empty())
        std::cerr << repair.message << std::endl;
}
