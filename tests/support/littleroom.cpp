#include "littleroom.h"

#ifdef Q_OS_LINUX
#include <QFile>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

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

// Leaves the process room bytes to allocate: the limit is set at what is mapped now, everything that can still be had
// below it (memory freed earlier, the reserves of other threads' heaps) is taken up, and then the limit is raised by
// room. What is taken stays taken: the child ends soon. The hard limit stays, so that the limit can be lifted again.
bool limitAddressSpace(qint64 room)
{
    const qint64 used = addressSpaceInUse();
    rlimit limit;
    if (used <= 0 || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    std::vector<void *> taken;
    taken.reserve(1 << 16);
    limit.rlim_cur = rlim_t(used);
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    for (size_t size : {size_t(1) << 20, size_t(4096)}) {
        while (taken.size() < taken.capacity()) {
            void *block = std::malloc(size);
            if (!block)
                break;
            taken.push_back(block);
        }
    }
    limit.rlim_cur = rlim_t(used + room);
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace

bool liftAddressSpaceLimit()
{
    rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

ChildOutcome runWithLittleRoom(qint64 room, const std::function<QByteArray()> &body)
{
    ChildOutcome outcome;
    int channel[2];
    if (::pipe(channel) != 0) {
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
        QByteArray report = "the address space could not be limited";
        int code = 1;
        if (limitAddressSpace(room)) {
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

bool liftAddressSpaceLimit()
{
    return false;
}

ChildOutcome runWithLittleRoom(qint64, const std::function<QByteArray()> &)
{
    ChildOutcome outcome;
    outcome.report = "needs Linux";
    return outcome;
}

#endif
