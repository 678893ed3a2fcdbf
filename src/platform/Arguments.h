#pragma once

#include <cstring>

// The dayleaf program's arguments, read one at a time the same way by the program itself,
// the window and the commands: options alone (--diary-folder, --minimized), options with a
// value as --dir DIR or --dir=DIR, --help or -h, --version, "--" and the words. No Qt: the
// program reads them before it loads anything. Each reader keeps its own messages.
class TArgumentReader
{
public:
    TArgumentReader(int argc, char* const argv[], int first = 1)
        : FArgc(argc), FArgv(argv), FIndex(first)
    {
    }

    bool AtEnd() const { return FIndex >= FArgc; }
    void Next() { ++FIndex; }
    // The place of the argument at hand in argv.
    int Index() const { return FIndex; }
    const char* Current() const { return FArgv[FIndex]; }
    bool HasNext() const { return FIndex + 1 < FArgc; }

    bool Is(const char* name) const { return std::strcmp(Current(), name) == 0; }
    bool IsHelp() const { return Is("--help") || Is("-h"); }
    bool IsVersion() const { return Is("--version"); }
    bool IsEndOfOptions() const { return Is("--"); }
    // Anything that starts with a hyphen but a lone "-".
    bool IsOptionLike() const { return Current()[0] == '-' && Current()[1] != '\0'; }
    // The option name, alone or as name=VALUE.
    bool IsWithValue(const char* name) const
    {
        const std::size_t length = std::strlen(name);
        return std::strncmp(Current(), name, length) == 0 &&
               (Current()[length] == '\0' || Current()[length] == '=');
    }
    // The value was joined to the option at hand by "=".
    bool HasJoinedValue(const char* name) const
    {
        return IsWithValue(name) && Current()[std::strlen(name)] == '=';
    }
    // The value of the option at hand (IsWithValue): after its "=", else the next argument,
    // which it takes. Null when there is none.
    const char* TakeValue(const char* name)
    {
        if (HasJoinedValue(name))
            return Current() + std::strlen(name) + 1;
        if (!HasNext())
            return nullptr;
        return FArgv[++FIndex];
    }

private:
    int FArgc;
    char* const* FArgv;
    int FIndex;
};
