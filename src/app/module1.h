#pragma once
#include <QStringView>
#include <QtGlobal>

class QPushButton;

namespace sections {
struct Design;
}

namespace Module1 {

// The on-top toggle that the nine buttons share: 0 opens the next window as an ordinary one,
// 1 as a topmost one. Every opening flips it; nothing else touches it.
extern qint16 onTopFlag;

inline constexpr QStringView normalCaption = u"現在は「ノーマル」状態です";
inline constexpr QStringView topmostCaption = u"現在は「常に手前に表示」状態です";
inline constexpr QStringView offerTopmostCaption = u"「常に手前に表示」する";

// A click on `button`: obtain the design's window (created hidden if absent), show and activate
// it in the group that the toggle gives, flip the toggle, rewrite the button's and the window's
// caption.
void openSection(QPushButton *button, const sections::Design &design, QStringView restoreCaption);

} // namespace Module1
