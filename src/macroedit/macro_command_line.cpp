/*
 * Turns the arguments into one QuilltapeOptions value and supplies the usage text. The joined
 * arguments are searched for edit= first; only when it is absent does a loop read them one by one.
 * Problems are not thrown or printed but returned as mode Invalid with a message.
 */
#include "macroedit/macro_command_line.h"

#include <cctype>
#include <cstdlib>

namespace qv {

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

}  // namespace

QuilltapeOptions parseQuilltapeArgs(const std::vector<std::string>& args) {
    QuilltapeOptions options;
    // "edit=" ends the command line: whatever follows it is the path, blanks included. The
    // path keeps its letter case (file names are case-sensitive here).
    std::string line;
    for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
    // The lowered copy has the same length as line, so an offset found in it also fits the
    // original. The arguments Edit=My and Tune.MAC, for example, give the path My Tune.MAC.
    if (const auto at = lower(line).find("edit="); at != std::string::npos) {
        options.path = trimmed(line.substr(at + 5));
        return options;
    }
    auto invalid = [&](std::string error) {
        options.mode = QuilltapeOptions::Mode::Invalid;
        options.error = std::move(error);
        return options;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            options.mode = QuilltapeOptions::Mode::Help;
            return options;
        } else if (arg == "--record" || arg == "--play") {
            if (!hasValue) return invalid(arg + " needs a file");
            options.mode =
                arg == "--record" ? QuilltapeOptions::Mode::Record : QuilltapeOptions::Mode::Play;
            options.path = args[++i];
        } else if (arg == "--speed") {
            if (!hasValue) return invalid("--speed needs a number");
            char* end = nullptr;
            const std::string& value = args[++i];
            options.speed = std::strtod(value.c_str(), &end);
            // A number must fill the whole value: 2x leaves end at the x and is refused. The
            // negated comparison also refuses NaN, which a test for <= 0 would let through.
            if (end == value.c_str() || *end != '\0' || !(options.speed > 0))
                return invalid("--speed needs a number above 0: " + value);
        } else if (!arg.empty() && arg[0] == '-') {
            return invalid("unknown option " + arg);
        } else if (options.path.empty()) {
            options.path = arg;
        } else {
            return invalid("more than one file: " + arg);
        }
    }
    // Tested after the loop so that --speed may stand before --play. An explicit speed of 1 equals
    // the default and passes without --play.
    if (options.speed != 1.0 && options.mode != QuilltapeOptions::Mode::Play)
        return invalid("--speed goes with --play");
    return options;
}

std::string quilltapeUsage() {
    return "usage: quilltape [FILE.MAC | edit=FILE.MAC]\n"
           "       quilltape --record FILE.MAC\n"
           "       quilltape --play FILE.MAC [--speed FACTOR]\n";
}

}  // namespace qv
