// "&Run" of the clipboard saver: the web and mail addresses, programs and desktop launchers
// named in a saved text, found in a fixed order, each search taking only its first match.
// On this system a program is an executable file named by its path, and a launcher is a
// ".desktop" file; "http:" also finds "https:".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "script/run_program.h"

namespace qv {

// Whether a path names an executable regular file (the real one asks the file system).
using ExecutableTest = std::function<bool(const std::string& path)>;
bool isExecutableFile(const std::string& path);

struct ClipboardLaunches {
    // In order: the web address, the mail address, the program, the launcher; each started
    // through RunProgram (which logs it).
    std::vector<std::string> items;
    // The text when it starts with "www": "http://" and the text, opened directly by the
    // desktop (no log entry) when none of the items started. Blank otherwise.
    std::string webFallback;
};

ClipboardLaunches ClipboardLaunchItems(std::string_view text, const ExecutableTest& executable);

// Whether a saved text names something "&Run" would start (such rows are drawn in blue).
bool ClipboardTextLaunchable(std::string_view text, const ExecutableTest& executable);

// Starts what the text names: each item through RunProgram with no start-in folder; the web
// fallback through the desktop's opener when nothing started. Returns how many started.
int RunClipboardText(ProgramParts& parts, std::string_view text,
                     const ExecutableTest& executable = isExecutableFile);

}  // namespace qv
