// Text conversions the organizer's windows share.
#pragma once

#include <QString>
#include <string>

#include "organizer/ui/organizer_windows.h"
#include "store/ui/list/record_list_window.h"

namespace qv {

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string ss(const QString& text) {
    return text.toStdString();
}

}  // namespace qv
