#include "platform/eradate.h"

#include <memory>
#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace platform {

EraParts eraParts(QDate date)
{
    if (!date.isValid())
        return {};

    // The civil date's noon in UTC, read back in UTC: era changes fall on whole days,
    // so neither the time of day nor the machine's zone can move the date into another era.
    constexpr double msPerDay = 86400000.0;
    const UDate instant = double(QDate(1970, 1, 1).daysTo(date)) * msPerDay + msPerDay / 2;

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale japanese("ja_JP@calendar=japanese");
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), japanese, status));
    if (U_FAILURE(status))
        return {};
    calendar->setTime(instant, status);
    const int32_t eraYear = calendar->get(UCAL_YEAR, status);

    // The era's name only: ICU's own year patterns would write the first year as 元年.
    icu::SimpleDateFormat eraFormat(icu::UnicodeString(u"GGGG"), japanese, status);
    if (U_FAILURE(status))
        return {};
    eraFormat.adoptCalendar(calendar.release());
    icu::UnicodeString era;
    eraFormat.format(instant, era);
    if (U_FAILURE(status) || era.isEmpty())
        return {};

    return {QString(reinterpret_cast<const QChar *>(era.getBuffer()), era.length()), eraYear,
            date.month(), date.day(), true};
}

QString eraDate(QDate date)
{
    const EraParts parts = eraParts(date);
    if (!parts.valid)
        return {};
    return parts.era + QString::number(parts.year) + u'年' + QString::number(parts.month) + u'月' +
           QString::number(parts.day) + u'日';
}

} // namespace platform
