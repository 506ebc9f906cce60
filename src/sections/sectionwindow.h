#pragma once
#include "sections/design.h"

#include <QDate>
#include <QWidget>

class QListWidget;

namespace sections {

// A layout's font as a QFont; a font without a face is `fallback`.
QFont fontOf(const Font &font, const QFont &fallback);

// What the family reads and writes of a text box, single- or multi-line alike.
class TextBox {
public:
    struct Selection {
        int start, length;
    };

    virtual ~TextBox() = default;
    // Every character as typed; lines broken by LF.
    virtual QString content() const = 0;
    // CR LF, as the fixed texts have it, or LF breaks lines.
    virtual void setContent(QStringView content) = 0;
    virtual Selection selection() const = 0;
    // Selection start, then length, as a Windows text box has them; length 0 leaves a caret.
    virtual void select(int start, int length) = 0;

    // The adapter of a section window's text box; nullptr for any other widget.
    static TextBox *of(QWidget *box) { return dynamic_cast<TextBox *>(box); }
};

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
    TextBox *m_output = nullptr;
    TextBox *m_note = nullptr;
    QListWidget *m_list = nullptr;
    bool m_disposed = false;
};

} // namespace sections
