// "Start Quillvane when I log in": the XDG autostart entry Setup writes and removes. The
// written entry is checked by desktop-file-validate, and its Exec line is read back the way
// the desktop entry format unquotes it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_text.h"
#include "scripted_prompter.h"
#include "shell/autostart.h"
#include "shell/store_settings_storage.h"
#include "shell/ui/setup_window.h"
#include "store/store.h"
#include "temp_folder.h"

namespace qv {
namespace {

using qv::test::readFile;

// The value of `key` in the entry.
std::string entryValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    // Matches only a line that begins with the key and "=" directly after it, so "Exec" does not
    // pick up "TryExec=". The first match wins, and its value is returned raw, with the escapes
    // left for execArguments.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    // A missing key gives an empty string, the same as a key with an empty value.
    return {};
}

// The Exec value split into arguments as the desktop entry format says: string escapes
// first, then the quoting of arguments, then "%%" to "%".
std::vector<std::string> execArguments(const std::string& value) {
    // The two passes must stay apart and in this order, because a backslash can be escaped at both
    // levels. The file text "a\\$b", quotes included, becomes "a\$b" after the first pass and the
    // argument a$b after the second.
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Only \s is translated, to a space; any other escaped character stands for itself. A lone
        // backslash at the very end is kept.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 's' ? ' ' : next;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> arguments;
    std::string current;
    // inArgument tells an empty argument from none: a pair of quotes with nothing between them
    // yields an empty string, while two spaces in a row yield nothing.
    bool quoted = false, inArgument = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted) {
            // Tested before the closing quote, so an escaped quote becomes part of the argument
            // and does not end it.
            if (c == '\\' && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else if (c == '"') {
                // Closing the quotes does not end the argument; text that follows directly is
                // joined to it until a space comes.
                quoted = false;
            } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
                current += '%';
                ++i;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = inArgument = true;
        } else if (c == ' ') {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
            current += '%';
            ++i;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no space after it to push it.
    if (inArgument) arguments.push_back(current);
    return arguments;
}

class Autostart : public ::testing::Test {
  protected:
    void SetUp() override {
        // The value is copied at once, since setenv may invalidate the pointer getenv returned.
        // hadConfig keeps an unset variable apart from an empty one, so TearDown can restore
        // either state.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old) oldConfig = old;
        hadConfig = old != nullptr;
        ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    }
    void TearDown() override {
        if (hadConfig)
            ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    std::string validate() {
        QProcess p;
        p.start("desktop-file-validate", {QString::fromStdString(autostartEntryPath())});
        p.waitForFinished(10000);
        // Empty only when the tool exits with 0 and prints nothing, so a mere warning also fails
        // the comparisons with "".
        return (p.exitCode() == 0 ? "" : "failed: ") + p.readAllStandardOutput().toStdString() +
               p.readAllStandardError().toStdString();
    }

    test::TempFolder dir;
    std::string oldConfig;
    bool hadConfig = false;
};

TEST_F(Autostart, TheEntryIsValidAndStartsTheProgramOnTheFolderWhateverTheirPaths) {
    // Shows that the path follows XDG_CONFIG_HOME, which keeps these tests inside the temporary
    // folder and away from the user's own autostart entries.
    EXPECT_EQ(autostartEntryPath(), dir.file("config") + "/autostart/quillvane.desktop");
    EXPECT_FALSE(autostartEnabled());
    // A plain pair first, then spaces, a percent sign and the characters that need escaping inside
    // quotes, then non-ASCII bytes and shell punctuation.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/quillvane", "/home/ann/.local/share/quillvane"},
        {"/opt/My Apps/quillvane", "/home/ann/Data 100% \"mine\" $HOME `x` back\\slash"},
        {"/usr/local/bin/quillvane", "/srv/d\xc3\xa9j\xc3\xa0 vu;&|<>*?#()~'"},
    };
    for (const auto& [program, folder] : cases) {
        // Each turn writes to the same path, so the comparison below also shows that the new entry
        // replaced the previous one.
        ASSERT_EQ(writeAutostartEntry(program, folder), std::nullopt) << folder;
        EXPECT_TRUE(autostartEnabled());
        EXPECT_EQ(validate(), "") << folder;
        const std::string text = readFile(autostartEntryPath());
        // Exactly three arguments must come back: a folder such as "Data 100% ..." may neither
        // split at its spaces nor keep a doubled percent sign.
        EXPECT_EQ(execArguments(entryValue(text, "Exec")),
                  (std::vector<std::string>{program, "--data", folder}))
            << text;
        EXPECT_EQ(entryValue(text, "Type"), "Application");
    }
    ASSERT_EQ(removeAutostartEntry(), std::nullopt);
    EXPECT_FALSE(autostartEnabled());
    EXPECT_EQ(removeAutostartEntry(), std::nullopt);  // nothing to remove
    // A path no entry can carry is refused, not written broken.
    EXPECT_NE(writeAutostartEntry("/usr/bin/quillvane", "/tmp/line\nbreak"), std::nullopt);
    // The earlier entry was removed above, so this shows that the refused write left no file
    // behind.
    EXPECT_FALSE(autostartEnabled());
}

TEST_F(Autostart, SetupWritesTheEntryOnOkAndRemovesItWhenUnchecked) {
    Store store;
    ASSERT_EQ(store.open(dir.file("QV97"), StoreFileKind::Main), StoreCode::Ok);
    test::ScriptedPrompter prompter;
    StoreSettingsStorage storage{store, prompter};
    SettingsFiles files{dir.file("qv98.INI"), dir.file("quillvane.ini")};
    Settings settings;
    ReadAllSettings(settings, storage, files, std::string("ann"));
    // Finds the box by its caption and returns null if there is none. The first window asserts on
    // that; the later ones rely on it.
    const auto loginBox = [](SetupWindow& window) -> QCheckBox* {
        for (QCheckBox* box : window.findChildren<QCheckBox*>())
            if (box->text() == "Start Quillvane when I log in") return box;
        return nullptr;
    };
    {
        SetupWindow window(settings, storage, files, prompter, nullptr);
        QCheckBox* box = loginBox(window);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        box->setChecked(true);
        window.reject();  // Cancel writes nothing
    }
    EXPECT_FALSE(autostartEnabled());
    {
        // A new window for each step, so the box starts from what the previous step left behind
        // and not from a widget's old state.
        SetupWindow window(settings, storage, files, prompter, nullptr);
        loginBox(window)->setChecked(true);
        window.accept();
    }
    ASSERT_TRUE(autostartEnabled());
    EXPECT_EQ(validate(), "");
    // Setup records the running executable and the current directory, which here are the test
    // binary and its working directory.
    EXPECT_EQ(execArguments(entryValue(readFile(autostartEntryPath()), "Exec")),
              (std::vector<std::string>{QCoreApplication::applicationFilePath().toStdString(),
                                        "--data", QDir::currentPath().toStdString()}));
    {
        SetupWindow window(settings, storage, files, prompter, nullptr);
        // The box comes up checked after the accepted Ok, whereas it started unchecked in the
        // first window.
        ASSERT_TRUE(loginBox(window)->isChecked());
        loginBox(window)->setChecked(false);
        window.accept();
    }
    EXPECT_FALSE(autostartEnabled());
}

}  // namespace
}  // namespace qv
