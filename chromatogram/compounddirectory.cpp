/*
 * Holds the directory entries in record order, with entry 0 as the root, and resolves
 * slash-separated paths by searching each entry's child tree for the next name. Lookups answer 0
 * for "not found", so entry 0 can never be reached as a child, and both walks keep visited flags
 * so that looping links end.
 */
#include "compounddirectory.h"

#include <QList>

CompoundDirectory::CompoundDirectory()
{
    // Starts with just the root entry, so entry(0) and find("/") work even before any load.
    clear();
}

void CompoundDirectory::load(const char *bytes, quint32 length)
{
    entries.clear();
    entries.reserve(bytes ? length / CompoundDirEntry::recordSize : 0);
    append(bytes, length);
}

void CompoundDirectory::append(const char *bytes, quint32 length)
{
    // Only whole records are parsed: a trailing partial record, or a null buffer, adds nothing.
    const quint32 n = bytes ? length / CompoundDirEntry::recordSize : 0;
    for (quint32 i = 0; i < n; ++i)
        entries.push_back(CompoundDirEntry::fromRecord(bytes + std::size_t(i) * CompoundDirEntry::recordSize));
}

const CompoundDirEntry *CompoundDirectory::find(const QByteArray &path) const
{
    if (path.isEmpty())
        return nullptr;
    if (path == "/")
        return entry(0);
    // Example: "/Table/" and "Table" both become the single name "Table"; only one slash is
    // stripped at each end.
    QByteArray rest = path;
    if (rest.startsWith('/'))
        rest.remove(0, 1);
    if (rest.endsWith('/'))
        rest.chop(1);
    const QList<QByteArray> names = rest.split('/');
    // A child link that leads back to an entry already on the path would let a path walk in circles.
    std::vector<bool> onPath(entryCount(), false);
    quint32 index = 0;
    if (!onPath.empty())
        onPath[0] = true;
    for (const QByteArray &name : names) {
        const quint32 found = findChild(index, name);
        // Zero from findChild means no match, so any missing name fails the whole path.
        if (found == 0 || onPath[found])
            return nullptr;
        onPath[found] = true;
        index = found;
    }
    return entry(index);
}

quint32 CompoundDirectory::findChild(quint32 index, const QByteArray &name) const
{
    const CompoundDirEntry *parent = entry(index);
    if (!parent || !parent->valid || parent->child >= entryCount())
        return 0;
    return findSibling(parent->child, name);
}

quint32 CompoundDirectory::findSibling(quint32 index, const QByteArray &name) const
{
    const quint32 n = entryCount();
    // Walks the whole tree, right before left, without recursion (a degenerate tree can be as deep as the directory
    // is long) and visiting each entry once (links may form loops).
    std::vector<bool> visited(n, false);
    std::vector<quint32> pending{index};
    while (!pending.empty()) {
        const quint32 i = pending.back();
        pending.pop_back();
        // Out-of-range, already visited and invalid entries are skipped rather than ending the
        // walk, so one bad link hides only its own subtree.
        if (i >= n || visited[i] || !entries[i].valid)
            continue;
        visited[i] = true;
        const CompoundDirEntry &e = entries[i];
        if (e.name == name)
            return i;
        // A link of 0 means no sibling; pushing left before right makes the right sibling pop
        // first.
        if (e.leftSibling != 0 && e.leftSibling < n)
            pending.push_back(e.leftSibling);
        if (e.rightSibling != 0 && e.rightSibling < n)
            pending.push_back(e.rightSibling);
    }
    return 0;
}

const CompoundDirEntry *CompoundDirectory::entry(quint32 index) const
{
    return index < entryCount() ? &entries[index] : nullptr;
}

quint32 CompoundDirectory::entryCount() const
{
    return quint32(entries.size());
}

void CompoundDirectory::clear()
{
    CompoundDirEntry root;
    root.valid = true;
    root.name = "Root Entry";
    root.isDirectory = true;
    entries.assign(1, root);
}
