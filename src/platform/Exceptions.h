#pragma once

#include <QString>

#include <exception>

// Failures are exceptions that carry the exact text the user is shown.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// An impossible date: "Invalid argument to date encode".
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

class EStreamError : public Exception
{
public:
    using Exception::Exception;
};

// "Cannot open file %s"
class EFOpenError : public EStreamError
{
public:
    explicit EFOpenError(const QString& fileName);
};

// "Cannot create file %s"
class EFCreateError : public EStreamError
{
public:
    explicit EFCreateError(const QString& fileName);
};

// "Cannot open file %s: it is larger than 2 GiB, the most Dayleaf reads": refused by its
// size before it was read.
class EFileTooLarge : public EStreamError
{
public:
    explicit EFileTooLarge(const QString& fileName);
};

// A symbolic link that another user placed in a shared folder, which is not followed.
class ELinkRefusedError : public EStreamError
{
public:
    explicit ELinkRefusedError(const QString& fileName);
};

// "Stream write error"
class EWriteError : public EStreamError
{
public:
    EWriteError();
};

// "Stream read error": a file that opened but could not be read to its end.
class EReadError : public EStreamError
{
public:
    EReadError();
};

// "Text exceeds memo capacity"
class EMemoCapacityError : public Exception
{
public:
    EMemoCapacityError();
};
