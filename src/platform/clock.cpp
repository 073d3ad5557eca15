#include "platform/clock.h"

#include <QDateTime>

namespace qv {

Date SystemClock::today() const {
    const QDate d = QDate::currentDate();
    return dateFromYmd(d.year(), d.month(), d.day());
}

Time SystemClock::now() const {
    const QTime t = QTime::currentTime();
    return timeFromHms(t.hour(), t.minute(), t.second(), t.msec() / 10);
}

}  // namespace qv
