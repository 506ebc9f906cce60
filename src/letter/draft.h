#pragma once
// The draft file: UTF-8 JSON {"format": "tsuzuripo-letter", "version": 1, ...}. A missing key is
// an empty part; unknown keys are ignored, so a later version may add some.
#include "letter/letter.h"

#include <QByteArray>
#include <optional>

namespace letter {

inline constexpr qint64 maxDraftBytes = 1 << 20;

struct DraftRead {
    std::optional<Letter> letter; // empty when the draft is refused
    QString error;                // one line, in Japanese, saying what is wrong
};

QByteArray toJson(const Letter &letter);
DraftRead fromJson(const QByteArray &bytes);

// Reads a file: refuses one over maxDraftBytes without reading it whole.
DraftRead readDraft(const QString &path);
// Writes through QSaveFile: the old file stays whole if anything fails. Empty on success,
// else the error in one line.
QString writeDraft(const Letter &letter, const QString &path);

} // namespace letter
