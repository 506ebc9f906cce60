#include "sections/sectionwindow.h"

#include "calendar/eradate.h"
#include "platform/clipboard.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/pinning.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocumentFragment>

using namespace Qt::StringLiterals;

namespace sections {

namespace {

const QColor paleYellow(0xFF, 0xFF, 0xC0);

// The fixed texts break lines with CR LF; Qt's editors and labels want LF.
QString shownText(QStringView text)
{
    QString shown = text.toString();
    shown.replace(u"\r\n"_s, u"\n"_s);
    return shown;
}

// The editor's raw text keeps every character as typed (its toPlainText() would turn no-break
// spaces into blanks); only its own line separators become LF.
QString asTyped(QString raw)
{
    raw.replace(QChar::ParagraphSeparator, u'\n');
    raw.replace(QChar::LineSeparator, u'\n');
    return raw;
}

class LineBox : public QLineEdit, public TextBox {
public:
    LineBox(bool dragSource, QWidget *parent) : QLineEdit(parent)
    {
        setAcceptDrops(false);
        setDragEnabled(dragSource);
    }

    QString content() const override { return text(); }
    void setContent(QStringView content) override { setText(content.toString()); }
    Selection selection() const override
    {
        return hasSelectedText() ? Selection{selectionStart(), int(selectedText().size())}
                                 : Selection{cursorPosition(), 0};
    }
    void select(int start, int length) override
    {
        if (length > 0)
            setSelection(start, length);
        else
            setCursorPosition(start);
    }
};

// Qt's multi-line editor offers rich text (HTML, ODF) beside the plain text when it copies or
// drags, and a word processor would paste the box's font and paragraph with it; this one offers
// the plain text only. It drags selected text out only where the layout asks.
class MultiLineBox : public QPlainTextEdit, public TextBox {
public:
    MultiLineBox(bool dragSource, QWidget *parent) : QPlainTextEdit(parent), dragSource(dragSource)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setTabChangesFocus(true);
        // Close to a Windows text box's inner margin, so the fixed texts break where they were
        // set.
        document()->setDocumentMargin(2);
        setAcceptDrops(false);
        viewport()->setAcceptDrops(false);
    }

    QString content() const override { return asTyped(document()->toRawText()); }
    void setContent(QStringView content) override { setPlainText(shownText(content)); }
    Selection selection() const override
    {
        const QTextCursor cursor = textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }
    void select(int start, int length) override
    {
        QTextCursor cursor(document());
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }

protected:
    QMimeData *createMimeDataFromSelection() const override
    {
        auto *data = new QMimeData;
        data->setText(asTyped(textCursor().selection().toRawText())); // as コピー takes it
        return data;
    }

    void mousePressEvent(QMouseEvent *press) override
    {
        // A box that is no drag source turns a press on its selection into a plain caret
        // placement, so no drag can start.
        const QTextCursor selection = textCursor();
        if (!dragSource && press->button() == Qt::LeftButton &&
            !(press->modifiers() & Qt::ShiftModifier) && selection.hasSelection()) {
            const QTextCursor at = cursorForPosition(press->position().toPoint());
            if (at.position() >= selection.selectionStart() &&
                at.position() <= selection.selectionEnd())
                setTextCursor(at);
        }
        QPlainTextEdit::mousePressEvent(press);
    }

private:
    const bool dragSource;
};

QWidget *makeTextBox(const Control &control, QWidget *parent)
{
    const bool dragSource = control.options & DragSource;
    if (control.options & MultiLine)
        return new MultiLineBox(dragSource, parent);
    return new LineBox(dragSource, parent);
}

QString accessibleNameOf(const Control &control)
{
    switch (control.kind) {
    case Kind::List:
        return u"一覧"_s;
    case Kind::Output:
        return u"挿入する文"_s;
    case Kind::Note:
        return u"説明"_s;
    case Kind::IntroBox:
        return u"案内"_s;
    default:
        return shownText(control.text);
    }
}

} // namespace

QFont fontOf(const Font &font, const QFont &fallback)
{
    return font.face.isEmpty() ? fallback
                               : platform::layoutFont(font.face.toString(), font.points, font.bold);
}

SectionWindow::SectionWindow(const Design &design, QDate today) : QWidget(nullptr), m_design(design)
{
    build(today);
}

void SectionWindow::build(QDate today)
{
    setObjectName(QLatin1StringView(m_design.name));
    setWindowTitle(m_design.caption.toString());
    resize(platform::toPixels(m_design.clientWidth, m_design.clientHeight));
    const QPalette application = palette();
    const QFont windowFont = fontOf(m_design.font, font());
    setFont(windowFont);

    for (const Control &control : m_design.controls) {
        QWidget *widget = nullptr;
        switch (control.kind) {
        case Kind::Header: {
            auto *label = new QLabel(shownText(control.text), this);
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, application.color(QPalette::HighlightedText));
            label->setPalette(colours);
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::NoTextInteraction);
            // Drawn from the top, as the layouts were: a centred title sits lower.
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case Kind::IntroLabel: {
            auto *label = new QLabel(shownText(control.text), this);
            QPalette colours = label->palette();
            colours.setColor(QPalette::Window, paleYellow);
            colours.setColor(QPalette::WindowText, application.color(QPalette::WindowText));
            label->setPalette(colours);
            label->setAutoFillBackground(true);
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::NoTextInteraction);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case Kind::List: {
            m_list = new QListWidget(this);
            m_list->setSelectionMode(QAbstractItemView::SingleSelection);
            m_list->setSortingEnabled(false);
            m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // A long label is cut at the border; its own "・・・" says that it goes on.
            m_list->setTextElideMode(Qt::ElideNone);
            for (const Entry &entry : m_design.entries)
                m_list->addItem(entry.label.toString());
            // A selection by keyboard or mouse fills the boxes; so does a click on the entry
            // that is already selected, which changes no selection.
            connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
                const auto selected = m_list->selectedItems();
                if (!selected.isEmpty())
                    fillFromEntry(m_list->row(selected.first()));
            });
            connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
                if (item->isSelected())
                    fillFromEntry(m_list->row(item));
            });
            widget = m_list;
            break;
        }
        case Kind::IntroBox:
        case Kind::Output:
        case Kind::Note: {
            widget = makeTextBox(control, this);
            if (control.kind == Kind::Output) {
                m_output = TextBox::of(widget);
            } else if (control.kind == Kind::Note) {
                m_note = TextBox::of(widget);
            } else {
                static_cast<QFrame *>(widget)->setFrameShape(QFrame::NoFrame);
                QPalette colours = widget->palette();
                colours.setColor(QPalette::Base, paleYellow);
                widget->setPalette(colours);
                TextBox::of(widget)->setContent(control.text);
            }
            break;
        }
        case Kind::Copy:
        case Kind::Clear:
        case Kind::Back: {
            auto *button = new QPushButton(control.text.toString(), this);
            // Enter presses the focused button, as Space does, also outside dialogs.
            button->setAutoDefault(true);
            connect(button, &QPushButton::clicked, this,
                    control.kind == Kind::Copy    ? &SectionWindow::copy
                    : control.kind == Kind::Clear ? &SectionWindow::clear
                                                  : &SectionWindow::back);
            widget = button;
            break;
        }
        }
        widget->setObjectName(QLatin1StringView(control.name));
        widget->setAccessibleName(accessibleNameOf(control));
        QFont font = fontOf(control.font, windowFont);
        if (control.kind == Kind::Output || control.kind == Kind::Note ||
            control.kind == Kind::IntroBox)
            font.setStyleStrategy(QFont::PreferDefault); // what the user types may need any face
        widget->setFont(font);
        widget->setGeometry(platform::toPixels(control.rect.left, control.rect.top,
                                               control.rect.width, control.rect.height));
        if (control.options & NoTabStop)
            widget->setFocusPolicy(Qt::ClickFocus);
    }

    QWidget *previous = nullptr;
    QWidget *first = nullptr;
    for (const char *name : m_design.tabOrder) {
        auto *widget = findChild<QWidget *>(QLatin1StringView(name), Qt::FindDirectChildrenOnly);
        Q_ASSERT(widget);
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
        if (!first && widget->focusPolicy() & Qt::TabFocus)
            first = widget;
    }
    if (first)
        first->setFocus();

    if (m_design.showsToday)
        m_output->setContent(calendar::eraDate(today));
    if (!m_design.movable)
        platform::pinInPlace(this);
}

void SectionWindow::fillFromEntry(int position)
{
    if (position < 0 || position >= int(m_design.entries.size()))
        return;
    const Entry &entry = m_design.entries[position];
    m_output->setContent(entry.phrase);
    if (m_note)
        m_note->setContent(entry.note);
}

void SectionWindow::copy()
{
    platform::putPlainText(m_output->content());
    platform::showMessage(this, u"メッセージ", u"コピーしました");
    m_output->select(0, m_design.selectAllAfterCopy ? int(m_output->content().size()) : 0);
}

void SectionWindow::clear()
{
    // A line edit drops its selection when it loses focus to the message box; clearing the
    // clipboard must leave the box as it was.
    const TextBox::Selection kept = m_output->selection();
    platform::putPlainText(QString());
    platform::showMessage(this, u"メッセージ", u"クリップボードをクリアしました");
    m_output->select(kept.start, kept.length);
}

void SectionWindow::back()
{
    hide();
    dispose();
    emit backRequested();
}

void SectionWindow::paintEvent(QPaintEvent *event)
{
    // Painted, not set in the palette: a palette of the window's own passes to every child, and
    // Fusion keys its cached button pictures by palette, so each new window would draw its
    // buttons from scratch, half the cost of opening it.
    QPainter(this).fillRect(event->rect(), palette().color(QPalette::Highlight));
}

void SectionWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    dispose();
}

void SectionWindow::dispose()
{
    m_disposed = true;
    deleteLater();
}

} // namespace sections
