#include "calendar/eradate.h"

#include <iterator>
#include <memory>
#include <string_view>
#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <utility>

namespace calendar {

namespace {

// A date's place in the Japanese calendar: the era's name (令和) and the year within it (1 for
// the era's first year), with the civil month and day.
struct EraParts {
    QString era;
    int year = 0;
    int month = 0;
    int day = 0;
    bool valid = false; // false for an invalid date or a date ICU cannot place
};

constexpr char16_t kanjiDigits[] = u"〇一二三四五六七八九";

// 1 to 99 as 一 to 九十九; anything else digit by digit (〇 for 0), which no era's year reaches.
QString kanjiNumber(int n)
{
    QString out;
    if (n <= 0 || n >= 100) {
        for (const QChar c : QString::number(n))
            out += c >= u'0' && c <= u'9' ? QChar(kanjiDigits[c.unicode() - u'0']) : c;
        return out;
    }
    if (n >= 20)
        out += QChar(kanjiDigits[n / 10]);
    if (n >= 10)
        out += u'十';
    if (n % 10)
        out += QChar(kanjiDigits[n % 10]);
    return out;
}

EraParts computeEraParts(QDate date)
{
    // The civil date's noon in UTC, read back in UTC: era changes fall on whole days,
    // so neither the time of day nor the machine's zone can move the date into another era.
    constexpr double msPerDay = 86400000.0;
    const UDate instant = double(QDate(1970, 1, 1).daysTo(date)) * msPerDay + msPerDay / 2;

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale japanese("ja_JP@calendar=japanese");
    std::unique_ptr<icu::Calendar> japaneseCalendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), japanese, status));
    if (U_FAILURE(status))
        return {};
    japaneseCalendar->setTime(instant, status);
    const int32_t eraYear = japaneseCalendar->get(UCAL_YEAR, status);
    const int32_t eraIndex = japaneseCalendar->get(UCAL_ERA, status);
    if (U_FAILURE(status))
        return {};
    // The eras since the solar calendar by their names, as ICU's Japanese locale writes them:
    // its date formatter, with the number and locale data it loads, is kept for an era after
    // them, whose name only ICU's data can know.
    static constexpr std::u16string_view modern[] = {u"明治", u"大正", u"昭和", u"平成", u"令和"};
    constexpr int32_t meiji = 232; // ICU's index of 明治 among the Japanese calendar's eras
    if (eraIndex >= meiji && eraIndex < meiji + int32_t(std::size(modern))) {
        const std::u16string_view name = modern[eraIndex - meiji];
        return {QString(reinterpret_cast<const QChar *>(name.data()), qsizetype(name.size())),
                eraYear, date.month(), date.day(), true};
    }

    // The era's name only: ICU's own year patterns would write the first year as 元年.
    icu::SimpleDateFormat eraFormat(icu::UnicodeString(u"GGGG"), japanese, status);
    if (U_FAILURE(status))
        return {};
    eraFormat.adoptCalendar(japaneseCalendar.release());
    icu::UnicodeString era;
    eraFormat.format(instant, era);
    if (U_FAILURE(status) || era.isEmpty())
        return {};

    return {QString(reinterpret_cast<const QChar *>(era.getBuffer()), era.length()), eraYear,
            date.month(), date.day(), true};
}

EraParts eraParts(QDate date)
{
    if (!date.isValid())
        return {};
    // ICU builds a calendar each time, a good part of a keystroke in the pad, which asks again
    // for the same date at every layout.
    thread_local QDate lastDate;
    thread_local EraParts lastParts;
    if (date != lastDate) {
        lastParts = computeEraParts(date);
        lastDate = date;
    }
    return lastParts;
}

} // namespace

QString eraDate(QDate date)
{
    const EraParts parts = eraParts(date);
    if (!parts.valid)
        return {};
    return parts.era + QString::number(parts.year) + u'年' + QString::number(parts.month) + u'月' +
           QString::number(parts.day) + u'日';
}

QString eraDate(QDate date, Through through, bool kanji)
{
    const EraParts parts = eraParts(date);
    if (!parts.valid)
        return {};
    QString text = parts.era;
    if (kanji)
        text += parts.year == 1 ? QStringLiteral("元") : kanjiNumber(parts.year);
    else
        text += QString::number(parts.year);
    text += u'年';
    if (through == Through::Month)
        text += (kanji ? kanjiNumber(parts.month) : QString::number(parts.month)) + u'月';
    return text;
}

QString kanjiNumeral(int n)
{
    if (n < 1 || n > 9999)
        return kanjiNumber(n);
    // 千, 百 and 十 stand alone for one of them: 百一, not 一百一.
    static constexpr std::pair<int, char16_t> units[] = {{1000, u'千'}, {100, u'百'}, {10, u'十'}};
    QString out;
    for (const auto &[unit, name] : units) {
        if (const int count = n / unit % 10; count > 0) {
            if (count > 1)
                out += QChar(kanjiDigits[count]);
            out += QChar(name);
        }
    }
    if (n % 10)
        out += QChar(kanjiDigits[n % 10]);
    return out;
}

QString eraDateInKanji(QDate date)
{
    const EraParts parts = eraParts(date);
    if (!parts.valid)
        return {};
    return parts.era + (parts.year == 1 ? QStringLiteral("元") : kanjiNumber(parts.year)) + u'年' +
           kanjiNumber(parts.month) + u'月' + kanjiNumber(parts.day) + u'日';
}

} // namespace calendar
