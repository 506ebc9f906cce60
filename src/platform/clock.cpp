#include "platform/clock.h"

namespace platform {

QDate today()
{
    return QDate::currentDate();
}

} // namespace platform
