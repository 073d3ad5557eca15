#include "cli_secrets.h"

#include <QCoreApplication>

#include "platform/keychain/keychain_secret_store.h"

namespace qv::cli {

CliSecrets::CliSecrets() = default;
CliSecrets::~CliSecrets() = default;

SecretStore& CliSecrets::store() {
    if (!store_) {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char programName[] = "quillvane-cli";
            static char* argv[] = {programName, nullptr};
            app_ = std::make_unique<QCoreApplication>(argc, argv);
        }
        store_ = std::make_unique<KeychainSecretStore>("Quillvane");
    }
    return *store_;
}

}  // namespace qv::cli
