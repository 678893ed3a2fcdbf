#pragma once

#include <string>

// Loading the program's own modules, no Qt: the dayleaf program uses it before any library
// of Qt is mapped.

// The folder of this program's own file, with its trailing slash, as the kernel names it
// (never PATH or the environment); empty when it cannot be read.
std::string OwnProgramFolder();

// The folder, with its trailing slash, of the loaded file (program or module) whose code
// holds address; empty when none does.
std::string FolderOfCode(const void* address);

// True when path names a file this process may read.
bool IsReadable(const std::string& path);

// The path of one of Dayleaf's modules: beside this program in the build folder, else in
// partsFromBin (relative to the program's folder), where the installation put it; empty
// when neither has it. Found from this program's own file, never from PATH or the
// environment.
std::string ModulePath(const char* name, const char* partsFromBin);

// Loads the module at path with all its symbols bound now, its symbols private to it or
// (global) open to the libraries loaded after it. Null when it cannot be loaded.
void* LoadModule(const std::string& path, bool global);

// A symbol of a loaded module; null when it has none.
void* ModuleSymbol(void* module, const char* name);

// Why the last load or look-up failed.
const char* ModuleError();
