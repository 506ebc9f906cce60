#pragma once
#include <QDate>
#include <functional>

namespace calendar {

// Today's local date from the system clock.
QDate today();

// Where the program reads today's date: the system clock, or a fixed day in a test.
using Clock = std::function<QDate()>;

} // namespace calendar
