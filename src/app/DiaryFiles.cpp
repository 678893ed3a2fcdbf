#include "DiaryFiles.h"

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
    return QStringLiteral("%1 could not be read when Dayleaf started, so it is not "
                          "overwritten: changes to it are not saved")
        .arg(fileName);
}
