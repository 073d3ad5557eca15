// The script actions that start, end and talk to other programs.
#include "script/program_items.h"

#include "core/fixed_text.h"
#include "script/command_line.h"

namespace qv {
namespace {

// Carries out the script actions that start a program, close one or call one over the bus, acting
// through the parts the caller supplies. A start item's options are packed as three characters in
// a text field, which readStartOptions and writeStartOptions convert. StartProgramItem may rewrite
// its queue entry into a wait, so the caller must heed its return value. Closing and bus calls
// leave their item unchanged.
std::string trimmed(std::string_view text) {
    return std::string(withoutTrailingBlanks(text));
}

// A position past the end reads as a blank, so short or empty option texts fall through to the
// defaults.
char optionAt(std::string_view options, size_t index) {
    return index < options.size() ? options[index] : ' ';
}

// The debug box text: the fields as stored, one per line.
std::string debugText(const ScriptItem& item, const RunProgramResult& result,
                      const StartOptions& options) {
    return padText(item.Command, 255) + "\r" + padText(item.Path, 255) + "\r0\r" +
           (result.started ? "1" : "0") + "\r" + std::to_string(options.windowMode) + "\r" +
           std::to_string(options.priority) + "\r0\r" + padText(item.DDEApplicationTopic, 80);
}

}  // namespace

// "132" means wait, priority 3, window mode 2. "0" means no wait, with priority 2 and window mode
// 1 filled in.
StartOptions readStartOptions(std::string_view ddeApplicationName) {
    StartOptions options;
    options.waitForEnd = optionAt(ddeApplicationName, 0) == '1';
    switch (optionAt(ddeApplicationName, 1)) {
        case '1':
            options.priority = 1;
            break;
        case '3':
            options.priority = 3;
            break;
        default:
            options.priority = 2;
    }
    switch (optionAt(ddeApplicationName, 2)) {
        case '2':
        case '3':
        case '7':
        case '8':
            options.windowMode = optionAt(ddeApplicationName, 2) - '0';
            break;
        default:
            options.windowMode = 1;
    }
    return options;
}

std::string writeStartOptions(const StartOptions& options) {
    std::string text;
    text += options.waitForEnd ? '1' : '0';
    // Each value must be a single digit, since the reader finds options by position.
    text += static_cast<char>('0' + options.priority);
    text += static_cast<char>('0' + options.windowMode);
    return text;
}

WindowMode windowModeFromNumber(int number) {
    switch (number) {
        case 0:
            return WindowMode::Hidden;
        case 2:
            return WindowMode::MinimizedWithFocus;
        case 3:
            return WindowMode::Maximized;
        case 7:
            return WindowMode::MinimizedNoFocus;
        case 8:
            return WindowMode::NoFocus;
        default:
            return WindowMode::Normal;
    }
}

bool StartProgramItem(ProgramItemParts& parts, ScriptQueueEntry& entry) {
    ScriptItem& item = entry.item;
    // Both values are taken before the item changes: TimeElapsed holds the time-out in seconds
    // now, but is overwritten with the deadline's time below.
    const StartOptions options = readStartOptions(item.DDEApplicationName);
    const std::int32_t waitLimit = item.TimeElapsed;
    if (parts.settings.TranslateFilenames) {
        // The translated names are stored in the entry itself, so the messages below and an entry
        // that stays queued as a wait carry them.
        item.Command = parts.values.TranslateValues(item.Command);
        item.Path = parts.values.TranslateValues(item.Path);
    }
    RunProgramRequest request;
    request.command = item.Command;
    request.folder = item.Path;
    request.createProcess = true;
    request.windowMode = windowModeFromNumber(options.windowMode);
    request.defaultPriority = false;
    request.priority = options.priority;
    // An operation of nothing but blanks counts as none and selects useOpen instead.
    const bool withOperation = !trimmed(item.DDEApplicationTopic).empty();
    request.operation = withOperation ? item.DDEApplicationTopic : std::string();
    request.useOpen = !withOperation;
    const RunProgramResult result = RunProgram(parts.program, request);
    // A failure is reported only when both results deny a start, a handler is set and the command
    // is not blank.
    if (!result.started && result.shellResult < 32 && parts.failed &&
        !withoutTrailingBlanks(item.Command).empty()) {
        parts.failed("cannot start " + std::string(withoutTrailingBlanks(item.Command)));
    }
    if (parts.debugBox) {
        parts.debugBox(withOperation ? "Debug - Full Command Sent" : "Debug - No Operation Sent",
                       debugText(item, result, options));
    }
    if (!options.waitForEnd) return false;
    // Zero means no time-out, and no deadline is written. Times count hundredths of a second, so
    // 90 seconds add 9000; normalizing carries a deadline past midnight into the next date.
    if (waitLimit != 0) {
        auto [date, time] = parts.clock.moment();
        time += waitLimit * 100;
        NormalizeDateTime(date, time);
        item.NextTaskID = date;
        item.TimeElapsed = time;
    }
    item.Action = std::string(kActionWaitForProgramEnd);
    return true;
}

void CloseProgramItem(ProgramItemParts& parts, const ScriptItem& item) {
    const std::string executable = trimmed(item.Command);
    if (!executable.empty()) {
        parts.program.launcher.endProcesses(executable);
        return;
    }
    if (!parts.desktop) return;
    const WindowId front = parts.desktop->focusedWindow();
    if (front == 0) return;
    for (const TopLevelWindow& window : parts.desktop->topLevelWindows()) {
        // The test for pid 0 matters because ownProcess defaults to 0: without it, a window of
        // unknown process would pass for one of our own and stay open.
        if (window.id == front && window.pid != 0 && window.pid == parts.ownProcess) return;
    }
    parts.desktop->requestClose(front);
}

BusCallResult DdeItem(ProgramItemParts& parts, const ScriptItem& item) {
    std::vector<std::string> words = splitCommandLine(item.DDECommand);
    // A blank command gives no words, and front() needs at least one.
    if (words.empty()) return {BusCallStatus::Failed, "no method given"};
    // Copied before the erase, which would leave a reference pointing at the wrong word. From
    // org.example.Editor.Open "my notes.txt" 3 the arguments left are my notes.txt and 3.
    const std::string method = words.front();
    words.erase(words.begin());
    return parts.bus.callMethod(trimmed(item.DDEApplicationName), trimmed(item.DDEApplicationTopic),
                                method, words);
}

}  // namespace qv
