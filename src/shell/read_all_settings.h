// Loading the settings: ReadAllSettings over the Configuration table, and the few settings
// that live only in settings files.
#pragma once

#include <optional>
#include <string>

#include "core/settings.h"

namespace qv {

class SettingsStorage;

struct SettingsFiles {
    std::string settingsIni;  // "qv98.INI": fallback of every key, and Debug, Warning...
    std::string systemIni;    // the system INI file, section "Quillvane"
    std::string eventLog;     // where the event log is written when logging is on
};

// The login name of the user running the program; nullopt when the system cannot tell.
std::optional<std::string> loginUserName();

// Fills every Configuration-table setting in the fixed order, applying the corrections and
// the MultiUser/UserID rule. `inactivatedMode` ("/I") keeps the monitor inactive whatever
// StartUpActive says. `login` is the user name used for a blank UserID.
void ReadAllSettings(Settings& settings, SettingsStorage& storage, const SettingsFiles& files,
                     const std::optional<std::string>& login);

// Debug, LastWAVFile and the "Warning" section of the settings file.
void readSettingsFileOnly(Settings& settings, const std::string& settingsIni);
// "Monitor Windows" and MaxWindows from the system INI file.
void readSystemIniSettings(Settings& settings, const std::string& systemIni);

}  // namespace qv
