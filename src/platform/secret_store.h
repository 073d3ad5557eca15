// The desktop's store of secrets (passwords of the mail and news logins). Nothing here keeps
// a secret itself: a store that cannot be reached keeps nothing.
#pragma once

#include <optional>
#include <string>

namespace qv {

class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // True when the desktop's secret service can be reached and unlocked.
    virtual bool available() = 0;
    // The secret kept under `key`; nullopt when none is kept or the store cannot be reached.
    virtual std::optional<std::string> read(const std::string& key) = 0;
    // Keeps the secret under `key`, replacing an older one; false when it could not be kept.
    virtual bool write(const std::string& key, const std::string& secret) = 0;
    // Forgets the secret under `key`; true also when none was kept.
    virtual bool remove(const std::string& key) = 0;
};

}  // namespace qv
