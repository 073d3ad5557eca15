#include "store/ui/list/record_form_handler.h"

#include "store/warnings.h"

namespace qv {
namespace {

// Captured at the failure, so the warning shows this failure's error and not one an earlier
// failure left behind.
void warnFetch(TableCursor& table, Prompter& prompter) {
    table.store().captureError();
    StoreWarnings(prompter, &table.store())
        .Warning(WarningKind::RecordFetchError, table.descriptor().name);
}

}  // namespace

bool OpenOrWarn(TableCursor& table, Prompter& prompter) {
    if (table.isOpen() || table.open() == StoreCode::Ok) return true;
    warnFetch(table, prompter);
    return false;
}

bool RereadRecord(TableCursor& table, RecordPosition position, Prompter& prompter) {
    if (!position || !OpenOrWarn(table, prompter)) return false;
    if (table.reget(position) == StoreCode::Ok) return true;
    warnFetch(table, prompter);
    return false;
}

}  // namespace qv
