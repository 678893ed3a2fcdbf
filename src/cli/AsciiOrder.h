#pragma once

#include <cstddef>

// The store's order for lines of printable ASCII, with ICU alone: the dayleaf program loads
// this module to order a day's lines instead of loading Qt and the whole store.

extern "C" {
// Puts into order[] the indexes of the lines in the store's order, the first of equal lines
// (letter case ignored) kept and the others left out; returns how many are kept. Returns -1
// when it cannot tell: a line that is not printable ASCII, or a locale whose order of ASCII
// text needs more than a rank per character. The store then decides.
int DayleafOrderAsciiLines(const char* const lines[], const size_t sizes[], int count, int order[]);
using TOrderAsciiLines = int (*)(const char* const[], const size_t[], int, int[]);
}
