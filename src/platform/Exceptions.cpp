/*
 * Composes each failure's text in full when the exception is constructed, looking it up under the
 * "Exceptions" context and putting in the file name where there is one. The base class then holds
 * it both as a QString and as UTF-8.
 */
#include "Exceptions.h"

#include "LoadLimit.h"
#include "Translations.h"

// FUtf8 is made from the member, as message has been moved from by then; this relies on FMessage
// being declared first.
Exception::Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

EFOpenError::EFOpenError(const QString& fileName)
    : EStreamError(TranslatedText("Exceptions", "Cannot open file %1").arg(fileName))
{
}

EFCreateError::EFCreateError(const QString& fileName)
    : EStreamError(TranslatedText("Exceptions", "Cannot create file %1").arg(fileName))
{
}

// Both values go into one arg call, so a "%2" within the file name is not taken for the
// placeholder.
EFileTooLarge::EFileTooLarge(const QString& fileName)
    : EStreamError(TranslatedText("Exceptions",
                                  "Cannot open file %1: it is larger than %2, the most Dayleaf "
                                  "reads")
                       .arg(fileName, QStringLiteral(DAYLEAF_MAX_LOAD_TEXT)))
{
}

ELinkRefusedError::ELinkRefusedError(const QString& fileName)
    : EStreamError(TranslatedText("Exceptions", "%1 is a symbolic link that another user made in "
                                                "a shared folder; Dayleaf does not follow it")
                       .arg(fileName))
{
}

EWriteError::EWriteError() : EStreamError(TranslatedText("Exceptions", "Stream write error")) {}

EReadError::EReadError() : EStreamError(TranslatedText("Exceptions", "Stream read error")) {}

EMemoCapacityError::EMemoCapacityError()
    : Exception(TranslatedText("Exceptions", "Text exceeds memo capacity"))
{
}
