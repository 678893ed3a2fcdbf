#pragma once

#include <QAccessible>
#include <QGuiApplication>
#include <QStringList>

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

// Turns on the platform's accessibility, as a screen reader starting would, so that widgets
// send their events. False where the platform has none.
inline bool ActivateAccessibility()
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    if (!integration || !integration->accessibility())
        return false;
    integration->accessibility()->setActive(true);
    return QAccessible::isActive();
}

// One event as a screen reader would have seen it when it came.
struct TSeenEvent
{
    QAccessible::Event Type;
    QString Name; // of the object, or of the child the event is about

    QString ToString() const
    {
        return QStringLiteral("%1 %2").arg(
            Type == QAccessible::Focus ? QStringLiteral("focus") : QStringLiteral("name"), Name);
    }
};

// Records the focus and name-change events sent while it lives, in place of the platform's
// bridge.
class TAccessibleEventLog
{
public:
    TAccessibleEventLog()
    {
        Events().clear();
        FPrevious = QAccessible::installUpdateHandler(&Record);
    }
    ~TAccessibleEventLog() { QAccessible::installUpdateHandler(FPrevious); }

    // "focus NAME" and "name NAME", in the order they came.
    QStringList Seen() const
    {
        QStringList seen;
        for (const TSeenEvent& event : Events())
            seen << event.ToString();
        return seen;
    }

    static QList<TSeenEvent>& Events()
    {
        static QList<TSeenEvent> events;
        return events;
    }

private:
    static void Record(QAccessibleEvent* event)
    {
        if (event->type() != QAccessible::Focus && event->type() != QAccessible::NameChanged)
            return;
        QAccessibleInterface* iface = event->accessibleInterface();
        if (!iface)
            return;
        Events().append({event->type(), iface->text(QAccessible::Name)});
    }

    QAccessible::UpdateHandler FPrevious = nullptr;
};
