#pragma once

#include <cstddef>
#include <string>

// A diary text as list and search print it: UTF-8 whose control characters are shown as
// `cat -v` shows them (ESC as ^[, DEL as ^?, U+009B as M-BM-^[), so that no line of the diary
// can drive the terminal it is printed on. The tab stays. No Qt: the dayleaf program's quick
// `list DATE` prints through it too.
void AppendShownText(std::string& out, const char* text, size_t size);
