// A desktop with target windows: skips outside the test desktop, waits for windows to show up.
// DesktopTest runs on X11; BackendDesktopTest runs a test body once per backend (X11 and a
// headless sway), instantiated with QV_INSTANTIATE_FOR_BACKENDS.
#pragma once

#include "desktop_backends.h"
#include "target_window_process.h"
#include "wait_for.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <thread>

namespace qv::testing {

using qv::test::waitFor;

class DesktopTest : public ::testing::Test {
  protected:
    virtual TestBackend backend() const { return TestBackend::X11; }

    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs scripts/test-desktop";
        std::string why;
        desktop = openTestDesktop(backend(), &why);
        ASSERT_NE(desktop, nullptr) << why;
    }

    // Starts a target window titled `caption` and waits until the desktop lists it.
    std::unique_ptr<TargetWindowProcess> startTarget(const std::string& caption,
                                                     std::vector<std::string> extra = {}) {
        std::vector<std::string> options{"--caption", caption};
        options.insert(options.end(), extra.begin(), extra.end());
        auto target = std::make_unique<TargetWindowProcess>(options);
        EXPECT_NE(target->waitReady(), 0u) << "target window did not start";
        const WindowId id = identifyTarget(backend(), *desktop, *target, caption, taken_);
        EXPECT_NE(id, 0u) << caption << " never listed";
        EXPECT_TRUE(waitFor([&] { return listed(id); })) << caption << " never listed";
        EXPECT_TRUE(waitFor([&] { return desktop->focusedWindow() == id; }));
        // The program itself must know it is active before keys reach its line edit.
        EXPECT_TRUE(knowsItIsActive(*target));
        return target;
    }

    // Whether the target program itself says it is the active window, once the desktop's
    // activation has reached it (on Wayland the client hears it after the compositor).
    static bool knowsItIsActive(TargetWindowProcess& target) {
        return waitFor([&] {
            target.send("focus");
            return target.readLine() == "focus: yes";
        });
    }

    bool listed(WindowId id) {
        for (const auto& window : desktop->topLevelWindows()) {
            if (window.id == id) return true;
        }
        return false;
    }

    std::unique_ptr<Desktop> desktop;

  private:
    std::set<WindowId> taken_;
};

class BackendDesktopTest : public DesktopTest, public ::testing::WithParamInterface<TestBackend> {
  protected:
    TestBackend backend() const override { return GetParam(); }
};

#define QV_INSTANTIATE_FOR_BACKENDS(suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(                                                                    \
        Backends, suite,                                                                         \
        ::testing::Values(::qv::testing::TestBackend::X11, ::qv::testing::TestBackend::Wayland), \
        ::testing::PrintToStringParamName())

}  // namespace qv::testing
