#include "organizer/ui/organizer_ui_parts.h"

#include <sqlite3.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/ui/window_placement_qt.h"
#include "store/ui/list/record_list_view.h"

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

// Changes made through this connection (total_changes) and commits of other connections
// (data_version) each move the signature; both are read without touching any table.
std::int64_t StoreChangeWatch::signature() const {
    sqlite3* db = store_.handle();
    if (!db) return 0;
    std::int64_t version = 0;
    if (sqlite3_stmt* statement = store_.prepare("PRAGMA data_version")) {
        if (sqlite3_step(statement) == SQLITE_ROW) version = sqlite3_column_int64(statement, 0);
        sqlite3_reset(statement);
    }
    return (version << 32) ^ sqlite3_total_changes64(db);
}

void ShowOrganizerList(RecordListWindow* window, OrganizerContext& context) {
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
}

RecordPicker::RecordPicker(Store& store, Prompter& prompter, const TableDescriptor& table,
                           std::vector<ListColumn> columns, const QString& caption,
                           std::string placementSection, const QString& selectCaption,
                           QWidget* parent)
    : QDialog(parent),
      list_(new RecordListWindow(store, prompter, table, std::move(columns), caption,
                                 std::move(placementSection), this)) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    QAction* select = list_->addCommand({selectCaption, QStringLiteral("Select this record"),
                                         [this] {
                                             const void* record = list_->highlightedRecord();
                                             if (!record) return;
                                             const TableDescriptor& t = list_->model()->table();
                                             chosen_ = t.newRecord();
                                             t.copyRecord(chosen_.get(), record);
                                             accept();
                                         },
                                         true});
    QAction* close = list_->addCommand(
        {QStringLiteral("Cl&ose"), QStringLiteral("Close without choosing"), [this] { reject(); }});
    list_->addButton(select);
    list_->addButton(close);
    connect(list_->view(), &RecordListView::rowActivated, select, &QAction::trigger);
    resize(420, 360);
}

std::shared_ptr<void> RecordPicker::choose(const KeyValues& preset) {
    if (list_->open() != StoreCode::Ok) return nullptr;
    if (!preset.empty()) {
        list_->model()->locate(preset);
        list_->view()->selectRow(std::max(0, list_->model()->anchorRow()));
    }
    exec();
    return chosen_;
}

}  // namespace qv
