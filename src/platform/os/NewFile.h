#pragma once

#include <QByteArrayView>
#include <QString>

// Writes bytes to a file that must not exist yet: never over another file, never through a
// link, a dangling one included. The new file gets the permission bits and the group of
// `original` (through its links, as the writers follow them), never more; private when
// `original` is empty or cannot be read. Flushed to disk, its folder entry too.
// False when the name is taken; throws EFCreateError or EWriteError otherwise, and then
// leaves nothing behind.
bool WriteNewFile(const QString& name, QByteArrayView bytes, const QString& original);
