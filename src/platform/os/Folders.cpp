/*
 * Thin wrappers over mkdir, lstat, chdir and fchdir that turn each result into a plain value and
 * keep no state between calls.
 */
#include "Folders.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool MakeFolders(const std::string& folder, unsigned mode)
{
    // The search starts at 1 so that a leading slash gives no empty first part: "/a/b" makes "/a",
    // then "/a/b", where npos takes the whole string and ends the loop.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), mode_t(mode)) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

TOwnFolder CheckOwnFolder(const char* path, unsigned& owner)
{
    struct stat st
    {
    };
    if (::lstat(path, &st) != 0)
        return TOwnFolder::Unreadable;
    if (S_ISLNK(st.st_mode))
        return TOwnFolder::Link;
    if (!S_ISDIR(st.st_mode))
        return TOwnFolder::NotFolder;
    // Set before the comparison, so owner also holds a value for OthersWrite and Fine; the earlier
    // returns leave it untouched.
    owner = st.st_uid;
    if (st.st_uid != ::geteuid())
        return TOwnFolder::OtherUser;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return TOwnFolder::OthersWrite;
    return TOwnFolder::Fine;
}

bool EnterFolder(const char* folder)
{
    return ::chdir(folder) == 0;
}

int HoldCurrentFolder()
{
    return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool ReturnToFolder(int held)
{
    return ::fchdir(held) == 0;
}

void ReleaseFolder(int held)
{
    ::close(held);
}
