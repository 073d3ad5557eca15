// Identities: the highest identity plus 1, reserved by adding the record at once so that two
// stations opening add-forms together cannot share one (the second add is refused as a
// duplicate and retried with the next identity).
#include "store/identity.h"

#include "store/warnings.h"

namespace qv {
namespace {

constexpr int kAttemptsPerRound = 3;
constexpr int kMaxDuplicateSteps = 100000;

}  // namespace

std::int32_t nextIdentity(TableCursor& table) {
    const TableDescriptor& d = table.descriptor();
    if (d.identityKey < 0) return 0;
    // A cursor of its own, so the caller's buffer and position stay as they are.
    std::shared_ptr<void> probeRecord = d.newRecord();
    TableCursor probe(table.store(), d, probeRecord.get());
    if (probe.openExisting() != StoreCode::Ok) return 0;
    if (probe.set(d.identityKey) != StoreCode::Ok) return 0;
    StoreCode code = probe.previous();
    if (code == StoreCode::NoRecord) {
        table.store().succeed();
        return 1;
    }
    if (code != StoreCode::Ok) return 0;
    return static_cast<std::int32_t>(
        FieldAccess::number(probeRecord.get(), d.fields[d.identityField]) + 1);
}

ReserveResult ReserveIdentity(TableCursor& table, const void* defaults, Prompter& prompter) {
    const TableDescriptor& d = table.descriptor();
    Store& store = table.store();
    StoreWarnings warnings(prompter, &store);
    std::shared_ptr<void> empty = d.newRecord();
    for (;;) {
        for (int attempt = 0; attempt < kAttemptsPerRound; ++attempt) {
            std::int32_t id = nextIdentity(table);
            if (id == 0) {
                store.captureError();
                warnings.Warning(WarningKind::RecordFetchError, d.name);
                return ReserveResult::Failed;
            }
            d.copyRecord(table.buffer(), defaults ? defaults : empty.get());
            FieldAccess::setNumber(table.buffer(), d.fields[d.identityField], id);
            if (table.add() == StoreCode::Ok) return ReserveResult::Reserved;
        }
        store.captureError();
        if (warnings.Warning(WarningKind::AutoNumberFailed).button != kButtonRetry) {
            table.clearCurrent();
            return ReserveResult::Cancelled;
        }
    }
}

StoreCode addWithNextIdentity(TableCursor& table) {
    const TableDescriptor& d = table.descriptor();
    if (d.identityField < 0) return table.add();
    std::int32_t id = nextIdentity(table);
    if (id == 0)
        return table.store().lastError().code == StoreCode::Ok
                   ? table.store().fail(StoreCode::NoRecord)
                   : table.store().lastError().code;
    for (int step = 0; step < kMaxDuplicateSteps; ++step, ++id) {
        FieldAccess::setNumber(table.buffer(), d.fields[d.identityField], id);
        StoreCode code = table.add();
        if (code != StoreCode::DuplicateKey || table.duplicateKey() != d.identityKey) return code;
    }
    return table.store().fail(StoreCode::DuplicateKey);
}

}  // namespace qv
