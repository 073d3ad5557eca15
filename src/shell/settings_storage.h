// How the shell reaches stored settings: the Configuration table's read-setting and
// write-setting operations, with a settings file as fallback for keys not yet stored.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class SettingsStorage {
  public:
    virtual ~SettingsStorage() = default;
    // The stored value of key; when there is no row, the value from section "Settings" of
    // `fallbackIni` (defaultValue when absent there), which is then stored if not blank.
    // A read error has been shown to the user and reads as blank.
    virtual std::string readSetting(std::string_view key, std::string_view defaultValue,
                                    const std::string& fallbackIni) = 0;
    // Stores key = value; a write error has been shown to the user.
    virtual void writeSetting(std::string_view key, std::string_view value) = 0;
    // Writes between these two go to the store as one batch.
    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;
};

}  // namespace qv
