#pragma once

#include <QByteArray>

#include <cstdio>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace rs::test {

// Runs body in a forked copy of the test process and returns its exit code, or minus the signal that ended it.
// The child never returns into the test framework.
inline int runInChild(const std::function<int()> &body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Everything a pipe holds until its writing end is closed everywhere.
inline QByteArray readAll(int fd)
{
    QByteArray out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

} // namespace rs::test
