// Starts a program, waits until the X server maps a top-level window of the
// given title, closes it as a window manager would and prints the
// milliseconds from the start to the map and the program's peak memory.
// Usage: bench_startup_wait TITLE PROGRAM [ARGUMENTS...]   (DISPLAY from the environment)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const int kGiveUpMs = 20000;
const int kOpenTries = 50;
const useconds_t kOpenRetryUs = 100000;

using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point start)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

std::string windowName(Display *display, Window window)
{
    char *name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return {};
    std::string text(name);
    XFree(name);
    return text;
}

// The window can be gone by the time its name is asked for.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

void askToClose(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The mapped window of that title, waiting for map events on the root (no
// window manager: top-level windows are the root's children); 0 on time-out.
Window waitForWindow(Display *display, const std::string &title, Clock::time_point start)
{
    pollfd watched{ConnectionNumber(display), POLLIN, 0};
    while (msSince(start) < kGiveUpMs) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && windowName(display, event.xmap.window) == title)
                return event.xmap.window;
        }
        poll(&watched, 1, 50);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    // A server just started may not listen yet.
    Display *display = XOpenDisplay(nullptr);
    for (int tries = 0; !display && tries < kOpenTries; ++tries) {
        usleep(kOpenRetryUs);
        display = XOpenDisplay(nullptr);
    }
    if (!display) {
        std::fprintf(stderr, "bench_startup_wait: no X display\n");
        return 2;
    }
    XSetErrorHandler(&ignoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[2], argv + 2);
        std::perror("bench_startup_wait: exec");
        _exit(127);
    }
    const Window window = waitForWindow(display, title, start);
    const int shown_ms = msSince(start);
    if (window)
        askToClose(display, window);
    else
        kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);
    if (!window || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_startup_wait: %s did not show \"%s\" and end cleanly\n",
                     argv[2], title.c_str());
        return 1;
    }
    std::printf("%d %ld\n", shown_ms, usage.ru_maxrss);
    return 0;
}
