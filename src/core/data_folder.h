// Where Quillvane keeps its files on Linux.
//   data folder:   --data DIR, else $QUILLVANE_DATA, else $XDG_DATA_HOME/quillvane
//                  (~/.local/share/quillvane); created owner-only; the program's current folder.
//   config folder: $XDG_CONFIG_HOME/quillvane (~/.config/quillvane), holding "qv98.INI", the
//                  system INI file quillvane.ini (section "Quillvane") and the windows'
//                  placements POSITION.INI.
#pragma once

#include <string>
#include <vector>

namespace qv {

struct [[nodiscard]] DataFolderResult {
    std::string path;   // absolute path of the data folder
    std::string error;  // empty on success
};

// Finds the value of "--data DIR" or "--data=DIR" in a command line; empty when absent.
std::string dataOptionFromArgs(const std::vector<std::string>& args);
// Resolves the data folder from the option value and the environment (no side effects).
std::string resolveDataFolder(const std::string& dataOption);
// Creates the folder (mode 0700) when missing and makes it the current folder.
DataFolderResult enterDataFolder(const std::string& path);
// Creates the data folder when missing (readable by its owner only), as enterDataFolder does,
// without entering it. Returns the error text, empty on success.
std::string createDataFolder(const std::string& path);
// A data folder that other users may read or enter (an existing folder named by --data keeps
// its own permissions): its permissions ("0755") and the warning, both empty when the
// folder is its owner's alone. The event log's entry is its label and the permissions.
inline constexpr const char* kDataFolderExposedLabel = "Data Folder Open to Others";
struct DataFolderExposure {
    std::string permissions;
    std::string warning;
};
DataFolderExposure dataFolderExposure(const std::string& path);

std::string configFolder();
// Full paths of the two settings files; the folder is created when missing.
std::string settingsIniPath();  // qv98.INI
std::string systemIniPath();    // quillvane.ini
std::string positionIniPath();  // POSITION.INI

}  // namespace qv
