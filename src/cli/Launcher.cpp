#include "CommandWords.h"
#include "Commands.h"
#include "DayleafVersion.h"
#include "DiaryFolder.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// A part of Dayleaf: beside this program in the build folder, else where the installation
// put it. Found from this program's own file, never from PATH or the environment.
std::string Part(const char* name, int mode)
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    std::string dir(self, static_cast<size_t>(length));
    dir.erase(dir.rfind('/') + 1);
    for (const std::string& candidate : {dir + name, dir + DAYLEAF_PARTS_FROM_BIN "/" + name}) {
        if (access(candidate.c_str(), mode) == 0)
            return candidate;
    }
    return {};
}

// The commands are a module of their own, so that starting the window maps only this
// small program before the window program.
int RunCommand(int argc, char* args[], const TDiaryFolderRequest& folder)
{
    const std::string module = Part("dayleaf-commands.so", R_OK);
    void* handle = module.empty() ? nullptr : dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto run =
        handle ? reinterpret_cast<TRunCommand>(dlsym(handle, "DayleafRunCommand")) : nullptr;
    if (!run) {
        std::fprintf(stderr, "dayleaf: cannot load the commands: %s\n",
                     module.empty() ? "dayleaf-commands.so is missing" : dlerror());
        return 1;
    }
    return run(argc, args, folder.Dir, folder.UserFolder);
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
    const std::string window = Part("dayleaf-window", X_OK);
    if (window.empty()) {
        std::fputs("dayleaf: the window program dayleaf-window is missing\n", stderr);
        return 1;
    }
    // The same arguments and name, so the window sees the start as it was typed.
    execv(window.c_str(), argv);
    std::fprintf(stderr, "dayleaf: cannot start %s: %s\n", window.c_str(), std::strerror(errno));
    return 1;
}
