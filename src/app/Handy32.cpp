#include "Handy32.h"

#include <QFile>

void CreateEmptyFile(const QString& fileName)
{
    QFile file(fileName);
    (void)file.open(QIODevice::ReadWrite | QIODevice::Truncate);
}
