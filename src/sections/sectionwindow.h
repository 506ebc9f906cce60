#pragma once
#include "sections/design.h"

#include <QDate>
#include <QWidget>

class QListWidget;

namespace sections {

// A layout's font as a QFont; a font without a face is `fallback`.
QFont fontOf(const Font &font, const QFont &fallback);

// The behaviour every section window shares: built from its Design, a list selection fills the
// output (and note) box from the design's entries, "コピー" copies the output box, "クリア" leaves
// an empty clipboard, "戻る" and the close box dispose of the window.
class SectionWindow : public QWidget {
    Q_OBJECT
public:
    // `today` fills the output box of a design that shows today's date.
    SectionWindow(const Design &design, QDate today);

    const Design &design() const { return m_design; }
    // Set by "戻る" and the close box; the window is gone once control returns to the event loop.
    bool isDisposed() const { return m_disposed; }

signals:
    void backRequested(); // "戻る": the main window should come forward

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build(QDate today);
    void fillFromEntry(int position);
    void copy();
    void clear();
    void back();
    void dispose();

    const Design &m_design;
    QWidget *m_output = nullptr;
    QWidget *m_note = nullptr;
    QListWidget *m_list = nullptr;
    bool m_disposed = false;
};

} // namespace sections
