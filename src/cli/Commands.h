#pragma once

// The commands that work on the diary from a shell: no window, no display. They live in a
// module that dayleaf loads only for a command, so that starting the window maps neither
// the store's libraries nor libical.

// args[0] is the command word; dir and userFolder are what the options before it asked for
// (as TDiaryFolderRequest). Prints to standard output and standard error; returns the exit
// status: 0, 1 for a failure, 2 for arguments that make no sense.
extern "C" int DayleafRunCommand(int argc, char* args[], const char* dir, int userFolder);
using TRunCommand = int (*)(int argc, char* args[], const char* dir, int userFolder);

// A text of the dayleaf program (which links no Qt) in the user's language, UTF-8; the text
// itself when there is no translation. The result lives as long as the module.
extern "C" const char* DayleafTranslate(const char* context, const char* text);
using TTranslate = const char* (*)(const char* context, const char* text);
