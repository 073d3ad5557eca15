// A display with target windows: skips outside the test desktop, waits for windows to show up.
#pragma once

#include "platform/x11/x11_desktop.h"
#include "target_window_process.h"
#include "wait_for.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace qv::testing {

using qv::test::waitFor;

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs scripts/test-desktop";
        desktop = x11::X11Desktop::open();
        ASSERT_NE(desktop, nullptr);
    }

    // Starts a target window titled `caption` and waits until the desktop lists it.
    std::unique_ptr<TargetWindowProcess> startTarget(const std::string& caption,
                                                     std::vector<std::string> extra = {}) {
        std::vector<std::string> options{"--caption", caption};
        options.insert(options.end(), extra.begin(), extra.end());
        auto target = std::make_unique<TargetWindowProcess>(options);
        const WindowId id = target->waitReady();
        EXPECT_NE(id, 0u) << "target window did not start";
        EXPECT_TRUE(waitFor([&] { return listed(id); })) << caption << " never listed";
        EXPECT_TRUE(waitFor([&] { return desktop->focusedWindow() == id; }));
        // The program itself must know it is active before keys reach its line edit.
        EXPECT_TRUE(waitFor([&] {
            target->send("focus");
            return target->readLine() == "focus: yes";
        }));
        return target;
    }

    bool listed(WindowId id) {
        for (const auto& window : desktop->topLevelWindows()) {
            if (window.id == id) return true;
        }
        return false;
    }

    std::unique_ptr<x11::X11Desktop> desktop;
};

}  // namespace qv::testing
