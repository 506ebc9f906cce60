#pragma once
#include <QDate>
#include <QString>

namespace platform {

// `date` in the Japanese era form "ggge年m月d日", e.g. 平成20年10月26日.
// The era and its year come from ICU's Japanese calendar; the first year of an era is "1".
// Returns an empty string for an invalid date or a date ICU cannot place.
QString eraDate(QDate date);

} // namespace platform
