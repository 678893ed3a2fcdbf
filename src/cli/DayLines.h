#pragma once

#include <string>
#include <vector>

// The lines of Events.txt that are events of one date, found by a scan of the file as it
// lies, without building the store: for `dayleaf list DATE`, which must not cost much more
// than a grep of the file. No Qt, no ICU: the dayleaf program itself runs it.

enum class TDayScan
{
    Read,    // lines holds the day's lines, in file order
    Missing, // no file: an empty diary
    Failed,  // not a regular file, too large or unreadable: the store's load gives the message
};

// date is "yyyy-mm-dd". The file is split into lines as the store splits it (a leading
// UTF-8 byte-order mark skipped, CR LF, CR or LF ending a line; a NUL fails the scan), and
// a line is kept when the store would show it on that date: its first 10 bytes are the
// date, or 5 blanks or control bytes and then the month and day.
TDayScan ScanDayLines(const char* fileName, const char* date, std::vector<std::string>& lines);
