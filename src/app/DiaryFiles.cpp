/*
 * Lists the diary files that failed to load, words the refusal to overwrite one, and builds the
 * time stamp for kept copies.
 */
#include "DiaryFiles.h"

#include <QCoreApplication>

#include "DateTime.h"

#include <cstdint>

QStringList TDiaryFiles::UnreadableNames() const
{
    QStringList names;
    for (const TFile* file : {&Events, &Notes}) {
        if (file->Unreadable)
            names << file->Name;
    }
    return names;
}

QString TDiaryFiles::NotOverwrittenMessage(const QString& fileName)
{
    return QCoreApplication::translate("TMainForm",
                                       "%1 could not be read when Dayleaf started, so it is not "
                                       "overwritten: changes to it are not saved")
        .arg(fileName);
}

QDateTime CopyTime()
{
    // The day comes from Date(), which the window also marks as today; only the time is read from
    // QTime.
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return QDateTime(QDate(year, month, day), QTime::currentTime());
}
