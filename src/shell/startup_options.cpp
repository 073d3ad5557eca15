// Command-line switches of the main program.
#include "shell/startup_options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/settings.h"

namespace qv {
namespace {

// Options QApplication takes for itself (with one dash or two), and those of them that take
// the next argument as their value.
constexpr std::array<std::string_view, 10> kQtSwitches = {
    "reverse",     "nograb",           "dograb",
    "sync",        "widgetcount",      "qmljsdebugger",
    "testability", "qwindowframeless", "qwindowalwaysontop",
    "nativeui"};
// These take a value, either after "=" or as the next argument. A name missing from both lists
// makes checkCommandLine refuse the option; one placed in the wrong list makes it misjudge the
// argument that follows.
constexpr std::array<std::string_view, 21> kQtValueOptions = {"platform",
                                                              "platformpluginpath",
                                                              "platformtheme",
                                                              "plugin",
                                                              "qwindowgeometry",
                                                              "qwindowtitle",
                                                              "qwindowicon",
                                                              "display",
                                                              "geometry",
                                                              "title",
                                                              "name",
                                                              "style",
                                                              "stylesheet",
                                                              "session",
                                                              "visual",
                                                              "ncols",
                                                              "cmap",
                                                              "fn",
                                                              "bg",
                                                              "fg",
                                                              "im"};

// A template because the two lists differ in length. The match is exact, including letter case.
template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Nothing parses this text, so a new switch has to be added here as well as in checkCommandLine
// and parseStartupOptions.
const char* const kHelpText =
    "Usage: quillvane [--data DIR] [/I | --inactive]\n"
    "\n"
    "The scheduler: runs the tasks of a data folder when they fall due.\n"
    "\n"
    "Options:\n"
    "  --data DIR       the data folder (default: $QUILLVANE_DATA, else\n"
    "                   $XDG_DATA_HOME/quillvane); created when missing\n"
    "  /I, --inactive   start with the task monitor inactive and Setup locked\n"
    "  --help           this text\n"
    "  --version        the program's name and version\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are passed on. The tasks can be\n"
    "listed and added without the program by quillvane-cli.\n";

}  // namespace

// Goes from left to right and stops at the first argument that settles the answer: "--help
// --bogus" gives the help, "--bogus --help" is refused. It only checks; the inactive switch is
// picked up by parseStartupOptions.
CommandLineAnswer checkCommandLine(const std::vector<std::string>& args) {
    using Kind = CommandLineAnswer::Kind;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return {Kind::Help, kHelpText, 0};
        if (arg == "--version") {
            return {Kind::Version, "Quillvane 98 " + std::string(kProgramVersion) + "\n", 0};
        }
        if (arg == "--data") {
            if (i + 1 >= args.size())
                return {Kind::Refuse, "quillvane: --data needs a folder\n", 2};
            // Steps over the folder so that a name starting with a dash is not judged as an
            // option. In "--data --help" the second word is therefore the folder, and no help is
            // shown.
            ++i;
            continue;
        }
        // "/I" passes here because it does not start with a dash, as do an empty argument and a
        // plain word.
        if (arg.starts_with("--data=") || arg == "--inactive" || !arg.starts_with("-") ||
            arg == "-") {
            continue;
        }
        // Drops one or two dashes, then cuts at "=". "--platform=offscreen" gives bare
        // "platform=offscreen" and name "platform"; without "=" the two are equal.
        const std::string_view bare = std::string_view(arg).substr(arg.starts_with("--") ? 2 : 1);
        const std::string_view name = bare.substr(0, bare.find('='));
        if (among(kQtSwitches, name)) continue;
        if (among(kQtValueOptions, name)) {
            // Equal lengths mean there was no "=", so the next argument is the value and is
            // skipped. If the option comes last, the index just runs past the end and the loop
            // stops.
            if (name.size() == bare.size()) ++i;  // the value follows
            continue;
        }
        return {Kind::Refuse, "quillvane: unknown option \"" + arg + "\" (see quillvane --help)\n",
                2};
    }
    // The default answer is Run, with no text and exit code 0.
    return {};
}

StartupOptions parseStartupOptions(const std::vector<std::string>& args) {
    StartupOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--data") {
            // For a trailing "--data" this moves the index to the end, and the loop finishes
            // without reading further.
            ++i;  // its value is a folder, whatever it looks like
            continue;
        }
        // A whole argument only: paths such as "--data=/srv/Inbox" contain "/I" too.
        if (arg == "/I" || arg == "/i" || arg == "--inactive") options.inactive = true;
    }
    return options;
}

}  // namespace qv
