#pragma once

// What the dayleaf program knows before it loads anything: its help and its command words.

// The whole help of the dayleaf program, window options and commands, in English; its
// translations' context is "Help".
extern const char kDayleafUsage[];

bool IsCommandWord(const char* arg);
