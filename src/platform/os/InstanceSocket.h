#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What the one-window-per-folder guard asks of the system: a private folder for its lock and
// socket, the lock, and the socket a later start asks over. Paths are encoded file names;
// the descriptors are closed with CloseHandle.

// This process's effective user.
unsigned UserId();

// True when path is a folder (not a link to one) of this user that no one else may enter.
bool IsOwnPrivateFolder(const QByteArray& path);

// The folder at path held open while its holder lives, so its inode cannot pass to another
// folder; -1 when it cannot be opened.
int HoldFolder(const QByteArray& path);
// "device:inode" of a held folder; empty when unknown.
QByteArray FolderIdentity(int fd);

// The longest socket path the system takes, its terminating NUL included.
qsizetype SocketPathRoom();

void CloseHandle(int fd);
void RemoveName(const QByteArray& path);

// The lock file at path, made 0600 when missing: never through a link, and refused (-1) when
// it is no regular file of this user.
int OpenOwnLockFile(const QByteArray& path);

enum class TTryLock
{
    Locked, // ours now, until fd is closed or the process ends
    Busy,   // another process holds it
    Failed,
};
TTryLock TryLockFile(int fd);

void SleepMs(int ms);

// Connects to the socket at path, sends request and waits up to patienceMs for the first
// bytes of the answer (at most four); empty when there is no answer.
QByteArray AskOverSocket(const QByteArray& path, QByteArrayView request, int patienceMs);

// A socket listening at path, which must be free; -1 when it cannot be made.
int ListenAt(const QByteArray& path);

// The next connection waiting on listenFd from this user, never blocking; connections of
// other users are closed. -1 when none waits.
int AcceptOwnUser(int listenFd);

// What a connection sent so far, at most size bytes (empty at its end or on an error); false
// when nothing has come yet.
bool ReceiveNow(int fd, QByteArray& got, qsizetype size);

// Sends bytes, without a signal when the other end is gone.
void SendNoSignal(int fd, QByteArrayView bytes);
