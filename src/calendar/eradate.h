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

} // namespace calendar
