#pragma once

#include <cstddef>

// A diary file read with the system's calls alone, no Qt: the dayleaf program's own scan of
// a day reads through these.

enum class TPlainOpen
{
    Opened,
    Missing, // no such file
    Failed,  // not a regular file, larger than maxBytes, a link not to follow, or unreadable
};

// Opens fileName to read without waiting, so a FIFO cannot hang the open. A link is followed
// only under MayFollowLink, as every reader of the diary does. Sets fd when Opened.
TPlainOpen OpenPlainFile(const char* fileName, long long maxBytes, int& fd);

// Reads up to size bytes, again when a signal interrupts; the count (0 at the end), or -1.
long ReadPlainFile(int fd, char* into, std::size_t size);

// Closes fd, leaving errno as it was.
void ClosePlainFile(int fd);
