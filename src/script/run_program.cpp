// RunProgram: process creation first when asked, the desktop's open service otherwise, with
// the split-by-trial fallback for program paths holding blanks.
#include "script/run_program.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/fixed_text.h"
#include "script/command_line.h"

namespace qv {
namespace {

constexpr std::size_t kParameterWidth = 255;

std::string trimmed(std::string_view text) {
    return std::string(withoutTrailingBlanks(text));
}

std::string withoutLeadingBlanks(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

ProcessPriority priorityOf(const RunProgramRequest& request) {
    if (request.defaultPriority) return ProcessPriority::Normal;
    if (request.priority == 1) return ProcessPriority::Low;
    if (request.priority == 3) return ProcessPriority::High;
    return ProcessPriority::Normal;
}

int askShell(Launcher& launcher, const std::string& operation, std::string_view file,
             std::string_view parameters, const std::string& folder, WindowMode mode) {
    return launcher.shellOpen(operation, trimmed(file), splitCommandLine(parameters), folder, mode);
}

// Parameters as the open service takes them: leading blanks off, at most 255 characters,
// trailing blanks off.
std::string parameterText(std::string_view rest) {
    return fitText(withoutLeadingBlanks(rest), kParameterWidth);
}

StartResult createProcess(Launcher& launcher, const RunProgramRequest& request,
                          const std::string& command, const std::string& folder, WindowMode mode) {
    StartRequest start;
    if (request.arguments) {
        start.program = command;
        start.arguments = *request.arguments;
    } else {
        std::vector<std::string> words = splitCommandLine(command);
        if (words.empty()) return {};
        start.program = words.front();
        start.arguments.assign(words.begin() + 1, words.end());
    }
    start.folder = folder;
    start.priority = priorityOf(request);
    start.mode = mode;
    return launcher.startProgram(start);
}

// The open service for a request: a pre-split program goes to it directly.
int openRequest(Launcher& launcher, const RunProgramRequest& request, const std::string& operation,
                const std::string& command, const std::string& folder, WindowMode mode) {
    if (request.arguments)
        return launcher.shellOpen(operation, command, *request.arguments, folder, mode);
    return ShellOpen(launcher, operation, command, folder, mode);
}

}  // namespace

int ShellOpen(Launcher& launcher, const std::string& operation, const std::string& command,
              const std::string& folder, WindowMode mode) {
    const std::string entered = trimmed(command);
    int result = askShell(launcher, operation, entered, {}, folder, mode);
    if (result >= 32) return result;

    // Split once: at the closing quote of a quoted program, else at the first blank.
    std::string file = entered;
    std::string parameters;
    bool split = false;
    if (!entered.empty() && entered.front() == '"') {
        size_t close = entered.find('"', 1);
        if (close != std::string::npos) {
            file = entered.substr(1, close - 1);
            parameters = parameterText(std::string_view(entered).substr(close + 1));
            split = true;
        } else {
            file = entered.substr(1);
        }
    } else {
        size_t blank = entered.find(' ');
        if (blank != std::string::npos && blank + 1 < entered.size()) {
            file = entered.substr(0, blank);
            parameters = parameterText(std::string_view(entered).substr(blank + 1));
            split = true;
        }
    }
    result = askShell(launcher, operation, file, parameters, folder, mode);
    if (result >= 32 || !split) return result;

    // A program path holding blanks: every other blank from the right (positions counted
    // from 1 as the command was entered, down to the third character).
    for (size_t i = entered.size() - 1; i >= 3 && result < 32; --i) {
        if (entered[i - 1] != ' ') continue;
        result = askShell(launcher, operation, std::string_view(entered).substr(0, i - 1),
                          parameterText(std::string_view(entered).substr(i)), folder, mode);
    }
    return result;
}

RunProgramResult RunProgram(ProgramParts& parts, const RunProgramRequest& request) {
    RunProgramResult result;
    const WindowMode mode = request.forceNormalWindow ? WindowMode::Normal : request.windowMode;
    const std::string command = trimmed(request.command);
    std::string folder = trimmed(request.folder);
    const std::string logged =
        request.arguments ? joinCommandLine({command}) + " " + joinCommandLine(*request.arguments)
                          : command;
    parts.log.LogEvent("Run Program", logged);
    // The folder is changed to only when it can be: a missing one leaves the program in the
    // current folder, and the log says so (the command above fills the entry's 50 characters).
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        parts.log.LogEvent("Run Program", "Folder not found: " + folder);
        folder.clear();
    }
    const std::string operation = request.useOpen ? "open" : lowerCase(trimmed(request.operation));

    if (!sameTextNoCase(command, "N/A")) {
        if (request.createProcess) {
            StartResult started = createProcess(parts.launcher, request, command, folder, mode);
            result.started = started.started;
            if (!started.started) {
                result.shellResult =
                    openRequest(parts.launcher, request, operation, command, folder, mode);
                return result;
            }
            if (!started.priorityRaised)
                parts.log.LogEvent("Run Program", "High priority not permitted; Normal used");
        } else {
            result.shellResult =
                openRequest(parts.launcher, request, operation, command, folder, mode);
            if (result.shellResult < 32) {
                parts.prompter.ask({"Error Code " + std::to_string(result.shellResult),
                                    "Could not start " + command + ".", BoxIcon::None, kButtonOk,
                                    kButtonOk});
                return result;
            }
        }
    }
    result.scriptFollows = request.taskId != 0;
    return result;
}

}  // namespace qv
