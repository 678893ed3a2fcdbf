#pragma once

#include <QByteArray>

// Generated diaries for the benchmarks and the damage tests.

// A realistic Events.txt: 90% dated lines over 30 years, 10% yearly, 5% repeats of an
// earlier line in other letter case, random order, texts of 5 to 60 bytes. Same seed, same file.
QByteArray GenerateEventsFile(int lines, unsigned seed = 1);

// A canonical Events.txt (sorted, CR LF, as a save writes it) of about the given size,
// its lines varied by seed so two results differ all through.
QByteArray MakeEventsFile(qsizetype approxBytes, int seed);
// A notes text of about the given size in CR LF lines.
QByteArray MakeNotesFile(qsizetype approxBytes, int seed);
