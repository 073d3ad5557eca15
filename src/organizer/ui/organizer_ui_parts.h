// Pieces the organizer's windows share: showing a list in the frame with a watch on the store
// (a list redisplays when another window or station changed the tables), a modal picker over
// a list, and text conversions.
#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "organizer/ui/organizer_windows.h"
#include "store/ui/list/record_list_window.h"

namespace qv {

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string ss(const QString& text) {
    return text.toStdString();
}

// Calls `changed` (on the GUI thread, from a timer) after anything was written to the store,
// through this connection (another window of the program) or by another station.
class StoreChangeWatch : public QObject {
    Q_OBJECT
  public:
    StoreChangeWatch(Store& store, std::function<void()> changed, QObject* parent);
    // Takes the store's state as seen, so that the list's own writes do not call back.
    void seen();

  private:
    std::int64_t signature() const;
    Store& store_;
    std::function<void()> changed_;
    QTimer timer_;
    std::int64_t last_ = 0;
};

// Opens the list's table and shows it in the frame's child area (or on its own), redisplaying it
// when the store changes under it. A table that cannot be read shows the record fetch warning
// naming `tableLabel`, deletes the window and gives null.
RecordListWindow* ShowOrganizerList(RecordListWindow* window, OrganizerContext& context,
                                    const char* tableLabel);

}  // namespace qv
