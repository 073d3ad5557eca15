// FindWindowByPattern, GiveFocus and SendKeys on the test desktop, into real target windows: on
// X11 and on a headless sway (desktop_backends.h).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "desktop_backends.h"
#include "script/send_keys.h"
#include "script/window_matching.h"
#include "target_window_process.h"
#include "wait_for.h"

// Last: Xlib's macros would clash with the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace qv::testing {
namespace {

using qv::test::waitFor;

class InstantPacer final : public KeyPacer {
  public:
    // Returning at once makes a wait that SendKeys asks of this pacer cost no test time.
    void waitUntil(Time) override {}
};

class KeysWindowsDesktopTest : public ::testing::Test {
  protected:
    virtual TestBackend backend() const = 0;

    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs scripts/test-desktop";
        std::string why;
        desktop = openTestDesktop(backend(), &why);
        ASSERT_NE(desktop, nullptr) << why;
    }
    void TearDown() override {
        if (std::getenv("QV_TEST_DESKTOP") && backend() == TestBackend::X11) {
            std::system("setxkbmap us");
        }
    }

    std::unique_ptr<TargetWindowProcess> start(const std::string& caption,
                                               std::vector<std::string> extra = {}) {
        std::vector<std::string> options{"--caption", caption};
        options.insert(options.end(), extra.begin(), extra.end());
        auto target = std::make_unique<TargetWindowProcess>(options);
        EXPECT_NE(target->waitReady(), 0u);
        const WindowId id = identifyTarget(backend(), *desktop, *target, caption, taken);
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(waitFor([&] { return desktop->focusedWindow() == id; }));
        return target;
    }

    void sendKeys(const std::string& keystrokes) {
        SendKeys({*desktop, clock, values, pacer, nullptr, 50, 7}, keystrokes);
    }

    std::unique_ptr<Desktop> desktop;
    std::set<WindowId> taken;
    SystemClock clock;
    ValueList values{clock, "d1", [this] { return desktop->focusedWindowTitle(); }};
    InstantPacer pacer;
};

class PatternsOnBackends : public KeysWindowsDesktopTest,
                           public ::testing::WithParamInterface<TestBackend> {
  protected:
    TestBackend backend() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Backends, PatternsOnBackends,
                         ::testing::Values(TestBackend::X11, TestBackend::Wayland),
                         ::testing::PrintToStringParamName());

TEST_P(PatternsOnBackends, PatternsFindTheRealWindows) {
    auto back = start("Quillvane Twin");
    auto other = start("notepad.exe");
    auto front = start("Quillvane Twin", {"--button", "&Quit"});
    EXPECT_EQ(FindWindowByPattern(*desktop, "QUILLVANE TWIN", ""), front->window());
    EXPECT_EQ(FindWindowByPattern(*desktop, "~quillvane twin", ""), front->window());
    EXPECT_EQ(FindWindowByPattern(*desktop, "Quillvane *", ""), front->window());
    EXPECT_EQ(FindWindowByPattern(*desktop, "*TWIN", ""), front->window());
    EXPECT_EQ(FindWindowByPattern(*desktop, "notepad.exe", ""), other->window());
    EXPECT_EQ(FindWindowByPattern(*desktop, "notepad", ""), 0u);
    EXPECT_EQ(FindWindowByPattern(*desktop, "", ""), 0u);
    // The button caption confirms the back window; a text no widget has rejects both.
    if (backend() == TestBackend::X11) {
        ASSERT_TRUE(waitFor([&] {
            return FindWindowByPattern(*desktop, "Quillvane Twin", "connect") == back->window();
        }));
        EXPECT_EQ(FindWindowByPattern(*desktop, "Quillvane Twin", "&Quit"), front->window());
    } else {
        // Wayland names no window's process: windows that share a title cannot be told apart
        // by their texts, so neither is confirmed.
        EXPECT_EQ(FindWindowByPattern(*desktop, "Quillvane Twin", "connect"), 0u);
    }
    EXPECT_EQ(FindWindowByPattern(*desktop, "Quillvane Twin", "No Such Text"), 0u);
    back->send("caption Quillvane Single");
    ASSERT_EQ(back->readLine(), "ok");
    ASSERT_TRUE(waitFor([&] {
        return FindWindowByPattern(*desktop, "Quillvane Single", "Connect") == back->window();
    }));
    ASSERT_TRUE(waitFor([&] {
        return FindWindowByPattern(*desktop, "Quillvane Twin", "&Quit") == front->window();
    }));

    GiveFocus(*desktop, back->window());
    EXPECT_EQ(desktop->focusedWindow(), back->window());
}

struct Layout {
    TestBackend backend;
    const char* setxkbmap;  // arguments of setxkbmap (X11), nullptr to keep the keymap
    int group;              // the active group (0 = first layout)
};

// Makes a layout group the active one, as the user's layout switch does.
void lockGroup(int group) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group));
    // Requests are buffered on the client side; the sync sends the lock and waits until the server
    // has processed it.
    XSync(display, False);
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    // Closed before the assertion, which returns from the function when it fails.
    XCloseDisplay(display);
    ASSERT_EQ(state.locked_group, group);
}

class LayoutSendKeys : public KeysWindowsDesktopTest, public ::testing::WithParamInterface<Layout> {
  protected:
    TestBackend backend() const override { return GetParam().backend; }
};

TEST_P(LayoutSendKeys, KeystrokesArriveInTheLineEdit) {
    if (GetParam().setxkbmap) {
        ASSERT_EQ(std::system((std::string("setxkbmap ") + GetParam().setxkbmap).c_str()), 0);
    }
    if (GetParam().group != 0) lockGroup(GetParam().group);
    auto target = start("Send Keys Target", {"--text", "old"});
    // A program publishes its accessibility tree a moment after its window appears.
    WindowId window = 0;
    ASSERT_TRUE(waitFor([&] {
        window = FindWindowByPattern(*desktop, "Send Keys*", "Connect");
        return window == target->window();
    }));
    GiveFocus(*desktop, window);
    ASSERT_TRUE(waitFor([&] {
        target->send("focus");
        return target->readLine() == "focus: yes";
    }));

    EXPECT_EQ(values.GetValue("FOCUS"), "Send Keys Target");

    sendKeys("[CtrlA]Hello, World![Enter]");
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == "Hello, World!"; }))
        << target->lineEditText().value_or("");
    sendKeys("[CtrlA][TODAY][Pause]");
    const std::string today = values.GetValue("TODAY");
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == today; }))
        << target->lineEditText().value_or("") << " instead of " << today;
}

// "us,ru" with Russian active: the Latin letters are not in the active group.
// On Wayland the virtual keyboard brings its own keymap.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutSendKeys,
                         ::testing::Values(Layout{TestBackend::X11, "us", 0},
                                           Layout{TestBackend::X11, "de", 0},
                                           Layout{TestBackend::X11, "-layout us,ru", 1},
                                           Layout{TestBackend::Wayland, nullptr, 0}));

}  // namespace
}  // namespace qv::testing
