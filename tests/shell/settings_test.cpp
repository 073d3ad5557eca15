// Settings: stored-text conversions and corrections, ReadAllSettings over a real store with
// its settings-file fallbacks, and what Setup's OK writes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/ini_file.h"
#include "core/settings.h"
#include "scripted_prompter.h"
#include "shell/read_all_settings.h"
#include "shell/setup_settings.h"
#include "shell/store_settings_storage.h"
#include "store/configuration.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Checks settings on their way in and out: the plain conversions first, then loading and saving
// against a real store in a temporary folder. put() writes a raw text, load() turns the stored
// texts into settings, and stored() reads the raw text back, so a test can tell the value in use
// from the value kept. That difference matters: ScriptingDelay and BurstSize are corrected only in
// memory, while RepeatAlarmInterval is corrected before it is stored.
struct IntCase {
    int in;
    int out;
};

TEST(SettingCorrections, ScriptingDelayBelowFiftyIsUsedAsFifty) {
    // The first entry names its type so that the list's element type can be deduced; the others
    // then need only braces. Negative input is raised to 50 as well.
    for (const IntCase c : {IntCase{0, 50}, {10, 50}, {49, 50}, {50, 50}, {120, 120}, {-5, 50}}) {
        EXPECT_EQ(correctScriptingDelay(c.in), c.out) << c.in;
    }
}

TEST(SettingCorrections, BurstSizeZeroIsSeven) {
    // Only 0 is replaced. This is no lower limit: 1 passes through unchanged.
    for (const IntCase c : {IntCase{0, 7}, {1, 1}, {7, 7}, {255, 255}}) {
        EXPECT_EQ(correctBurstSize(c.in), c.out) << c.in;
    }
}

TEST(SettingCorrections, RepeatAlarmIntervalOneToFourIsRaisedToFive) {
    // 0 is left alone, so the correction applies to 1 to 4 and not to everything below 5.
    for (const IntCase c : {IntCase{0, 0}, {1, 5}, {3, 5}, {4, 5}, {5, 5}, {30, 30}}) {
        EXPECT_EQ(correctRepeatAlarmInterval(c.in), c.out) << c.in;
    }
}

TEST(StoredSettingText, NumbersAndFlags) {
    struct Case {
        const char* text;
        int number;
        bool flag;
    };
    // Reading takes the leading number and ignores what follows, so "7x" gives 7, while text
    // without one gives 0. A flag is set for any number but 0, negative ones included.
    for (const Case c : {Case{"", 0, false},
                         {"0", 0, false},
                         {"1", 1, true},
                         {" 12", 12, true},
                         {"-3", -3, true},
                         {"abc", 0, false},
                         {"7x", 7, true}}) {
        EXPECT_EQ(intFromStored(c.text), c.number) << c.text;
        EXPECT_EQ(flagFromStored(c.text), c.flag) << c.text;
        EXPECT_EQ(invertedFlagFromStored(c.text), !c.flag) << c.text;
    }
    // Writing an inverted flag mirrors reading it: true is kept as "0", and "0" reads back as
    // true.
    EXPECT_EQ(storedInvertedFlag(true), "0");
    EXPECT_EQ(storedInvertedFlag(false), "1");
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(dir.file("QV97"), StoreFileKind::Main), StoreCode::Ok);
        files.settingsIni = dir.file("qv98.INI");
        files.systemIni = dir.file("quillvane.ini");
    }
    std::string stored(const std::string& key) {
        Table<ConfigurationRecord> cf(store);
        EXPECT_EQ(cf.open(), StoreCode::Ok);
        if (cf.get(ConfigurationKey::KeyDataType, {key}) != StoreCode::Ok) return "<none>";
        return cf.record().DataValue;
    }
    void put(const std::string& key, const std::string& value) {
        ASSERT_TRUE(writeSetting(store, prompter, key, value));
    }
    // Starts from new settings on each call, so every value comes from the store, the files or the
    // defaults and none from an earlier load. An empty login stands for a system that cannot name
    // the user.
    Settings load(std::optional<std::string> login = std::string("alice")) {
        Settings s;
        ReadAllSettings(s, storage, files, login);
        return s;
    }

    test::TempFolder dir;
    Store store;
    test::ScriptedPrompter prompter;
    StoreSettingsStorage storage{store, prompter};
    SettingsFiles files;
};

TEST_F(SettingsStoreTest, NewInstallationGetsTheDefaultsAndStoresNothing) {
    const Settings s = load();
    EXPECT_TRUE(s.StartUpActive);
    EXPECT_TRUE(s.StartUpSchedule);
    EXPECT_EQ(s.DateFormat, "d3");
    EXPECT_EQ(s.BurstSize, 7);
    EXPECT_EQ(s.ScriptingDelay, 50);
    EXPECT_EQ(s.HistoryExpires, 0);
    EXPECT_EQ(s.MaxClipboardEntries, 50);
    EXPECT_FALSE(s.LogEvents);
    // A default in use does not imply a row: the two start-up flags read as true here although
    // nothing is stored for them.
    EXPECT_EQ(stored("StartUpSchedule"), "<none>");
    EXPECT_EQ(stored("StartUpActive"), "<none>");
    EXPECT_EQ(stored("DateFormat"), "d3") << "the non-blank default moves into the table";
}

TEST_F(SettingsStoreTest, InvertedFlagsAndTheInactiveSwitch) {
    // StartUpSchedule and StartUpActive are kept inverted, so "1" switches the first off and "0"
    // switches the second on.
    put("StartUpSchedule", "1");
    put("StartUpActive", "0");
    Settings s = load();
    EXPECT_FALSE(s.StartUpSchedule);
    EXPECT_TRUE(s.StartUpActive);

    // The same object is read again in place of calling load(), which would begin with new
    // settings and lose the mode.
    s.inactivatedMode = true;
    ReadAllSettings(s, storage, files, std::string("alice"));
    EXPECT_FALSE(s.StartUpActive) << "/I keeps the monitor inactive whatever is stored";

    put("StartUpActive", "1");
    EXPECT_FALSE(load().StartUpActive);
}

TEST_F(SettingsStoreTest, SettingsFileValuesMoveIntoTheTable) {
    IniFile ini(files.settingsIni);
    ini.writeString("Settings", "LogEvents", "1");
    ini.writeString("Settings", "HistoryExpires", "abc");
    IniFile system(files.systemIni);
    // DateFormat is put only into the second file, so finding "d4" proves that the fallback
    // reached it.
    system.writeString("Settings", "DateFormat", "d4");
    const Settings s = load();
    EXPECT_TRUE(s.LogEvents);
    EXPECT_EQ(stored("LogEvents"), "1");
    EXPECT_EQ(s.HistoryExpires, 0) << "a non-numeric text reads as 0";
    EXPECT_EQ(s.DateFormat, "d4") << "DateFormat falls back to the system INI file";
}

TEST_F(SettingsStoreTest, StoredValuesAreCorrectedWhenRead) {
    put("ScriptingDelay", "10");
    put("BurstSize", "0");
    put("MaxClipboardEntries", "12");
    const Settings s = load();
    EXPECT_EQ(s.ScriptingDelay, 50);
    // Loading corrects the value in use and leaves the row as it was, so the user's own 10
    // survives.
    EXPECT_EQ(stored("ScriptingDelay"), "10");
    EXPECT_EQ(s.BurstSize, 7);
    EXPECT_EQ(s.MaxClipboardEntries, 12);
}

TEST_F(SettingsStoreTest, MultiUserTakesTheLoginNameForABlankUserId) {
    put("MultiUser", "1");
    Settings s = load(std::string("alice"));
    EXPECT_EQ(s.UserID, "alice");
    EXPECT_EQ(s.clipboardUser, "alice");
    // The load before this one used "alice". That this one finds a blank name shows that the login
    // name was only used and not stored.
    EXPECT_EQ(load(std::nullopt).UserID, "") << "unchanged when the system cannot tell";

    put("UserID", "bob");
    EXPECT_EQ(load(std::string("alice")).UserID, "bob");

    // Without multi-user mode the stored user id is still read, but the clipboard is no longer
    // tied to a user.
    put("MultiUser", "0");
    s = load(std::string("alice"));
    EXPECT_EQ(s.UserID, "bob");
    EXPECT_EQ(s.clipboardUser, "");
}

TEST_F(SettingsStoreTest, SetupOkStoresInvertedFlagsAndCorrections) {
    Settings s = load();
    s.StartUpSchedule = false;  // "Show Schedule at start up" unchecked
    s.RepeatAlarmInterval = 3;
    // The raw entries travel apart from the settings. So 10 and 0 can be stored as typed while the
    // settings receive 50 and 7.
    SetupEntries entries{10, 0, "OCT 31,1959"};
    // The text before the fifth argument's date was the window's choice, and the fifth is the one
    // shown earlier; as both are equal, no date-format box is due.
    SaveSetupSettings(s, storage, files, entries, "OCT 31,1959", prompter);
    EXPECT_EQ(stored("StartUpSchedule"), "1");
    EXPECT_EQ(stored("StartUpActive"), "0");
    EXPECT_EQ(stored("RepeatAlarmInterval"), "5");
    EXPECT_EQ(s.RepeatAlarmInterval, 5);
    EXPECT_EQ(stored("ScriptingDelay"), "10");
    EXPECT_EQ(s.ScriptingDelay, 50);
    EXPECT_EQ(stored("BurstSize"), "0");
    EXPECT_EQ(s.BurstSize, 7);
    EXPECT_TRUE(prompter.boxes().empty()) << "no date-format box when the format is unchanged";
    for (const char* notWritten : {"UseWinMessage", "Version", "LastEmail"}) {
        EXPECT_EQ(stored(notWritten), "<none>") << notWritten;
    }

    // Saving keeps 0 as "0", just as the correction does, while the 3 saved above became "5".
    s.RepeatAlarmInterval = 0;
    SaveSetupSettings(s, storage, files, entries, "OCT 31,1959", prompter);
    EXPECT_EQ(stored("RepeatAlarmInterval"), "0");
}

TEST_F(SettingsStoreTest, SetupOkChangingTheDateFormatTellsOnceAndStoresThePicture) {
    Settings s = load();
    prompter.expect(kButtonOk, "Information");
    // The chosen sample differs from the earlier one, which brings up the box; the sample text is
    // then turned into its picture code, here "d8".
    SaveSetupSettings(s, storage, files, {50, 7, "31 OCT 1959"}, "OCT 31,1959", prompter);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, std::string(kDateFormatChangedText));
    EXPECT_EQ(s.DateFormat, "d8");
    EXPECT_EQ(stored("DateFormat"), "d8");

    prompter.expect(kButtonOk, "Information");
    // The text matches no sample, so there is no code to store and "d8" stays both valid and in
    // place.
    SaveSetupSettings(s, storage, files, {50, 7, "no such sample"}, "31 OCT 1959", prompter);
    EXPECT_EQ(stored("DateFormat"), "d8") << "an unknown text keeps the old value";
}

TEST(StartupSettingsFiles, DebugWarningAndMonitorWindows) {
    test::TempFolder dir;
    IniFile ini(dir.file("qv98.INI"));
    ini.writeString("Settings", "Debug", "1");
    ini.writeString("Warning", "Active", "yes");
    ini.writeString("Warning", "DateWarning", "2");
    IniFile system(dir.file("quillvane.ini"));
    Settings s;
    readSettingsFileOnly(s, ini.path());
    readSystemIniSettings(s, system.path());
    EXPECT_EQ(s.Debug, 1);
    EXPECT_EQ(s.WarningActive, "yes");
    EXPECT_EQ(s.DateWarning, 2);
    EXPECT_FALSE(s.MonitorWindows);
    // With neither key in the file the readers leave monitoring off and the limit at 100.
    EXPECT_EQ(s.MaxWindows, 100);
    // Here the text "x" switches monitoring on, unlike a stored flag, where text without a number
    // reads as false.
    system.writeString("Quillvane", "Monitor Windows", "x");
    system.writeString("Quillvane", "MaxWindows", "40");
    readSystemIniSettings(s, system.path());
    EXPECT_TRUE(s.MonitorWindows);
    EXPECT_EQ(s.MaxWindows, 40);
}

}  // namespace
}  // namespace qv
