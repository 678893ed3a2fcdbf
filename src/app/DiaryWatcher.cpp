#include "DiaryWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

// Long enough to take in a write and its rename, short enough to refresh within a second.
constexpr int kSettleMs = 150;

} // namespace

TDiaryWatcher::TDiaryWatcher(const QString& folder, const QStringList& fileNames, QObject* parent)
    : QObject(parent), FWatcher(new QFileSystemWatcher(this)), FSettle(new QTimer(this))
{
    const QDir dir(folder);
    for (const QString& name : fileNames)
        FFiles << dir.absoluteFilePath(name);
    FSettle->setSingleShot(true);
    FSettle->setInterval(kSettleMs);
    // Not restarted by later events: a file written without pause still refreshes.
    const auto settle = [this] {
        if (!FSettle->isActive())
            FSettle->start();
    };
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, settle);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, settle);
    connect(FSettle, &QTimer::timeout, this, [this] {
        Arm();
        emit Changed();
    });
    FWatcher->addPath(dir.absolutePath());
    Arm();
}

void TDiaryWatcher::Arm()
{
    // A file replaced by a rename, or removed and made again, is a new file to watch.
    const QStringList watched = FWatcher->files();
    for (const QString& file : FFiles) {
        if (!watched.contains(file) && QFileInfo::exists(file))
            FWatcher->addPath(file);
    }
}
