#pragma once

#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <map>

// Watches directories for files that appear under their final name (created
// or renamed into place), in the order the file system saw them.
class WriteWatcher
{
public:
    WriteWatcher() : fd(inotify_init1(IN_NONBLOCK)) {}
    ~WriteWatcher()
    {
        if (fd >= 0)
            close(fd);
    }
    WriteWatcher(const WriteWatcher &) = delete;
    WriteWatcher &operator=(const WriteWatcher &) = delete;

    bool watch(const QString &dir)
    {
        const int wd = inotify_add_watch(fd, dir.toLocal8Bit().constData(),
                                         IN_CREATE | IN_MOVED_TO);
        if (wd < 0)
            return false;
        dirs[wd] = dir;
        return true;
    }

    // The paths ("dir/name") whose name ends in one of `extensions`.
    QStringList written(const QStringList &extensions)
    {
        QStringList paths;
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        ssize_t length;
        while ((length = read(fd, buffer, sizeof buffer)) > 0) {
            for (char *at = buffer; at < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                const QString name = QString::fromLocal8Bit(event->name);
                for (const QString &extension : extensions)
                    if (event->len > 0 && name.endsWith(extension))
                        paths << dirs[event->wd] + "/" + name;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return paths;
    }

private:
    int fd;
    std::map<int, QString> dirs;
};
