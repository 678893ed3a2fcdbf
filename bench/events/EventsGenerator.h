#pragma once

#include <QByteArray>

// A realistic Events.txt: 90% dated lines over 30 years, 10% yearly, 5% repeats of an
// earlier line in other letter case, random order, texts of 5 to 60 bytes. Same seed, same file.
QByteArray GenerateEventsFile(int lines, unsigned seed = 1);
