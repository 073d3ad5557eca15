// Typing and key codes into a real line edit: through XTest under several keyboard layouts, and
// the same tests through the Wayland virtual keyboard and pointer on a headless sway.
#include "desktop_fixture.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <sstream>

namespace qv::testing {
namespace {

// Shifted characters, characters of other scripts and characters no layout has.
const std::string kMixedText = "Hello, World! {x|y}~ @#$%^&*()_+ äöü€ → Ω";

// setxkbmap changes the layout for the whole X server, so it outlasts the test that ran it.
// Putting us back keeps a later test from starting under ru. Without QV_TEST_DESKTOP the layout is
// left alone.
class TypingTest : public DesktopTest {
  protected:
    void TearDown() override {
        if (std::getenv("QV_TEST_DESKTOP")) std::system("setxkbmap us");
    }
};

using AnyTypingTest = BackendDesktopTest;
QV_INSTANTIATE_FOR_BACKENDS(AnyTypingTest);

class LayoutTypingTest : public TypingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayoutTypingTest, TextArrivesExactlyWhateverTheLayout) {
    ASSERT_EQ(std::system((std::string("setxkbmap ") + GetParam()).c_str()), 0);
    auto target = startTarget("Typing Target");
    ASSERT_TRUE(desktop->typeText(kMixedText));
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == kMixedText; }))
        << "got: " << target->lineEditText().value_or("(nothing)");
}

// The ru layout has no Latin letters on its keys, so even "Hello" can't be typed there by plain
// key presses.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTypingTest, ::testing::Values("us", "de", "ru"));

// Two thousand characters of German, Greek, currency signs and emoji, none of them lost.
TEST_P(AnyTypingTest, LongNonUsTextArrivesWhole) {
    const std::string phrase = "Grüße äöü ÄÖÜ 5€ Ω→ω 😀🎉 plain words, ";  // 37 characters
    std::string text;
    for (int i = 0; i < 54; ++i) text += phrase;
    text += "äöü€Ω😀 end";  // 1,998 + 11 characters in all
    auto target = startTarget("Long Text Target");
    ASSERT_TRUE(desktop->typeText(text));
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == text; }, std::chrono::seconds(60)))
        << "got " << target->lineEditText().value_or("(nothing)").size() << " bytes";
}

// More different characters than one Wayland keymap holds: a keymap follows another between runs
// of the text. (X11 binds each character the layout lacks by itself: nothing new to see there.)
using WaylandTypingTest = BackendDesktopTest;
INSTANTIATE_TEST_SUITE_P(Wayland, WaylandTypingTest, ::testing::Values(TestBackend::Wayland),
                         ::testing::PrintToStringParamName());

TEST_P(WaylandTypingTest, MoreDistinctCharactersThanKeysArriveInOrder) {
    std::string text;
    for (char32_t ideograph = 0x4E00; ideograph < 0x4E00 + 300; ++ideograph) {
        text += static_cast<char>(0xE0 | (ideograph >> 12));
        text += static_cast<char>(0x80 | ((ideograph >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (ideograph & 0x3F));
    }
    text += " and back to a";
    auto target = startTarget("Many Keys Target");
    ASSERT_TRUE(desktop->typeText(text));
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == text; }, std::chrono::seconds(60)))
        << "got " << target->lineEditText().value_or("(nothing)").size() << " bytes";
}

TEST_P(AnyTypingTest, CapsLockDoesNotChangeTypedText) {
    auto target = startTarget("Caps Target");
    ASSERT_TRUE(desktop->sendKeyCode(0x14));  // Caps Lock on
    ASSERT_TRUE(desktop->typeText("aB"));
    ASSERT_TRUE(desktop->sendKeyCode(0x14));
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == "aB"; }));
}

TEST_P(AnyTypingTest, KeyCodesPressModifiersAroundTheKey) {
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

TEST_P(AnyTypingTest, RawKeyEventsHoldAModifier) {
    auto target = startTarget("Raw Keys Target");
    ASSERT_TRUE(desktop->keyEvent(kVirtualKeyShift, true));
    ASSERT_TRUE(desktop->typeText("q"));
    ASSERT_TRUE(desktop->keyEvent(kVirtualKeyShift, false));
    ASSERT_TRUE(desktop->typeText("q"));
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == "Qq"; }));
}

TEST_P(AnyTypingTest, MouseCodesClickAtThePointer) {
    auto target = startTarget("Click Target");
    target->send("button");
    const auto line = target->readLine();
    ASSERT_TRUE(line && line->rfind("button ", 0) == 0);
    std::istringstream position(line->substr(7));
    int x = 0, y = 0;
    position >> x >> y;
    ASSERT_TRUE(movePointerInto(backend(), *target, "Click Target", x, y));

    ASSERT_TRUE(desktop->sendKeyCode(1));
    EXPECT_EQ(target->readLine(), "clicked");
    ASSERT_TRUE(desktop->sendKeyCode(5));  // a double click is two clicks
    EXPECT_EQ(target->readLine(), "clicked");
    EXPECT_EQ(target->readLine(), "clicked");
}

}  // namespace
}  // namespace qv::testing
