// Prints, side by side: FindWindowByPattern over 200 windows against `xdotool search --name`,
// and raw typing of 2,000 characters against `xdotool type --delay 0` (time and characters lost).
#include <X11/Xlib.h>

#include <spawn.h>
#include <sys/wait.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11/x11_desktop.h"
#include "script/window_matching.h"
#include "target_window_process.h"

// Compares the program's own window search and typing with xdotool on the current X display.
// benchSearch creates its windows, waits until the desktop lists them, and times 30 rounds each
// way. benchTyping starts a target process, types the same text into it both ways, and lets
// awaitText decide when the text arrived and how much of it was lost. xdotool runs as a child
// process through run, so its figures include starting and ending that process.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWindows = 200;
constexpr int kSearchRounds = 30;
constexpr std::size_t kTypedCharacters = 2000;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Finds the command through PATH, waits for it to end and returns its exit status, or -1 when it
// could not be started or did not exit normally. The arguments are taken by value because argv
// needs writable pointers, which stay valid until the call returns.
int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output to /dev/null, so what xdotool prints does not mix with the
    // figures.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void benchSearch(qv::Desktop& desktop) {
    Display* display = XOpenDisplay(nullptr);
    std::vector<Window> windows;
    for (int i = 0; i < kWindows; ++i) {
        const Window w =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 80, 40, 0, 0, 0);
        XStoreName(display, w, ("Bench Window " + std::to_string(i)).c_str());
        XMapWindow(display, w);
        windows.push_back(w);
    }
    // Xlib buffers requests; this sends them and waits until the server has processed them. The
    // desktop's window list may still lag behind, hence the polling below.
    XSync(display, False);
    // The window created first is the back-most: the matcher must walk the whole list.
    const std::string title = "Bench Window 0";
    // Gives up after 200 waits of 20 ms, about four seconds, and measures anyway.
    for (int i = 0; i < 200 && qv::BuildWindowList(desktop).size() < kWindows; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto start = Clock::now();
    qv::WindowId found = 0;
    for (int i = 0; i < kSearchRounds; ++i) found = qv::FindWindowByPattern(desktop, title, "");
    const double ours = millisecondsSince(start) / kSearchRounds;
    start = Clock::now();
    int status = 0;
    // xdotool reads the name as a regular expression, so the anchors make it match the whole title
    // only.
    for (int i = 0; i < kSearchRounds; ++i)
        status = run({"xdotool", "search", "--name", "^" + title + "$"});
    const double theirs = millisecondsSince(start) / kSearchRounds;
    std::printf(
        "find window (%d windows)   FindWindowByPattern %8.2f ms   xdotool search %8.2f ms   ratio "
        "%.4f%s%s\n",
        kWindows, ours, theirs, ours / theirs, found == windows[0] ? "" : "   (NOT FOUND)",
        status == 0 ? "" : "   (xdotool found nothing)");
    for (Window w : windows) XDestroyWindow(display, w);
    XCloseDisplay(display);
}

// The text is the same on every call, so both ways of typing get equal work. One character is
// added per pass, so it ends at exactly 2,000.
std::string sampleText() {
    std::string text;
    const std::string alphabet =
        "The quick brown fox jumps over the lazy dog, 0123456789! {}[]()<>?@#$%^&*_+=~|;:'\"/.";
    for (std::size_t i = 0; text.size() < kTypedCharacters; ++i)
        text += alphabet[(i * 7) % alphabet.size()];
    return text;
}

// Waits until the line edit stops growing; returns the seconds until the last change and
// the characters that did not arrive (missing, extra or changed).
std::pair<double, std::size_t> awaitText(qv::testing::TargetWindowProcess& target,
                                         const std::string& expected, Clock::time_point start) {
    std::string last;
    double lastChange = 0;
    auto stableSince = Clock::now();
    // The 1,500 ms count from the last change, so slow typing keeps the loop alive. This quiet
    // time is not part of the result, because lastChange was taken when the text changed.
    while (millisecondsSince(stableSince) < 1500) {
        // A failed read counts as an empty line, and so as a change if text had been seen before.
        const std::string now = target.lineEditText().value_or("");
        if (now != last) {
            last = now;
            lastChange = millisecondsSince(start);
            stableSince = Clock::now();
            if (now == expected) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Only the common beginning counts as arrived. For "abcdef" expected, "abdef" matches 2
    // characters and gives 4 lost, while "abcdefgh" matches all 6 and gives 2 for the extra ones.
    std::size_t same = 0;
    while (same < last.size() && same < expected.size() && last[same] == expected[same]) ++same;
    return {lastChange, expected.size() - same +
                            (last.size() > expected.size() ? last.size() - expected.size() : 0)};
}

void benchTyping(qv::Desktop& desktop) {
    const std::string text = sampleText();
    qv::testing::TargetWindowProcess target({"--caption", "Typing Bench"});
    const qv::WindowId window = target.waitReady();
    desktop.giveFocus(window);
    // Typed keys go to the window that has the focus, so the change gets time to take effect
    // before timing starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    auto start = Clock::now();
    desktop.typeText(text);
    const auto [ours, oursLost] = awaitText(target, text, start);
    // awaitText compares the whole line, so the first run's text has to be gone before the second
    // run types.
    desktop.sendKeyCode(0x200 | 'A');
    desktop.sendKeyCode(0x2E);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    start = Clock::now();
    // run returns only after xdotool has exited, so the first look at the line comes after that,
    // and the time cannot be shorter than the life of the process.
    run({"xdotool", "type", "--delay", "0", text});
    const auto [theirs, theirsLost] = awaitText(target, text, start);
    std::printf(
        "type %zu characters        typeText %8.1f ms (lost %zu)   xdotool type --delay 0 %8.1f ms "
        "(lost %zu)   ratio %.2f\n",
        text.size(), ours, oursLost, theirs, theirsLost, ours / theirs);
}

}  // namespace

int main() {
    auto desktop = qv::x11::X11Desktop::open();
    if (!desktop) {
        std::fprintf(stderr, "no display: run inside scripts/test-desktop\n");
        return 1;
    }
    benchSearch(*desktop);
    benchTyping(*desktop);
    return 0;
}
