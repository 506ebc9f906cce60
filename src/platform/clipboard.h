#pragma once
#include <QString>

namespace platform {

// Replaces the system clipboard's content with `text` as plain text and nothing else.
// An empty text leaves an owned, empty plain text (pasting inserts nothing), not an
// ownerless clipboard.
void putPlainText(const QString &text);

} // namespace platform
