#include "calendar/clock.h"

namespace calendar {

QDate today()
{
    return QDate::currentDate();
}

} // namespace calendar
