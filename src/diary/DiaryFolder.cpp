#include "DiaryFolder.h"

#include "Folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string CannotUse(const std::string& folder, const char* from, int error)
{
    return "dayleaf: cannot use the diary folder '" + folder + "'" + from + ": " +
           std::strerror(error) + "\n";
}

} // namespace

std::string DefaultDiaryFolder()
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directories say.
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty() || data[0] != '/') {
        const std::string home = Environment("HOME");
        if (home.empty() || home[0] != '/')
            return "";
        data = home + "/.local/share";
    }
    return data + "/dayleaf";
}

std::string EnterDiaryFolder(const TDiaryFolderRequest& request)
{
    if (request.Dir) {
        if (!EnterFolder(request.Dir))
            return CannotUse(request.Dir, "", errno);
        return "";
    }
    // The user's own folder, named or default, is made on first use: a start from the
    // menu has nowhere to show why it did not open.
    const std::string fromEnvironment = Environment("DAYLEAF_DIR");
    if (!fromEnvironment.empty()) {
        if (!MakeFolders(fromEnvironment) || !EnterFolder(fromEnvironment.c_str()))
            return CannotUse(fromEnvironment, " (DAYLEAF_DIR)", errno);
        return "";
    }
    if (!request.UserFolder)
        return "";
    const std::string folder = DefaultDiaryFolder();
    if (folder.empty())
        return "dayleaf: no diary folder: HOME is not set; use --dir DIR or set DAYLEAF_DIR\n";
    if (!MakeFolders(folder) || !EnterFolder(folder.c_str()))
        return CannotUse(folder, "", errno);
    return "";
}
