// Typing and key codes through XTest into a real line edit, under several keyboard layouts.
#include "desktop_fixture.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <sstream>

namespace qv::testing {
namespace {

// Shifted characters, characters of other scripts and characters no layout has.
const std::string kMixedText = "Hello, World! {x|y}~ @#$%^&*()_+ äöü€ → Ω";

class TypingTest : public DesktopTest {
  protected:
    void TearDown() override {
        if (std::getenv("QV_TEST_DESKTOP")) std::system("setxkbmap us");
    }
};

class LayoutTypingTest : public TypingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayoutTypingTest, TextArrivesExactlyWhateverTheLayout) {
    ASSERT_EQ(std::system((std::string("setxkbmap ") + GetParam()).c_str()), 0);
    auto target = startTarget("Typing Target");
    ASSERT_TRUE(desktop->typeText(kMixedText));
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == kMixedText; }))
        << "got: " << target->lineEditText().value_or("(nothing)");
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTypingTest, ::testing::Values("us", "de", "ru"));

TEST_F(TypingTest, CapsLockDoesNotChangeTypedText) {
    auto target = startTarget("Caps Target");
    ASSERT_TRUE(desktop->sendKeyCode(0x14));  // Caps Lock on
    ASSERT_TRUE(desktop->typeText("aB"));
    ASSERT_TRUE(desktop->sendKeyCode(0x14));
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == "aB"; }));
}

TEST_F(TypingTest, KeyCodesPressModifiersAroundTheKey) {
    auto target = startTarget("Keys Target", {"--text", "old contents"});
    ASSERT_TRUE(desktop->sendKeyCode(0x200 | 'A'));  // Ctrl+A selects all
    ASSERT_TRUE(desktop->typeText("new"));
    ASSERT_TRUE(desktop->sendKeyCode(0x08));          // Backspace
    ASSERT_TRUE(desktop->sendKeyCode(0x100 | 0x24));  // Shift+Home selects to the start
    ASSERT_TRUE(desktop->sendKeyCode(0x100 | 'X'));   // typed as capital X over the selection
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == "X"; }))
        << target->lineEditText().value_or("");
    EXPECT_FALSE(desktop->sendKeyCode(0x200 | 0xFF));  // no such key
    EXPECT_FALSE(desktop->sendKeyCode(4));
}

TEST_F(TypingTest, RawKeyEventsHoldAModifier) {
    auto target = startTarget("Raw Keys Target");
    ASSERT_TRUE(desktop->keyEvent(kVirtualKeyShift, true));
    ASSERT_TRUE(desktop->typeText("q"));
    ASSERT_TRUE(desktop->keyEvent(kVirtualKeyShift, false));
    ASSERT_TRUE(desktop->typeText("q"));
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == "Qq"; }));
}

TEST_F(TypingTest, MouseCodesClickAtThePointer) {
    auto target = startTarget("Click Target");
    target->send("button");
    const auto line = target->readLine();
    ASSERT_TRUE(line && line->rfind("button ", 0) == 0);
    std::istringstream position(line->substr(7));
    int x = 0, y = 0;
    position >> x >> y;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XWarpPointer(display, None, target->window(), 0, 0, 0, 0, x, y);
    XSync(display, False);
    XCloseDisplay(display);

    ASSERT_TRUE(desktop->sendKeyCode(1));
    EXPECT_EQ(target->readLine(), "clicked");
    ASSERT_TRUE(desktop->sendKeyCode(5));  // a double click is two clicks
    EXPECT_EQ(target->readLine(), "clicked");
    EXPECT_EQ(target->readLine(), "clicked");
}

}  // namespace
}  // namespace qv::testing
