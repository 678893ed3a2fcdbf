#pragma once

#include <string>

// Folders by the system's calls alone, no Qt: the dayleaf program enters the diary's folder
// with these before it loads any module. Each failure leaves errno set.

// mkdir -p: each missing folder on the way is made with mode (less the umask), 0700 as XDG
// asks for the folders it has to make. True when every part is there, whatever it is (the
// chdir or open that follows says when it is no folder); false, errno set, when one cannot
// be made. The one folder maker of the program, the launcher's included: no Qt.
bool MakeFolders(const std::string& folder, unsigned mode = 0700);

// What lstat says of path as a folder only this user may change.
enum class TOwnFolder
{
    Fine,
    Unreadable, // errno says why
    Link,
    NotFolder,
    OtherUser,   // owner set to its owner
    OthersWrite, // its group or others may write to it
};
TOwnFolder CheckOwnFolder(const char* path, unsigned& owner);

// Makes folder the current folder.
bool EnterFolder(const char* folder);

// The current folder held open, so that a process can come back to it; -1 when it cannot.
int HoldCurrentFolder();
// Back to the held folder.
bool ReturnToFolder(int held);
// Lets the held folder go.
void ReleaseFolder(int held);
