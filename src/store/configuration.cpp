// Reading and writing settings through the Configuration table with the settings-file
// fallback.
#include "store/configuration.h"

#include "core/data_folder.h"
#include "core/fixed_text.h"
#include "core/ini_file.h"
#include "store/table.h"

namespace qv {
namespace {

// Looks settings up by name in the Configuration table and reports store failures in a message
// box. readSetting falls back to the settings file on NotFound and tries to copy a non-blank
// result into the table, so that later reads find the row first; writeSetting changes the row or
// adds it. Other failing codes go to the prompter with errorText, which takes the store's own
// wording for a StoreSpecific error.
std::string errorText(const StoreError& error) {
    return error.code == StoreCode::StoreSpecific ? error.storeText : error.text;
}

}  // namespace

std::string readSetting(Store& store, Prompter& prompter, std::string_view name,
                        std::string_view defaultValue, const std::string& iniPath) {
    Table<ConfigurationRecord> cf(store);
    StoreCode code = cf.open();
    if (code == StoreCode::Ok) code = cf.get(ConfigurationKey::KeyDataType, {std::string(name)});
    if (code == StoreCode::Ok) return cf.record().DataValue;
    if (code == StoreCode::NotFound) {
        IniFile ini(iniPath.empty() ? settingsIniPath() : iniPath);
        std::string value = ini.readString("Settings", name, defaultValue);
        // A non-blank default is stored too: once "10" has been kept, a later call with the
        // default "20" still returns "10". A blank value is not stored, so the settings file is
        // asked again next time.
        if (!withoutTrailingBlanks(value).empty()) {
            cf.clearRecord();
            cf.record().DataType = std::string(name);
            cf.record().DataValue = value;
            // Another instance may have stored it meanwhile; the value read stands either way,
            // and a copy that could not be kept is read from the settings file again.
            (void)cf.add();
        }
        return value;
    }
    prompter.ask({"Error!",
                  "Error retrieving configuration information code " + std::string(name) + " - " +
                      errorText(store.lastError()),
                  BoxIcon::Exclamation, kButtonOk, kButtonOk});
    return {};
}

bool writeSetting(Store& store, Prompter& prompter, std::string_view name, std::string_view value) {
    Table<ConfigurationRecord> cf(store);
    StoreCode code = cf.open();
    if (code == StoreCode::Ok) code = cf.get(ConfigurationKey::KeyDataType, {std::string(name)});
    if (code == StoreCode::Ok) {
        // The look-up has made this the current row, so put rewrites it. A blank value is kept as
        // a row as well, and readSetting then returns it without asking the settings file.
        cf.record().DataValue = std::string(value);
        code = cf.put();
    } else if (code == StoreCode::NotFound) {
        cf.clearRecord();
        cf.record().DataType = std::string(name);
        cf.record().DataValue = std::string(value);
        code = cf.add();
    }
    if (code == StoreCode::Ok) return true;
    prompter.ask({"Error!",
                  "Error writing configuration information.  Code " + std::string(name) + " - " +
                      errorText(store.lastError()),
                  BoxIcon::Exclamation, kButtonOk, kButtonOk});
    return false;
}

}  // namespace qv
