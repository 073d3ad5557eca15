/*
 * Checks how the data folder is chosen, created and entered, where the settings files go, and when
 * a folder's permissions draw a warning. The fixture removes three environment variables before
 * each of its tests and puts them back afterwards, so the user's own settings neither affect the
 * results nor get lost. The permission test needs no environment and uses just a temporary folder.
 */
#include "core/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "temp_folder.h"

namespace qv {
namespace {

class DataFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each value is saved before it is removed. An empty optional marks a variable that was
        // not set, which differs from one set to an empty text.
        for (const char* v : {"QUILLVANE_DATA", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* old = std::getenv(v);
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(v);
        }
    }
    void TearDown() override {
        // A variable that did not exist before is removed again rather than left empty.
        for (auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    test::TempFolder dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataFolder, OptionWinsOverEnvironmentWhichWinsOverXdg) {
    ::setenv("XDG_DATA_HOME", (dir_.path() + "/xdg").c_str(), 1);
    EXPECT_EQ(resolveDataFolder(""), dir_.path() + "/xdg/quillvane");
    ::setenv("QUILLVANE_DATA", (dir_.path() + "/env").c_str(), 1);
    EXPECT_EQ(resolveDataFolder(""), dir_.path() + "/env");
    // An explicit option is returned as typed, with its closing slash, while the XDG folder gets
    // "/quillvane" added.
    EXPECT_EQ(resolveDataFolder(dir_.path() + "/opt/"), dir_.path() + "/opt/");
    EXPECT_EQ(dataOptionFromArgs({"/I", "--data", "/x"}), "/x");
    EXPECT_EQ(dataOptionFromArgs({"--data=/y"}), "/y");
    EXPECT_EQ(dataOptionFromArgs({"/I"}), "");
}

TEST_F(DataFolder, EnteringCreatesAnOwnerOnlyFolderAndChangesDirectory) {
    // Entering changes the directory of the whole test process, so the old one is kept and
    // restored before the temporary folder goes away.
    const auto old = std::filesystem::current_path();
    const std::string target = dir_.path() + "/data/sub";
    const auto result = enterDataFolder(target);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(std::filesystem::current_path(), target);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::filesystem::current_path(old);
    // /proc/self/status is a file, so no folder can be made below it, even by root.
    EXPECT_NE(enterDataFolder("/proc/self/status/x").error, "");
}

TEST_F(DataFolder, SettingsFilesLiveInTheConfigFolder) {
    ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    EXPECT_EQ(settingsIniPath(), dir_.path() + "/quillvane/qv98.INI");
    EXPECT_EQ(systemIniPath(), dir_.path() + "/quillvane/quillvane.ini");
    // The test creates no folder itself; asking for the paths has to do it.
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path() + "/quillvane"));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(DataFolderExposure, AFolderOthersCanReadIsWarnedOfAndAPrivateOneIsNot) {
    test::TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    const DataFolderExposure exposure = dataFolderExposure(folder.path());
    EXPECT_EQ(exposure.permissions, "0755");
    EXPECT_NE(
        exposure.warning.find(folder.path() + " is readable by other users (permissions 0755)"),
        std::string::npos)
        << exposure.warning;
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(dataFolderExposure(folder.path()).warning, "");
}

}  // namespace
}  // namespace qv
