#pragma once

#include "model/narrow_string.h"

// The folders of an output tree, opened part by part from a descriptor of
// the tree's own folder and never through a symbolic link. Whatever links
// a tree holds, a file opened, renamed or removed relative to one of these
// descriptors stays inside the tree.
namespace tree_folder {

// An open descriptor, closed when it goes.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor();
    Descriptor(Descriptor &&other) noexcept : fd(other.release()) {}
    Descriptor &operator=(Descriptor &&other) noexcept;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return fd; }
    bool valid() const { return fd >= 0; }
    int release();

private:
    int fd = -1;
};

// The tree's own folder, as it was named (a link to it is followed: the
// user chose it). Invalid, with errno set, when it cannot be opened.
Descriptor openRoot(const string &folder);

// Whether `relative` plainly names something below the tree: not absolute,
// no empty, "." or ".." part, no NUL.
bool isInside(const string &relative);

// Splits `relative` into its folder (empty for the tree's own) and its file
// name; false when it is not inside.
bool split(const string &relative, string &folder, string &name);

// Opens the folder `relative` (empty: the tree's own) below `root`, part by
// part. Invalid, with errno set, when a part is missing (ENOENT), is a
// symbolic link (ELOOP) or is no folder (ENOTDIR).
Descriptor openBelow(int root, const string &relative);

// Why openBelow() failed with `error`, as a clause.
string whyNot(int error);

// Whether `name` in the folder `folder` is a regular file, not followed if
// it is a link.
bool isRegularFile(int folder, const string &name);
// Whether anything has `name` in `folder`, a link included.
bool exists(int folder, const string &name);

} // namespace tree_folder
