/*
 * Builds a plain text of what a session could not save and puts it in a file. RescueText writes a
 * section for the events and one for the notes, leaving out a part whose error text is empty.
 * WriteRescueFile then tries the current folder and after it the state folder, stopping at the
 * first that takes the text.
 */
#include "Rescue.h"

#include "Events.h"
#include "Exceptions.h"
#include "KeptCopy.h"
#include "StateFolder.h"

#include <QDir>

#include <cstdio>

namespace {

QByteArray DateText(TDateTime date)
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return QString::asprintf("%04d-%02d-%02d", year, month, day).toLatin1();
}

} // namespace

QByteArray RescueText(const TRescue& rescue, const TEvents& events)
{
    QByteArray text = "Dayleaf could not save this when the session ended. To keep it, copy it "
                      "back by hand.\r\n";
    if (!rescue.EventsError.isEmpty()) {
        QByteArrayList days;
        for (TDateTime day : rescue.Days)
            days << DateText(day);
        text += "\r\nEvents.txt: " + rescue.EventsError.toUtf8() + "\r\n";
        text += "The events of " + days.join(", ") +
                " as lines of Events.txt (a day without lines has none):\r\n";
        for (int i = 0; i < events.Count(); ++i) {
            // Events are the outer loop, so lines keep the store's order, and the break writes an
            // event that falls on two of the days once.
            const QByteArray line = events.Get(i);
            for (TDateTime day : rescue.Days) {
                if (events.EventOnDate(line, day)) {
                    text += line + "\r\n";
                    break;
                }
            }
        }
    }
    if (!rescue.NotesError.isEmpty()) {
        text += "\r\nNotes.txt: " + rescue.NotesError.toUtf8() + "\r\n";
        text += "The notes, from the next line to the end of this file:\r\n";
        // Appended as they are, with no line end after them, so that everything past the heading
        // is exactly the notes' bytes. This is why the notes come last.
        text += rescue.Notes;
    }
    return text;
}

QString WriteRescueFile(const QByteArray& text, const QDateTime& now)
{
    // At 14:07 on 5 March 2024 the tag is "rescue 2024-03-05 1407".
    const QString tag = QStringLiteral("rescue ") + now.toString(QStringLiteral("yyyy-MM-dd HHmm"));
    for (const bool here : {true, false}) {
        // The state folder is made only when the current one refuses; never someone else's.
        QString why;
        const QString folder = here ? QDir::currentPath() : StateFolder(&why);
        if (folder.isEmpty()) {
            std::fprintf(stderr, "dayleaf: %s\n", qPrintable(why));
            continue;
        }
        try {
            // No original: private to the user.
            return WriteKeptCopy(folder, QStringLiteral("Dayleaf"), tag, QStringLiteral("txt"),
                                 text, {});
        } catch (const Exception&) {
            // This folder refused it; the next may take it.
        }
    }
    return {};
}
