#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

// Tells when the diary's files may have changed on disk: a write to one of them, or any
// change in their folder (a sync tool renames a new file over the old one). Bursts come out
// as one signal shortly after they start; the receiver decides whether anything changed.
class TDiaryWatcher : public QObject
{
    Q_OBJECT

public:
    TDiaryWatcher(const QString& folder, const QStringList& fileNames, QObject* parent);

signals:
    void Changed();

private:
    void Arm();

    QStringList FFiles;
    QFileSystemWatcher* FWatcher;
    QTimer* FSettle;
};
