// Linked into every test binary: tells CTest about skipped tests, which it would otherwise
// count as passed. When no test failed and some were skipped, a marker line makes CTest show
// the binary as skipped (SKIP_REGULAR_EXPRESSION in QvTesting.cmake). Inside the test desktop
// a desktop test has everything it needs, so a skip there is a failure: the binary exits 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class SkipReport final : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        const int skipped = unit.skipped_test_count();
        if (skipped == 0 || !unit.Passed()) return;
        const char* label = std::getenv("QV_TEST_LABEL");
        if (std::getenv("QV_TEST_DESKTOP") && label && std::strcmp(label, "desktop") == 0) {
            std::printf("[ QV FAILED ] %d test(s) skipped inside the test desktop\n", skipped);
            std::fflush(nullptr);
            std::_Exit(1);
        }
        std::printf("[ QV SKIPPED ] %d test(s) skipped\n", skipped);
        std::fflush(nullptr);
    }
};

const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipReport);
    return true;
}();

}  // namespace
