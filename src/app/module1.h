#pragma once
#include "calendar/clock.h"

#include <QHash>
#include <QPointer>
#include <QStringView>

class QPushButton;

namespace sections {
struct Design;
class SectionWindow;
} // namespace sections

namespace app {

class Form2;

// The program's state, made once by the program and afresh by each test: the on-top toggle
// that the nine buttons share, the main window, the one instance of each section window, and
// the clock that the date window reads. Destroying it closes every window it made.
class Module1 {
public:
    explicit Module1(calendar::Clock today = calendar::today);
    ~Module1();
    Module1(const Module1 &) = delete;
    Module1 &operator=(const Module1 &) = delete;

    static constexpr QStringView normalCaption = u"現在は「ノーマル」状態です";
    static constexpr QStringView topmostCaption = u"現在は「常に手前に表示」状態です";
    static constexpr QStringView offerTopmostCaption = u"「常に手前に表示」する";

    // 0 opens the next window as an ordinary one, 1 as a topmost one. Every opening flips it;
    // nothing else touches it.
    qint16 onTopFlag() const { return m_onTopFlag; }

    // A click on `button`: obtain the design's window (created hidden if absent), show and
    // activate it in the group that the toggle gives, flip the toggle, rewrite the button's and
    // the window's caption.
    void openSection(QPushButton *button, const sections::Design &design,
                     QStringView restoreCaption);

    // Shows and activates the main window; if the user closed it, builds it anew first,
    // centred, with the designed captions.
    Form2 *bringMainWindowForward();
    Form2 *mainWindow() const { return m_main; } // nullptr while closed

    // The one instance of a design's window: created hidden on first access, and created afresh
    // after "戻る" or its close box disposed of it. Never shown here.
    sections::SectionWindow *obtain(const sections::Design &design);
    sections::SectionWindow *existing(const sections::Design &design) const; // or nullptr

private:
    const calendar::Clock m_today;
    qint16 m_onTopFlag = 0;
    QPointer<Form2> m_main;
    QHash<const sections::Design *, QPointer<sections::SectionWindow>> m_sections;
};

} // namespace app
