#include "littleroom.h"

#ifdef Q_OS_LINUX
#include <QFile>

#include <csignal>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const unsigned kChildSeconds = 120;

// The address space the process takes now, from VmSize in /proc/self/status; 0 when unknown.
qint64 addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = status.readAll();
    const int at = text.indexOf("VmSize:");
    if (at < 0)
        return 0;
    const int end = text.indexOf('\n', at);
    return text.mid(at + 7, end - at - 7).replace("kB", "").trimmed().toLongLong() << 10;
}

void writeAll(int fd, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            return;
        written += n;
    }
}

} // namespace

ChildOutcome runWithLittleRoom(qint64 room, const std::function<QByteArray()> &body)
{
    ChildOutcome outcome;
    // The heap's free memory lies within the address space in use and is there for the child to take: it counts
    // towards the room.
    const qint64 used = addressSpaceInUse() - qint64(mallinfo2().fordblks);
    int channel[2];
    if (used <= 0 || ::pipe(channel) != 0) {
        outcome.report = "the child could not be set up";
        return outcome;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        outcome.report = "no child process";
        return outcome;
    }
    if (child == 0) {
        ::close(channel[0]);
        // A crash must end the child at once, not run the test framework's crash report; a hang ends after a while.
        for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGALRM})
            ::signal(signal, SIG_DFL);
        ::alarm(kChildSeconds);
        const rlimit limit{rlim_t(used + room), rlim_t(used + room)};
        QByteArray report = "the address space could not be limited";
        int code = 1;
        if (::setrlimit(RLIMIT_AS, &limit) == 0) {
            try {
                report = body();
                code = 0;
            } catch (...) {
                report = "the body ended with an exception";
            }
        }
        writeAll(channel[1], report);
        ::_exit(code);
    }
    ::close(channel[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        outcome.report.append(buffer, int(n));
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        outcome.report += "; the child was lost";
        return outcome;
    }
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return outcome;
}

#else

ChildOutcome runWithLittleRoom(qint64, const std::function<QByteArray()> &)
{
    ChildOutcome outcome;
    outcome.report = "needs Linux";
    return outcome;
}

#endif
