/*
 * Picks out the texts that parse as timed and sorts them by minute, leaving the input as it was.
 */
#include "Appointments.h"

#include "EventTime.h"
#include "Strings.h"

#include <algorithm>

QList<TAppointment> DayAppointments(const TStrings& texts)
{
    QList<TAppointment> found;
    for (int i = 0; i < texts.Count(); ++i) {
        const QByteArray text = texts.Get(i);
        const auto time = EventTimeOfText(std::string_view(text.constData(), size_t(text.size())));
        if (time) {
            // The parsed rest is only a view into text, which ends with this pass, so its bytes
            // are copied.
            found.append(
                {time->Minute, text, QByteArray(time->Rest.data(), qsizetype(time->Rest.size()))});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const TAppointment& a, const TAppointment& b) {
        return a.Minute < b.Minute;
    });
    return found;
}
