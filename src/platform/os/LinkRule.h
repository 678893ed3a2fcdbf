#pragma once

#include <sys/stat.h>
#include <unistd.h>

// The rule the kernel keeps for sticky, world-writable folders (fs.protected_symlinks), kept
// here too since the sysctl may be off and a path resolved by hand escapes it: anyone may
// plant a link in such a folder, so one is followed only when it is ours or the folder
// owner's. Elsewhere a link is followed (a user's own link into a sync folder, say). No Qt:
// the dayleaf program's own scan of a day uses it too.
inline bool MayFollowLink(const struct stat& folder, const struct stat& link)
{
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}
