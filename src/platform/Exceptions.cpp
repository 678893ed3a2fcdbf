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

EWriteError::EWriteError() : EStreamError(QStringLiteral("Stream write error")) {}

EReadError::EReadError() : EStreamError(QStringLiteral("Stream read error")) {}

EMemoCapacityError::EMemoCapacityError() : Exception(QStringLiteral("Text exceeds memo capacity"))
{
}
