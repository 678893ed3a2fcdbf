#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// One window per diary folder. The first start on a folder holds a lock for its whole life
// and listens on a socket beside it; a later start on the same folder asks that one to show
// its window and ends. The lock dies with its process, so a killed copy never blocks.
class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class TClaim
    {
        First,      // this process keeps the folder: go on and call Listen
        HandedOver, // a running copy has the folder and was asked to show itself
        NoAnswer,   // a running copy has the folder but did not answer
        Unguarded,  // no private place for the lock: run without the guard
    };

    // folder: the diary folder, made canonical here.
    explicit TSingleInstance(const QString& folder);
    ~TSingleInstance() override;

    // Needs no application object, so a second start ends before loading anything. With
    // show false a running copy is left as it is.
    TClaim Claim(bool show);
    // After Claim gave First and the application object exists.
    void Listen();

    QString LockPath() const { return FLockPath; }
    QString SocketPath() const { return FSocketPath; }

signals:
    void ShowRequested();

private:
    bool AskToShow() const;
    void Accept();

    QString FLockPath;
    QString FSocketPath;
    int FLockFd = -1;
    // The diary folder, open while this lives.
    int FFolderFd = -1;
    int FListenFd = -1;
    QSocketNotifier* FNotifier = nullptr;
};
