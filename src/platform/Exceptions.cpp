#include "Exceptions.h"

Exception::Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

EFOpenError::EFOpenError(const QString& fileName)
    : EStreamError(QStringLiteral("Cannot open file %1").arg(fileName))
{
}

EFCreateError::EFCreateError(const QString& fileName)
    : EStreamError(QStringLiteral("Cannot create file %1").arg(fileName))
{
}

EWriteError::EWriteError() : EStreamError(QStringLiteral("Stream write error")) {}

EReadError::EReadError() : EStreamError(QStringLiteral("Stream read error")) {}

EMemoCapacityError::EMemoCapacityError() : Exception(QStringLiteral("Text exceeds memo capacity"))
{
}
