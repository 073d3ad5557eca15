// Reading and writing settings through the Configuration table.
#include "shell/store_settings_storage.h"

#include "store/configuration.h"
#include "store/store.h"
#include "store/table_catalog.h"
#include "store/warnings.h"

namespace qv {

std::string StoreSettingsStorage::readSetting(std::string_view key, std::string_view defaultValue,
                                              const std::string& fallbackIni) {
    return qv::readSetting(store_, prompter_, key, defaultValue, fallbackIni);
}

void StoreSettingsStorage::writeSetting(std::string_view key, std::string_view value) {
    qv::writeSetting(store_, prompter_, key, value);
}

void StoreSettingsStorage::beginBatch() {
    // A batch inside someone else's transaction simply joins it.
    batching_ = !store_.inTransaction() && store_.stream() == StoreCode::Ok;
}

void StoreSettingsStorage::endBatch() {
    // The settings of a batch that cannot be kept were not written.
    if (batching_ && store_.flush() != StoreCode::Ok)
        StoreWarnings(prompter_, &store_)
            .Warning(WarningKind::TransactionError, "Update", configurationTable().name);
    batching_ = false;
}

}  // namespace qv
