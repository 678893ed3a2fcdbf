#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <libical/ical.h>

#include <memory>

// What the import and the feed reader share: the guard that reads a file's content lines
// before libical sees them, and the parse through it.

// What one file may hold. libical frees a tree of components by recursion, so a deep
// nesting would overflow the stack; one property of many megabytes is no calendar text.
struct TICalendarLimits
{
    int Nesting = 64;                   // components inside each other
    qsizetype PropertyBytes = 16 << 20; // one content line, unfolded
};

struct TComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentFree>;

// The file's content lines, unfolded as libical's own reader unfolds them: LF ends a line
// (with a CR before it), a line starting with a blank or a tab continues the one before
// (unless that one was an LF alone), and a NUL ends the data. Each line is found by one
// look at its own bytes: libical's reader of a string searches the rest of the text again
// for every 80 bytes it hands out, which is quadratic in a long line.
class TContentLines
{
public:
    TContentLines(QByteArrayView data, qsizetype limit);

    // The next line without its line end; false at the end of the data. Throws Exception for
    // a line of more than the limit's bytes, before copying it.
    bool Next(QByteArray& line);

    // Where the last line returned starts, counting from 1.
    qsizetype LineNumber() const { return FFirstLine; }

private:
    QByteArrayView FData;
    qsizetype FLimit;
    qsizetype FAt = 0;
    qsizetype FLineNumber = 1;
    qsizetype FFirstLine = 1;
};

// Whether two property or component names are the same, as iCalendar compares them.
bool SameName(QByteArrayView a, QByteArrayView b);

// libical drops a line's trailing blanks, all but its first byte.
QByteArrayView LibicalLine(QByteArrayView line);

// The components icalparser_parse_string would give, from content lines of our own, each
// checked against the limits before libical reads it: Exception for a line too long or a
// component nested too deep. Null when the data hold no component at all.
TComponent ParseICalendar(const QByteArray& data, const TICalendarLimits& limits);

// Control characters but the tab become blanks: iCalendar text holds none, and libical drops
// some (a backspace) as it writes. True when there was one.
bool BlankControls(QByteArray& text);
