// The open-table algorithm: open, break a stale lock, create, rebuild keys, convert the
// structure, and end the program with the matching warning when nothing helps.
#include "store/open_table.h"

#include "store/warnings.h"

namespace qv {
namespace {

// The code is forced away from Ok so that a fatal outcome cannot carry a success code. The message
// stays empty because the warning has already been shown.
OpenOutcome fatalAfter(const WarningOutcome& warning, StoreCode code) {
    return {code == StoreCode::Ok ? StoreCode::StoreSpecific : code, true, warning.exitText, {}};
}

// Creating and opening are separate steps with a warning each, and the outcome carries the code of
// the step that failed.
OpenOutcome createAndOpen(TableCursor& table, StoreWarnings& warnings, const std::string& name) {
    Store& store = table.store();
    StoreCode code = store.createTable(table.descriptor());
    if (code != StoreCode::Ok) {
        store.captureError();
        return fatalAfter(warnings.Warning(WarningKind::CreateError, name), code);
    }
    code = table.openExisting();
    if (code != StoreCode::Ok) {
        store.captureError();
        return fatalAfter(warnings.Warning(WarningKind::CreateOpenError, name), code);
    }
    return {};
}

}  // namespace

OpenOutcome OpenStore(Store& store, const std::string& path, StoreFileKind kind, Prompter& prompter,
                      const StoreOptions& options) {
    return OpenStore(store, StoreLocation{path, {}, {}}, kind, prompter, options);
}

OpenOutcome OpenStore(Store& store, const StoreLocation& location, StoreFileKind kind,
                      Prompter& prompter, const StoreOptions& options) {
    StoreCode code = store.open(location, kind, options);
    if (code == StoreCode::Ok) return {};
    StoreWarnings warnings(prompter);
    // This StoreWarnings is built without a store, so the error has to be handed to it.
    warnings.setError(store.lastError());
    WarningKind kindShown =
        code == StoreCode::InvalidOwner ? WarningKind::InvalidFile : WarningKind::DiskError;
    return fatalAfter(
        warnings.Warning(kindShown, location.onServer() ? location.server : location.file), code);
}

OpenOutcome OpenTable(TableCursor& table, Prompter& prompter) {
    Store& store = table.store();
    const TableDescriptor& d = table.descriptor();
    const std::string name = d.fullName(store.path());
    StoreWarnings warnings(prompter, &store);

    StoreCode code = table.openExisting();
    // If the lock cannot be broken, code stays TableLocked, matches none of the repairs below and
    // ends in the disk error.
    if (code == StoreCode::TableLocked && store.breakStaleLock(d, 10000) == StoreCode::Ok)
        code = table.openExisting();
    if (code == StoreCode::Ok) return {};
    // Copied now, because the repair attempts below can replace the store's last error before the
    // final warning is shown.
    const StoreError original = store.lastError();
    if (code == StoreCode::FileNotFound) return createAndOpen(table, warnings, name);
    if (code == StoreCode::KeysInvalid) {
        WarningOutcome answer = warnings.Warning(WarningKind::InvalidKey, name);
        if (answer.endsProgram) return fatalAfter(answer, code);
        if (store.rebuildKeys(d) != StoreCode::Ok) {
            store.captureError();
            return fatalAfter(warnings.Warning(WarningKind::KeyRebuildError, name), code);
        }
        // The new result replaces KeysInvalid and runs on through the checks below, so a table
        // whose keys are rebuilt but whose structure differs is still converted.
        code = table.openExisting();
        if (code == StoreCode::Ok) return {};
    }
    if (code == StoreCode::StructureDiffers) {
        // A failed conversion leaves code at StructureDiffers; a failed reopening puts its own
        // code there. Either way no warning has been shown, so the outcome carries the message for
        // main.
        if (store.upgradeTable(d) == StoreCode::Ok) code = table.openExisting();
        if (code == StoreCode::Ok) return {};
        return {code, true, kUpgradeNeededText, kUpgradeNeededText};
    }
    // The results of this attempt are not stored in code, so if it fails the choice of warning
    // below still follows the failure that led here.
    if (code == StoreCode::StoreSpecific || code == StoreCode::InvalidOwner) {
        // The store calls the file invalid: a conversion may still bring it back.
        if (store.upgradeTable(d) == StoreCode::Ok && table.openExisting() == StoreCode::Ok)
            return {};
    }
    warnings.setError(original);
    if (code == StoreCode::InvalidOwner)
        return fatalAfter(warnings.Warning(WarningKind::InvalidFile, name), code);
    return fatalAfter(warnings.Warning(WarningKind::DiskError, name), code);
}

}  // namespace qv
