/*
 * Keeps, for each system, a text list of the files its creation wrote, and uses these lists to
 * decide which files in a shared output folder belong to whom. The lists of the folder are
 * gathered into one FolderLists, from which come both the other systems that hold a file and the
 * earlier files that may go. A list is taken whole or not at all, and doubt about another system's
 * files counts as a claim on them. The gathering has to come before a new list replaces the
 * system's old one, since stale files are found by comparing the old list with what was written.
 */
#include "generate/creation_manifest.h"

#include "generate/paths.h"
#include "model/identifier_rules.h"
#include "model/model.h"
#include "model/shown_text.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace creation_manifest {

namespace {

// Compared as a whole with a list's first line, so a changed text makes the lists already on disk
// unusable.
const char *const kHeader = "tolvane system files 1";
const char *const kExtension = ".files";
// Far above the list of the largest system; a longer file is no such list.
const off_t kLimit = 4 * 1024 * 1024;

// Gives one part more than there are separators, empty ones included: "a//b" gives "a", "" and
// "b", and an empty text gives one empty part. So the result has a first element whatever the
// text.
std::vector<string> split(const string &text, char separator)
{
    std::vector<string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // At the last part `end` is npos, and the oversized count is cut by substr to what is
        // left.
        parts.push_back(text.substr(start, end - start));
        if (end == string::npos)
            return parts;
        start = end + 1;
    }
}

bool endsWith(const string &text, const string &ending)
{
    return text.size() >= ending.size()
           && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// A file a creation writes: a .vhd or .pat file of the output folder itself,
// a .vhd file of one of its two design subfolders, or a netlist of the SPICE
// folder. No hidden name, no "." or "..", nothing absolute.
bool isCreationFile(const string &relative)
{
    const char separator = QDir::separator().toLatin1();
    const std::vector<string> parts = split(relative, separator);
    // With empty and dotted parts refused, a leading or doubled separator fails here, and so does
    // a bare ".vhd", which the ending test alone would let through.
    for (const string &part : parts)
        if (part.empty() || part[0] == '.' || part.find('\0') != string::npos
            || part.find('/') != string::npos || part.find('\\') != string::npos)
            return false;
    if (parts.size() == 1)
        return endsWith(parts[0], ".vhd") || endsWith(parts[0], ".pat");
    if (parts.size() != 2)
        return false;
    if (parts[0] == paths::kSpiceDir)
        return endsWith(parts[1], ".cir");
    return (parts[0] == paths::kReactionsDir || parts[0] == paths::kComponentsDir)
           && endsWith(parts[1], ".vhd");
}

// The list's text, or why it has none: neither a link nor a FIFO in its
// place is followed or waited on.
string readText(const string &path, string &text)
{
    // O_NOFOLLOW makes a link fail with ELOOP, which gets its own wording, and O_NONBLOCK lets the
    // open of a FIFO return at once so that the type check below can refuse it.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? "is not a regular file" : "cannot be read";
    struct stat status{};
    string problem;
    if (fstat(fd, &status) != 0 || status.st_size > kLimit)
        problem = "cannot be read";
    else if (!S_ISREG(status.st_mode))
        problem = "is not a regular file";
    char buffer[65536];
    while (problem.empty()) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The size is checked again while reading, since the file may grow after fstat. On a
        // problem `text` may hold a part of the file, which the caller must not use.
        if (got < 0 || text.size() + size_t(got) > size_t(kLimit))
            problem = "cannot be read";
        else if (got == 0)
            break;
        else
            text.append(buffer, size_t(got));
    }
    close(fd);
    return problem;
}

// lstat looks at the link itself, so a dangling link counts as present and is reported as a
// problem rather than taken for a missing list.
bool present(const string &path)
{
    struct stat status{};
    return lstat(path.c_str(), &status) == 0;
}

// Whether a list of `system` may name `file`: a file of the shared design
// folders, or one of the system's own; never another system's.
bool belongsTo(const string &file, const string &system)
{
    const size_t slash = file.find(QDir::separator().toLatin1());
    const string folder = slash == string::npos ? string() : file.substr(0, slash);
    if (folder == paths::kReactionsDir || folder == paths::kComponentsDir)
        return true;
    // The system's own files are matched by whole path, so a netlist in the SPICE folder passes
    // for the one system it is named after.
    return file == paths::testBenchSource(system) || file == paths::systemPackageSource(system)
           || file == paths::commandSource(system) || file == paths::spiceNetlist(system);
}

// The list of `system` at `path`.
Reading readFile(const string &path, const string &system)
{
    // Three outcomes: no file leaves `present` and `usable` false with no problem; a bad file is
    // present with a problem and no files; a good one is usable. A list with just the header is
    // usable and empty.
    Reading reading;
    if (!present(path))
        return reading;
    reading.present = true;
    const string shown = shown_text::shown(path);
    string text;
    if (const string problem = readText(path, text); !problem.empty()) {
        reading.problem = "The list " + shown + " " + problem;
        return reading;
    }
    // A list cut off in the middle of a line is refused, so that a shortened name is not taken for
    // a file.
    if (text.empty() || text.back() != '\n') {
        reading.problem = "The list " + shown + " does not end with a whole line";
        return reading;
    }
    // Without this, split would give an empty last line, which isCreationFile refuses.
    text.pop_back();
    const std::vector<string> lines = split(text, '\n');
    if (lines[0] != kHeader) {
        reading.problem = "The list " + shown + " does not start as a list of files";
        return reading;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!isCreationFile(lines[i])) {
            reading.problem = "The list " + shown + ", line " + std::to_string(i + 1)
                              + ", names no file a system creation writes";
            reading.files.clear();
            return reading;
        }
        if (!belongsTo(lines[i], system)) {
            reading.problem = "The list " + shown + ", line " + std::to_string(i + 1)
                              + ", names a file of another system";
            reading.files.clear();
            return reading;
        }
        reading.files.push_back(lines[i]);
    }
    reading.usable = true;
    return reading;
}

// The systems whose command file is in `output`, their own left out: each
// creation writes one, so these are the systems whose design is there.
std::vector<string> systemsIn(const string &output, const string &own)
{
    const string ending = paths::commandSource(string());
    std::vector<string> systems;
    const QString pattern = QStringLiteral("*") + QString::fromStdString(ending);
    const QStringList commands =
        QDir(QString::fromStdString(output)).entryList({pattern}, QDir::Files | QDir::System);
    for (const QString &name : commands) {
        const string file = name.toStdString();
        const string system = file.substr(0, file.size() - ending.size());
        // A file named by the ending alone has no system name in front and is passed over.
        if (!system.empty() && system != own)
            systems.push_back(system);
    }
    return systems;
}

} // namespace

// Accepts the lists themselves besides the files they may name; a list does not name another list,
// as isCreationFile refuses that ending.
bool isWrittenByCreation(const string &relative)
{
    return isCreationFile(relative)
           || (relative.find(QDir::separator().toLatin1()) == string::npos
               && relative.size() > std::strlen(kExtension) && relative[0] != '.'
               && endsWith(relative, kExtension));
}

string source(const string &system)
{
    return system + kExtension;
}

// The counterpart of readFile: each line, the last included, ends with a line end, as the reader
// demands. The names are not checked here.
string text(const std::vector<string> &files)
{
    string list = string(kHeader) + "\n";
    for (const string &file : files)
        list += file + "\n";
    return list;
}

Reading read(const string &output, const string &system)
{
    return readFile(paths::join(output, source(system)), system);
}

FolderLists readLists(const Model &model, const string &output, const string &system)
{
    FolderLists lists;
    lists.output = output;
    lists.own = read(output, system);
    const QStringList names = QDir(QString::fromStdString(output))
                                  .entryList({QStringLiteral("*") + kExtension},
                                             QDir::Files | QDir::Hidden | QDir::System);
    std::set<string> listed;
    for (const QString &name : names) {
        const string other = name.left(name.size() - qsizetype(std::strlen(kExtension)))
                                 .toStdString();
        if (other == system)
            continue;
        lists.others.emplace_back(other,
                                  readFile(paths::join(output, name.toStdString()), other));
        // A system with an unusable list still counts as listed, so it is found through `others`
        // and not a second time through `unlisted`.
        listed.insert(other);
        for (const string &file : lists.others.back().second.files) {
            std::vector<string> &systems = lists.named_by[file];
            // One list is walked at a time, so a system already entered for this file is the last
            // in the vector, and a name repeated within a list adds it once.
            if (systems.empty() || systems.back() != other)
                systems.push_back(other);
        }
    }
    // A remembered name that folds to the same text as `system` is taken for the system itself,
    // not for another holder.
    const string folded_system = identifier_rules::folded(system);
    for (const SystemRequest &remembered : model.systems())
        if (identifier_rules::folded(remembered.name) != folded_system
            && listed.count(remembered.name) == 0)
            lists.unlisted.push_back(remembered.name);
    // A system of another model's design, made before creations kept lists.
    for (const string &present : systemsIn(output, system))
        if (listed.count(present) == 0
            && std::find(lists.unlisted.begin(), lists.unlisted.end(), present)
                   == lists.unlisted.end())
            lists.unlisted.push_back(present);
    return lists;
}

bool isSharedFile(const string &relative)
{
    // The separator belongs to the prefix, so a folder whose name merely starts alike does not
    // match.
    const string separator(1, QDir::separator().toLatin1());
    for (const char *folder : {paths::kReactionsDir, paths::kComponentsDir})
        if (relative.rfind(folder + separator, 0) == 0)
            return isCreationFile(relative);
    return false;
}

std::vector<string> holders(const FolderLists &lists, const string &relative)
{
    const bool unknown = !lists.unlisted.empty()
                         || std::any_of(lists.others.begin(), lists.others.end(),
                                        [](const auto &other) { return !other.second.usable; });
    // exists() follows links and is false for a dangling one, hence the second question.
    const QFileInfo file(QString::fromStdString(paths::join(lists.output, relative)));
    const bool may_be_theirs =
        unknown && isSharedFile(relative) && (file.exists() || file.isSymLink());
    const auto named = lists.named_by.find(relative);
    std::vector<string> systems;
    if (named != lists.named_by.end())
        systems = named->second;
    // If B's list names a shared file that exists, C's list is unusable and D has none, the answer
    // is B, C, D. Were the file absent, it would be B alone.
    for (const auto &[system, reading] : lists.others)
        if (!reading.usable && may_be_theirs)
            systems.push_back(system);
    if (may_be_theirs)
        systems.insert(systems.end(), lists.unlisted.begin(), lists.unlisted.end());
    return systems;
}

// Files of the earlier list that neither this creation wrote nor another system names. With a, b
// and c listed before, a written now and b named by another system, the result is c.
std::vector<string> staleFiles(const FolderLists &lists, const string &system,
                               const std::vector<string> &written, std::vector<string> &notes)
{
    const Reading &own = lists.own;
    if (!own.usable) {
        if (own.present)
            notes.push_back(own.problem + ": no earlier file of system " + system
                            + " is removed");
        return {};
    }
    std::set<string> kept(written.begin(), written.end());
    for (const auto &[other, reading] : lists.others) {
        // One unreadable list is enough to remove nothing, as it might name any of the candidates.
        if (!reading.usable) {
            notes.push_back(reading.problem + ": no earlier file of system " + system
                            + " is removed");
            return {};
        }
        kept.insert(reading.files.begin(), reading.files.end());
    }
    // The same holds for a system without a list, but here no note is added.
    if (!lists.unlisted.empty())
        return {};
    std::vector<string> stale;
    for (const string &file : own.files)
        if (kept.count(file) == 0
            && std::find(stale.begin(), stale.end(), file) == stale.end())
            stale.push_back(file);
    return stale;
}

} // namespace creation_manifest
