#include "platform/clock.h"

#include <QDateTime>

namespace qv {

Moment SystemClock::moment() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return {dateFromYmd(d.year(), d.month(), d.day()),
            timeFromHms(t.hour(), t.minute(), t.second(), t.msec() / 10)};
}

}  // namespace qv
