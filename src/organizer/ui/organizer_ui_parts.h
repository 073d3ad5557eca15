// Pieces the organizer's windows share: showing a list in the frame following the store's
// changes (a list redisplays when another window or station changed the tables), a modal
// picker over a list, and text conversions.
#pragma once

#include <QDialog>
#include <QString>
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

// Opens the list's table and shows it in the frame's child area (or on its own), redisplaying it
// when the store changes under it. A table that cannot be read shows the record fetch warning
// naming `tableLabel`, deletes the window and gives null.
RecordListWindow* ShowOrganizerList(RecordListWindow* window, OrganizerContext& context,
                                    const char* tableLabel);

}  // namespace qv
