// Without a window manager: stacking order from XQueryTree and focus through XSetInputFocus,
// on a private X server of this test.
#include "platform/x11/x11_desktop.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstring>

// Runs X11Desktop against an Xvfb server that each test starts for itself, with no window manager
// to keep a window list or move the focus. SetUp spawns the server, learns its display number
// through a pipe and opens two connections: one on which the test creates windows, and one inside
// the desktop object being tested. TearDown closes both before it ends the server.
extern char** environ;

namespace qv::testing {
namespace {

class BareServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs scripts/test-desktop";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Close the read end first: it may itself be descriptor 3.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Xvfb writes the display number it picked to descriptor 3, as -displayfd asks, so no
        // number has to be chosen in advance.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"),
                        const_cast<char*>("3"),    const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"),  nullptr};
        ASSERT_EQ(posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, the read below meets end of file if the server dies
        // without writing, instead of blocking forever.
        close(fds[1]);
        char number[16] = {};
        FILE* in = fdopen(fds[0], "r");
        // Blocks until the server has reported its number; "7\n" then gives the name ":7".
        ASSERT_TRUE(in && std::fgets(number, sizeof number, in));
        std::fclose(in);
        name_ = ":" + std::string(number, std::strcspn(number, "\n"));
        display_ = XOpenDisplay(name_.c_str());
        ASSERT_NE(display_, nullptr);
        desktop_ = x11::X11Desktop::open(name_.c_str());
        ASSERT_NE(desktop_, nullptr);
    }

    void TearDown() override {
        // Connections go before the server, because Xlib by default ends the whole process when a
        // connection breaks.
        desktop_.reset();
        if (display_) XCloseDisplay(display_);
        // After a skip server_ is still -1, and kill(-1, ...) would signal every process the user
        // may signal.
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    Window makeWindow(const char* title) {
        const Window window =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, 0);
        if (title) XStoreName(display_, window, title);
        XMapWindow(display_, window);
        // Waits until the server has handled the requests; the desktop object asks over another
        // connection and could otherwise miss the window.
        XSync(display_, False);
        return window;
    }

    pid_t server_ = -1;
    std::string name_;
    Display* display_ = nullptr;
    std::unique_ptr<x11::X11Desktop> desktop_;
};

TEST_F(BareServerTest, StackingOrderAndFocusWithoutWindowManager) {
    const Window lower = makeWindow("Lower");
    makeWindow(nullptr);  // untitled windows are not listed
    const Window upper = makeWindow("Upper");
    auto list = desktop_->topLevelWindows();
    ASSERT_EQ(list.size(), 2u);
    // The list runs from top to bottom, and the window mapped last is on top.
    EXPECT_EQ(list[0].id, upper);
    EXPECT_EQ(list[1].title, "Lower");

    EXPECT_TRUE(desktop_->giveFocus(lower));
    EXPECT_EQ(desktop_->focusedWindow(), lower);
    EXPECT_EQ(desktop_->focusedWindowTitle(), "Lower");
    list = desktop_->topLevelWindows();
    // Giving the focus must also have raised the window, so it now leads the list.
    EXPECT_EQ(list[0].id, lower);
}

}  // namespace
}  // namespace qv::testing
