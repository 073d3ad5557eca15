// Both run a Qt event loop only so that signals arrive as events (UnixSignalQuit); the recorder
// delivers on its own thread and the player runs on a worker thread.
#include "journal_commands.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "macroedit/macro_file.h"
#include "macroedit/macro_list.h"
#include "macroedit/macro_playback.h"
#include "macroedit/macro_recording.h"
#include "platform/input_journal.h"
#include "platform/qt/unix_signal_quit.h"
#include "platform/session/session_desktop.h"
#include "script/script_file_io.h"

namespace qv {

namespace {

// Runs the two desktop macro jobs, recording into a file and playing one back, as blocking calls
// that return an exit status. Recording feeds each input event into a MacroRecording under a mutex
// until the stop keys or a signal end the event loop, then trims the events and writes them out.
// Playback reads the file and hands its events to a worker thread, while the event loop stays free
// to take the signal that raises the stop flag. Progress goes to stdout, flushed at once, and
// problems go to stderr.
void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void complain(const std::string& line) {
    std::fputs(("quilltape: " + line + "\n").c_str(), stderr);
}

}  // namespace

int recordMacroCommand(const std::string& path) {
    // Through XWayland the X11 recorder would hear only the X11 programs: a recording that
    // silently misses the native windows' input.
    if (isWaylandSession()) {
        complain(
            "cannot record on Wayland: recording needs an X11 session or privileged input "
            "access, which Wayland gives no program; playing macros works (--play)");
        return 1;
    }
    std::unique_ptr<InputRecorder> recorder = openSystemInputRecorder();
    std::mutex lock;
    MacroRecording recording;
    bool byKeys = false;
    // The stop keys end the recording; the program that has the focus never gets them.
    if (recorder) recorder->reserveKeys(kStopVirtualKey, kModifierControl | kModifierShift);
    const bool started = recorder && recorder->start([&](const InputEvent& input) {
        bool stop = false;
        {
            std::lock_guard guard(lock);
            stop = recording.add(input);
        }
        if (stop) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [&] {
                byKeys = true;
                QCoreApplication::quit();
            });
        }
    });
    if (!started) {
        complain("cannot record the desktop: " +
                 (recorder ? recorder->error() : std::string("no display")));
        return 1;
    }
    UnixSignalQuit signalQuit;
    QObject::connect(&signalQuit, &UnixSignalQuit::terminationRequested,
                     QCoreApplication::instance(), &QCoreApplication::quit);
    say("Recording into " + path + "; press " + kStopCombinationText +
        " or Ctrl+C (SIGINT) to stop.");
    QCoreApplication::exec();
    recorder->stop();
    std::vector<MacroEvent> events;
    {
        std::lock_guard guard(lock);
        recording.finish();
        // Keys still down were pressed to stop (Ctrl+C in a terminal); they are not the macro.
        if (!byKeys) recording.dropHeldKeys();
        events = recording.events();
    }
    if (const int error = writeMacroFile(path, events)) {
        complain("cannot write " + path + ": " + fileErrorText(error));
        return 1;
    }
    say("Recorded " + std::to_string(events.size()) + " events into " + path + ".");
    return 0;
}

int playMacroCommand(const std::string& path, double speed) {
    const MacroFileRead read = readMacroFile(path);
    if (!read.refusal.empty()) {
        complain("cannot read " + path + ": " + read.refusal);
        return 1;
    }
    if (read.openError || read.readError) {
        complain("cannot read " + path + ": " +
                 fileErrorText(read.openError ? read.openError : read.readError));
        return 1;
    }
    if (read.ignoredBytes) {
        complain(path + ": the last " + std::to_string(read.ignoredBytes) +
                 " bytes are not a whole event and were ignored");
    }
    MacroList macro;
    macro.load(read.events);
    std::unique_ptr<InputPlayer> player = openSystemInputPlayer();
    if (!player) {
        complain("cannot play on the desktop: no display or no XTest");
        return 1;
    }
    std::atomic<bool> stop{false};
    UnixSignalQuit signalQuit;
    QObject::connect(&signalQuit, &UnixSignalQuit::terminationRequested,
                     QCoreApplication::instance(), [&] { stop = true; });
    PlaybackResult result;
    std::thread worker([&] {
        PlaybackControl control;
        control.speed = speed;
        control.waitUntil = sleepingWaiter([&] { return stop.load(); });
        result = PlayMacro(macro.events(), *player, control);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit);
    });
    QCoreApplication::exec();
    worker.join();
    say("Played " + std::to_string(result.played) + " events" +
        (result.stopped ? " (stopped)." : "."));
    return result.stopped ? 130 : 0;
}

}  // namespace qv
