// Feeds arbitrary bytes to the "Passport" reader.
#include "passport.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    CPassport passport;
    passport.load(bytes);
    // A short text holds at most 255 characters, one per byte.
    if (passport.sample.size() > 255 || passport.text11.size() > 255)
        std::abort();
    // Without the magic nothing is read.
    if (!bytes.startsWith(QByteArray("\xCC\x61\x45\xE0", 4)) &&
        (!passport.sample.isEmpty() || passport.stamp1.isValid()))
        std::abort();
    return 0;
}
