#ifndef CORVALE_MEMORYAVAILABLE_H
#define CORVALE_MEMORYAVAILABLE_H

#include <QtGlobal>

// Whether bytes more of memory can be had now. The framework's model and widget code is built without exceptions
// and does not survive an allocation that fails inside it, so the refresh and the editor make sure of the room
// before they have that code allocate much. Asked for in blocks, so that room scattered between other mappings counts
// too; the blocks are never touched, so the check costs no pages.
bool memoryAvailable(qint64 bytes);

#endif
