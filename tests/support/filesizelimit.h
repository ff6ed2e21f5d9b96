#ifndef CORVALE_FILESIZELIMIT_H
#define CORVALE_FILESIZELIMIT_H

#include <csignal>
#include <sys/resource.h>

// Writes beyond the limit fail with EFBIG, as they fail with ENOSPC on a full disk, while the limit lives. Header
// only, for the tests (Unix).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        // Otherwise the kernel ends the process at the first write beyond the limit.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active = false;

private:
    rlimit previous;
    void (*previousHandler)(int);
};

#endif
