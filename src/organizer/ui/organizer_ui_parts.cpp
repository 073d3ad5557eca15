#include "organizer/ui/organizer_ui_parts.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/window_placement_qt.h"
#include "store/ui/list/record_list_view.h"
#include "store/warnings.h"

namespace qv {

RecordListWindow* ShowOrganizerList(RecordListWindow* window, OrganizerContext& context,
                                    const char* tableLabel) {
    if (window->open() != StoreCode::Ok) {
        StoreWarnings(context.prompter, &context.store)
            .Warning(WarningKind::RecordFetchError, tableLabel);
        delete window;
        return nullptr;
    }
    // The notifier also tells of the list's own writes; the refresh after them costs one page.
    if (context.changes) window->followStoreChanges(*context.changes);
    // The list's own size is its first placement inside the frame; a saved one wins.
    const QSize wanted = window->size();
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = nullptr;
    if (context.area) {
        sub = context.area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    if (sub) sub->resize(wanted + (sub->size() - sub->contentsRect().size()));
    restorePlacement(window, window->placementSection());
    return window;
}

}  // namespace qv
