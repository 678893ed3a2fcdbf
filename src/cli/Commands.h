#pragma once

#include "DiaryFolder.h"

// The commands that work on the diary from a shell: no window, no display.

// The whole help of the dayleaf program, window options and commands.
extern const char kDayleafUsage[];

bool IsCommandWord(const char* arg);

// args[0] is the command word; folder is what the options before it asked for. Prints to
// standard output and standard error; returns the exit status: 0, 1 for a failure, 2 for
// arguments that make no sense.
int RunCommand(int argc, char* args[], TDiaryFolderRequest folder);
