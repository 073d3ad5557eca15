// BoundedFile: only a regular file within its reader's bound is read; a device, a FIFO, a
// folder or an over-size file is refused at once with the reason, never read or waited on.
#include "core/bounded_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "temp_folder.h"

namespace qv {
namespace {

// The bound is inclusive: the tests below read 1024 bytes and see 1025 refused. The text is the
// noun used in the refusal messages.
constexpr FileBound kBound{"test file", 1024};

struct BadInput {
    const char* name;
    const char* expectedReason;
};

class BoundedFileRefuses : public ::testing::TestWithParam<BadInput> {};

// Makes the bad input its name asks for and returns the path. "missing" matches no branch, so
// nothing is created for it; the device is returned unchanged, outside the temporary folder.
std::string prepare(const test::TempFolder& folder, const std::string& name) {
    if (name == "/dev/zero") return name;
    const std::string path = folder.file(name);
    if (name == "fifo") ::mkfifo(path.c_str(), 0600);
    if (name == "folder") ::mkdir(path.c_str(), 0700);
    // One byte over the bound. The temporary stream closes at the end of the statement, so the
    // file is complete before it is opened.
    if (name == "oversize") std::ofstream(path) << std::string(1025, 'x');
    return path;
}

TEST_P(BoundedFileRefuses, WithTheReasonAndWithoutReading) {
    test::TempFolder folder;
    const std::string path = prepare(folder, GetParam().name);
    BoundedFile file;
    // The FIFO has no writer, so a plain blocking open for reading would hang here.
    EXPECT_FALSE(file.open(path, kBound));
    EXPECT_EQ(file.fd(), -1);
    EXPECT_NE(file.reason().find(GetParam().expectedReason), std::string::npos) << file.reason();
    std::string bytes;
    // Reading after a refused open must fail too and leave the text empty.
    EXPECT_FALSE(file.readAll(bytes));
    EXPECT_TRUE(bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    BadInputs, BoundedFileRefuses,
    ::testing::Values(BadInput{"/dev/zero", "not a regular file"},
                      BadInput{"fifo", "not a regular file"},
                      BadInput{"folder", "is a folder, not a test file"},
                      BadInput{"oversize", "larger than 1 KB, the most a test file may hold"},
                      BadInput{"missing", "No such file or directory"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so the slashes
        // must go.
        std::string name = info.param.name;
        return name == "/dev/zero" ? std::string("dev_zero") : name;
    });

TEST(BoundedFile, ReadsAFileWithinTheBound) {
    test::TempFolder folder;
    std::ofstream(folder.file("ok")) << std::string(1024, 'y');
    BoundedFile file;
    ASSERT_TRUE(file.open(folder.file("ok"), kBound));
    std::string bytes;
    EXPECT_TRUE(file.readAll(bytes));
    EXPECT_EQ(bytes, std::string(1024, 'y'));
}

// The largest unit that divides evenly is used: 2048 MB becomes 2 GB, while 1000 is not a whole
// number of KB and stays in bytes.
TEST(BoundedFile, StatesLimitsInWholeUnits) {
    EXPECT_EQ(byteLimitText(16 * kMebibyte), "16 MB");
    EXPECT_EQ(byteLimitText(2048 * kMebibyte), "2 GB");
    EXPECT_EQ(byteLimitText(1000), "1000 bytes");
}

}  // namespace
}  // namespace qv
