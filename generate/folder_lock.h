#pragma once

#include "model/narrow_string.h"

#include <chrono>

// How long a publish waits for another one into the same folder before it
// gives up: publishing renames files that are already written, so a wait
// this long means the other process is stuck.
inline constexpr std::chrono::seconds kFolderLockWait{20};

// An advisory lock on an output folder, taken with flock() on the folder
// itself so that no file is added to the tree. Another process that wants
// to read the tree whole can take it shared (`flock -s FOLDER command`).
class FolderLock
{
public:
    enum class State {
        Held,       // this object holds the lock
        Busy,       // another holder kept it for the whole wait
        Unavailable // the folder cannot be opened or locked: nothing to guard
    };

    // Takes the lock on `folder`, waiting up to `wait` for its holder.
    FolderLock(const string &folder, std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    State state() const { return current; }

    // Why a publish into `folder` was refused when the lock stayed busy.
    static string busyReason(const string &folder);

private:
    int fd = -1;
    State current = State::Unavailable;
};
