#include "Exceptions.h"

#include "LoadLimit.h"

Exception::Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

EFOpenError::EFOpenError(const QString& fileName)
    : EStreamError(QStringLiteral("Cannot open file %1").arg(fileName))
{
}

EFCreateError::EFCreateError(const QString& fileName)
    : EStreamError(QStringLiteral("Cannot create file %1").arg(fileName))
{
}

EFileTooLarge::EFileTooLarge(const QString& fileName)
    : EStreamError(QStringLiteral("Cannot open file %1: it is larger than " DAYLEAF_MAX_LOAD_TEXT
                                  ", the most Dayleaf reads")
                       .arg(fileName))
{
}

ELinkRefusedError::ELinkRefusedError(const QString& fileName)
    : EStreamError(QStringLiteral("%1 is a symbolic link that another user made in a shared "
                                  "folder; Dayleaf does not follow it")
                       .arg(fileName))
{
}

EWriteError::EWriteError() : EStreamError(QStringLiteral("Stream write error")) {}

EReadError::EReadError() : EStreamError(QStringLiteral("Stream read error")) {}

EMemoCapacityError::EMemoCapacityError() : Exception(QStringLiteral("Text exceeds memo capacity"))
{
}
