// The desktop's secret store for the commands that need it: made on first use, with the Qt
// application its calls wait in when the command has not made one itself.
#pragma once

#include <memory>

#include "platform/secret_store.h"

class QCoreApplication;

namespace qv::cli {

class CliSecrets {
  public:
    CliSecrets();
    ~CliSecrets();
    CliSecrets(const CliSecrets&) = delete;
    CliSecrets& operator=(const CliSecrets&) = delete;

    SecretStore& store();

  private:
    std::unique_ptr<QCoreApplication> app_;
    std::unique_ptr<SecretStore> store_;
};

}  // namespace qv::cli
