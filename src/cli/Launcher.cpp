#include "Commands.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

bool Executable(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}

// The window program: beside this one in the build folder, else where the installation put
// it. Found from this program's own file, never from PATH or the environment.
std::string WindowProgram()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    std::string dir(self, static_cast<size_t>(length));
    dir.erase(dir.rfind('/') + 1);
    for (const std::string& candidate :
         {dir + "dayleaf-window", dir + DAYLEAF_WINDOW_FROM_BIN "/dayleaf-window"}) {
        if (Executable(candidate))
            return candidate;
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    TDiaryFolderRequest folder;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--diary-folder") == 0) {
            folder = {};
            folder.UserFolder = true;
        } else if (std::strncmp(arg, "--dir=", 6) == 0) {
            folder = {};
            folder.Dir = arg + 6;
        } else if (std::strcmp(arg, "--dir") == 0 && i + 1 < argc) {
            folder = {};
            folder.Dir = argv[++i];
        } else {
            if (IsCommandWord(arg))
                return RunCommand(argc - i, argv + i, folder);
            break;
        }
    }

    // The window. Its help and version need no window program.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kDayleafUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("Dayleaf " DAYLEAF_VERSION);
            return 0;
        }
    }
    const std::string window = WindowProgram();
    if (window.empty()) {
        std::fputs("dayleaf: the window program dayleaf-window is missing\n", stderr);
        return 1;
    }
    // The same arguments and name, so the window sees the start as it was typed.
    execv(window.c_str(), argv);
    std::fprintf(stderr, "dayleaf: cannot start %s: %s\n", window.c_str(), std::strerror(errno));
    return 1;
}
