#pragma once
// 差し込み from the command line: `--envelopes OUT.pdf [--group NAME] [--frames] LETTER.json`
// writes each recipient's envelope or postcard, `--letters OUT.pdf [--group NAME] LETTER.json`
// each one's letter, into one PDF in the book's order (`--book FILE` for another book).
// A letter whose kind is 年賀状 leaves out those in mourning in its date's year. Those left out
// are named on stderr; an entry that cannot be printed writes nothing.
#include <QLatin1StringView>
#include <QString>

class QCommandLineParser;

namespace pad {

inline constexpr QLatin1StringView envelopesOption("envelopes");
inline constexpr QLatin1StringView lettersOption("letters");

void describeMergeOptions(QCommandLineParser &parser);

bool isMergeCommand(const QCommandLineParser &parser);

// The one line that says why the merge's part of the command line is not one the pad runs,
// empty when it is.
QString mergeMisuse(const QCommandLineParser &parser);

// The exit status: 0 written, 1 nothing written (an empty selection, a refused entry, a file
// that cannot be written).
int runMergeCommand(const QCommandLineParser &parser);

} // namespace pad
