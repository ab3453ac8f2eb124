/*
 * Polls a non-blocking exclusive flock() on the folder's own descriptor until it succeeds or the
 * wait runs out. The constructor reports failure through state() and does not throw for it, so
 * callers check for Held before relying on the lock, which lasts as long as the object.
 */
#include "generate/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace {

// Often enough that a waiting publish starts soon after the other ends.
constexpr std::chrono::milliseconds kRetryInterval{10};

} // namespace

FolderLock::FolderLock(const string &folder, std::chrono::milliseconds wait)
{
    fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            current = State::Held;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return; // a file system without flock
        // The lock is tried before the clock is read, so a wait of 0 still makes one attempt.
        if (std::chrono::steady_clock::now() >= deadline) {
            current = State::Busy;
            return;
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

FolderLock::~FolderLock()
{
    if (fd >= 0)
        close(fd); // releases the lock with the descriptor
}

string FolderLock::busyReason(const string &folder)
{
    return "Another creation is publishing into " + folder + " and did not finish within "
           + std::to_string(kFolderLockWait.count())
           + " s: nothing was written; try again when it has finished";
}
