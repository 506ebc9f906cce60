#pragma once
// The Japanese era calendar, from ICU. QtCore only: the letter map and the letter model read it.
#include <QDate>
#include <QString>

namespace calendar {

// `date` in the Japanese era form "ggge年m月d日", e.g. 平成20年10月26日.
// The era and its year come from ICU's Japanese calendar; the first year of an era is "1".
// Returns an empty string for an invalid date or a date ICU cannot place.
QString eraDate(QDate date);

// The same date in kanji, as vertical letters write it: 令和八年十二月二十日, the first year of
// an era 元年. Empty where eraDate() is.
QString eraDateInKanji(QDate date);

// Only the era's year (令和9年 / 令和九年), or the year and the month (令和9年1月 / 令和九年一月),
// as a card is dated. Empty where eraDate() is.
enum class Through { Year, Month };
QString eraDate(QDate date, Through through, bool kanji);

// 1 to 9999 in kanji numerals, as a vertical page writes a count (九十二, 百一, 二千二十七).
QString kanjiNumeral(int n);

} // namespace calendar
