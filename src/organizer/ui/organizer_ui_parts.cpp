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

namespace {
constexpr int kWatchIntervalMs = 1500;
}  // namespace

StoreChangeWatch::StoreChangeWatch(Store& store, std::function<void()> changed, QObject* parent)
    : QObject(parent), store_(store), changed_(std::move(changed)) {
    last_ = signature();
    timer_.setInterval(kWatchIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const std::int64_t now = signature();
        if (now == last_) return;
        last_ = now;
        changed_();
    });
    timer_.start();
}

void StoreChangeWatch::seen() {
    last_ = signature();
}

std::int64_t StoreChangeWatch::signature() const {
    return store_.changeSignature();
}

RecordListWindow* ShowOrganizerList(RecordListWindow* window, OrganizerContext& context,
                                    const char* tableLabel) {
    if (window->open() != StoreCode::Ok) {
        StoreWarnings(context.prompter, &context.store)
            .Warning(WarningKind::RecordFetchError, tableLabel);
        delete window;
        return nullptr;
    }
    // The watch also sees the list's own writes; the refresh after them costs one page.
    new StoreChangeWatch(
        context.store, [window] { window->refresh(); }, window);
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
