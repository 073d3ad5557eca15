// The XDG autostart entry of "Start Quillvane when I log in".
#include "shell/autostart.h"

#include <filesystem>

#include "core/data_folder.h"
#include "core/replacing_file.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

bool hasControlCharacters(const std::string& text) {
    // The bytes are read as unsigned: as signed values, the bytes of non-ASCII UTF-8 characters
    // would be negative and count as control characters.
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// One argument of an Exec key: quoted when it holds a reserved character, with the quoting
// rules of the desktop entry format, '%' doubled so it is no field code.
std::string execArgument(const std::string& argument) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string out;
    // An empty argument is quoted too, or it would vanish from the command line.
    const bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
    if (quote) out += '"';
    for (const char c : argument) {
        // Inside quotes these four characters need a backslash, while "%" is doubled with or
        // without quotes: "/opt/50% off" becomes "/opt/50%% off" in quotes.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    if (quote) out += '"';
    return out;
}

// A value of type string: backslashes escaped.
std::string stringValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string autostartEntryPath() {
    // configFolder() is <config home>/quillvane; autostart entries sit beside it.
    return (fs::path(configFolder()).parent_path() / "autostart" / "quillvane.desktop").string();
}

bool autostartEnabled() {
    // With the error code overload a failed check reads as "not enabled" instead of throwing.
    std::error_code error;
    return fs::exists(autostartEntryPath(), error);
}

std::optional<std::string> autostartEntryText(const std::string& program,
                                              const std::string& dataFolder) {
    // A line break in a path would end its key and start another line of the entry, so such paths
    // are refused rather than escaped.
    if (hasControlCharacters(program) || hasControlCharacters(dataFolder)) return std::nullopt;
    // Exec is escaped twice, in this order: execArgument quotes for the command line, then
    // stringValue doubles the backslashes, so "$" ends up as two backslashes and "$". TryExec
    // holds a bare path, not a command line, and gets only the second step.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quillvane\n"
           "Comment=Starts Quillvane when you log in\n"
           "TryExec=" +
           stringValue(program) +
           "\n"
           "Exec=" +
           stringValue(execArgument(program) + " --data " + execArgument(dataFolder)) +
           "\n"
           "Icon=quillvane\n"
           "Terminal=false\n";
}

std::optional<std::string> writeAutostartEntry(const std::string& program,
                                               const std::string& dataFolder) {
    const auto text = autostartEntryText(program, dataFolder);
    if (!text)
        return std::string(
            "The program's or the data folder's path cannot be written "
            "into a start-up entry.");
    const fs::path path = autostartEntryPath();
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return "Cannot create " + path.parent_path().string() + ": " + error.message();
    if (const int failure = writeFileReplacing(path.string(), *text))
        return "Cannot write " + path.string() + ": " + systemErrorText(failure);
    return std::nullopt;
}

std::optional<std::string> removeAutostartEntry() {
    std::error_code error;
    // Removing an entry that does not exist sets no error, so it counts as success.
    fs::remove(autostartEntryPath(), error);
    if (error) return "Cannot remove " + autostartEntryPath() + ": " + error.message();
    return std::nullopt;
}

}  // namespace qv
