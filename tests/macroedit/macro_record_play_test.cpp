// Recording input events into journal events, replaying journal events, and the command line.
#include <gtest/gtest.h>

#include "macroedit/macro_command_line.h"
#include "macroedit/macro_playback.h"
#include "macroedit/macro_recording.h"

namespace qv {
namespace {

// Checks three things: turning input events into journal records, playing such records, and
// reading quilltape's arguments. The recording tests feed events made by key and mouse to a
// MacroRecording in order of time and compare what events() then holds. The playback tests need
// neither a desktop nor real waiting: RecordingPlayer writes the calls down as text, and the
// waitUntil callback stands in for the clock, its return value deciding whether playback goes on.
// The argument test runs a table of cases through parseQuilltapeArgs.
InputEvent key(int vk, bool down, std::uint32_t time, int scan = 30) {
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.virtualKey = vk;
    e.scanCode = scan;
    e.time = time;
    return e;
}
// Buttons count 1 left, 2 middle, 3 right, as the expected messages show: pressing 1 gives 513,
// pressing 3 gives 516 and releasing 2 gives 520. Motion leaves the button at 0.
InputEvent mouse(InputEvent::Kind kind, int x, int y, std::uint32_t time, int button = 0) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.time = time;
    e.button = button;
    return e;
}

TEST(MacroRecording, WritesTheRecordsAJournalRecorderWould) {
    MacroRecording recording;
    recording.add(key(0x4F, false, 1));  // the release of the key that started the recording
    recording.add(key(0x41, true, 5));
    recording.add(key(0x41, false, 9));
    recording.add(mouse(InputEvent::Kind::Motion, 300, 200, 12));
    recording.add(mouse(InputEvent::Kind::ButtonDown, 300, 200, 13, 1));
    recording.add(mouse(InputEvent::Kind::ButtonUp, 300, 200, 14, 1));
    recording.add(mouse(InputEvent::Kind::ButtonDown, 1, 2, 15, 3));
    // This release has no press before it and is still expected, as 520, unlike the unmatched key
    // release at the start.
    recording.add(mouse(InputEvent::Kind::ButtonUp, 1, 2, 16, 2));
    recording.add(key(0x12, true, 20, 56));  // Alt: system keys from here
    recording.add(key(0x73, true, 21, 62));
    recording.add(key(0x73, false, 22, 62));
    recording.add(key(0x12, false, 23, 56));
    recording.add(key(0x11, true, 24, 29));  // Ctrl+Alt: plain key messages
    recording.add(key(0x12, true, 25, 56));
    recording.add(key(0x2E, true, 26, 111));
    // Fifteen events go in and fourteen come out, since the first release is dropped. For keys the
    // second field packs the scan code above the virtual key: scan 30 is 0x1E and key 0x41 gives
    // 0x1E41. For the mouse, the second and third fields are x and y. Times are kept as they came.
    const std::vector<MacroEvent> expected = {
        {256, 0x1E41, 1, 5, 0},  {257, 0x1E41, 1, 9, 0},  {512, 300, 200, 12, 0},
        {513, 300, 200, 13, 0},  {514, 300, 200, 14, 0},  {516, 1, 2, 15, 0},
        {520, 1, 2, 16, 0},      {260, 0x3812, 1, 20, 0}, {260, 0x3E73, 1, 21, 0},
        {261, 0x3E73, 1, 22, 0}, {261, 0x3812, 1, 23, 0}, {256, 0x1D11, 1, 24, 0},
        {256, 0x3812, 1, 25, 0}, {256, 0x6F2E, 1, 26, 0},
    };
    EXPECT_EQ(recording.events(), expected);
}

TEST(MacroRecording, TheStopCombinationEndsTheRecordingAndLeavesNoTrace) {
    MacroRecording recording;
    recording.add(key(0x10, true, 1));  // a Shift pressed before: its press stays if released
    recording.add(key(0x48, true, 2));
    recording.add(key(0x48, false, 3));
    recording.add(key(0x10, false, 4));
    recording.add(key(0x11, true, 10));
    recording.add(key(0x10, true, 11));
    EXPECT_FALSE(recording.stopped());
    // add returns true for the key that completes the combination; after that the recording is
    // over and further events return false.
    EXPECT_TRUE(recording.add(key(kStopVirtualKey, true, 12)));
    EXPECT_TRUE(recording.stopped());
    EXPECT_FALSE(recording.add(key(kStopVirtualKey, false, 13)));
    // The events at times 1 to 4 stay. Ctrl at 10 and Shift at 11 were recorded before the stop
    // was known, so they have to be taken out again. The last event left is the Shift release,
    // 257.
    ASSERT_EQ(recording.events().size(), 4u);
    EXPECT_EQ(recording.events().back().message, 257u);
    // F12 alone, or with only one of the two modifiers, is recorded.
    MacroRecording other;
    other.add(key(0x11, true, 1));
    EXPECT_FALSE(other.add(key(kStopVirtualKey, true, 2)));
    EXPECT_EQ(other.events().size(), 2u);
}

TEST(MacroRecording, AStopClickedInTheWindowIsRemoved) {
    MacroRecording recording;
    recording.add(key(0x41, true, 1));
    recording.add(key(0x41, false, 2));
    recording.add(mouse(InputEvent::Kind::Motion, 5, 5, 3));
    recording.add(mouse(InputEvent::Kind::Motion, 6, 6, 4));
    recording.add(mouse(InputEvent::Kind::ButtonDown, 6, 6, 5, 1));
    recording.add(mouse(InputEvent::Kind::ButtonUp, 6, 6, 6, 1));
    // The press, the release and the two motions that led to the click go, which leaves the key
    // press and release.
    EXPECT_EQ(recording.dropTrailingClick(), 4u);
    EXPECT_EQ(recording.events().size(), 2u);
    EXPECT_EQ(recording.dropTrailingClick(), 0u);  // no click at the end: nothing goes
    EXPECT_EQ(recording.events().size(), 2u);
}

TEST(MacroRecording, KeysStillHeldWhenInterruptedAreNotKept) {
    MacroRecording recording;
    recording.add(key(0x41, true, 1));
    recording.add(key(0x11, true, 2));
    recording.add(key(0x41, false, 3));
    recording.add(key(0x43, true, 4));  // Ctrl+C in a terminal
    // Ctrl at 2 and C at 4 have no release, so both presses go, even though Ctrl lies in the
    // middle of the list. The pair at 1 and 3 stays.
    EXPECT_EQ(recording.dropHeldKeys(), 2u);
    ASSERT_EQ(recording.events().size(), 2u);
    EXPECT_EQ(recording.events()[0].time, 1u);
    EXPECT_EQ(recording.events()[1].time, 3u);
}

// Keeps keys, moves and buttons in one log, so a test can check their order relative to each
// other.
class RecordingPlayer final : public InputPlayer {
  public:
    bool keyEvent(int virtualKey, bool down) override {
        log.push_back((down ? "down " : "up ") + std::to_string(virtualKey));
        return virtualKey != 0xFF;
    }
    bool moveMouse(int x, int y) override {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    bool mouseButton(int button, bool down) override {
        log.push_back((down ? "press " : "release ") + std::to_string(button));
        return true;
    }
    std::vector<std::string> log;
};

TEST(MacroPlayback, SendsEachEventAtItsTimeDividedByTheSpeed) {
    // Message 515, a double click, is expected in the log as a move and two full clicks; 516 is a
    // move and a press that nothing in the list releases.
    const std::vector<MacroEvent> events = {
        {256, 0x1E41, 1, 1000, 0}, {257, 0x1E41, 1, 1100, 0}, {512, 7, 8, 1400, 0},
        {515, 7, 8, 1600, 0},      {258, 97, 1, 1700, 0},     {260, 0x12, 1, 2000, 0},
        {516, 1, 2, 2200, 0},
    };
    RecordingPlayer player;
    std::vector<long long> waits;
    PlaybackControl control;
    control.speed = 2;
    // Receives the time since playback began, not the gap since the previous event.
    control.waitUntil = [&](std::chrono::milliseconds at) {
        waits.push_back(at.count());
        return true;
    };
    const PlaybackResult result = PlayMacro(events, player, control);
    // Offsets from the first event, halved by the speed: the event at 1400 is due at (1400 - 1000)
    // / 2 = 200. The skipped event at 1700 still has its wait, at 350.
    EXPECT_EQ(waits, (std::vector<long long>{0, 50, 200, 300, 350, 500, 600}));
    EXPECT_EQ(result.played, 6u);
    EXPECT_EQ(result.skipped, 1u);  // WM_CHAR
    // Held at the end: Alt and the right button are released.
    EXPECT_EQ(player.log,
              (std::vector<std::string>{"down 65", "up 65", "move 7,8", "move 7,8", "press 1",
                                        "release 1", "press 1", "release 1", "down 18", "move 1,2",
                                        "press 3", "up 18", "release 3"}));
}

TEST(MacroPlayback, APauseLongerThanTheLongestDelayIsPlayedAsTheLongestDelay) {
    // A damaged file's time of 0xFFFFFFFF would otherwise wait 49 days; a time going back
    // plays at once and the next pause counts from the latest time.
    const std::vector<MacroEvent> events = {{512, 1, 1, 1000, 0},   {512, 2, 2, 0xFFFFFFFF, 0},
                                            {512, 3, 3, 5, 0},      {512, 4, 4, 0xFFFFFFFF, 0},
                                            {512, 5, 5, 200000, 0}, {512, 6, 6, 200500, 0}};
    RecordingPlayer player;
    std::vector<long long> waits;
    PlaybackControl control;
    control.waitUntil = [&](std::chrono::milliseconds at) {
        waits.push_back(at.count());
        return true;
    };
    EXPECT_FALSE(PlayMacro(events, player, control).stopped);
    const long long longest = kLongestMacroDelayMs;
    // The second event's pause is cut to the longest delay, and 0xFFFFFFFF becomes the latest time
    // seen. None of the later times lies beyond it, so they add no wait and the due time stays
    // where it is.
    EXPECT_EQ(waits, (std::vector<long long>{0, longest, longest, longest, longest, longest}));

    // The pause of 200000 is cut, but the next one is measured between the recorded times: 200500
    // - 200000 adds 500 to the longest delay. This expects kLongestMacroDelayMs to be no more than
    // 200000.
    const std::vector<MacroEvent> paced = {
        {512, 1, 1, 0, 0}, {512, 2, 2, 200000, 0}, {512, 3, 3, 200500, 0}};
    // The callback in control holds waits by reference and is used again, so the first run's
    // entries must go.
    waits.clear();
    EXPECT_FALSE(PlayMacro(paced, player, control).stopped);
    EXPECT_EQ(waits, (std::vector<long long>{0, longest, longest + 500}));
}

TEST(MacroPlayback, StoppingReleasesWhatIsHeld) {
    RecordingPlayer player;
    PlaybackControl control;
    int calls = 0;
    // True on the first call and false on the second: the first key goes down, then playback stops
    // before key 65. The "up 16" in the log therefore comes from the stop, not from an event.
    control.waitUntil = [&](std::chrono::milliseconds) { return ++calls < 2; };
    const PlaybackResult result =
        PlayMacro({{256, 16, 1, 0, 0}, {256, 65, 1, 10, 0}}, player, control);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(player.log, (std::vector<std::string>{"down 16", "up 16"}));
}

TEST(QuilltapeCommandLine, FileEditRecordAndPlay) {
    using Mode = QuilltapeOptions::Mode;
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        std::string path;
        double speed;
    };
    // After EDIT=, in either spelling here, the remaining arguments are joined by a space and
    // trailing blanks are cut, so "Edit=/tmp/a" and "b.MAC" give "/tmp/a b.MAC". Without that
    // prefix two names are invalid.
    const Case cases[] = {
        {{}, Mode::Edit, "", 1},
        {{"/tmp/A.MAC"}, Mode::Edit, "/tmp/A.MAC", 1},
        {{"EDIT=/tmp/My Macro.MAC  "}, Mode::Edit, "/tmp/My Macro.MAC", 1},
        {{"-x", "Edit=/tmp/a", "b.MAC"}, Mode::Edit, "/tmp/a b.MAC", 1},
        {{"--record", "/tmp/r.MAC"}, Mode::Record, "/tmp/r.MAC", 1},
        {{"--play", "/tmp/r.MAC", "--speed", "2.5"}, Mode::Play, "/tmp/r.MAC", 2.5},
        {{"--help"}, Mode::Help, "", 1},
        {{"--record"}, Mode::Invalid, "", 1},
        {{"--play", "x", "--speed", "0"}, Mode::Invalid, "x", 0},
        {{"--speed", "2", "x"}, Mode::Invalid, "", 2},
        {{"a", "b"}, Mode::Invalid, "a", 1},
        {{"--bogus"}, Mode::Invalid, "", 1},
    };
    for (const Case& c : cases) {
        const QuilltapeOptions options = parseQuilltapeArgs(c.args);
        // Names the row when a check fails; the row without arguments has no first element to
        // read.
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(options.mode, c.mode) << label;
        // For invalid rows only the presence of an error text is checked; the path and speed in
        // their table entries are not compared.
        if (c.mode != Mode::Invalid) {
            EXPECT_EQ(options.path, c.path) << label;
            EXPECT_EQ(options.speed, c.speed) << label;
        } else {
            EXPECT_FALSE(options.error.empty()) << label;
        }
    }
}

}  // namespace
}  // namespace qv
