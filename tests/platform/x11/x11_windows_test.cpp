// Window listing, focus, window modes and child texts against real target windows: under a
// window manager on X11 and, where the test says so, on a headless sway as well.
#include "desktop_fixture.h"
#include "platform/null_desktop.h"
#include "recording_log.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>
#include <algorithm>

namespace qv::testing {
namespace {

using WindowsTest = DesktopTest;
using AnyWindowsTest = BackendDesktopTest;
// TEST_P tests of AnyWindowsTest run only through an instantiation such as this one, and each
// reads its backend from backend(). The TEST_F tests of WindowsTest below take no backend
// parameter, and they talk to Xlib directly.
QV_INSTANTIATE_FOR_BACKENDS(AnyWindowsTest);

// Gives the index in a list ordered front to back, so a smaller number means nearer the front. A
// window that is not listed gives nullopt, which must not be dereferenced.
std::optional<size_t> positionOf(const std::vector<TopLevelWindow>& list, WindowId id) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id) return i;
    }
    return std::nullopt;
}

TEST_P(AnyWindowsTest, ListsWindowsFrontToBackWithUtf8TitlesAndProcess) {
    auto back = startTarget("Grüße – Ω back");
    auto front = startTarget("Grüße – Ω front");
    const auto list = desktop->topLevelWindows();
    const auto backAt = positionOf(list, back->window());
    const auto frontAt = positionOf(list, front->window());
    ASSERT_TRUE(backAt && frontAt);
    // The window started last is expected above the one started before it.
    EXPECT_LT(*frontAt, *backAt);
    EXPECT_EQ(list[*backAt].title, "Grüße – Ω back");
    // Wayland tells no process.
    if (backend() == TestBackend::X11) {
        EXPECT_EQ(list[*frontAt].pid, front->pid());
    }
    // This holds for every window in the list, not only for the two targets started here.
    for (const auto& window : list) EXPECT_FALSE(window.title.empty());

    // Raising the back window puts it first.
    ASSERT_TRUE(desktop->giveFocus(back->window()));
    // The first list still holds the order from before the focus change, so the order is read
    // afresh.
    const auto after = desktop->topLevelWindows();
    EXPECT_LT(*positionOf(after, back->window()), *positionOf(after, front->window()));
}

TEST_P(AnyWindowsTest, TheSessionsBackendIsChosenAndLogged) {
    // Each backend's setup points the environment at its own session only.
    test::RecordingLog log;
    auto chosen = openDesktopOrNull(&log);
    const std::string name = backend() == TestBackend::X11 ? "X11" : "Wayland (wlroots)";
    EXPECT_EQ(chosen->backendName(), name);
    // The whole vector is compared, so a second line under "Desktop" would fail the test as surely
    // as a wrong one.
    EXPECT_EQ(log.data("Desktop"), std::vector<std::string>{"window access through " + name});

    const char* display = std::getenv("DISPLAY");
    // The value is copied into a string before unsetenv, because the pointer from getenv may no
    // longer be valid once the variable is removed.
    const std::string kept = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    test::RecordingLog none;
    // With neither variable set there is still an object to call: the fallback answers
    // hasWindowAccess() with false, so callers need no null check.
    EXPECT_FALSE(openDesktopOrNull(&none)->hasWindowAccess());
    EXPECT_EQ(none.data("Desktop"), std::vector<std::string>{"no Wayland or X11 window access"});
    setenv("DISPLAY", kept.c_str(), 1);
}

TEST_P(AnyWindowsTest, TitleChangesShowAtOnce) {
    auto target = startTarget("Before Change");
    target->send("caption After Change");
    // The reply shows that the target has handled the command; the wait below then only has to
    // cover the time the new title takes to reach the desktop.
    ASSERT_EQ(target->readLine(), "ok");
    EXPECT_TRUE(waitFor([&] { return desktop->focusedWindowTitle() == "After Change"; }));
}

TEST_P(AnyWindowsTest, GiveFocusActivatesAndRestoresMinimisedWindow) {
    auto first = startTarget("Focus First");
    auto second = startTarget("Focus Second");
    // The later window must hold the focus first, otherwise giving it to the earlier one would
    // change nothing and prove nothing.
    EXPECT_EQ(desktop->focusedWindow(), second->window());

    EXPECT_TRUE(desktop->giveFocus(first->window()));
    EXPECT_EQ(desktop->focusedWindow(), first->window());
    EXPECT_EQ(desktop->focusedWindowTitle(), "Focus First");
    EXPECT_TRUE(knowsItIsActive(*first));

    // sway has no minimised state: it takes the request and leaves the window as it is.
    if (backend() == TestBackend::Wayland) return;
    ASSERT_TRUE(desktop->iconify(first->window()));
    // The focus has to leave the minimised window before it is asked for again. Without this wait
    // the next giveFocus could find the window still focused and would not show that it restores
    // one.
    EXPECT_TRUE(waitFor([&] { return desktop->focusedWindow() != first->window(); }));
    EXPECT_TRUE(desktop->giveFocus(first->window()));
    EXPECT_TRUE(knowsItIsActive(*first));
}

TEST_P(AnyWindowsTest, VanishedWindowsFailQuietly) {
    auto target = startTarget("Short Lived");
    // The id is taken while the program runs, because the calls below need the id of a window that
    // existed once.
    const WindowId id = target->window();
    target->send("quit");
    ASSERT_TRUE(target->waitExit());
    // The end of the process and the disappearance of its window from the list are separate
    // events, so the test polls until the id is gone before it makes the calls that must fail.
    EXPECT_TRUE(waitFor([&] { return !listed(id); }));
    EXPECT_FALSE(desktop->giveFocus(id));
    EXPECT_TRUE(desktop->childTexts(id).empty());
    EXPECT_FALSE(desktop->requestClose(id));
    EXPECT_FALSE(desktop->iconify(id));
    EXPECT_FALSE(desktop->maximize(id));
    EXPECT_FALSE(desktop->giveFocus(0));
}

TEST_P(AnyWindowsTest, CloseRequestEndsTheProgramGracefully) {
    auto target = startTarget("Close Me", {"--text", "kept", "--print-on-close"});
    ASSERT_TRUE(desktop->requestClose(target->window()));
    // The line carries the edit's text, so the program was still able to run its own code on the
    // request. A killed process would print nothing and would not exit with 0.
    EXPECT_EQ(target->readLine(), "text: kept");
    EXPECT_EQ(target->waitExit(), 0);
}

TEST_F(WindowsTest, MaximizeSetsTheWindowManagerState) {
    auto target = startTarget("Maximize Me");
    ASSERT_TRUE(desktop->maximize(target->window()));
    // The state is read over a connection of the test's own, so the check does not rely on the
    // desktop object that made the request.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom vert = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    auto maximized = [&] {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // Reads up to 64 items of 32 bits from the start of the property without deleting it. If
        // the property is missing or is not a list of atoms, count is 0 and the window counts as
        // not maximized.
        XGetWindowProperty(display, target->window(), state, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data);
        bool found = false;
        for (unsigned long i = 0; data && i < count; ++i) {
            // Xlib returns items of format 32 as an array of long, whatever the size of long,
            // which is why the data can be read as Atom values.
            found |= reinterpret_cast<Atom*>(data)[i] == vert;
        }
        if (data) XFree(data);
        return found;
    };
    EXPECT_TRUE(waitFor(maximized));
    XCloseDisplay(display);
}

TEST_P(AnyWindowsTest, ShowWithoutFocusHandsTheFocusBack) {
    auto previous = startTarget("Had Focus");
    auto started = startTarget("Started Later");
    // The window started later has the focus at this point, so the call has to move it back to the
    // previous window while the new one stays listed.
    EXPECT_TRUE(desktop->showWithoutFocus(started->window(), previous->window()));
    EXPECT_EQ(desktop->focusedWindow(), previous->window());
    EXPECT_TRUE(listed(started->window()));
}

TEST_P(AnyWindowsTest, ChildTextsComeFromTheAccessibilityTree) {
    auto target =
        startTarget("Accessible Target", {"--button", "&Connect", "--text", "typed here"});
    const auto texts = desktop->childTexts(target->window());
    auto has = [&](const std::string& role, const std::string& text) {
        // Role and text must match in the same child; the order of the children and any additional
        // ones do not matter.
        return std::any_of(texts.begin(), texts.end(), [&](const ChildText& child) {
            return child.className == role && child.text == text;
        });
    };
    // The button was started with "&Connect": the ampersand marks the mnemonic and is not part of
    // the text expected here.
    EXPECT_TRUE(has("push button", "Connect"));
    EXPECT_TRUE(has("text", "typed here"));
}

TEST_F(WindowsTest, ChildTextsFallBackToX11ChildWindowNames) {
    // A window of this very process: never asked over AT-SPI, so its X11 children answer.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window root = DefaultRootWindow(display);
    const Window top = XCreateSimpleWindow(display, root, 0, 0, 200, 100, 0, 0, 0);
    const Window child = XCreateSimpleWindow(display, top, 0, 0, 50, 20, 0, 0, 0);
    const Window unnamed = XCreateSimpleWindow(display, top, 0, 30, 50, 20, 0, 0, 0);
    XStoreName(display, top, "Plain X Window");
    XStoreName(display, child, "Error: disk full");
    // XClassHint takes pointers to non-const char, hence writable arrays instead of literals. The
    // two names differ in case so that the check below can tell which one is reported: the class,
    // "Label", and not the instance name.
    char name[] = "label", cls[] = "Label";
    XClassHint hint{name, cls};
    XSetClassHint(display, child, &hint);
    // A property of format 32 is passed as an array of long, so the process id is widened to long
    // before its address is handed over.
    const long pid = getpid();
    XChangeProperty(display, top, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapSubwindows(display, top);
    XMapWindow(display, top);
    // Sends the buffered requests and waits until the server has processed them, so that the
    // windows exist before the desktop is asked about them.
    XSync(display, False);
    ASSERT_TRUE(waitFor([&] { return listed(top); }));

    const auto texts = desktop->childTexts(top);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].className, "Label");
    EXPECT_EQ(texts[0].text, "Error: disk full");
    // The child without a name is not left out: it takes its place in the list with "<>" as its
    // text.
    EXPECT_EQ(texts[1].text, "<>");
    (void)unnamed;
    // Destroying the top window destroys its two children with it.
    XDestroyWindow(display, top);
    XCloseDisplay(display);
}

}  // namespace
}  // namespace qv::testing
