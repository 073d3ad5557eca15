// The row icons of the schedule lists (DONE_ICO, SKIP_ICO, DISABLED_ICO, NOTDONE_ICO), drawn
// once at the list's row height.
#pragma once

#include <QIcon>

#include "schedule/schedule_browsing.h"

namespace qv {

QIcon taskIconImage(TaskIcon icon);

}  // namespace qv
