#pragma once

namespace pad {

// The pad's own texts are Japanese. In the desktop's face, often a Latin one, each of them
// sends Qt through fontconfig's fallback search; in a Japanese face at the desktop's size they
// need none. Merging stays on, for what the writer types that the face lacks.
void useJapaneseUiFace();

} // namespace pad
