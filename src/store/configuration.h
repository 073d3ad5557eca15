// Settings kept in the Configuration table, with "qv98.INI" (section "Settings") as the
// fallback for names not stored yet.
#pragma once

#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "store/store.h"

namespace qv {

// The stored value of `name`. Without a row: the settings file's value (or `defaultValue`),
// copied into Configuration when it is not blank. A failing look-up shows "Error!" and
// returns blank. An empty `iniPath` means settingsIniPath().
std::string readSetting(Store& store, Prompter& prompter, std::string_view name,
                        std::string_view defaultValue = {}, const std::string& iniPath = {});

// Stores `value` under `name`, adding the row when missing. A failing write shows "Error!"
// and returns false.
bool writeSetting(Store& store, Prompter& prompter, std::string_view name, std::string_view value);

}  // namespace qv
