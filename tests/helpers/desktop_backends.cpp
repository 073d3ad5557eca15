// The test backends: the X11 desktop of scripts/test-desktop, and a headless sway started once
// per test program through scripts/wayland-session.
#include "desktop_backends.h"

#include "platform/wayland/wayland_desktop.h"
#include "platform/x11/x11_desktop.h"
#include "wait_for.h"

#include <unistd.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>

namespace qv::testing {

namespace {

// The whole output of a shell command, or nullopt when it fails.
std::optional<std::string> commandOutput(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer;
    // Draining the pipe to its end before pclose keeps a command with much output from blocking on
    // a full pipe.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    // Any non-zero exit status discards the output, even if the command printed something first.
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

// Ties one sway session to the object's lifetime: the constructor starts it and the destructor
// stops it. An empty why_ is the mark of success, so each way to fail in the constructor must set
// it.
class SwayProcess {
  public:
    SwayProcess() {
        char dir[] = "/tmp/qv-sway-XXXXXX";
        if (!mkdtemp(dir)) {
            why_ = "cannot create a folder for sway";
            return;
        }
        // Set only once the folder exists; the destructor takes an empty dir_ to mean there is
        // nothing to stop. After a failed start it is already set, so the stop command still runs.
        dir_ = dir;
        // Errors go to a file beside the folder, which leaves only the script's standard output to
        // be parsed below.
        const auto out = commandOutput(std::string(QV_WAYLAND_SESSION_SCRIPT) + " start " + dir_ +
                                       " 2>" + dir_ + ".err");
        if (!out) {
            why_ = "scripts/wayland-session could not start sway: " +
                   commandOutput("cat " + dir_ + ".err").value_or("");
            return;
        }
        std::istringstream lines(*out);
        for (std::string line; std::getline(lines, line);) {
            // rfind with position 0 tests for a prefix, and 16 is the length of
            // "WAYLAND_DISPLAY=", so "WAYLAND_DISPLAY=/tmp/a" yields "/tmp/a". Lines with neither
            // prefix are skipped.
            if (line.rfind("WAYLAND_DISPLAY=", 0) == 0) session_.waylandDisplay = line.substr(16);
            if (line.rfind("SWAYSOCK=", 0) == 0) session_.swaySocket = line.substr(9);
        }
        // Only the display is required; a missing SWAYSOCK line leaves swaySocket empty without
        // counting as a failure.
        if (session_.waylandDisplay.empty()) why_ = "scripts/wayland-session gave no socket";
    }
    ~SwayProcess() {
        if (dir_.empty()) return;
        std::system((std::string(QV_WAYLAND_SESSION_SCRIPT) + " stop " + dir_).c_str());
        std::remove((dir_ + ".err").c_str());
    }
    const SwaySession* session(std::string* why) const {
        if (why_.empty()) return &session_;
        if (why) *why = why_;
        return nullptr;
    }

  private:
    std::string dir_;
    std::string why_;
    SwaySession session_;
};

}  // namespace

std::ostream& operator<<(std::ostream& out, TestBackend backend) {
    return out << (backend == TestBackend::X11 ? "X11" : "Wayland");
}

const SwaySession* swaySession(std::string* why) {
    // Constructed once, on the first call. A failed start is kept too: later calls return the same
    // reason and do not try again.
    static SwayProcess sway;
    return sway.session(why);
}

std::unique_ptr<Desktop> openTestDesktop(TestBackend backend, std::string* why) {
    if (backend == TestBackend::X11) {
        // An earlier Wayland call in the same process may have set this variable, and programs
        // started from here on would inherit it.
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        auto desktop = x11::X11Desktop::open();
        if (!desktop && why) *why = "no X11 display";
        return desktop;
    }
    const SwaySession* sway = swaySession(why);
    if (!sway) return nullptr;
    setenv("WAYLAND_DISPLAY", sway->waylandDisplay.c_str(), 1);
    setenv("SWAYSOCK", sway->swaySocket.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    auto desktop = wayland::WaylandDesktop::open(sway->waylandDisplay.c_str());
    if (!desktop && why) *why = "sway offers no window list";
    return desktop;
}

WindowId identifyTarget(TestBackend backend, Desktop& desktop, TargetWindowProcess& target,
                        const std::string& caption, std::set<WindowId>& taken) {
    if (backend == TestBackend::X11) return target.window();
    WindowId found = 0;
    qv::test::waitFor([&] {
        // Runs again on each poll and keeps the highest free id. With ids 4 and 7 under the same
        // caption and 7 in taken, the result is 4.
        for (const auto& window : desktop.topLevelWindows())
            if (window.title == caption && !taken.count(window.id) && window.id > found)
                found = window.id;
        return found != 0;
    });
    if (found) {
        // Claiming the id lets a second target with the same caption be told apart from this one.
        taken.insert(found);
        target.setWindow(found);
    }
    return found;
}

bool movePointerInto(TestBackend backend, const TargetWindowProcess& target,
                     const std::string& caption, int x, int y) {
    if (backend == TestBackend::X11) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return false;
        // With a destination window given, x and y count from that window's origin. XSync then
        // waits until the server has handled the move.
        XWarpPointer(display, None, target.window(), 0, 0, 0, 0, x, y);
        XSync(display, False);
        XCloseDisplay(display);
        return true;
    }
    // The window's content origin in the layout, from sway's tree.
    const std::string find =
        "swaymsg -r -t get_tree | /usr/bin/python3 -c '"
        "import json, sys\n"
        "def walk(node):\n"
        "    if node.get(\"name\") == sys.argv[1] and node.get(\"pid\"):\n"
        "        r, w = node[\"rect\"], node[\"window_rect\"]\n"
        "        print(r[\"x\"] + w[\"x\"], r[\"y\"] + w[\"y\"])\n"
        "    for child in node.get(\"nodes\", []) + node.get(\"floating_nodes\", []): walk(child)\n"
        "walk(json.load(sys.stdin))' '" +
        caption + "'";
    // swaymsg finds sway through SWAYSOCK, so openTestDesktop must have set it for Wayland first.
    // For a rect at 100,50 and a window_rect at 2,20 the output is "102 70", and x=10, y=5 then
    // puts the cursor at 112,75.
    const auto origin = commandOutput(find);
    if (!origin) return false;
    std::istringstream in(*origin);
    int left = 0, top = 0;
    // When no window has the caption the command can still succeed with empty output, which is
    // caught here. With several matches the first one printed is used.
    if (!(in >> left >> top)) return false;
    const std::string move = "swaymsg seat - cursor set " + std::to_string(left + x) + " " +
                             std::to_string(top + y) + " >/dev/null";
    return std::system(move.c_str()) == 0;
}

}  // namespace qv::testing
