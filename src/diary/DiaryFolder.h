#pragma once

#include <string>

// Which folder a start of Dayleaf keeps its diary in. The data file names stay relative, so
// choosing the folder is changing the current directory before anything is read.
struct TDiaryFolderRequest
{
    const char* Dir = nullptr; // --dir DIR: this folder, which must exist
    bool UserFolder = false;   // --diary-folder: $DAYLEAF_DIR, else the XDG data folder
};

// The user's own diary folder when DAYLEAF_DIR is not set: $XDG_DATA_HOME/dayleaf, or
// $HOME/.local/share/dayleaf. Empty when neither variable gives an absolute folder.
std::string DefaultDiaryFolder();

// Enters the folder the request names: --dir first, then DAYLEAF_DIR, then (for
// --diary-folder) the default folder. The last two are created with mode 0700 when missing;
// with none of them the current folder stays. Returns an empty string, or a message for
// standard error.
std::string EnterDiaryFolder(const TDiaryFolderRequest& request);
