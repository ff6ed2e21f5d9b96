/*
 * Binds the reader to the array's bytes and length, positioned at the first byte.
 */
#include "bytereader.h"

ByteReader::ByteReader(const QByteArray &bytes)
    : begin(bytes.constData())
    , size(bytes.size())
    , position(0)
{}
