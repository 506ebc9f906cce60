#pragma once
#include <QDate>

namespace platform {

// Today's local date. Tests replace the source; the program reads the system clock.
QDate today();

using DateSource = QDate (*)();
void setDateSource(DateSource source); // nullptr restores the system clock

} // namespace platform
