#include "pad/padwindow.h"

#include "letter/draft.h"
#include "letter/paper.h"
#include "letter/rules.h"
#include "pad/pagepreview.h"
#include "pad/preeditguard.h"
#include "pad/recovery.h"
#include "sections/designs.h"
#include "typeset/paint.h"
#include "typeset/typeset.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace pad {

namespace {

// The recovery copy trails the first unsaved change by this much, and is not pushed back by
// further typing.
constexpr int recoveryDelayMs = 1000;

// Shown in the date field for a letter without a date: one day before the first date the era
// calendar gives (the solar calendar began in Meiji 6).
const QDate noDate = letter::firstDate().addDays(-1);

// What an entry shows in the drop-down list, where the field itself receives only its part.
constexpr int ListTextRole = Qt::UserRole + 1;
constexpr int PositionRole = Qt::UserRole;

// Digits straight from the keys: an input method's full-width digits are no date. The spin box
// answers for its line edit, which takes input methods whatever its attribute says.
class DateField : public QDateEdit {
public:
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        return query == Qt::ImEnabled ? QVariant(false) : QDateEdit::inputMethodQuery(query);
    }

protected:
    // Like every other list: Alt+Down and F4 open the calendar, where the spin box would step.
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool alt = event->modifiers() & Qt::AltModifier;
        if (event->key() == Qt::Key_F4 ||
            (alt && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up))) {
            openCalendar();
            return;
        }
        QDateEdit::keyPressEvent(event);
    }
    // Tab leaves the field, as it leaves the others, instead of walking its parts.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    // Qt opens the calendar only from a press on the arrow, so the keys press it.
    void openCalendar()
    {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QPoint arrow =
            style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this)
                .center();
        QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(this, &press);
    }
};

class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant shown = index.data(ListTextRole);
        if (shown.isValid())
            option->text = shown.toString();
    }
};

QComboBox *phraseField(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QLatin1StringView(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr); // inline completion would type for the writer
    box->setMaxVisibleItems(16);
    box->setItemDelegate(new EntryDelegate(box));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    return box;
}

void addEntry(QComboBox *box, const QString &fieldText, const QString &listText, int position)
{
    box->addItem(fieldText, position);
    if (listText != fieldText)
        box->setItemData(box->count() - 1, listText, ListTextRole);
}

// A note keeps the room of the longest text it may show, so that no field below it moves when
// it appears, changes or goes.
class NoteLabel : public QLabel {
public:
    // Shaping Japanese text to measure it would cost the first frame dearly, so the room is
    // reckoned for the longest text at a line's height per character, more than a full-width
    // character takes: the text wraps at any character.
    explicit NoteLabel(const QStringList &texts)
    {
        for (const QString &text : texts)
            if (text.size() > m_longest.size())
                m_longest = text;
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        setForegroundRole(QPalette::PlaceholderText);
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QMargins margins = contentsMargins();
        const QFontMetrics metrics = fontMetrics();
        const qsizetype room = std::max(1, width - margins.left() - margins.right());
        const qsizetype perLine = std::max<qsizetype>(1, room / metrics.height());
        const qsizetype lines = std::max<qsizetype>(1, (m_longest.size() + perLine - 1) / perLine);
        return int(lines) * metrics.lineSpacing() + margins.top() + margins.bottom();
    }
    QSize sizeHint() const override { return {0, heightForWidth(std::max(width(), 240))}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QString m_longest;
};

QLabel *noteLabel(const char *name, QStringList texts)
{
    auto *note = new NoteLabel(texts);
    note->setObjectName(QLatin1StringView(name));
    return note;
}

QStringList notesOf(std::span<const sections::Entry> entries)
{
    QStringList notes;
    for (const sections::Entry &entry : entries)
        notes << entry.note.trimmed().toString();
    return notes;
}

// Empty when the closing answers the opening, or when no closing can be wrong for it.
QString unansweredText(const QString &opening, const QString &closing)
{
    const QStringList answers = letter::closingsAnswering(opening);
    if (answers.isEmpty() || closing.trimmed().isEmpty() || answers.contains(closing.trimmed()))
        return {};
    return QStringLiteral("「%1」は「%2」に応える結語ではありません。「%2」は「%3」で結びます。")
        .arg(closing.trimmed(), opening.trimmed(), answers.join(QStringLiteral("」か「")));
}

QString leftOutText(const QString &opening)
{
    return QStringLiteral("「%1」で始める手紙には、時候と初めの挨拶を入れません。").arg(opening);
}

// A field's label, which also names the field for a screen reader.
void addField(QFormLayout *form, const QString &label, const QString &mnemonic, QWidget *field)
{
    auto *caption = new QLabel(label + QStringLiteral("(&") + mnemonic + u')');
    caption->setBuddy(field);
    field->setAccessibleName(label);
    form->addRow(caption, field);
}

QFormLayout *group(QVBoxLayout *column, const QString &title)
{
    auto *box = new QGroupBox(title);
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight);
    column->addWidget(box);
    return form;
}

// The list's current entry follows the text, so the arrow keys step on from it.
void setFieldText(QComboBox *box, const QString &text)
{
    if (box->currentText() == text)
        return;
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

void setFieldText(QLineEdit *line, const QString &text)
{
    if (line->text() != text)
        line->setText(text);
}

// Replaces only what changed, so that a keystroke in a long letter lays out one paragraph of
// the preview again, not all of them.
void showText(QPlainTextEdit *view, const QString &text)
{
    const QString old = view->toPlainText();
    if (old == text)
        return;
    qsizetype head = 0;
    const qsizetype shorter = std::min(old.size(), text.size());
    while (head < shorter && old[head] == text[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && old[old.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    QTextCursor cursor(view->document());
    cursor.setPosition(int(head));
    cursor.setPosition(int(old.size() - tail), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(head, text.size() - head - tail));
}

void showNote(QLabel *note, std::span<const sections::Entry> entries, int position)
{
    const QString text = position >= 0 ? entries[position].note.trimmed().toString() : QString();
    note->setText(text);
}

// What the pad remembers between runs: the writer's, in their own configuration folder.
std::unique_ptr<QSettings> rememberedSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("tsuzuripo"),
                                       QStringLiteral("tsuzuripo-binsen"));
}

constexpr int recentLimit = 8;

} // namespace

PadWindow::PadWindow(std::function<QDate()> today, const QString &recoveryDirectory,
                     const QString &recoveryFallback, QWidget *parent)
    : QMainWindow(parent), m_editor(std::move(today)), m_recoveryDirectory(recoveryDirectory)
{
    setObjectName(QStringLiteral("pad"));
    if (!recoveryDirectory.isEmpty())
        m_recovery = std::make_unique<Recovery>(recoveryDirectory, recoveryFallback);
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName(QStringLiteral("recoveryTimer"));
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(recoveryDelayMs);
    connect(m_recoveryTimer, &QTimer::timeout, this, &PadWindow::writeRecovery);
    // Every change of one turn of the event loop makes one layout, after the fields are drawn.
    m_layoutTimer = new QTimer(this);
    m_layoutTimer->setSingleShot(true);
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &PadWindow::layOutPages);

    build();
    buildMenus();
    // Said as soon as the letter crosses the limit, not at the next save.
    m_tooLong = new QLabel(
        QStringLiteral("手紙が%1 MiBを超えたため、下書きとして保存できません。短くすると保存で"
                       "きます（復元用の控えは取り続けます）。")
            .arg(letter::maxDraftBytes >> 20));
    m_tooLong->setObjectName(QStringLiteral("tooLongWarning"));
    m_tooLong->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_tooLong->setWordWrap(true);
    m_tooLong->hide();
    statusBar()->addPermanentWidget(m_tooLong, 1);
    new PreeditGuard(this);
    connect(&m_editor, &letter::Editor::changed, this, &PadWindow::showLetter);
    restoreGeometry(rememberedSettings()->value(QStringLiteral("window/geometry")).toByteArray());
    startNewLetter();
}

PadWindow::~PadWindow()
{
    if (m_recovery)
        m_recovery->remove();
}

void PadWindow::build()
{
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);

    QFormLayout *preamble = group(column, QStringLiteral("前文"));
    m_opening = phraseField("opening");
    m_openingNote = noteLabel("openingNote", notesOf(sections::form3.entries));
    m_season = phraseField("season");
    m_seasonNote = noteLabel("seasonNote", notesOf(sections::form1.entries));
    m_greeting = phraseField("greeting");
    QStringList leftOutTexts;
    for (const sections::Entry &entry : sections::form3.entries)
        if (const QString opening = letter::splitOpeningEntry(entry.phrase).opening;
            letter::leavesOutPreamble(opening))
            leftOutTexts << leftOutText(opening);
    m_leftOut = noteLabel("leftOut", leftOutTexts);
    addField(preamble, QStringLiteral("頭語"), QStringLiteral("T"), m_opening);
    preamble->addRow(QString(), m_openingNote);
    addField(preamble, QStringLiteral("時候"), QStringLiteral("J"), m_season);
    preamble->addRow(QString(), m_seasonNote);
    addField(preamble, QStringLiteral("初めの挨拶"), QStringLiteral("G"), m_greeting);
    preamble->addRow(QString(), m_leftOut);

    QFormLayout *main = group(column, QStringLiteral("主文"));
    m_transition = phraseField("transition");
    addField(main, QStringLiteral("起語"), QStringLiteral("K"), m_transition);
    m_body = new QPlainTextEdit;
    m_body->setObjectName(QStringLiteral("body"));
    m_body->setTabChangesFocus(true);
    m_body->setFixedHeight(m_body->fontMetrics().lineSpacing() * 8);
    addField(main, QStringLiteral("本文"), QStringLiteral("B"), m_body);
    auto *selfReference = new QToolButton;
    selfReference->setObjectName(QStringLiteral("selfReference"));
    selfReference->setText(QStringLiteral("本人の呼称を挿入(&I)"));
    selfReference->setAccessibleName(QStringLiteral("本人の呼称を挿入"));
    selfReference->setPopupMode(QToolButton::InstantPopup);
    auto *words = new QMenu(selfReference);
    for (const sections::Entry &entry : sections::form6.entries) {
        const QString phrase = entry.phrase.toString();
        words->addAction(entry.label.toString(), this, [this, phrase] {
            m_body->insertPlainText(phrase);
            m_body->setFocus();
        });
    }
    selfReference->setMenu(words);
    main->addRow(QString(), selfReference);

    QFormLayout *closing = group(column, QStringLiteral("末文"));
    m_closingWords = phraseField("closingWords");
    addField(closing, QStringLiteral("締めの言葉"), QStringLiteral("M"), m_closingWords);
    m_closing = phraseField("closing");
    addField(closing, QStringLiteral("結語"), QStringLiteral("C"), m_closing);
    QStringList unanswered;
    for (const sections::Entry &opening : sections::form3.entries)
        for (const sections::Entry &closingEntry : sections::form3.entries)
            unanswered << unansweredText(letter::splitOpeningEntry(opening.phrase).opening,
                                         letter::splitOpeningEntry(closingEntry.phrase).closing);
    m_closingNote = noteLabel("closingNote", unanswered);
    m_closingNote->setStyleSheet(QStringLiteral("color: #b00000"));
    closing->addRow(QString(), m_closingNote);

    QFormLayout *post = group(column, QStringLiteral("後付け"));
    m_date = new DateField;
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_date->setMinimumDate(noDate);
    m_date->setSpecialValueText(QStringLiteral("日付なし"));
    m_dateText = new QLabel;
    m_dateText->setObjectName(QStringLiteral("dateText"));
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_dateText, 1);
    auto *dateLabel = new QLabel(QStringLiteral("日付(&D)"));
    dateLabel->setBuddy(m_date);
    m_date->setAccessibleName(QStringLiteral("日付"));
    post->addRow(dateLabel, dateRow);
    m_sender = new QLineEdit;
    m_sender->setObjectName(QStringLiteral("sender"));
    addField(post, QStringLiteral("署名"), QStringLiteral("N"), m_sender);
    m_addressee = new QLineEdit;
    m_addressee->setObjectName(QStringLiteral("addressee"));
    addField(post, QStringLiteral("宛名"), QStringLiteral("A"), m_addressee);
    m_honorific = phraseField("honorific");
    m_honorificNote = noteLabel("honorificNote", notesOf(sections::form9.entries));
    addField(post, QStringLiteral("敬称"), QStringLiteral("S"), m_honorific);
    post->addRow(QString(), m_honorificNote);

    QFormLayout *side = group(column, QStringLiteral("副文"));
    m_postscript = phraseField("postscript");
    addField(side, QStringLiteral("副文"), QStringLiteral("P"), m_postscript);
    column->addStretch(1);
    // One label column through all the groups, so the fields line up as one form.
    int labelWidth = 0;
    const QList<QLabel *> captions = fields->findChildren<QLabel *>();
    for (QLabel *caption : captions)
        if (caption->buddy())
            labelWidth = std::max(labelWidth, caption->sizeHint().width());
    for (QLabel *caption : captions)
        if (caption->buddy()) {
            caption->setMinimumWidth(labelWidth);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }

    // The choices, from the section windows' own tables.
    const auto &pairs = sections::form3.entries;
    for (int i = 0; i < int(pairs.size()); ++i) {
        const letter::OpeningPair pair = letter::splitOpeningEntry(pairs[i].phrase);
        if (!pair.opening.isNull())
            addEntry(m_opening, pair.opening, pairs[i].phrase.toString(), i);
        if (!pair.closing.isNull())
            addEntry(m_closing, pair.closing, pairs[i].phrase.toString(), i);
    }
    const auto fill = [](QComboBox *box, std::span<const sections::Entry> entries, bool withLabel) {
        for (int i = 0; i < int(entries.size()); ++i) {
            const QString phrase = entries[i].phrase.toString();
            addEntry(box, phrase,
                     withLabel ? entries[i].label.toString() + u'\u3000' + phrase : phrase, i);
        }
    };
    fill(m_season, sections::form1.entries, true);
    fill(m_greeting, sections::form4.entries, false);
    fill(m_transition, sections::form7.entries, false);
    fill(m_closingWords, sections::form10.entries, false);
    fill(m_postscript, sections::form8.entries, false);
    for (int i = 0; i < int(sections::form9.entries.size()); ++i)
        addEntry(m_honorific, letter::honorificFromPhrase(sections::form9.entries[i].phrase),
                 sections::form9.entries[i].label.toString(), i);

    // The writer's input goes to the editor; the fields show what it keeps (showLetter).
    letter::Editor *e = &m_editor;
    const auto typed = [this](QComboBox *box, void (letter::Editor::*set)(const QString &)) {
        connect(box->lineEdit(), &QLineEdit::textEdited, &m_editor,
                [this, set](const QString &text) { (m_editor.*set)(text); });
    };
    typed(m_opening, &letter::Editor::setOpening);
    typed(m_closing, &letter::Editor::setClosing);
    typed(m_season, &letter::Editor::setSeason);
    typed(m_greeting, &letter::Editor::setGreeting);
    typed(m_transition, &letter::Editor::setTransition);
    typed(m_closingWords, &letter::Editor::setClosingWords);
    typed(m_honorific, &letter::Editor::setHonorific);
    typed(m_postscript, &letter::Editor::setPostscript);
    const auto chosen = [this](QComboBox *box, auto apply) {
        connect(box, &QComboBox::activated, &m_editor,
                [box, apply](int index) { apply(box->itemData(index, PositionRole).toInt()); });
    };
    chosen(m_opening, [e](int position) { e->chooseOpeningEntry(position); });
    chosen(m_honorific, [e](int position) { e->chooseHonorificEntry(position); });
    const auto chosenPhrase = [&](QComboBox *box, void (letter::Editor::*set)(const QString &)) {
        connect(box, &QComboBox::activated, &m_editor,
                [this, box, set](int index) { (m_editor.*set)(box->itemText(index)); });
    };
    // A closing word chosen is one set by hand: it never changes 頭語.
    chosenPhrase(m_closing, &letter::Editor::setClosing);
    chosenPhrase(m_season, &letter::Editor::setSeason);
    chosenPhrase(m_greeting, &letter::Editor::setGreeting);
    chosenPhrase(m_transition, &letter::Editor::setTransition);
    chosenPhrase(m_closingWords, &letter::Editor::setClosingWords);
    chosenPhrase(m_postscript, &letter::Editor::setPostscript);
    connect(m_body, &QPlainTextEdit::textChanged, &m_editor,
            [this] { m_editor.setBody(m_body->toPlainText()); });
    connect(m_sender, &QLineEdit::textEdited, &m_editor, &letter::Editor::setSender);
    connect(m_addressee, &QLineEdit::textEdited, &m_editor, &letter::Editor::setAddressee);
    connect(m_date, &QDateEdit::dateChanged, &m_editor,
            [this](QDate date) { m_editor.setDate(date == noDate ? QDate() : date); });

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("fields"));
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab scrolls to the field it reaches, a mnemonic does not: the writer must not type blind.
    connect(qApp, &QApplication::focusChanged, scroll, [scroll, fields](QWidget *, QWidget *now) {
        // The whole field, not only its caret, which is all that ensureWidgetVisible would show.
        if (!now || !fields->isAncestorOf(now))
            return;
        const QRect shown(now->mapTo(fields, QPoint(0, 0)), now->size());
        scroll->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + 8,
                              shown.height() / 2 + 8);
    });

    auto *splitter = new QSplitter;
    splitter->addWidget(scroll);
    splitter->addWidget(buildPreviews());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);
    // Room for every field and a page beside them, within the screen on a small one.
    QSize size(1040, 860);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.92);
    resize(size);
}

QWidget *PadWindow::buildPreviews()
{
    auto *pane = new QWidget;
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);

    auto *settings = new QHBoxLayout;
    const auto choice = [&](const char *name, const QString &label, const QString &mnemonic,
                            const QStringList &items) {
        auto *box = new QComboBox;
        box->setObjectName(QLatin1StringView(name));
        box->addItems(items);
        auto *caption = new QLabel(label + QStringLiteral("(&") + mnemonic + u')');
        caption->setBuddy(box);
        box->setAccessibleName(label);
        settings->addWidget(caption);
        settings->addWidget(box);
        return box;
    };
    // In the order of letter::Direction and letter::Paper.
    m_direction = choice("direction", QStringLiteral("書き方"), QStringLiteral("W"),
                         {QStringLiteral("縦書き"), QStringLiteral("横書き")});
    QStringList papers;
    for (const letter::PaperRow &row : letter::papers)
        papers.append(row.name.toString());
    m_paper = choice("paper", QStringLiteral("用紙"), QStringLiteral("Y"), papers);
    m_rules = new QCheckBox(QStringLiteral("罫線(&L)"));
    m_rules->setObjectName(QStringLiteral("rules"));
    m_rules->setChecked(true);
    settings->addWidget(m_rules);
    settings->addStretch(1);
    m_pageCount = new QLabel;
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    settings->addWidget(m_pageCount);
    column->addLayout(settings);
    connect(m_direction, &QComboBox::activated, &m_editor, [this](int index) {
        m_editor.setDirection(letter::Direction(index));
        remember(QStringLiteral("new/direction"), index);
    });
    connect(m_paper, &QComboBox::activated, &m_editor, [this](int index) {
        m_editor.setPaper(letter::Paper(index));
        remember(QStringLiteral("new/paper"), index);
    });
    connect(m_rules, &QCheckBox::toggled, m_layoutTimer, qOverload<>(&QTimer::start));
    connect(m_rules, &QCheckBox::clicked, this,
            [this](bool on) { remember(QStringLiteral("new/rules"), on); });

    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("previews"));
    m_pages = new PagePreview;
    connect(m_pages, &PagePreview::firstPainted, this, &PadWindow::layOutPages);
    connect(m_pages, &PagePreview::zoomRequested, this, &PadWindow::zoomPages);
    m_pageScroll = new QScrollArea;
    m_pageScroll->setObjectName(QStringLiteral("pageScroll"));
    m_pageScroll->setWidget(m_pages);
    m_pageScroll->setWidgetResizable(true);
    m_pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabs->addTab(m_pageScroll, QStringLiteral("便箋"));
    m_preview = new QPlainTextEdit;
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAccessibleName(QStringLiteral("貼り付ける文面"));
    m_preview->setReadOnly(true);
    m_preview->setUndoRedoEnabled(false);
    m_preview->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    tabs->addTab(m_preview, QStringLiteral("貼り付ける文面"));
    column->addWidget(tabs, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &text, void (PadWindow::*slot)()) {
        auto *b = new QPushButton(text);
        b->setObjectName(QLatin1StringView(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("print", QStringLiteral("印刷…"), &PadWindow::print);
    button("savePdf", QStringLiteral("PDFに保存…"), &PadWindow::savePdf);
    buttons->addStretch(1);
    button("copyLetter", QStringLiteral("手紙をコピー"), &PadWindow::copyLetter)
        ->setToolTip(QStringLiteral("Ctrl+Shift+C"));
    column->addLayout(buttons);
    return pane;
}

void PadWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    const auto add = [this](QMenu *menu, const QString &text, QKeySequence keys, auto slot) {
        QAction *action = menu->addAction(text, this, slot);
        action->setShortcut(keys);
        return action;
    };
    add(file, QStringLiteral("新規(&N)"), QKeySequence::New, &PadWindow::newLetter);
    add(file, QStringLiteral("開く(&O)…"), QKeySequence::Open, &PadWindow::open);
    QMenu *recent = file->addMenu(QStringLiteral("最近使ったファイル(&R)"));
    recent->setObjectName(QStringLiteral("recentMenu"));
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { showRecentDrafts(recent); });
    add(file, QStringLiteral("保存(&S)"), QKeySequence::Save, &PadWindow::save);
    QAction *saveAs = add(file, QStringLiteral("名前を付けて保存(&A)…"), QKeySequence::SaveAs,
                          &PadWindow::saveAs);
    saveAs->setObjectName(QStringLiteral("saveAsAction"));
    // X11's desktops give SaveAs no key of their own.
    if (saveAs->shortcut().isEmpty())
        saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    add(file, QStringLiteral("印刷(&P)…"), QKeySequence::Print, &PadWindow::print);
    add(file, QStringLiteral("PDFに保存(&D)…"), {}, &PadWindow::savePdf);
    file->addSeparator();
    add(file, QStringLiteral("閉じる(&X)"), QKeySequence::Quit, &QWidget::close);
    QMenu *view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    add(view, QStringLiteral("拡大(&I)"), QKeySequence::ZoomIn, [this] { zoomPages(1); });
    add(view, QStringLiteral("縮小(&O)"), QKeySequence::ZoomOut, [this] { zoomPages(-1); });
    add(view, QStringLiteral("用紙全体(&W)"), QKeySequence(Qt::CTRL | Qt::Key_0),
        &PadWindow::showWholeSheet);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    QAction *copy = add(edit, QStringLiteral("手紙をコピー(&C)"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &PadWindow::copyLetter);
    copy->setObjectName(QStringLiteral("copyAction"));
}

void PadWindow::showLetter()
{
    const letter::Letter &l = m_editor.letter();
    setFieldText(m_opening, l.opening);
    setFieldText(m_season, l.season);
    setFieldText(m_greeting, l.greeting);
    setFieldText(m_transition, l.transition);
    if (m_body->toPlainText() != l.body) {
        const QSignalBlocker blocker(m_body);
        m_body->setPlainText(l.body);
    }
    setFieldText(m_closingWords, l.closingWords);
    setFieldText(m_closing, l.closing);
    if (const QDate shown = l.date.isValid() ? l.date : noDate; m_date->date() != shown) {
        const QSignalBlocker blocker(m_date);
        m_date->setDate(shown);
    }
    m_dateText->setText(letter::dateText(l.date));
    setFieldText(m_sender, l.sender);
    setFieldText(m_addressee, l.addressee);
    setFieldText(m_honorific, l.honorific);
    setFieldText(m_postscript, l.postscript);

    int pair = letter::openingPositionOf(l.opening);
    if (pair < 0)
        pair = letter::closingPositionOf(l.closing);
    showNote(m_openingNote, sections::form3.entries, pair);
    m_closingNote->setText(unansweredText(l.opening, l.closing));
    showNote(m_seasonNote, sections::form1.entries, letter::seasonPositionOf(l.season));
    showNote(m_honorificNote, sections::form9.entries, letter::honorificPositionOf(l.honorific));

    const bool leftOut = m_editor.preambleLeftOut();
    m_season->setEnabled(!leftOut);
    m_greeting->setEnabled(!leftOut);
    m_leftOut->setText(leftOut ? leftOutText(l.opening) : QString());

    showText(m_preview, letter::plainText(l));
    m_direction->setCurrentIndex(int(l.direction));
    m_paper->setCurrentIndex(int(l.paper));
    if (m_face)
        m_layoutTimer->start();

    const bool unsaved = hasUnsavedChanges();
    setWindowModified(unsaved);
    m_tooLong->setVisible(letter::toJson(l).size() > letter::maxDraftBytes);
    if (!m_recovery || !m_recovery->isUsable())
        return;
    if (!unsaved) {
        m_recoveryTimer->stop();
        m_recovery->remove();
    } else if (!m_recoveryTimer->isActive()) {
        m_recoveryTimer->start();
    }
}

bool PadWindow::hasUnsavedChanges() const
{
    return !m_saved || *m_saved != m_editor.letter();
}

void PadWindow::markSaved(const QString &path, std::optional<letter::Letter> saved)
{
    m_path = path;
    m_saved = std::move(saved);
    if (path.isEmpty()) {
        setWindowFilePath({});
        setWindowTitle(QStringLiteral("無題[*]"));
    } else {
        setWindowTitle({});
        setWindowFilePath(path);
    }
    showLetter();
}

bool PadWindow::writeRecovery()
{
    if (!m_recovery || !hasUnsavedChanges())
        return true;
    const QString error = m_recovery->write(m_editor.letter(), m_path);
    if (!error.isEmpty())
        statusBar()->showMessage(QStringLiteral("復元用の控えを保存できません: ") + error);
    return error.isEmpty();
}

void PadWindow::newLetter()
{
    if (!settleUnsavedChanges())
        return;
    startNewLetter();
}

void PadWindow::startNewLetter()
{
    m_editor.newLetter();
    // A new letter is set as the writer last chose, and signed as they last signed.
    const std::unique_ptr<QSettings> remembered = rememberedSettings();
    const int direction = remembered->value(QStringLiteral("new/direction"), 0).toInt();
    const int paper = remembered->value(QStringLiteral("new/paper"), 0).toInt();
    if (direction >= 0 && direction < m_direction->count())
        m_editor.setDirection(letter::Direction(direction));
    if (paper >= 0 && paper < m_paper->count())
        m_editor.setPaper(letter::Paper(paper));
    m_rules->setChecked(remembered->value(QStringLiteral("new/rules"), true).toBool());
    m_editor.setSender(remembered->value(QStringLiteral("new/sender")).toString());
    markSaved({}, m_editor.letter());
    focusStartField();
}

void PadWindow::remember(const QString &key, const QVariant &value)
{
    rememberedSettings()->setValue(key, value);
}

void PadWindow::rememberFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    remember(QStringLiteral("files/folder"), QFileInfo(absolute).absolutePath());
    QStringList recent = recentDrafts();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    remember(QStringLiteral("files/recent"), recent.mid(0, recentLimit));
}

QStringList PadWindow::recentDrafts() const
{
    return rememberedSettings()->value(QStringLiteral("files/recent")).toStringList();
}

void PadWindow::showRecentDrafts(QMenu *menu)
{
    menu->clear();
    const QStringList recent = recentDrafts();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        QAction *action =
            menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()),
                            this, [this, path] {
                                if (settleUnsavedChanges() && !openDraft(path)) {
                                    QStringList kept = recentDrafts();
                                    kept.removeAll(path);
                                    remember(QStringLiteral("files/recent"), kept);
                                }
                            });
        action->setStatusTip(path);
        action->setToolTip(path);
    }
    if (recent.isEmpty())
        menu->addAction(QStringLiteral("（なし）"))->setEnabled(false);
}

void PadWindow::focusStartField()
{
    // 起語 and 副文 are the writer's to add or not, so they are no gap to fill.
    const letter::Letter &l = m_editor.letter();
    const bool leftOut = m_editor.preambleLeftOut();
    const std::pair<const QString *, QWidget *> order[] = {
        {&l.opening, m_opening},
        {leftOut ? nullptr : &l.season, m_season},
        {leftOut ? nullptr : &l.greeting, m_greeting},
        {&l.body, m_body},
        {&l.closingWords, m_closingWords},
        {&l.closing, m_closing},
        {&l.sender, m_sender},
        {&l.addressee, m_addressee},
        {&l.honorific, m_honorific}};
    for (const auto &[text, widget] : order)
        if (text && text->trimmed().isEmpty()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    m_body->setFocus(Qt::OtherFocusReason);
}

void PadWindow::open()
{
    if (!settleUnsavedChanges())
        return;
    const QString path = chooseDraftPath(false);
    if (!path.isEmpty())
        openDraft(path);
}

bool PadWindow::openDraft(const QString &path)
{
    const letter::DraftRead read = letter::readDraft(path);
    if (!read.letter) {
        tell("openError", QStringLiteral("下書きを開けません"),
             QStringLiteral("%1 は開けません。\n%2").arg(QFileInfo(path).fileName(), read.error));
        return false;
    }
    m_editor.load(*read.letter);
    markSaved(path, m_editor.letter());
    rememberFile(path);
    m_body->setFocus(Qt::OtherFocusReason); // a draft goes on where the writing is
    return true;
}

void PadWindow::save()
{
    if (m_path.isEmpty())
        saveAs();
    else
        saveDraft(m_path);
}

void PadWindow::saveAs()
{
    const QString path = chooseDraftPath(true);
    if (!path.isEmpty())
        saveDraft(path);
}

bool PadWindow::saveDraft(const QString &path)
{
    const letter::Letter written = m_editor.letter();
    const QString error = letter::writeDraft(written, path);
    if (!error.isEmpty()) {
        tell("saveError", QStringLiteral("保存できません"),
             QStringLiteral("%1 に保存できません。\n%2").arg(QFileInfo(path).fileName(), error));
        return false;
    }
    markSaved(path, written);
    rememberFile(path);
    if (!written.sender.trimmed().isEmpty())
        remember(QStringLiteral("new/sender"), written.sender);
    return true;
}

QString PadWindow::chooseDraftPath(bool forSaving)
{
    QFileDialog dialog(this,
                       forSaving ? QStringLiteral("下書きを保存") : QStringLiteral("下書きを開く"));
    dialog.setObjectName(QStringLiteral("draftDialog"));
    // Qt's own dialog behaves the same on every desktop, and a test can type a path into it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(
        {QStringLiteral("便箋の下書き (*.json)"), QStringLiteral("すべてのファイル (*)")});
    if (forSaving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("json"));
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!m_path.isEmpty())
            dialog.selectFile(m_path);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (m_path.isEmpty())
        dialog.setDirectory(rememberedSettings()->value(QStringLiteral("files/folder")).toString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool PadWindow::settleUnsavedChanges()
{
    if (!hasUnsavedChanges())
        return true;
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("変更を保存しますか"),
        QStringLiteral("%1 への変更を保存しますか?")
            .arg(m_path.isEmpty() ? QStringLiteral("無題の手紙") : QFileInfo(m_path).fileName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedQuestion"));
    // Qt's own captions are English unless its translations are installed.
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存する(&S)"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("保存しない(&D)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        save();
        return !hasUnsavedChanges();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void PadWindow::copyLetter()
{
    auto *data = new QMimeData;
    data->setText(letter::plainText(m_editor.letter()));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    statusBar()->showMessage(QStringLiteral("手紙をコピーしました"), 3000);
}

void PadWindow::zoomPages(int steps)
{
    const int width = m_pages->pageArea(0).width();
    m_pages->setPageWidth(std::clamp(int(width * std::pow(1.25, steps)), 120, 4000));
    m_pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PadWindow::showWholeSheet()
{
    // The whole sheet in the view, with the room around it that the pages keep.
    const QSizeF page = m_pages->pageArea(0).size();
    const QSize view = m_pageScroll->maximumViewportSize();
    const int room = m_pages->width() - m_pages->pageArea(0).width();
    const qreal scale =
        std::min((view.width() - room) / page.width(), (view.height() - room) / page.height());
    m_pages->setPageWidth(std::max(1, int(page.width() * scale)));
    m_pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PadWindow::showChangedSheet(const QString &before)
{
    const typeset::Document &document = m_pages->document();
    const QString &after = document.text;
    if (before.isEmpty() || before == after)
        return;
    // The sheet of the first character that changed, where the writer's caret is.
    qsizetype head = 0;
    while (head < std::min(before.size(), after.size()) && before[head] == after[head])
        ++head;
    qsizetype page = document.pages.size() - 1;
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        const QList<typeset::Glyph> &glyphs = document.pages[i].glyphs;
        if (std::any_of(glyphs.begin(), glyphs.end(),
                        [head](const typeset::Glyph &glyph) { return glyph.source >= head; })) {
            page = i;
            break;
        }
    }
    const QRect sheet = m_pages->pageArea(int(std::max<qsizetype>(0, page)));
    const QRect shown(-m_pages->pos(), m_pageScroll->viewport()->size());
    if (!shown.intersects(sheet))
        m_pageScroll->verticalScrollBar()->setValue(sheet.top());
}

void PadWindow::layOutPages()
{
    m_layoutTimer->stop();
    if (!m_face) {
        m_face = typeset::Face::open();
        if (!m_face->isValid())
            statusBar()->showMessage(m_face->error());
    }
    typeset::Settings settings;
    settings.face = m_face;
    if (!m_shapes)
        m_shapes = typeset::makeShapeCache();
    settings.shapes = m_shapes;
    settings.rules = m_rules->isChecked();
    const QString before = m_pages->document().text;
    m_pages->setDocument(typeset::layOut(m_editor.letter(), settings));
    // The scroll range takes the new page count only once the layout has run.
    QTimer::singleShot(0, m_pages, [this, before] { showChangedSheet(before); });
    m_pageCount->setText(QStringLiteral("%1 枚").arg(m_pages->document().pages.size()));
}

void PadWindow::print()
{
    layOutPages();
    const typeset::Document &document = m_pages->document();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(typeset::pageLayout(document));
    printer.setDocName(m_path.isEmpty() ? QStringLiteral("無題")
                                        : QFileInfo(m_path).completeBaseName());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setWindowTitle(QStringLiteral("印刷"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString error = typeset::print(document, printer);
    if (!error.isEmpty())
        tell("printError", QStringLiteral("印刷できません"), error);
}

void PadWindow::savePdf()
{
    QFileDialog dialog(this, QStringLiteral("PDFに保存"));
    dialog.setObjectName(QStringLiteral("pdfDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (!m_path.isEmpty()) {
        const QFileInfo draft(m_path);
        dialog.selectFile(draft.dir().filePath(draft.completeBaseName() + QStringLiteral(".pdf")));
    } else {
        dialog.setDirectory(rememberedSettings()->value(QStringLiteral("files/folder")).toString());
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() &&
        savePdfTo(dialog.selectedFiles().constFirst()))
        remember(QStringLiteral("files/folder"),
                 QFileInfo(dialog.selectedFiles().constFirst()).absolutePath());
}

bool PadWindow::savePdfTo(const QString &path)
{
    layOutPages();
    QString error = m_pages->document().error;
    if (error.isEmpty())
        error = typeset::writePdf(m_pages->document(), path);
    if (!error.isEmpty()) {
        tell("pdfError", QStringLiteral("PDFを保存できません"),
             QStringLiteral("%1 に保存できません。\n%2").arg(QFileInfo(path).fileName(), error));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("%1 に保存しました").arg(QFileInfo(path).fileName()),
                             3000);
    return true;
}

void PadWindow::tell(const char *name, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box.setObjectName(QLatin1StringView(name));
    box.exec();
}

void PadWindow::warnAboutRecoveryFolder()
{
    if (!m_recovery || m_recovery->refusal().isEmpty() || m_recoveryWarned)
        return;
    m_recoveryWarned = true;
    QString text = QStringLiteral("復元用の控えを置くフォルダー\n%1\nを使えません。\n%2\n\n")
                       .arg(m_recoveryDirectory, m_recovery->refusal());
    if (m_recovery->isUsable())
        text += QStringLiteral("直るまで、控えは\n%1\nに置きます。異常終了の後にはここからも復元で"
                               "きますが、ログアウトや再起動で消えます。")
                    .arg(m_recovery->directory());
    else
        text += QStringLiteral("控えを置ける場所がほかにないため、異常終了すると保存していない変更"
                               "は失われます。こまめに保存してください。");
    tell("recoveryFolderWarning", QStringLiteral("復元用のフォルダーを使えません"), text);
}

void PadWindow::offerRecovery()
{
    if (!m_recovery)
        return;
    warnAboutRecoveryFolder();
    const std::optional<Recovery::Orphan> orphan = m_recovery->takeOrphan();
    if (!orphan)
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("手紙を復元しますか"),
                    QStringLiteral("前回、保存されないまま終わった手紙があります。復元しますか?"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("recoveryQuestion"));
    QPushButton *restore = box.addButton(QStringLiteral("復元する"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("破棄する"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() == restore) {
        m_editor.load(orphan->letter);
        std::optional<letter::Letter> onDisk;
        if (!orphan->draftPath.isEmpty())
            onDisk = letter::readDraft(orphan->draftPath).letter;
        markSaved(orphan->draftPath, onDisk);
        m_body->setFocus(Qt::OtherFocusReason);
        // The old copy goes only once this pad has its own; else it is offered again.
        if (!writeRecovery())
            return;
    }
    m_recovery->settleOrphan();
}

void PadWindow::closeEvent(QCloseEvent *event)
{
    if (!settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    m_recoveryTimer->stop();
    if (m_recovery)
        m_recovery->remove();
    remember(QStringLiteral("window/geometry"), saveGeometry());
    event->accept();
}

} // namespace pad
