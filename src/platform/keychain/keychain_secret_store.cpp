// QtKeychain jobs run to their end in a local event loop.
#include "platform/keychain/keychain_secret_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace qv {

namespace {

// Runs the job and returns its error; never falls back to a file in the clear.
QKeychain::Error run(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}

// A probe entry that is never written: a working store answers "not found".
constexpr const char* kProbeKey = "availability-probe";

}  // namespace

KeychainSecretStore::KeychainSecretStore(std::string service) : service_(std::move(service)) {}

bool KeychainSecretStore::available() {
    QKeychain::ReadPasswordJob job(QString::fromStdString(service_));
    job.setKey(kProbeKey);
    const QKeychain::Error error = run(job);
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

std::optional<std::string> KeychainSecretStore::read(const std::string& key) {
    QKeychain::ReadPasswordJob job(QString::fromStdString(service_));
    job.setKey(QString::fromStdString(key));
    if (run(job) != QKeychain::NoError) return std::nullopt;
    return job.textData().toStdString();
}

bool KeychainSecretStore::write(const std::string& key, const std::string& secret) {
    QKeychain::WritePasswordJob job(QString::fromStdString(service_));
    job.setKey(QString::fromStdString(key));
    job.setTextData(QString::fromStdString(secret));
    return run(job) == QKeychain::NoError;
}

bool KeychainSecretStore::remove(const std::string& key) {
    QKeychain::DeletePasswordJob job(QString::fromStdString(service_));
    job.setKey(QString::fromStdString(key));
    const QKeychain::Error error = run(job);
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

}  // namespace qv
