/*
 * Turns iCalendar bytes into a libical component tree, one unfolded content line at a time.
 * ParseICalendar pulls each line from a TContentLines, cuts its trailing blanks, updates the depth
 * by its BEGIN or END, and passes it to libical only when length and depth are within the limits.
 * A breach of either limit throws, while finished components gather into one tree that the caller
 * owns. BlankControls stands apart and edits text in place.
 */
#include "ICalendarReader.h"

#include "Exceptions.h"
#include "Translations.h"

#include <utility>

// Only a view is kept, so the bytes must outlive the reader.
TContentLines::TContentLines(QByteArrayView data, qsizetype limit)
    : FData(data.first(qsizetype(qstrnlen(data.data(), size_t(data.size()))))), FLimit(limit)
{
}

bool TContentLines::Next(QByteArray& line)
{
    line.clear();
    if (FAt >= FData.size())
        return false;
    FFirstLine = FLineNumber;
    for (;;) {
        const qsizetype lf = FData.indexOf('\n', FAt);
        const qsizetype end = lf < 0 ? FData.size() : lf;
        const bool crLf = lf > FAt && FData[lf - 1] == '\r';
        // The CR is left out of the count, so "AB\r\n" counts 2. line.size() brings in what
        // earlier folds gave, so the limit holds for the whole unfolded property.
        if (line.size() + (end - FAt) - crLf > FLimit) {
            throw Exception(
                TranslatedText("ICalendar", "line %1 holds a property of more than %2 bytes")
                    .arg(FFirstLine)
                    .arg(FLimit));
        }
        line.append(FData.sliced(FAt, end - FAt));
        FAt = end;
        if (lf < 0)
            break;
        ++FAt;
        ++FLineNumber;
        // libical joins the next line only onto one that held more than its LF.
        const bool joinable = !line.isEmpty();
        // The CR goes only after joinable is set: a line of CR LF alone can still be continued,
        // one of LF alone cannot.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!joinable || FAt >= FData.size() || (FData[FAt] != ' ' && FData[FAt] != '\t'))
            break;
        ++FAt; // the blank or tab that marks the continuation
    }
    return true;
}

bool SameName(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether libical takes the line as the begin (+1) or end (-1) of a component: its name,
// up to the first ';' or ':', is BEGIN or END with trailing blanks dropped.
int ComponentMark(QByteArrayView line)
{
    // "BEGIN :VEVENT" gives 1; "BEGINX:1" and a bare "BEGIN" give 0.
    for (const auto& [word, mark] : {std::pair<QByteArrayView, int>{"BEGIN", 1}, {"END", -1}}) {
        if (line.size() <= word.size() || !SameName(line.first(word.size()), word))
            continue;
        qsizetype i = word.size();
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i < line.size() && (line[i] == ';' || line[i] == ':'))
            return mark;
    }
    return 0;
}

struct TParserFree
{
    void operator()(icalparser* parser) const { icalparser_free(parser); }
};

} // namespace

QByteArrayView LibicalLine(QByteArrayView line)
{
    while (line.size() > 1 && IsBlank(line.back()))
        line.chop(1);
    return line;
}

TComponent ParseICalendar(const QByteArray& data, const TICalendarLimits& limits)
{
    // A damaged file is a message, never an abort.
    icalerror_set_errors_are_fatal(0);
    const std::unique_ptr<icalparser, TParserFree> parser(icalparser_new());
    const icalerrorstate state = icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
    struct TRestore
    {
        icalerrorstate State;
        // Runs on a throw too, so the changed error state never outlasts the call.
        ~TRestore() { icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, State); }
    } restore{state};
    TComponent root;
    TContentLines lines(data, limits.PropertyBytes);
    QByteArray line;
    int depth = 0; // the components libical has open
    while (lines.Next(line)) {
        line.truncate(LibicalLine(line).size());
        // A stray END at depth 0 leaves 0. Without the floor it would give -1, and one more level
        // than the limit could then open.
        depth = qMax(0, depth + ComponentMark(line));
        if (depth > limits.Nesting) {
            throw Exception(
                TranslatedText("ICalendar", "line %1 opens a component nested more than %2 deep")
                    .arg(lines.LineNumber())
                    .arg(limits.Nesting));
        }
        // Null until the END that closes an outermost component; the finished component is then
        // ours to free.
        icalcomponent* component = icalparser_add_line(parser.get(), line.data());
        if (!component)
            continue;
        if (!root) {
            root.reset(component);
        } else if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
            icalcomponent_add_component(root.get(), component);
        } else {
            // A second component: both go under one root, as libical puts them.
            TComponent both(icalcomponent_new(ICAL_XROOT_COMPONENT));
            // release() gives the first component to the new root, which frees it from now on. A
            // third one takes the branch above.
            icalcomponent_add_component(both.get(), root.release());
            icalcomponent_add_component(both.get(), component);
            root = std::move(both);
        }
    }
    return root;
}

bool BlankControls(QByteArray& text)
{
    bool any = false;
    for (char& c : text) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // would be blanked as controls.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f') {
            c = ' ';
            any = true;
        }
    }
    return any;
}
