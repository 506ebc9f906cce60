#pragma once
// The pad without its window, for scripts: `--text LETTER.json` prints the letter as it is
// pasted, `--pdf OUT.pdf LETTER.json` sets it as the pad's preview shows it, and
// `--envelope OUT.pdf LETTER.json` sets its envelope or postcard (`--frames` draws the postal-code
// frames too, for plain paper). Each returns the exit status and says what went wrong in one line
// on stderr.
#include <QString>

class QCommandLineParser;

namespace pad {

inline constexpr QLatin1StringView textOption("text");
inline constexpr QLatin1StringView pdfOption("pdf");
inline constexpr QLatin1StringView envelopeOption("envelope");
inline constexpr QLatin1StringView framesOption("frames");

void describeOptions(QCommandLineParser &parser);

int printText(const QString &letterPath);

// Needs a QGuiApplication, for the fonts and the PDF writer; the offscreen platform will do.
int writePdf(const QString &letterPath, const QString &pdfPath);

// The same, for the letter's envelope: its front then its back, or the postcard's one side.
int writeEnvelopePdf(const QString &letterPath, const QString &pdfPath, bool frames);

} // namespace pad
