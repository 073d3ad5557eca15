// The script actions that start, end and talk to other programs: "Start Program" (with its
// StartOptions), "Close Program" and "DDE" (a method call on the session bus).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "platform/bus.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "script/run_program.h"
#include "script/script_queue_entry.h"
#include "script/value_list.h"

namespace qv {

// The first three characters of SCR:DDEApplicationName of a "Start Program" item.
struct StartOptions {
    bool waitForEnd = false;  // "1" = wait
    int priority = 2;         // "1" Low, "3" High, anything else 2 (Normal)
    int windowMode = 1;       // "2", "3", "7", "8", anything else 1
};

StartOptions readStartOptions(std::string_view ddeApplicationName);
// The three option characters, each the digit of its value ("0" for no wait).
std::string writeStartOptions(const StartOptions& options);
WindowMode windowModeFromNumber(int number);

// Everything the program items act through.
struct ProgramItemParts {
    ProgramParts program;
    Bus& bus;
    Desktop* desktop;  // null without a display: blank "Close Program" then does nothing
    const Clock& clock;
    ValueList& values;
    const Settings& settings;
    // Debug boxes (caption, text), shown only in debug mode by the caller's rules.
    std::function<void(const std::string& caption, const std::string& text)> debugBox;
    std::int64_t ownProcess = 0;  // this program's pid: its windows are never closed
    // Told why an item could not do its work (a program that did not start); may be empty.
    std::function<void(std::string_view why)> failed;
};

// Performs a "Start Program" entry. Returns true when the entry must stay at the head of the
// queue: it then has become "Wait for Program End", with its deadline (SCR:NextTaskID date,
// SCR:TimeElapsed time) when a time-out was set.
bool StartProgramItem(ProgramItemParts& parts, ScriptQueueEntry& entry);

// Performs a "Close Program" item: with an executable name (or full path) in SCR:Command ends
// that program's processes; blank asks the window in front to close unless it is one of this
// program's own. Nothing is reported.
void CloseProgramItem(ProgramItemParts& parts, const ScriptItem& item);

// Performs a "DDE" item as a session-bus call: SCR:DDEApplicationName = bus name,
// SCR:DDEApplicationTopic = object path, SCR:DDECommand = interface.Method followed by its
// arguments split by quoting. A service that is not running is ignored, as is any failure;
// the result is returned for the caller's log.
BusCallResult DdeItem(ProgramItemParts& parts, const ScriptItem& item);

}  // namespace qv
