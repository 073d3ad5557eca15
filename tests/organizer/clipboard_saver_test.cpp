// The clipboard saver's check on a real store file: when it reads, what it saves (and under
// which fingerprint), what it refuses, skips and trims.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "organizer/clipboard_saver.h"
#include "store/store.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

// The clipboard as the check sees it: whatever offer the test put there last.
class HeldClipboard final : public SystemClipboard {
  public:
    ClipboardOffer currentOffer() override {
        ++reads;
        return offer;
    }
    bool setText(const std::string& text) override {
        offer = {ClipboardOffer::Kind::Text, text};
        return true;
    }
    void offerKind(ClipboardOffer::Kind kind) { offer = {kind, {}}; }

    ClipboardOffer offer{ClipboardOffer::Kind::Empty, {}};
    int reads = 0;
};

class ClipboardSaverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        ASSERT_EQ(entries.open(), StoreCode::Ok);
    }
    // Enough ticks for one check to read the clipboard, whatever the count stood at.
    void checkNow() {
        for (int i = 0; i < 4; ++i) saver.CheckClipboard();
    }
    void copyAndCheck(const std::string& text) {
        clipboard.setText(text);
        checkNow();
    }
    std::vector<std::string> savedTexts() {
        std::vector<std::string> texts;
        EXPECT_EQ(entries.set(ClipboardKey::KeyClipDate), qv::StoreCode::Ok);
        while (entries.next() == StoreCode::Ok) texts.push_back(entries.record().ClipContents);
        return texts;
    }

    TempFolder folder;
    Store store;
    Table<ClipboardRecord> entries{store};
    Settings settings;
    ManualClock clock{dateFromYmd(2026, 12, 14), timeFromHms(9, 0, 0)};
    HeldClipboard clipboard;
    ClipboardSaver saver{store, settings, clock, clipboard};
};

TEST_F(ClipboardSaverTest, ReadsOnTheFourthCallAndThenEveryThird) {
    std::vector<int> readingCalls;
    for (int call = 1; call <= 10; ++call) {
        const int before = clipboard.reads;
        saver.CheckClipboard();
        if (clipboard.reads != before) readingCalls.push_back(call);
    }
    EXPECT_EQ(readingCalls, (std::vector<int>{4, 7, 10}));
    EXPECT_EQ(saver.clipTickCount(), 1);
}

TEST_F(ClipboardSaverTest, SavesANewTextWithItsFingerprintAndStamps) {
    settings.clipboardUser = "alice";
    clock.set(dateFromYmd(2026, 12, 14), timeFromHms(10, 30, 0));
    copyAndCheck("Hello, world   ");
    ASSERT_EQ(entries.get(ClipboardKey::KeyClipDate, {std::string("alice")}), StoreCode::Ok);
    const ClipboardRecord& saved = entries.record();
    EXPECT_EQ(saved.ClipContents, "Hello, world   ");
    EXPECT_EQ(saved.User, "alice");
    EXPECT_EQ(saved.ClipDate, dateFromYmd(2026, 12, 14));
    EXPECT_EQ(saved.ClipTime, timeFromHms(10, 30, 0));
    EXPECT_EQ(saved.ClipKeep, 0);
    // SHA-1 of the text without its trailing blanks.
    EXPECT_EQ(saved.ClipHashKey, "e02aa1b106d5c7c6a98def2b13005d5b84fd8dc8");
    EXPECT_EQ(saver.lastClipText(), "Hello, world   ");
}

// Texts that share their letters A-Z (or have none) are distinct texts all the same: each
// is saved once, and an identical copy is still refused.
TEST_F(ClipboardSaverTest, DistinctTextsAreAllSavedAndRepeatsAreNot) {
    const std::vector<std::string> copies = {
        "+44 20 7946 0018",
        "+44 20 7946 0019",  // two phone numbers, no letters at all
        "Hello, world",
        "HELLO WORLD!!",  // same letters, other case and punctuation
        "https://example.org/item/1",
        "https://example.org/item/2",
        "+44 20 7946 0018",  // the first phone number again
    };
    for (const std::string& text : copies) copyAndCheck(text);
    EXPECT_EQ(savedTexts(),
              (std::vector<std::string>{"+44 20 7946 0018", "+44 20 7946 0019", "Hello, world",
                                        "HELLO WORLD!!", "https://example.org/item/1",
                                        "https://example.org/item/2"}));
}

TEST_F(ClipboardSaverTest, TextsNotWorthSavingAndOtherOffersAreSkipped) {
    for (const char* text : {"", "     ", "\nstarts with a line break", "\tstarts with a tab"})
        copyAndCheck(text);
    clipboard.offerKind(ClipboardOffer::Kind::Secret);
    checkNow();
    clipboard.offerKind(ClipboardOffer::Kind::NotText);
    checkNow();
    clipboard.offerKind(ClipboardOffer::Kind::Empty);
    checkNow();
    EXPECT_TRUE(savedTexts().empty());
    EXPECT_EQ(saver.lastClipText(), "");
    // A text after leading blanks counts.
    copyAndCheck("   indented");
    EXPECT_EQ(savedTexts(), std::vector<std::string>{"   indented"});
}

// An owner that has not answered yet leaves everything as it was and the very next call
// looks again.
TEST_F(ClipboardSaverTest, UnavailableClipboardSkipsTheTickAndRetriesNextCall) {
    copyAndCheck("first");
    clipboard.offerKind(ClipboardOffer::Kind::Unavailable);
    checkNow();
    EXPECT_EQ(saver.lastClipText(), "first");
    const int reads = clipboard.reads;
    clipboard.setText("second");
    saver.CheckClipboard();
    EXPECT_EQ(clipboard.reads, reads + 1);
    EXPECT_EQ(savedTexts(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ClipboardSaverTest, HugeTextIsCutAtTheMemoMaximumOnACharacterBoundary) {
    // 4095 ASCII bytes then two-byte characters: byte 4096 is the first half of one.
    std::string huge(4095, 'a');
    for (int i = 0; i < 100000; ++i) huge += "\xc3\xa9";  // é
    copyAndCheck(huge);
    const std::vector<std::string> texts = savedTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::string(4095, 'a'));
    // The same huge text copied again is the same entry.
    copyAndCheck("other");
    copyAndCheck(huge);
    EXPECT_EQ(savedTexts().size(), 2u);
}

// Entries without the keep mark go first, oldest first; kept entries and the text now on the
// clipboard are never removed, even when the table stays above the limit.
TEST_F(ClipboardSaverTest, TrimsTheOldestUnkeptEntriesDownToTheLimit) {
    settings.MaxClipboardEntries = 3;
    for (const char* text : {"one", "two", "three"}) {
        clock.advance(100);
        copyAndCheck(text);
    }
    clock.advance(100);
    copyAndCheck("four");
    EXPECT_EQ(savedTexts(), (std::vector<std::string>{"two", "three", "four"}));

    // Keep "two" and "three": the next new text removes "four", the oldest unkept one.
    EXPECT_EQ(entries.set(ClipboardKey::KeyClipDate), qv::StoreCode::Ok);
    while (entries.next() == StoreCode::Ok) {
        if (entries.record().ClipContents == "four") continue;
        entries.record().ClipKeep = 1;
        ASSERT_EQ(entries.put(), StoreCode::Ok);
    }
    clock.advance(100);
    copyAndCheck("five");
    EXPECT_EQ(savedTexts(), (std::vector<std::string>{"five", "two", "three"}));
    // With the limit at 1, "five" goes; "six" (the clipboard's text) and the kept ones stay.
    settings.MaxClipboardEntries = 1;
    clock.advance(100);
    copyAndCheck("six");
    EXPECT_EQ(savedTexts(), (std::vector<std::string>{"six", "two", "three"}));

    settings.MaxClipboardEntries = 0;  // no limit
    for (const char* text : {"seven", "eight"}) copyAndCheck(text);
    EXPECT_EQ(entries.count(), 5);
}

// What was copied lands in the store: a new store file and its journal are the owner's alone,
// whatever the umask would allow.
TEST(ClipboardStoreFile, NewStoreIsOwnerOnly) {
    TempFolder folder;
    const mode_t previous = ::umask(022);
    Store store;
    ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
    Table<ClipboardRecord> entries(store);
    ASSERT_EQ(entries.open(), StoreCode::Ok);
    ::umask(previous);
    for (const std::string suffix : {"", "-wal"}) {
        struct stat info {};
        ASSERT_EQ(::stat((mainStorePath(folder.path()) + suffix).c_str(), &info), 0) << suffix;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
    }
}

}  // namespace
}  // namespace qv::test
