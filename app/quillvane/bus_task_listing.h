// A ListTasks call served in pages on the GUI thread: a page is read in key order (at most
// kListingPageMs of reading), then the event loop runs, so the program answers other calls
// and redraws between pages; the reply goes out once the last page is read. The object
// deletes itself after replying.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>

#include "platform/dbus/program_bus_types.h"
#include "schedule/task_listing.h"

namespace qv {

// The longest a page of a listing holds the GUI thread.
inline constexpr int kListingPageMs = 20;

class BusTaskListing final : public QObject {
    Q_OBJECT
  public:
    // Starts listing for `request` (whose reply has been delayed); `parent` outlives it.
    static void start(Store& store, bool all, const QDBusConnection& connection,
                      const QDBusMessage& request, QObject* parent);

  private:
    BusTaskListing(Store& store, bool all, const QDBusConnection& connection,
                   const QDBusMessage& request, QObject* parent);
    void readPage();

    TaskListing listing_;
    QDBusConnection connection_;
    QDBusMessage request_;
    QList<BusTaskSummary> tasks_;
};

}  // namespace qv
