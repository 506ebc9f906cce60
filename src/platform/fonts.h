#pragma once

namespace platform {

// The layouts name the Windows faces ＭＳ Ｐゴシック and ＭＳ Ｐ明朝. They are not on a Linux
// desktop, and fontconfig would hand out a Latin (or a Gothic) face for both, so map them to the
// installed proportional Japanese faces. Call before any window exists.
void installFontSubstitutes();

} // namespace platform
