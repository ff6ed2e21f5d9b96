#ifndef CORVALE_LITTLEROOM_H
#define CORVALE_LITTLEROOM_H

#include <QByteArray>
#include <QtGlobal>

#include <functional>

// Address sanitizer reserves far more address space than any limit a test could set.
#if defined(__SANITIZE_ADDRESS__)
#define CORVALE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVALE_ADDRESS_SANITIZER 1
#endif
#endif

// Set where runWithLittleRoom works: on Linux, without address sanitizer.
#if defined(Q_OS_LINUX) && !defined(CORVALE_ADDRESS_SANITIZER)
#define CORVALE_LITTLE_ROOM 1
#endif

// What the child process of runWithLittleRoom came to.
struct ChildOutcome
{
    bool exited = false; // it ended by itself, not by a signal
    int status = -1;     // its exit status, or the signal that ended it
    QByteArray report;   // what the body answered: empty when everything went as the body expected
};

// Runs body in a forked child process that has room bytes of memory left to allocate, so that any larger allocation
// fails: the address space is limited to what the process maps at the fork, the memory still free below that (the
// heap's free blocks) is taken up, and the limit is then raised by room. The child never returns into the test
// framework: it hands body's answer to the parent and ends with _exit; a crash ends it at once, without the
// framework's crash report, and a child that hangs ends by SIGALRM after two minutes. Fork copies the calling thread
// alone, so body must not wait for threads that the process started before (the report's first XSLT run starts the
// framework's network threads: a test runs one report before it forks). Linux only.
ChildOutcome runWithLittleRoom(qint64 room, const std::function<QByteArray()> &body);
// Inside body: gives the child back all the memory it may have, so that it can show what it does with enough.
bool liftAddressSpaceLimit();

#endif
