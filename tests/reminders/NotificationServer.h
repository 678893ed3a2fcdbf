/*
 * Lets a test play the desktop's notification service and read what the program says on standard
 * error. A call arriving over D-Bus lands in Notify, which appends it to Calls and answers with an
 * id; the test hands that id to Emit to play a click or a closing. The slots run only while the
 * test's event loop does, so a test waits on Calls after a send instead of reading it at once.
 * TProgramWarnings needs no bus: it swaps Qt's message handler and puts the earlier one back.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QtGlobal>

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>

// A notification server for the tests, on a connection of its own to the private bus: it
// records every Notify and can send ActionInvoked and NotificationClosed.
class TTestServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct TCall
    {
        QString AppName, Icon, Summary, Body;
        QStringList Actions;
        QVariantMap Hints;
    };
    QStringList Capabilities{"body", "actions"};
    QList<TCall> Calls;
    int CapabilityQuestions = 0;

    ~TTestServer() override { Stop(); }

    bool Start()
    {
        // Stop leaves this connection open, so a later server in the same process gets the same
        // one by its name. Two servers at once cannot both start, as the object path is taken.
        FBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "test-server");
        // The object goes first: whoever sees the service name finds the object in place.
        return FBus.registerObject("/org/freedesktop/Notifications", this,
                                   QDBusConnection::ExportAllSlots) &&
               FBus.registerService("org.freedesktop.Notifications");
    }
    void Stop()
    {
        FBus.unregisterService("org.freedesktop.Notifications");
        FBus.unregisterObject("/org/freedesktop/Notifications");
    }
    // Arguments need their exact D-Bus types: an id must be uint(1), as a plain int would go out
    // with another signature.
    void Emit(const QString& name, const QVariantList& args)
    {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                         "org.freedesktop.Notifications", name);
        signal.setArguments(args);
        FBus.send(signal);
    }

public slots:
    QStringList GetCapabilities()
    {
        ++CapabilityQuestions;
        return Capabilities;
    }
    uint Notify(const QString& appName, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int)
    {
        Calls << TCall{appName, icon, summary, body, actions, hints};
        // The id is the call's place in Calls counted from 1: Calls[0] has id 1.
        return uint(Calls.size());
    }

private:
    QDBusConnection FBus{QString()};
};

// Collects what the program says on standard error ("dayleaf: ..."), from its making until
// Stop or its end.
class TProgramWarnings
{
public:
    TProgramWarnings()
    {
        Said().clear();
        FBefore =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                // Other messages are dropped while this handler is in, not passed on to the
                // earlier one.
                if (text.startsWith("dayleaf:"))
                    Said() << text;
            });
    }
    ~TProgramWarnings() { Stop(); }
    TProgramWarnings(const TProgramWarnings&) = delete;
    TProgramWarnings& operator=(const TProgramWarnings&) = delete;

    void Stop()
    {
        if (FBefore)
            qInstallMessageHandler(FBefore);
        // Makes a second Stop, such as the destructor's, do nothing.
        FBefore = nullptr;
    }
    const QStringList& Lines() const { return Said(); }
    qsizetype Count(const QString& part) const
    {
        return std::count_if(Said().begin(), Said().end(),
                             [&](const QString& line) { return line.contains(part); });
    }

private:
    // Static because a handler is a plain function pointer and can capture nothing. All objects
    // share the list, so use one at a time; it stays readable after Stop.
    static QStringList& Said()
    {
        static QStringList said;
        return said;
    }
    QtMessageHandler FBefore = nullptr;
};
