#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <memory>

class TReplacementFile;

// The file that fileName names, through its symbolic links, each followed only where
// MayFollowLink (LinkRule.h) allows; a dangling link gives its missing target, a name that
// is no link gives itself. The readers and writers of the diary's files resolve links here
// alone. A link that may not be followed: ELinkRefusedError(fileName).
QString FollowLinks(const QString& fileName);

// What a save demands of an existing file before it writes: a regular file with a write bit
// set in its mode (else it is read-only, even for root) that we may write. Links are followed
// by the kernel; false for a missing file.
bool MayWriteFile(const QString& fileName);

// Reads a whole regular file, its links followed by FollowLinks. Missing, a directory, a
// FIFO or unreadable: EFOpenError(name); a link that may not be followed: ELinkRefusedError;
// an error part-way: EReadError. With maxBytes >= 0, a longer file is not read: tooLarge is
// set and an empty array returned.
QByteArray ReadWholeFile(const QString& fileName, qint64 maxBytes = -1, bool* tooLarge = nullptr);

// Replaces a file in one step: the new bytes go to a file beside it, which takes the old
// one's place only when everything was written. A symbolic link is written through to its
// target where FollowLinks allows (else ELinkRefusedError), and the file keeps its
// permissions.
// Where that replace would do harm or cannot be done, the existing file is rewritten in place
// instead, at Commit: when it has more than one hard link (a new file would leave the other
// names behind), or when its folder refuses to take a new file or to let this one be
// replaced. Space is reserved first, so a full disk still leaves it intact.
// Refused before anything is written, with EFCreateError(name): a file whose write bits are
// all clear (read-only even for root), a directory or other non-regular file in its place,
// a file we may not write, a missing file in a folder we may not write. A write that fails
// part-way: EWriteError, old file intact.
class TSafeWriter
{
public:
    explicit TSafeWriter(const QString& fileName);
    ~TSafeWriter(); // without Commit the old file stays as it was
    TSafeWriter(const TSafeWriter&) = delete;
    TSafeWriter& operator=(const TSafeWriter&) = delete;

    // Buffered; the bytes go out in chunks, so a large file needs no second copy in memory.
    // Inline: a save calls it twice for every line.
    void Write(QByteArrayView bytes)
    {
        if (bytes.size() > kBufferSize - FUsed) {
            WriteThrough(bytes);
            return;
        }
        std::memcpy(FBuffer.get() + FUsed, bytes.data(), size_t(bytes.size()));
        FUsed += bytes.size();
    }
    void Commit();

private:
    static constexpr qsizetype kBufferSize = 1 << 20;

    void WriteThrough(QByteArrayView bytes);
    void Flush();
    void CommitInPlace();

    QString FName;
    QString FTarget;
    std::unique_ptr<TReplacementFile> FFile;
    // In place: the open file, untouched until Commit, and the bytes held until then.
    int FInPlaceFd = -1;
    QByteArray FInPlaceBytes;
    std::unique_ptr<char[]> FBuffer;
    qsizetype FUsed = 0;
};

void WriteWholeFile(const QString& fileName, QByteArrayView bytes);
