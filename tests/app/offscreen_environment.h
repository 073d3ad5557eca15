// The environment of the real program where no window can be reached: Qt's offscreen platform,
// no X or Wayland display and no session bus, with a configuration folder of its own (event
// logging on) and a private runtime folder, both made under `root`.
#pragma once

#include <QProcessEnvironment>
#include <filesystem>
#include <string>

#include "core/ini_file.h"

namespace qv::test {

inline QProcessEnvironment offscreenProgramEnvironment(const std::string& root) {
    std::filesystem::create_directories(root + "/config/quillvane");
    std::filesystem::create_directories(root + "/runtime");
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);
    qv::IniFile(root + "/config/quillvane/qv98.INI").writeString("Settings", "LogEvents", "1");
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(root + "/config"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(root + "/runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    return env;
}

}  // namespace qv::test
