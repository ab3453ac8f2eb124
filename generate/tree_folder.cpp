#include "generate/tree_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tree_folder {

namespace {

// Each part is opened as a folder and only as one: a link or a FIFO in its
// place fails instead of being followed or waited on.
const int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

Descriptor::~Descriptor()
{
    if (fd >= 0)
        close(fd);
}

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    if (this != &other) {
        if (fd >= 0)
            close(fd);
        fd = other.release();
    }
    return *this;
}

int Descriptor::release()
{
    const int kept = fd;
    fd = -1;
    return kept;
}

Descriptor openRoot(const string &folder)
{
    return Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool isInside(const string &relative)
{
    string folder;
    string name;
    return split(relative, folder, name);
}

bool split(const string &relative, string &folder, string &name)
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
            break;
        start = slash + 1;
    }
    const size_t last = relative.find_last_of('/');
    folder = last == string::npos ? string() : relative.substr(0, last);
    name = last == string::npos ? relative : relative.substr(last + 1);
    return true;
}

Descriptor openBelow(int root, const string &relative)
{
    Descriptor current(dup(root));
    if (!current.valid() || relative.empty())
        return current;
    if (!isInside(relative)) {
        errno = EINVAL;
        return {};
    }
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find('/', start);
        const string part = relative.substr(start, slash - start);
        Descriptor next(openat(current.get(), part.c_str(), kFolderFlags));
        if (!next.valid()) {
            int error = errno;
            // A link to a folder fails as "not a folder" on some systems.
            struct stat status{};
            if (error == ENOTDIR
                && fstatat(current.get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(status.st_mode))
                error = ELOOP;
            errno = error;
            return {};
        }
        current = std::move(next);
        if (slash == string::npos)
            return current;
        start = slash + 1;
    }
}

string whyNot(int error)
{
    if (error == ELOOP)
        return "a folder on its path is a symbolic link, which is not followed";
    if (error == ENOTDIR)
        return "a part of its path is not a folder";
    if (error == EINVAL)
        return "its name does not stay inside the output folder";
    return std::strerror(error);
}

bool isRegularFile(int folder, const string &name)
{
    struct stat status{};
    return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISREG(status.st_mode);
}

bool exists(int folder, const string &name)
{
    struct stat status{};
    return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace tree_folder
