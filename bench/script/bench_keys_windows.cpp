// Prints, side by side: FindWindowByPattern over 200 windows against `xdotool search --name`,
// and raw typing of 2,000 characters against `xdotool type --delay 0` (time and characters lost);
// then the same on a headless sway: finding among 200 Wayland windows beside the X11 figure,
// and typing 2,000 characters of non-US text against `wtype`.
#include <X11/Xlib.h>

#include <spawn.h>
#include <sys/wait.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "desktop_backends.h"
#include "platform/x11/x11_desktop.h"
#include "script/window_matching.h"
#include "target_window_process.h"

#include <signal.h>
#include <unistd.h>
#include <set>

// Compares window search and typing through the Desktop interface with command-line tools, first
// on an X11 desktop and then on a Wayland one. The mean that benchSearch returns is handed to
// benchWaylandSearch, which has no rival tool and divides by that X11 figure, so the X11 half has
// to run first. The typing benchmarks give both rivals the same text and judge each by what
// awaitText reads back from the target's line edit. The rival tools are started through run, so
// their times include the start of a process.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Also passed to bench_many_windows as its argument, so both desktops are searched with the same
// number of windows, and used as the count the polling loops wait for.
constexpr int kWindows = 200;
constexpr int kSearchRounds = 30;
constexpr std::size_t kTypedCharacters = 2000;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs a program found through PATH to its end and returns its exit code, or -1 when it could not
// be started or did not exit normally. Taking args by value keeps the strings alive and writable
// for the pointers in argv.
int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // xdotool search prints the ids it finds; sending standard output to /dev/null keeps them out
    // of the figures, while error messages still show.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns the milliseconds one FindWindowByPattern took.
double benchSearch(qv::Desktop& desktop) {
    Display* display = XOpenDisplay(nullptr);
    std::vector<Window> windows;
    for (int i = 0; i < kWindows; ++i) {
        const Window w =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 80, 40, 0, 0, 0);
        XStoreName(display, w, ("Bench Window " + std::to_string(i)).c_str());
        XMapWindow(display, w);
        windows.push_back(w);
    }
    // XSync makes sure the server has handled the requests, but the window list may fill later.
    // The loop below therefore polls, and gives up after 200 rounds of 20 ms, about four seconds.
    XSync(display, False);
    // The window created first is the back-most: the matcher must walk the whole list.
    const std::string title = "Bench Window 0";
    for (int i = 0; i < 200 && qv::BuildWindowList(desktop).size() < kWindows; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto start = Clock::now();
    qv::WindowId found = 0;
    for (int i = 0; i < kSearchRounds; ++i) found = qv::FindWindowByPattern(desktop, title, "");
    const double ours = millisecondsSince(start) / kSearchRounds;
    start = Clock::now();
    int status = 0;
    // xdotool takes the name as a regular expression, so the anchors ask for the whole title.
    // status keeps only the result of the last round.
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
    return ours;
}

std::string sampleText() {
    std::string text;
    const std::string alphabet =
        "The quick brown fox jumps over the lazy dog, 0123456789! {}[]()<>?@#$%^&*_+=~|;:'\"/.";
    // Steps through the alphabet seven characters at a time and wraps round at its end, so the
    // text starts with "Tcnu" and is the same in every run.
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
    // The 1.5 seconds of quiet start again at each change and also limit the wait for the first
    // character. They do not enter the result, because lastChange is taken when a change is seen;
    // it stays 0 if nothing arrives.
    while (millisecondsSince(stableSince) < 1500) {
        const std::string now = target.lineEditText().value_or("");
        if (now != last) {
            last = now;
            lastChange = millisecondsSince(start);
            stableSince = Clock::now();
            if (now == expected) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Only the common prefix counts as arrived, measured in bytes. With "abcd" expected, "abd"
    // shares two bytes and gives 4 - 2 = 2, while "abcdxx" gives 4 - 4 + 2 = 2. A character
    // dropped early therefore adds nearly all the text after it to the figure.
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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The clock starts before the call and awaitText first reads after it has returned, so the
    // time spent inside typeText is part of the figure.
    auto start = Clock::now();
    desktop.typeText(text);
    const auto [ours, oursLost] = awaitText(target, text, start);
    // awaitText compares the whole line edit with the expected text, so text left over from the
    // first run would spoil the second one's figures. The pause gives the target time to handle
    // these keys.
    desktop.sendKeyCode(0x200 | 'A');
    desktop.sendKeyCode(0x2E);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    start = Clock::now();
    run({"xdotool", "type", "--delay", "0", text});
    const auto [theirs, theirsLost] = awaitText(target, text, start);
    std::printf(
        "type %zu characters        typeText %8.1f ms (lost %zu)   xdotool type --delay 0 %8.1f ms "
        "(lost %zu)   ratio %.2f\n",
        text.size(), ours, oursLost, theirs, theirsLost, ours / theirs);
}

// Starts bench_many_windows (Qt on the Wayland platform): its pid, or -1.
pid_t startManyWindows() {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string count = std::to_string(kWindows);
    char* argv[] = {const_cast<char*>(QV_MANY_WINDOWS_PATH), count.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write end before it reads: if the helper dies without
    // printing, the read then ends with 0 instead of blocking for good.
    close(out[1]);
    char buffer[16] = {};
    // Blocks until the helper prints something; what it prints is not compared.
    if (pid > 0 && read(out[0], buffer, sizeof buffer - 1) <= 0) pid = -1;
    close(out[0]);
    return pid;
}

void benchWaylandSearch(qv::Desktop& desktop, double x11) {
    const pid_t helper = startManyWindows();
    if (helper < 0) {
        std::printf("find window on Wayland: bench_many_windows did not start\n");
        return;
    }
    // The helper reports that it has shown its windows, which need not mean the desktop lists them
    // yet. After 500 rounds of 20 ms, about ten seconds, the search goes ahead with however many
    // there are, and the printed line gives that number.
    for (int i = 0; i < 500 && qv::BuildWindowList(desktop).size() < kWindows; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::size_t listed = qv::BuildWindowList(desktop).size();
    const std::string title = "Bench Window 0";
    auto start = Clock::now();
    qv::WindowId found = 0;
    for (int i = 0; i < kSearchRounds; ++i) found = qv::FindWindowByPattern(desktop, title, "");
    const double ours = millisecondsSince(start) / kSearchRounds;
    // The windows belong to another process and their ids are not known here, so any id other than
    // 0 counts as found; benchSearch can compare with the very window it created.
    std::printf(
        "find window (%zu Wayland windows)   FindWindowByPattern %8.2f ms   X11 above %8.2f ms   "
        "ratio %.2f (target at most 2)%s\n",
        listed, ours, x11, ours / x11, found ? "" : "   (NOT FOUND)");
    // The helper stays in its event loop until it is ended; waiting for it afterwards reaps the
    // child process.
    kill(helper, SIGTERM);
    waitpid(helper, nullptr, 0);
}

std::string nonUsText() {
    const std::string phrase = "Grüße äöü ÄÖÜ 5€ Ω→ω 😀🎉 plain words, ";  // 37 characters
    std::string text;
    for (int i = 0; i < 54; ++i) text += phrase;
    return text + "äöü€Ω😀 end";  // 2,009 characters
}

void benchWaylandTyping(qv::Desktop& desktop) {
    const std::string text = nonUsText();
    qv::testing::TargetWindowProcess target({"--caption", "Wayland Typing Bench"});
    target.waitReady();
    std::set<qv::WindowId> taken;
    // Unlike the X11 run, which uses the id waitReady returns, this one gets the window's id from
    // identifyTarget, once the target is ready.
    const qv::WindowId window = qv::testing::identifyTarget(
        qv::testing::TestBackend::Wayland, desktop, target, "Wayland Typing Bench", taken);
    desktop.giveFocus(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    auto start = Clock::now();
    desktop.typeText(text);
    const auto [ours, oursLost] = awaitText(target, text, start);
    desktop.sendKeyCode(0x200 | 'A');
    desktop.sendKeyCode(0x2E);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    start = Clock::now();
    // run returns -1 when wtype cannot be started, so a missing tool is marked as failed in the
    // printed line too.
    const int status = run({"wtype", text});
    const auto [theirs, theirsLost] = awaitText(target, text, start);
    // text.size() would give UTF-8 bytes, so the character count is written out and has to follow
    // any change to nonUsText. The lost figures remain in bytes: a single € counts as three.
    std::printf(
        "type %d characters on Wayland   typeText %8.1f ms (lost %zu)   wtype %8.1f ms (lost %zu)%s"
        "   ratio %.2f (target at most 1)\n",
        2009, ours, oursLost, theirs, theirsLost, status == 0 ? "" : " (wtype failed)",
        ours / theirs);
}

}  // namespace

int main() {
    auto desktop = qv::x11::X11Desktop::open();
    if (!desktop) {
        std::fprintf(stderr, "no display: run inside scripts/test-desktop\n");
        return 1;
    }
    const double x11Search = benchSearch(*desktop);
    benchTyping(*desktop);

    std::string why;
    // Opened only after the X11 figures are printed, so those are still shown when there is no
    // Wayland desktop and the program ends with 1.
    auto wayland = qv::testing::openTestDesktop(qv::testing::TestBackend::Wayland, &why);
    if (!wayland) {
        std::fprintf(stderr, "no Wayland desktop: %s\n", why.c_str());
        return 1;
    }
    benchWaylandSearch(*wayland, x11Search);
    benchWaylandTyping(*wayland);
    return 0;
}
