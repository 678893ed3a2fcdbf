// Feeds arbitrary bytes to the notes loader and checks that what a save writes reads back
// to the same text and the same bytes.
#include "FuzzCheck.h"
#include "NotesFile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TNotesText notes = ParseNotes(input);
    const QByteArray saved = NotesBytes(notes.Text, notes.Encoding);

    // Every line end is CR LF once saved.
    for (qsizetype i = 0; i < saved.size(); ++i) {
        if (saved[i] == '\r')
            Check(i + 1 < saved.size() && saved[i + 1] == '\n');
        if (saved[i] == '\n')
            Check(i > 0 && saved[i - 1] == '\r');
    }

    const TNotesText again = ParseNotes(saved);
    Check(again.Text == notes.Text);
    TTextEncoding encoding = again.Encoding;
    Check(NotesBytes(again.Text, encoding) == saved);
    return 0;
}
