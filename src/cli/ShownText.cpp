#include "ShownText.h"

void AppendShownText(std::string& out, const char* text, size_t size)
{
    size_t from = 0; // the start of the bytes not yet appended
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 =
            c == 0xC2 && i + 1 < size && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (!c1 && ((c >= 0x20 && c != 0x7F) || c == '\t'))
            continue;
        out.append(text + from, i - from);
        // U+0080 to U+009F: the two bytes as cat -v shows them, "M-B" and "M-" and a C0 one.
        const unsigned char shown = c1 ? static_cast<unsigned char>(text[++i]) - 0x80 : c;
        if (c1)
            out += "M-BM-";
        out += '^';
        out += shown == 0x7F ? '?' : static_cast<char>(shown + 0x40);
        from = i + 1;
    }
    out.append(text + from, size - from);
}
