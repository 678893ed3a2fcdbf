#pragma once

// The largest file the event store loads: its line table keeps offsets and sizes in 31 bits.
// Every reader of "Events.txt" checks the file's size against it before reading a byte, so
// a larger file is refused whole, never read, cut or copied. No Qt: the quick `list DATE`
// checks it too.
constexpr long long kMaxLoadBytes = 0x7FFFFFFF;

// How the limit is named to the user.
#define DAYLEAF_MAX_LOAD_TEXT "2 GiB"
