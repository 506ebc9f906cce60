#pragma once
// The pad without its window, for scripts: `--text LETTER.json` prints the letter as it is
// pasted. Each returns the exit status and says what went wrong in one line on stderr.
#include <QString>

class QCommandLineParser;

namespace pad {

inline constexpr QLatin1StringView textOption("text");

void describeOptions(QCommandLineParser &parser);

int printText(const QString &letterPath);

} // namespace pad
