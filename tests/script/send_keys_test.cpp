// SendKeys pieces, pauses, key names, values and tray feedback, on a recording desktop.
#include <gtest/gtest.h>

#include "recording_desktop.h"
#include "script/send_keys.h"

namespace qv::testing {
namespace {

// Jumps the clock to the end of every pause and notes the pause.
class JumpingPacer final : public KeyPacer {
  public:
    explicit JumpingPacer(ManualClock& clock) : clock_(clock) {}
    // Moves only the time and keeps the date, so a target must lie on the current day.
    void waitUntil(Time target) override {
        ++pauses;
        clock_.set(clock_.today(), target);
    }
    int pauses = 0;

  private:
    // Has to be the clock that SendKeys reads as well, otherwise its pauses would never seem to
    // pass.
    ManualClock& clock_;
};

class RecordingTray final : public SendKeysFeedback {
  public:
    bool shown = true;
    std::string image = "custom_ico";
    // History of images set, including the final restore, whereas image holds just the current
    // one.
    std::vector<std::string> images;
    std::string tip;
    bool trayIconShown() const override { return shown; }
    std::string trayImage() const override { return image; }
    // Overwrites what trayImage reports, so the old image can be restored only if it was read
    // before the first change.
    void setTrayImage(const std::string& name) override {
        image = name;
        images.push_back(name);
    }
    void setTrayTip(const std::string& text) override { tip = text; }
};

class SendKeysTest : public ::testing::Test {
  protected:
    // The 50 is the pause length in hundredths of a second. The burst is the number of characters
    // typed in one go when text is split.
    SendKeysContext context(int burst = 7) {
        return {desktop, clock, values, pacer, &tray, 50, burst};
    }
    // Ten in the morning, far enough from midnight for pauses to happen. Declared before values
    // and pacer because both are built from it.
    ManualClock clock{dateFromYmd(2026, 12, 14), 3600000};
    ValueList values{clock, "d1"};
    test::RecordingDesktop desktop;
    JumpingPacer pacer{clock};
    RecordingTray tray;
};

struct Case {
    const char* keystrokes;
    int burst;
    std::vector<std::string> sent;
    // Can differ from the number of entries sent: "[Pause]" sends nothing but still pauses once,
    // while a text of blanks doesn't pause at all.
    int pauses;
};

// Joins the fixture with the parameter, so each case starts with a fresh desktop, clock and pause
// count.
class SendKeysCases : public SendKeysTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SendKeysCases, SendsPiecesInOrder) {
    SendKeys(context(GetParam().burst), GetParam().keystrokes);
    EXPECT_EQ(desktop.sent, GetParam().sent);
    EXPECT_EQ(pacer.pauses, GetParam().pauses);
}

// Modifiers are added to the key code: "[AltF]" is 1024 + 70 = 1094 and "[CtrlAltDelete]" is 1024
// + 512 + 46 = 1582. A lone letter such as "[X]" and an unknown name are typed as text. Forty
// characters without a bracket go out whole despite a burst of 7, while "abcdefghij[Tab]" with a
// burst of 3 is cut into 3, 3, 3 and 1. Bursts count characters, not bytes, as "Grüße" shows.
INSTANTIATE_TEST_SUITE_P(
    Notation, SendKeysCases,
    ::testing::Values(
        Case{"abcde[Enter]", 7, {"type:abcde", "key:13"}, 2},
        Case{"[AltF][X]", 7, {"key:1094", "type:X"}, 2}, Case{"[aLtB]", 7, {"key:1090"}, 1},
        Case{"[CtrlAltDelete]", 7, {"key:1582"}, 1}, Case{"[Pause]", 7, {}, 1},
        Case{"[NoSuchName]", 7, {"type:NoSuchName"}, 1},
        Case{"0123456789012345678901234567890123456789",
             7,
             {"type:0123456789012345678901234567890123456789"},
             1},
        Case{"abcdefghij[Tab]xy  ",
             3,
             {"type:abc", "type:def", "type:ghi", "type:j", "key:9", "type:xy"},
             6},
        Case{"ab[cd", 7, {"type:ab", "type:cd"}, 3}, Case{"a]b", 7, {"type:a]b"}, 1},
        Case{"   ", 7, {}, 0},
        // Line ends after a key name are still typed; only blanks are blank.
        Case{"[Tab]\n\n", 7, {"key:9", "type:\n\n"}, 2}, Case{"ab\n  ", 7, {"type:ab\n"}, 1},
        // Modifier and mouse names hold the modifiers around the click.
        Case{"[ShiftMouseLeft]", 7, {"down:16", "key:1", "up:16"}, 1},
        Case{"[CtrlAltMouseRight2]", 7, {"down:17", "down:18", "key:6", "up:18", "up:17"}, 1},
        Case{"[MouseCenter]", 7, {"key:3"}, 1},
        Case{"Grüße[Enter]", 3, {"type:Grü", "type:ße", "key:13"}, 3},
        // a character above U+FFFF at a burst boundary stays whole
        Case{"abcdef\U0001F600xyz[Enter]", 7, {"type:abcdef\U0001F600", "type:xyz", "key:13"}, 3},
        Case{"\U0001F600\U0001F601\U0001F602[Tab]",
             2,
             {"type:\U0001F600\U0001F601", "type:\U0001F602", "key:9"},
             3}));

// The lookup ignores case, so "[account]" finds "Account". "Blank" is neither a key nor a value
// and is typed as its own name.
TEST_F(SendKeysTest, BracketedValueNamesTypeTheirValues) {
    values.SetValue("Account", "4711");
    SendKeys(context(), "[TODAY][account][Blank]");
    EXPECT_EQ(desktop.sent, (std::vector<std::string>{"type:" + values.GetValue("TODAY"),
                                                      "type:4711", "type:Blank"}));
    // Guards the comparison above, which would prove little if the built-in value were empty on
    // both sides.
    EXPECT_FALSE(values.GetValue("TODAY").empty());
}

TEST_F(SendKeysTest, NoPauseWhenItWouldPassMidnight) {
    // Only 20 remain of the day, so a pause of 50 would end past midnight and is skipped; the
    // pieces are still sent in order.
    clock.set(clock.today(), 8640000 - 20);
    SendKeys(context(), "ab[Enter]");
    EXPECT_EQ(pacer.pauses, 0);
    EXPECT_EQ(desktop.sent, (std::vector<std::string>{"type:ab", "key:13"}));
}

TEST_F(SendKeysTest, PausesLastTheScriptingDelay) {
    const Time start = clock.now();
    SendKeys(context(), "[Tab][Tab]");
    // Two pieces, each followed or preceded by one pause of 50, and nothing but the pacer moves
    // this clock.
    EXPECT_EQ(clock.now(), start + 100);
}

TEST_F(SendKeysTest, TrayCyclesImagesPerPieceAndRestoresTheOldOne) {
    // Five pieces against four images: the fifth wraps round to the first, and the sixth entry is
    // the restore.
    SendKeys(context(), "[Tab][Tab][Tab][Tab][Tab]");
    EXPECT_EQ(tray.images, (std::vector<std::string>{"tray_ico", "traybr_ico", "trayc_ico",
                                                     "traydr_ico", "tray_ico", "custom_ico"}));
    EXPECT_EQ(tray.tip, "\"Send Keys\" in progress");

    // The list still holds the first run, so it is emptied before checking that a hidden icon is
    // left alone.
    tray.images.clear();
    tray.shown = false;
    SendKeys(context(), "[Tab]");
    EXPECT_TRUE(tray.images.empty());
}

}  // namespace
}  // namespace qv::testing
