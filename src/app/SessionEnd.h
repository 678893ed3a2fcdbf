#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGHUP (a Linux logout or shutdown) into a Qt signal on the GUI thread,
// through a pipe that the signal handler writes one byte to. A second signal ends the
// program at once, without waiting for the first one's saves.
class TSessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit TSessionEnd(QObject* parent = nullptr);
    ~TSessionEnd() override;

    // Signals caught so far and from now on are reported; call once Requested is connected.
    void Start();

signals:
    void Requested();

private:
    QSocketNotifier* FNotifier = nullptr;
};
