#include "organizer/clipboard_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "core/fixed_text.h"

namespace qv {

namespace {

constexpr std::size_t kItemWidth = 255;

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Blanks, and the other white space that separates words in a copied text (a line break
// must not run an address into the next line).
bool separates(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// From `start`, up to 255 characters, cut before the first blank or double quote.
std::string addressAt(std::string_view text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && !separates(text[end]) && text[end] != '"') ++end;
    return fitText(text.substr(start, end - start), kItemWidth);
}

// The first web address: "http:" or "https:", whichever comes first.
std::string webAddress(std::string_view text, const std::string& lower) {
    const std::size_t plain = lower.find("http:");
    const std::size_t secure = lower.find("https:");
    const std::size_t at = std::min(plain, secure);
    return at == std::string::npos ? std::string() : addressAt(text, at);
}

// The item ending with the first `extension`: it starts after the nearest double quote
// before it, or when there is none after the nearest blank, or at the start of the text.
std::string itemEndingWith(std::string_view text, const std::string& lower,
                           std::string_view extension) {
    const std::size_t at = lower.find(extension);
    if (at == std::string::npos) return {};
    const std::size_t end = at + extension.size();
    const std::string_view before = text.substr(0, at);
    std::size_t start = 0;
    if (const std::size_t quote = before.rfind('"'); quote != std::string_view::npos) {
        start = quote + 1;
    } else {
        for (std::size_t i = before.size(); i > 0; --i) {
            if (separates(before[i - 1])) {
                start = i;
                break;
            }
        }
    }
    return fitText(text.substr(start, end - start), kItemWidth);
}

// The first word that is a path ("/..." or "~/...") of an executable file; a path in double
// quotes may hold blanks.
std::string programPath(std::string_view text, const ExecutableTest& executable) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool pathStart =
            text[i] == '/' || (text[i] == '~' && i + 1 < text.size() && text[i + 1] == '/');
        if (!pathStart) continue;
        const bool quoted = i > 0 && text[i - 1] == '"';
        if (i > 0 && !quoted && !separates(text[i - 1])) continue;
        std::size_t end = i;
        if (quoted) {
            while (end < text.size() && text[end] != '"') ++end;
        } else {
            while (end < text.size() && !separates(text[end]) && text[end] != '"') ++end;
        }
        std::string path(text.substr(i, end - i));
        if (path.front() == '~') {
            const char* home = std::getenv("HOME");
            if (!home) continue;
            path = home + path.substr(1);
        }
        if (path.size() <= kItemWidth && executable(path)) return path;
        i = end;
    }
    return {};
}

}  // namespace

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

ClipboardLaunches ClipboardLaunchItems(std::string_view text, const ExecutableTest& executable) {
    ClipboardLaunches found;
    const std::string lower = lowerCase(text);
    auto add = [&found](std::string item) {
        if (!item.empty()) found.items.push_back(std::move(item));
    };
    add(webAddress(text, lower));
    if (const std::size_t at = lower.find("mailto:"); at != std::string::npos)
        add(addressAt(text, at));
    add(programPath(text, executable));
    add(itemEndingWith(text, lower, ".desktop"));
    if (text.substr(0, 3) == "www")
        found.webFallback = "http://" + std::string(withoutTrailingBlanks(text));
    return found;
}

bool ClipboardTextLaunchable(std::string_view text, const ExecutableTest& executable) {
    return !ClipboardLaunchItems(text, executable).items.empty();
}

int RunClipboardText(ProgramParts& parts, std::string_view text, const ExecutableTest& executable) {
    const ClipboardLaunches launches = ClipboardLaunchItems(text, executable);
    int started = 0;
    for (const std::string& item : launches.items) {
        RunProgramRequest request;
        request.command = item;
        // Paths may hold blanks: every item is handed over whole, with no parameters.
        request.arguments = std::vector<std::string>{};
        const RunProgramResult result = RunProgram(parts, request);
        if (result.started || result.shellResult >= 32) ++started;
    }
    if (started == 0 && !launches.webFallback.empty()) {
        if (parts.launcher.shellOpen("open", launches.webFallback, {}, {}, WindowMode::Normal) >=
            32)
            ++started;
    }
    return started;
}

}  // namespace qv
