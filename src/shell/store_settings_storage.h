// SettingsStorage over the main store's Configuration table.
#pragma once

#include "shell/settings_storage.h"

namespace qv {

// Carries out settings reads and writes against one Store and Prompter, and groups the writes of a
// batch into a transaction unless one is already open.
class Prompter;
class Store;

class StoreSettingsStorage final : public SettingsStorage {
  public:
    StoreSettingsStorage(Store& store, Prompter& prompter) : store_(store), prompter_(prompter) {}

    std::string readSetting(std::string_view key, std::string_view defaultValue,
                            const std::string& fallbackIni) override;
    void writeSetting(std::string_view key, std::string_view value) override;
    void beginBatch() override;
    void endBatch() override;

  private:
    Store& store_;
    Prompter& prompter_;
    // True only while a transaction begun by beginBatch is open, so endBatch leaves an outer one
    // alone.
    bool batching_ = false;
};

}  // namespace qv
