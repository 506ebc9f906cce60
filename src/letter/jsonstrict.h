#pragma once
// JSON exactly as RFC 8259's grammar has it, checked over the bytes before QJsonDocument reads
// them: QJsonDocument takes trailing commas, raw control characters in strings and numbers such
// as "1.", and keeps one of two equal keys where other readers keep the other.
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace letter::json {

// Deeper than any draft, and well inside QJsonDocument's own limit and the stack.
inline constexpr int maxDepth = 512;

struct Fault {
    enum Kind { Syntax, DuplicateKey, TooDeep };
    Kind kind = Syntax;
    qsizetype offset = 0; // of the first byte that is wrong, from the start of `bytes`
    QString key;          // the repeated key, for DuplicateKey
};

// `bytes` must be valid UTF-8 (bytes past 0x7F are only looked at inside strings). Any value
// may stand at the top. Empty when the text is one JSON value and nothing else.
std::optional<Fault> checkStrict(QByteArrayView bytes);

} // namespace letter::json
