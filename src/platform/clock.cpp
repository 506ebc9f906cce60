#include "platform/clock.h"

namespace platform {

namespace {
DateSource dateSource = nullptr;
}

QDate today()
{
    return dateSource ? dateSource() : QDate::currentDate();
}

void setDateSource(DateSource source)
{
    dateSource = source;
}

} // namespace platform
