// SecretStore on the Secret Service of the desktop session (QtKeychain). Use from a thread
// with a running Qt event loop: each call waits for the service's answer in a local loop.
#pragma once

#include <string>

#include "platform/secret_store.h"

namespace qv {

class KeychainSecretStore final : public SecretStore {
  public:
    // `service` names the application in the store ("Quillvane").
    explicit KeychainSecretStore(std::string service);

    bool available() override;
    std::optional<std::string> read(const std::string& key) override;
    bool write(const std::string& key, const std::string& secret) override;
    bool remove(const std::string& key) override;

  private:
    std::string service_;
};

}  // namespace qv
