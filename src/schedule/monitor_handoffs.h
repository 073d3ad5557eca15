// What the task monitor hands to the rest of the program. The monitor is plain logic; these
// small interfaces are implemented by adapters of the frame, the message windows, the program
// starter, the script runner and the clipboard saver, and by recording fakes in tests.
// Window titles come through the Desktop seam (platform/desktop.h), alarms through the Sound
// seam (platform/sound.h) and log lines through EventLogSink; the monitor takes those as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Names of the tray images: the plain icon and the three extra frames of the running animation.
inline constexpr std::string_view kTrayIconPlain = "tray_ico";
inline constexpr std::string_view kTrayIconB = "trayb_ico";
inline constexpr std::string_view kTrayIconC = "trayc_ico";
inline constexpr std::string_view kTrayIconD = "trayd_ico";

// The main frame as the monitor drives it. Every call is made on the frame's thread and
// returns at once; none of them can fail in a way the monitor must know about (a frame
// without a tray simply ignores the tray calls).
class MonitorFrame {
  public:
    virtual ~MonitorFrame() = default;
    // The product title and version shown in the caption (for example "Quillvane 1.7").
    virtual std::string productTitle() const = 0;
    // Sets the frame's caption.
    virtual void setTitle(std::string_view title) = 0;
    // Sets the text of status zone 2 (blank clears it).
    virtual void setStatusText(std::string_view text) = 0;
    // Returns the one-shot status text (statusFlash) that others have set and clears it;
    // blank when there is none.
    virtual std::string takeStatusFlash() = 0;
    // Sets the text of the script indicator control ("*" while a script runs, blank otherwise).
    virtual void setScriptIndicator(std::string_view text) = 0;
    // Sets the interval of the timer that calls MonitorTick, in hundredths of a second
    // (125 idle, 50 while a script runs, 250 while the monitor is inactive).
    virtual void setTimerInterval(int hundredths) = 0;
    // Whether the frame is minimised (iconified).
    virtual bool isMinimized() const = 0;
    // Un-minimises the frame; nothing happens when it is not minimised.
    virtual void restoreFromMinimized() = 0;
    // Whether the program's icon is in the tray with the frame hidden behind it.
    virtual bool isInTray() const = 0;
    // Removes the tray icon and shows the frame normally; nothing happens when not in the tray.
    virtual void restoreFromTray() = 0;
    // Sets the tray icon's tip (the monitor passes at most 63 characters) and updates the icon.
    virtual void setTrayTip(std::string_view tip) = 0;
    // Shows one of the tray images above (kTrayIconPlain ... kTrayIconD); ignored without a tray.
    virtual void setTrayIcon(std::string_view iconName) = 0;
    // Tells every open schedule list to redisplay (RefreshScheduleLists); returns at once.
    virtual void refreshScheduleLists() = 0;
};

// The shared message slots, handed to a message window as its own copy.
struct MessageSlots {
    std::string title;      // SCH:Description, at most 40 characters
    std::string text;       // SCH:Message, at most 1024 characters
    std::string soundFile;  // SCH:AlarmFile when SCH:Alarm is set, else blank; at most 255
    std::string replyPath;  // reply-path messages only: SCH:Path from its 10th character, <= 240
};

// The message windows. The monitor decides only the plain fallback box (60 or more windows
// open), which it shows itself through the Prompter; which kind of window a message gets
// otherwise (modeless, modal, plain box, outside program, from UseModalMessage,
// UseWinMessage, UseExternalMessage) is decided by the implementation.
class MessageDisplay {
  public:
    virtual ~MessageDisplay() = default;
    // Number of message windows now open (openMessageWindows).
    virtual int openMessageWindows() const = 0;
    // Starts ShowMessage with its own copy of the slots and returns without waiting for the
    // window to close (a modal variant may hold the caller, as the message rules say). A
    // window that cannot be shown is reported by the message side; the monitor goes on.
    virtual void ShowMessage(const MessageSlots& message) = 0;
    // As ShowMessage, for a task whose SCH:Path begins with "Reply to:".
    virtual void ShowMessageWithReplyPath(const MessageSlots& message) = 0;
};

// Starting a task's program.
class ProgramStart {
  public:
    virtual ~ProgramStart() = default;
    // RunProgram for a task: command (SCH:Command, "N/A" when the task only runs its
    // script), start-in folder (SCH:Path), operation (blank from the monitor) and the task
    // identity, in a normal window at the default priority; writes the "Run Program" log
    // entry. Returns true when the task's script is to follow (the program was started, or
    // the command is "N/A"); false when the start failed, after the implementation has told
    // the user in its own message. It does not queue the task's script: the monitor calls
    // TaskScripts::LoadTaskScript when this returns true.
    virtual bool RunProgram(std::string_view command, std::string_view folder,
                            std::string_view operation, std::int32_t taskId) = 0;
};

// The script queue and its runner, as far as the monitor needs them.
class TaskScripts {
  public:
    virtual ~TaskScripts() = default;
    // Appends the task's script items and an end marker to the script queue, timed from now
    // (a task without items queues a lone end marker). A read error is shown by the runner
    // and loading goes on.
    virtual void LoadTaskScript(std::int32_t taskId) = 0;
    // Performs at most one due item of the queue (RunnerTick); errors are shown by the runner.
    virtual void RunnerTick() = 0;
    // Whether the script queue holds no entries.
    virtual bool isEmpty() const = 0;
};

// The clipboard saver's check, run at the start of every tick while MonitorClipboard is on.
class ClipboardCheck {
  public:
    virtual ~ClipboardCheck() = default;
    // Saves a new clipboard text when there is one (CheckClipboard); failures end the check
    // silently and the next call starts over.
    virtual void CheckClipboard() = 0;
};

}  // namespace qv
