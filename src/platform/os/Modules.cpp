/*
 * Finds modules from the program's own path and wraps the dlopen family; a failed look-up gives an
 * empty string or null rather than throwing.
 */
#include "Modules.h"

#include <climits>

#include <dlfcn.h>
#include <unistd.h>

std::string OwnProgramFolder()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    // readlink writes no final NUL, so the length it returned marks the end.
    std::string dir(self, static_cast<size_t>(length));
    dir.erase(dir.rfind('/') + 1);
    return dir;
}

std::string FolderOfCode(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    std::string dir(info.dli_fname);
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos)
        return {};
    dir.erase(slash + 1);
    return dir;
}

bool IsReadable(const std::string& path)
{
    return ::access(path.c_str(), R_OK) == 0;
}

std::string ModulePath(const char* name, const char* partsFromBin)
{
    const std::string dir = OwnProgramFolder();
    if (dir.empty())
        return {};
    // The order matters: a module beside the program wins over an installed one.
    for (const std::string& candidate : {dir + name, dir + partsFromBin + "/" + name}) {
        if (IsReadable(candidate))
            return candidate;
    }
    return {};
}

void* LoadModule(const std::string& path, bool global)
{
    // Binding now makes a missing function fail here, not at its first call.
    return ::dlopen(path.c_str(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
}

void* ModuleSymbol(void* module, const char* name)
{
    return ::dlsym(module, name);
}

const char* ModuleError()
{
    return ::dlerror();
}
