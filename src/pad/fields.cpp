#include "pad/fields.h"

#include "letter/address.h"
#include "letter/draft.h"
#include "letter/editor.h"
#include "letter/rules.h"
#include "pad/plainshaping.h"
#include "phrases/closingwords.h"
#include "phrases/greetings.h"
#include "phrases/honorifics.h"
#include "phrases/openings.h"
#include "phrases/postscripts.h"
#include "phrases/seasonal.h"
#include "phrases/seasons.h"
#include "phrases/selfreference.h"
#include "phrases/transitions.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace pad {

namespace {

using letter::Editor;
using letter::Letter;
using letter::Part;

// Shown in the date field for a letter without a date: one day before the first date the era
// calendar gives (the solar calendar began in Meiji 6).
const QDate noDate = letter::firstDate().addDays(-1);

// What an entry shows in the drop-down list, where the field itself receives only its part.
constexpr int ListTextRole = Qt::UserRole + 1;
constexpr int PositionRole = Qt::UserRole;

enum class Kind {
    Phrase, // typed, or picked from the list of the section window's entries
    Line,
    Text, // 本文: paragraphs
    Date,
    Postcode, // a line shown as typed, which the letter holds as its digits
    Lines,    // an address: a few lines
    Envelope, // the kinds of envelope and postcard
    // 連名: jointNamesField()
    JointNames,
    Letter,     // 手紙の種類: a letter or one of the cards of the year
    Addressing, // 宛て方: 敬称, 御中, 様方 or 気付
    Family,     // 御家族様
    Numerals,   // the addresses' numbers in 十 or 〇 style
    HyphenNo,   // a typed 1-2-3 as 一の二の三
};

// What a list row puts in the field, and what it shows.
enum class Rows {
    Phrase,         // the phrase, shown as it is
    LabelAndPhrase, // the phrase, shown after its label (時候: 一月 新春の候、)
    Opening,        // 頭語と結語: the opening side, shown as the whole pair
    Closing,        // 頭語と結語: the closing side, shown as the whole pair
    Honorific,      // the phrase without its leading blanks, shown as its label
};

// A note below a field, and every text it may show, so that it keeps their room.
struct Note {
    const char *name = nullptr; // none: no note
    QString (Editor::*text)() const = nullptr;
    QStringList (*texts)() = nullptr;
    bool warning = false;
};

// A field of a part is labelled with the part's name (parts.h) and sends what is typed to it.
struct Field {
    const char16_t *group; // the box it starts; null: the box of the field before
    const char *name;
    char16_t mnemonic; // 0: none
    Kind kind;
    std::optional<Part> part; // none for the date and the envelope's kind
    phrases::Table entries = {};
    Rows rows = Rows::Phrase;
    void (Editor::*choose)(int position) = nullptr; // null: a pick is the row's text
    Note note = {};
    bool preamble = false;           // left out under 前略
    bool gap = true;                 // a new letter's focus goes here while it is empty
    const char16_t *label = nullptr; // a field of no part
};

QString labelOf(const Field &field)
{
    return field.part ? letter::textPart(*field.part).name.toString()
                      : QString::fromUtf16(field.label);
}

QStringList notesOf(phrases::Table table)
{
    QStringList notes;
    for (const phrases::Entry &entry : table)
        notes << entry.note.trimmed().toString();
    return notes;
}

QStringList pairNotes()
{
    return notesOf(phrases::openingsAndClosings);
}

QStringList seasonNotes()
{
    return notesOf(phrases::seasons);
}

QStringList honorificNotes()
{
    return notesOf(phrases::honorifics);
}

QStringList leftOutNotes()
{
    QStringList notes;
    for (const phrases::Entry &entry : phrases::openingsAndClosings)
        if (const QString opening = letter::splitOpeningEntry(entry.phrase).opening;
            letter::leavesOutPreamble(opening))
            notes << letter::leftOutNote(opening);
    return notes;
}

// Every refusal of readPostcode, with a count of digits of as many figures as the most a line
// edit holds (32767): a note keeps the room of the longest.
QStringList postcodeNotes(QStringView label)
{
    QStringList notes;
    for (const QString &text : {QStringLiteral("〒"), QStringLiteral("\x01"), QStringLiteral("1-1"),
                                QString(10000, u'1'), QStringLiteral("1-234567")})
        notes << letter::readPostcode(text, label).error;
    return notes;
}

QStringList addresseePostcodeNotes()
{
    return postcodeNotes(letter::textPart(Part::AddresseePostcode).name);
}

QStringList senderPostcodeNotes()
{
    return postcodeNotes(letter::textPart(Part::SenderPostcode).name);
}

// A card's notes keep the room of one line; more findings than a line holds push the fields down.
QStringList cardRulesNotes()
{
    letter::CardContext context;
    context.kind = letter::Kind::NewYear;
    return {letter::cardRulesNote(u"去年", context)};
}

QStringList cardSeasonNotes()
{
    QStringList notes;
    for (const letter::KindRow &row : letter::kinds())
        notes << letter::seasonNote(row.kind, QDate(2027, 10, 1)); // no card's season
    return notes;
}

bool checkedOnACard(const Field &field)
{
    return field.kind == Kind::Date ||
           (field.part && std::ranges::find(letter::cardCheckedParts, *field.part) !=
                              std::end(letter::cardCheckedParts));
}

// 頭語 and 結語, which a card has none of.
bool leftOffACard(const Field &field)
{
    return field.part == Part::Opening || field.part == Part::Closing;
}

bool onlyOnAMourningCard(const Field &field)
{
    return field.part && letter::textPart(*field.part).kept == letter::Kept::Mourning;
}

QStringList pairWarnings()
{
    QStringList warnings;
    for (const phrases::Entry &opening : phrases::openingsAndClosings)
        for (const phrases::Entry &closing : phrases::openingsAndClosings)
            warnings << letter::pairWarning(letter::splitOpeningEntry(opening.phrase).opening,
                                            letter::splitOpeningEntry(closing.phrase).closing);
    return warnings;
}

// clang-format off
const Field fields[] = {
    {u"前文", "kind", u'Q', Kind::Letter, {}, {}, Rows::Phrase, nullptr, {}, false, false,
     u"手紙の種類"},
    {nullptr, "opening", u'T', Kind::Phrase, Part::Opening, phrases::openingsAndClosings, Rows::Opening,
     &Editor::chooseOpeningEntry, {"openingNote", &Editor::pairNote, pairNotes}},
    {nullptr, "season", u'J', Kind::Phrase, Part::Season, phrases::seasons, Rows::LabelAndPhrase,
     &Editor::chooseSeasonEntry, {"seasonNote", &Editor::seasonNote, seasonNotes}, true},
    {nullptr, "greeting", u'G', Kind::Phrase, Part::Greeting, phrases::greetings, Rows::Phrase,
     nullptr, {"leftOut", &Editor::leftOutNote, leftOutNotes}, true},
    // 喪中はがき's notice, shown for that card alone; no letter of the window is left for them.
    {u"主文", "mourningRelation", 0, Kind::Line, Part::MourningRelation, {}, Rows::Phrase, nullptr,
     {}, false, false},
    {nullptr, "mourningName", 0, Kind::Line, Part::MourningName, {}, Rows::Phrase, nullptr, {},
     false, false},
    {nullptr, "mourningMonth", 0, Kind::Line, Part::MourningMonth, {}, Rows::Phrase, nullptr, {},
     false, false},
    {nullptr, "mourningAge", 0, Kind::Line, Part::MourningAge, {}, Rows::Phrase, nullptr, {},
     false, false},
    {nullptr, "transition", u'K', Kind::Phrase, Part::Transition, phrases::transitions, Rows::Phrase,
     nullptr, {}, false, false},
    {nullptr, "body", u'B', Kind::Text, Part::Body},
    {u"末文", "closingWords", u'M', Kind::Phrase, Part::ClosingWords, phrases::closingWords},
    {nullptr, "closing", u'C', Kind::Phrase, Part::Closing, phrases::openingsAndClosings, Rows::Closing,
     &Editor::chooseClosingEntry, {"closingNote", &Editor::pairWarning, pairWarnings, true}},
    {u"後付け", "date", u'D', Kind::Date, {}, {}, Rows::Phrase, nullptr, {}, false, false,
     u"日付"},
    {nullptr, "sender", u'N', Kind::Line, Part::Sender},
    {nullptr, "addressee", u'A', Kind::Line, Part::Addressee},
    {nullptr, "honorific", u'S', Kind::Phrase, Part::Honorific, phrases::honorifics, Rows::Honorific,
     &Editor::chooseHonorificEntry, {"honorificNote", &Editor::honorificNote, honorificNotes}},
    {nullptr, "jointNames", u'O', Kind::JointNames, {}, {}, Rows::Phrase, nullptr, {}, false,
     false, u"連名"},
    {u"封筒", "addresseePostcode", u'Z', Kind::Postcode, Part::AddresseePostcode, {},
     Rows::Phrase, nullptr,
     {"addresseePostcodeNote", &Editor::addresseePostcodeNote, addresseePostcodeNotes, true},
     false, false},
    {nullptr, "addresseeAddress", u'H', Kind::Lines, Part::AddresseeAddress, {}, Rows::Phrase,
     nullptr, {}, false, false},
    {nullptr, "addresseeTitle", 0, Kind::Line, Part::AddresseeTitle, {}, Rows::Phrase, nullptr,
     {}, false, false},
    {nullptr, "addressing", 0, Kind::Addressing, {}, {}, Rows::Phrase, nullptr, {}, false, false,
     u"宛て方"},
    {nullptr, "addresseeVia", 0, Kind::Line, Part::AddresseeVia, {}, Rows::Phrase, nullptr, {},
     false, false},
    {nullptr, "family", 0, Kind::Family, {}, {}, Rows::Phrase, nullptr, {}, false, false,
     u"御家族様"},
    {nullptr, "numerals", 0, Kind::Numerals, {}, {}, Rows::Phrase, nullptr, {}, false, false,
     u"番地の数字"},
    {nullptr, "hyphenNo", 0, Kind::HyphenNo, {}, {}, Rows::Phrase, nullptr, {}, false, false,
     u"番地の「の」"},
    {nullptr, "senderPostcode", u'X', Kind::Postcode, Part::SenderPostcode, {}, Rows::Phrase,
     nullptr, {"senderPostcodeNote", &Editor::senderPostcodeNote, senderPostcodeNotes, true},
     false, false},
    {nullptr, "senderAddress", u'R', Kind::Lines, Part::SenderAddress, {}, Rows::Phrase,
     nullptr, {}, false, false},
    {nullptr, "envelope", u'U', Kind::Envelope, {}, {}, Rows::Phrase, nullptr, {}, false,
     false, u"封筒の種類"},
    {u"副文", "postscript", u'P', Kind::Phrase, Part::Postscript, phrases::postscripts, Rows::Phrase,
     nullptr, {}, false, false},
};
// clang-format on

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

void addRow(QComboBox *box, const QString &fieldText, const QString &listText, int position)
{
    box->addItem(fieldText, position);
    if (listText != fieldText)
        box->setItemData(box->count() - 1, listText, ListTextRole);
}

void fillList(QComboBox *box, const Field &field)
{
    const phrases::Table entries = field.entries;
    for (int i = 0; i < int(entries.size()); ++i) {
        const QString phrase = entries[i].phrase.toString();
        switch (field.rows) {
        case Rows::Phrase:
            addRow(box, phrase, phrase, i);
            break;
        case Rows::LabelAndPhrase:
            addRow(box, phrase, entries[i].label.toString() + u'\u3000' + phrase, i);
            break;
        case Rows::Opening:
        case Rows::Closing: {
            const letter::OpeningPair pair = letter::splitOpeningEntry(entries[i].phrase);
            const QString &side = field.rows == Rows::Opening ? pair.opening : pair.closing;
            if (!side.isNull())
                addRow(box, side, phrase, i);
            break;
        }
        case Rows::Honorific:
            addRow(box, letter::honorificFromPhrase(entries[i].phrase), entries[i].label.toString(),
                   i);
            break;
        }
    }
}

// The greetings beyond the table's, after its rows, marked in the list by their tone (and for
// whom): the field receives the phrase alone. A phrase the table has is not offered twice.
void addGreetings(QComboBox *box, const std::vector<const phrases::Greeting *> &rows)
{
    using phrases::SeasonalPhrases;
    for (const phrases::Greeting *row : rows) {
        if (box->findText(row->phrase) >= 0)
            continue;
        QString mark = SeasonalPhrases::toneName(row->tone);
        if (row->recipient != phrases::Recipient::Any)
            mark += u'・' + SeasonalPhrases::recipientName(row->recipient);
        addRow(box, row->phrase, QStringLiteral("〔%1〕").arg(mark) + row->phrase, -1);
    }
}

// A list whose rows beyond the table's are read only when the writer first reaches for them:
// reading the greeting tables before the first frame cost the start dearly.
class PhraseBox : public QComboBox {
public:
    std::function<void()> fillLater; // run once, before the rows are first shown or stepped
    bool filled() const { return !fillLater; }
    void fill()
    {
        if (fillLater)
            std::exchange(fillLater, nullptr)();
    }
    void showPopup() override
    {
        fill();
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        fill();
        QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent *event) override
    {
        fill();
        QComboBox::wheelEvent(event);
    }
};

// The rows of the greetings a field offers after the table's, or on a card in place of them.
std::vector<phrases::Part> seasonalPartsOf(const Field &field, bool card)
{
    using P = phrases::Part;
    if (field.part == Part::Season)
        return {card ? P::CardOpening : P::Season};
    if (field.part == Part::Greeting)
        return card ? std::vector{P::Wellbeing, P::Thanks} : std::vector{P::Wellbeing};
    if (field.part == Part::ClosingWords && card)
        return {P::Closing};
    return {};
}

// A letter's list: the table's rows, then 時候 of the date's month and ten days or the 安否; a
// card's: only the rows for its kind.
void showList(QComboBox *box, const Field &field, letter::Kind kind, QDate date,
              const phrases::SeasonalPhrases &seasonal)
{
    const bool card = letter::kindRow(kind).card;
    const std::optional<phrases::Period> period = phrases::periodOf(date);
    const QString text = box->currentText();
    box->clear();
    if (!card)
        fillList(box, field);
    for (const phrases::Part part : seasonalPartsOf(field, card)) {
        phrases::Filter filter{.part = part, .kind = kind};
        if (part == phrases::Part::Season) {
            if (!period)
                continue;
            filter.day = phrases::MonthDay{date.month(), date.day()};
        }
        addGreetings(box, seasonal.select(filter));
    }
    // Rows added to an empty list make the first current; the keys step on from what is shown.
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

// A list of a table's rows by their names; the row picked goes to `pick`.
template <typename Rows, typename Pick>
QComboBox *choiceBox(QObject *owner, const Rows &rows, Pick pick)
{
    auto *box = new QComboBox;
    for (const auto &row : rows)
        box->addItem(row.name.toString());
    QObject::connect(box, &QComboBox::activated, owner,
                     [&rows, pick](int index) { pick(rows[std::size_t(index)]); });
    return box;
}

// The line edit has a completer before it goes into the box, which would otherwise build one of
// its own (for inline completion, which would type for the writer); it is taken off after.
PhraseBox *phraseField(QCompleter *none)
{
    auto *box = new PhraseBox;
    auto *line = new QLineEdit;
    line->setCompleter(none);
    box->setLineEdit(line);
    line->setCompleter(nullptr);
    box->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(16);
    box->setItemDelegate(new EntryDelegate(box));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    return box;
}

// 本文, eight lines high, and an address, its three lines whole in view. Tab leaves them, and
// the editor's history is the one.
QPlainTextEdit *textField(Kind kind)
{
    auto *text = new QPlainTextEdit;
    text->setTabChangesFocus(true);
    const int lineSpacing = text->fontMetrics().lineSpacing();
    text->setFixedHeight(
        kind == Kind::Text
            ? lineSpacing * 8
            : lineSpacing * 3 + 2 * (text->frameWidth() + int(text->document()->documentMargin())));
    text->setUndoRedoEnabled(false);
    breakLongRuns(text);
    return text;
}

QDateEdit *dateField()
{
    auto *date = new DateField;
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    date->setMinimumDate(noDate);
    date->setSpecialValueText(QStringLiteral("日付なし"));
    return date;
}

// The caret goes to the end of what changed, as after the writer's own edit.
void showLine(QLineEdit *line, const QString &text)
{
    if (line->text() == text)
        return;
    const letter::TextChange change = letter::textChange(line->text(), text);
    line->setText(text);
    line->setCursorPosition(int(change.afterEnd));
}

// The list's current entry follows the text, so the arrow keys step on from it.
void showPhrase(QComboBox *box, const QString &text)
{
    if (box->currentText() == text)
        return;
    const letter::TextChange change = letter::textChange(box->currentText(), text);
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
    box->lineEdit()->setCursorPosition(int(change.afterEnd));
}

// 連名 as one line, names separated by 「、」, each ending in its 敬称 or taking 様: a line edit
// takes the input method and the keys as every other field does. The 敬称 recognised are the
// table's, the ones a child is called by, and those the letter holds already.
QList<letter::JointName> readJointNames(const QString &text, const QList<letter::JointName> &held)
{
    QStringList honorifics{QStringLiteral("くん"), QStringLiteral("君"), QStringLiteral("ちゃん"),
                           QStringLiteral("さん")};
    for (const phrases::Entry &entry : phrases::honorifics)
        honorifics << letter::honorificFromPhrase(entry.phrase);
    for (const letter::JointName &joint : held)
        honorifics << joint.honorific;
    std::sort(honorifics.begin(), honorifics.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    static const QRegularExpression separators(QStringLiteral("[、，,､]"));
    QList<letter::JointName> names;
    for (const QString &item : text.split(separators)) {
        const QString name = item.trimmed();
        letter::JointName joint{name, QStringLiteral("様")};
        for (const QString &honorific : honorifics)
            if (!honorific.isEmpty() && name.endsWith(honorific) &&
                !QStringView(name).chopped(honorific.size()).trimmed().isEmpty()) {
                joint = {QStringView(name).chopped(honorific.size()).trimmed().toString(),
                         honorific};
                break;
            }
        if (!joint.name.isEmpty() && names.size() < letter::maxJointNames)
            names << joint;
    }
    return names;
}

QLineEdit *jointNamesField(QObject *context, Editor &editor)
{
    auto *line = new QLineEdit;
    line->setPlaceholderText(QStringLiteral("花子、一郎くん（三人まで。敬称がなければ様）"));
    line->setToolTip(line->placeholderText());
    // Each change of the names is one step; a key that changes none (the 、 before the next
    // name) is none.
    QObject::connect(line, &QLineEdit::textEdited, context, [&editor](const QString &text) {
        const QList<letter::JointName> &held = editor.letter().recipient.joint;
        if (const QList<letter::JointName> names = readJointNames(text, held); names != held)
            editor.setJointNames(names);
    });
    return line;
}

// What the writer typed stays while it reads as the letter's names; anything else (an undo, a
// draft) is written out whole.
void showJointNames(QLineEdit *line, const QList<letter::JointName> &names)
{
    if (readJointNames(line->text(), names) == names)
        return;
    QStringList written;
    for (const letter::JointName &joint : names)
        written << joint.name + joint.honorific;
    showLine(line, written.join(QStringLiteral("、")));
}

// The kinds' list holds them in the table's order.
int kindPosition(letter::Envelope envelope)
{
    return int(&letter::envelopeKind(envelope) - letter::envelopeKinds().data());
}

// 本文 grows with its text up to two thirds of the room the window gives the fields, so that a
// whole paragraph is in view while it is written; never less than eight lines.
void fitBody(QPlainTextEdit *body, int room)
{
    const int lineSpacing = body->fontMetrics().lineSpacing();
    const int margins = 2 * (body->frameWidth() + int(body->document()->documentMargin()));
    // Qt's plain layout counts the lines of the paragraphs it has laid out, one for the others.
    const int lines = std::max(8, int(body->document()->documentLayout()->documentSize().height()));
    const int height = std::max(lineSpacing * 8, std::min(room, lineSpacing * lines)) + margins;
    if (height != body->height())
        body->setFixedHeight(height);
}

bool isUndoKey(const QKeyEvent *event, const QList<QKeySequence> &keys)
{
    return keys.contains(QKeySequence(event->keyCombination()));
}

} // namespace

QList<QKeySequence> undoKeys()
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Undo);
    if (const QKeySequence z(Qt::CTRL | Qt::Key_Z); !keys.contains(z))
        keys << z;
    return keys;
}

QList<QKeySequence> redoKeys()
{
    // X11's desktops give やり直し Ctrl+Shift+Z alone; the writer may know Ctrl+Y.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        if (!keys.contains(key))
            keys << key;
    return keys;
}

void showText(QPlainTextEdit *view, const QString &text)
{
    const QString old = view->toPlainText();
    if (old == text)
        return;
    const letter::TextChange change = letter::textChange(old, text);
    QTextCursor cursor(view->document());
    cursor.setPosition(int(change.head));
    cursor.setPosition(int(change.beforeEnd), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(change.head, change.afterEnd - change.head));
    view->setTextCursor(cursor);
}

struct LetterFields::Built {
    const Field *field;
    QWidget *widget;
    QLabel *note;
    QLabel *cardNote = nullptr; // what a card's rules find; hidden for a letter
    QFormLayout *form = nullptr;
};

LetterFields::LetterFields(letter::Editor &editor, QWidget *parent)
    : QScrollArea(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("fields"));
    m_noCompleter = new QCompleter(this);
    build();
    viewport()->installEventFilter(this);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Tab scrolls to the field it reaches, a mnemonic does not: the writer must not type blind.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The whole field, not only its caret, which is all that ensureWidgetVisible would show.
        if (!now || !widget()->isAncestorOf(now))
            return;
        const QRect shown(now->mapTo(widget(), QPoint(0, 0)), now->size());
        ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + 8,
                      shown.height() / 2 + 8);
    });
}

LetterFields::~LetterFields() = default;

void LetterFields::build()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    QFormLayout *form = nullptr;
    QList<QLabel *> captions;
    for (const Field &field : fields) {
        if (field.group) {
            auto *box = new QGroupBox(QString::fromUtf16(field.group));
            form = new QFormLayout(box);
            form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            form->setLabelAlignment(Qt::AlignRight);
            layout->addWidget(box);
        }
        const QString label = labelOf(field);
        QWidget *widget = nullptr;
        QLayout *row = nullptr;
        switch (field.kind) {
        case Kind::Phrase: {
            PhraseBox *box = phraseField(m_noCompleter);
            fillList(box, field);
            if (!seasonalPartsOf(field, true).empty())
                box->fillLater = [this, box, &field] {
                    const int kind = m_listsShownFor ? m_listsShownFor->first : 0;
                    showList(box, field, letter::Kind(kind), m_listsDate, seasonal());
                };
            connect(
                box->lineEdit(), &QLineEdit::textEdited, this,
                [this, part = *field.part](const QString &text) { m_editor.setText(part, text); });
            // A pick is a step of its own, never merged with the keys around it.
            connect(box, &QComboBox::activated, this, [this, box, &field](int index) {
                if (const int position = box->itemData(index, PositionRole).toInt();
                    field.choose && position >= 0)
                    std::invoke(field.choose, m_editor, position);
                else
                    m_editor.pickText(*field.part, box->itemText(index));
            });
            watch(box->lineEdit());
            widget = box;
            break;
        }
        case Kind::Line:
        case Kind::Postcode: {
            auto *line = new QLineEdit;
            connect(
                line, &QLineEdit::textEdited, this,
                [this, part = *field.part](const QString &text) { m_editor.setText(part, text); });
            widget = line;
            break;
        }
        case Kind::Text:
        case Kind::Lines: {
            QPlainTextEdit *text = textField(field.kind);
            connect(text, &QPlainTextEdit::textChanged, this, [this, text, part = *field.part] {
                m_editor.setText(part, text->toPlainText());
            });
            if (field.kind == Kind::Text) {
                skipNeedlessShaping(text);
                m_body = text;
                fitBody(text, 0);
                connect(text->document()->documentLayout(),
                        &QAbstractTextDocumentLayout::documentSizeChanged, this,
                        [this, text] { fitBody(text, viewport()->height() * 2 / 3); });
            }
            widget = text;
            break;
        }
        case Kind::JointNames:
            widget = jointNamesField(this, m_editor);
            break;
        case Kind::Envelope:
            widget = choiceBox(this, letter::envelopeKinds(),
                               [this](const auto &kind) { m_editor.setEnvelope(kind.envelope); });
            break;
        case Kind::Addressing:
            widget = choiceBox(this, letter::addressings(),
                               [this](const auto &way) { m_editor.setAddressing(way.addressing); });
            break;
        case Kind::Numerals:
            widget = choiceBox(this, letter::numeralStyles(), [this](const auto &style) {
                letter::NumeralOptions numerals = m_editor.letter().envelopeOptions.numerals;
                numerals.style = style.style;
                m_editor.setNumerals(numerals);
            });
            break;
        case Kind::Family: {
            auto *family = new QCheckBox(QStringLiteral("宛名の横に御家族様を添える"));
            connect(family, &QCheckBox::clicked, &m_editor, &Editor::setFamily);
            widget = family;
            break;
        }
        case Kind::HyphenNo: {
            auto *no = new QCheckBox(QStringLiteral("1-2-3を一の二の三と書く"));
            connect(no, &QCheckBox::clicked, this, [this](bool checked) {
                letter::NumeralOptions numerals = m_editor.letter().envelopeOptions.numerals;
                numerals.hyphenAsNo = checked;
                m_editor.setNumerals(numerals);
            });
            widget = no;
            break;
        }
        case Kind::Letter: {
            auto *kinds = new QComboBox;
            for (const letter::KindRow &kind : letter::kinds())
                kinds->addItem(kind.name.toString());
            connect(kinds, &QComboBox::activated, this, [this](int index) {
                m_editor.setKind(letter::kinds()[std::size_t(index)].kind);
            });
            // Reached by Tab from 手紙の種類: every letter of the window is some field's.
            auto *remove = new QPushButton(QStringLiteral("句読点を取り除く"));
            remove->setObjectName(QStringLiteral("removePunctuation"));
            remove->setAccessibleName(QStringLiteral("句読点を取り除く"));
            connect(remove, &QPushButton::clicked, &m_editor, &Editor::removePunctuation);
            m_removePunctuation = remove;
            auto *beside = new QHBoxLayout;
            beside->addWidget(kinds);
            beside->addWidget(remove);
            beside->addStretch(1);
            row = beside;
            widget = kinds;
            break;
        }
        case Kind::Date: {
            QDateEdit *date = dateField();
            connect(date, &QDateEdit::dateChanged, this,
                    [this](QDate day) { m_editor.setDate(day == noDate ? QDate() : day); });
            if (auto *line = date->findChild<QLineEdit *>())
                watch(line);
            m_dateText = new QLabel;
            m_dateText->setObjectName(QStringLiteral("dateText"));
            auto *beside = new QHBoxLayout;
            beside->addWidget(date);
            beside->addWidget(m_dateText, 1);
            row = beside;
            widget = date;
            break;
        }
        }
        widget->setObjectName(QLatin1StringView(field.name));
        // A field's label also names the field for a screen reader.
        widget->setAccessibleName(label);
        watch(widget);
        auto *caption = new QLabel(
            field.mnemonic ? label + QStringLiteral("(&") + field.mnemonic + u')' : label);
        caption->setBuddy(widget);
        captions << caption;
        if (row)
            form->addRow(caption, row);
        else
            form->addRow(caption, widget);

        if (field.kind == Kind::Text) {
            auto *selfReference = new QToolButton;
            selfReference->setObjectName(QStringLiteral("selfReference"));
            selfReference->setText(QStringLiteral("本人の呼称を挿入(&I)"));
            selfReference->setAccessibleName(QStringLiteral("本人の呼称を挿入"));
            selfReference->setPopupMode(QToolButton::InstantPopup);
            auto *words = new QMenu(selfReference);
            auto *body = static_cast<QPlainTextEdit *>(widget);
            for (const phrases::Entry &entry : phrases::selfReferences)
                words->addAction(entry.label.toString(), body,
                                 [body, phrase = entry.phrase.toString()] {
                                     body->insertPlainText(phrase);
                                     body->setFocus();
                                 });
            selfReference->setMenu(words);
            form->addRow(QString(), selfReference);
        }
        QLabel *note = nullptr;
        if (field.note.name) {
            note = new NoteLabel(field.note.texts());
            note->setObjectName(QLatin1StringView(field.note.name));
            if (field.note.warning)
                note->setStyleSheet(QStringLiteral("color: #b00000"));
            form->addRow(QString(), note);
        }
        QLabel *cardNote = nullptr;
        if (checkedOnACard(field)) {
            cardNote =
                new NoteLabel(field.kind == Kind::Date ? cardSeasonNotes() : cardRulesNotes());
            cardNote->setObjectName(QLatin1StringView(field.name) + QStringLiteral("CardNote"));
            cardNote->setStyleSheet(QStringLiteral("color: #b00000"));
            cardNote->setVisible(false);
            form->addRow(QString(), cardNote);
        }
        m_built.push_back({&field, widget, note, cardNote, form});
    }
    layout->addStretch(1);
    // One label column through all the groups, so the fields line up as one form.
    int labelWidth = 0;
    for (QLabel *caption : captions)
        labelWidth = std::max(labelWidth, caption->sizeHint().width());
    for (QLabel *caption : captions) {
        caption->setMinimumWidth(labelWidth);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    setWidget(column);
}

void LetterFields::watch(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool LetterFields::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == viewport())
            fitBody(static_cast<QPlainTextEdit *>(m_body), viewport()->height() * 2 / 3);
        break;
    case QEvent::InputMethod:
        // A conversion comes whole in one commit: one step, however short.
        if (!static_cast<QInputMethodEvent *>(event)->commitString().isEmpty())
            m_editor.closeStep();
        break;
    case QEvent::ShortcutOverride: {
        // Left unaccepted, the keys reach the window's 元に戻す and やり直し, not the field's own.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isUndoKey(key, undoKeys()) || isUndoKey(key, redoKeys())) {
            event->ignore();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void LetterFields::showLetter()
{
    const Letter &l = m_editor.letter();
    const bool leftOut = m_editor.preambleLeftOut();
    const bool card = m_editor.isCard();
    showListsFor(int(l.kind), l.date);
    for (const Built &built : m_built) {
        const Field &field = *built.field;
        switch (field.kind) {
        case Kind::Phrase:
            showPhrase(static_cast<QComboBox *>(built.widget), m_editor.text(*field.part));
            break;
        case Kind::Line:
        case Kind::Postcode:
            showLine(static_cast<QLineEdit *>(built.widget), m_editor.text(*field.part));
            break;
        case Kind::Text:
        case Kind::Lines: {
            auto *text = static_cast<QPlainTextEdit *>(built.widget);
            const QSignalBlocker blocker(text);
            showText(text, m_editor.text(*field.part));
            break;
        }
        case Kind::Envelope:
            static_cast<QComboBox *>(built.widget)->setCurrentIndex(kindPosition(l.envelope));
            break;
        case Kind::JointNames:
            showJointNames(static_cast<QLineEdit *>(built.widget), l.recipient.joint);
            break;
        case Kind::Addressing:
            static_cast<QComboBox *>(built.widget)
                ->setCurrentIndex(int(l.envelopeOptions.addressing));
            break;
        case Kind::Numerals:
            static_cast<QComboBox *>(built.widget)
                ->setCurrentIndex(int(l.envelopeOptions.numerals.style));
            break;
        case Kind::Family:
            static_cast<QCheckBox *>(built.widget)->setChecked(l.envelopeOptions.family);
            break;
        case Kind::HyphenNo:
            static_cast<QCheckBox *>(built.widget)
                ->setChecked(l.envelopeOptions.numerals.hyphenAsNo);
            break;
        case Kind::Letter:
            static_cast<QComboBox *>(built.widget)->setCurrentIndex(int(l.kind));
            m_removePunctuation->setEnabled(m_editor.hasCardPunctuation());
            break;
        case Kind::Date: {
            auto *date = static_cast<QDateEdit *>(built.widget);
            if (const QDate shown = l.date.isValid() ? l.date : noDate; date->date() != shown) {
                const QSignalBlocker blocker(date);
                date->setDate(shown);
            }
            m_dateText->setText(letter::dateText(l));
            break;
        }
        }
        if (built.note)
            built.note->setText((m_editor.*field.note.text)());
        if (field.preamble)
            built.widget->setEnabled(!leftOut);
        if (leftOffACard(field))
            built.widget->setEnabled(!card);
        if (field.part == Part::AddresseeVia)
            built.widget->setEnabled(l.envelopeOptions.addressing == letter::Addressing::Samakata ||
                                     l.envelopeOptions.addressing == letter::Addressing::Kizuke);
        if (onlyOnAMourningCard(field))
            built.form->setRowVisible(built.widget, l.kind == letter::Kind::Mourning);
        if (built.cardNote) {
            built.cardNote->setText(field.part ? m_editor.cardRulesNote(*field.part)
                                               : m_editor.cardSeasonNote());
            // A letter has no such notes; a card keeps their room.
            built.cardNote->setVisible(card);
        }
    }
}

// A letter's lists open with the table's rows, then 時候 of its month and ten days and the 安否;
// a card's offer only the rows for its kind, which do not follow the date.
void LetterFields::showListsFor(int kind, QDate date)
{
    const letter::Kind shownKind = letter::Kind(kind);
    const bool card = letter::kindRow(shownKind).card;
    const std::optional<phrases::Period> period = phrases::periodOf(date);
    const std::pair shown{kind, card || !period ? -1 : date.month() * 8 + int(*period)};
    if (m_listsShownFor == shown)
        return;
    m_listsShownFor = shown;
    m_listsDate = date;
    for (const Built &built : m_built) {
        const Field &field = *built.field;
        if (field.kind != Kind::Phrase || seasonalPartsOf(field, true).empty())
            continue;
        auto *box = static_cast<PhraseBox *>(built.widget);
        if (box->filled()) // else its rows are made when the writer first reaches for it
            showList(box, field, shownKind, date, seasonal());
    }
}

const phrases::SeasonalPhrases &LetterFields::seasonal()
{
    if (!m_seasonal)
        m_seasonal =
            std::make_unique<phrases::SeasonalPhrases>(phrases::SeasonalPhrases::fromResources());
    return *m_seasonal;
}

void LetterFields::focusFirstGap()
{
    // 起語, 日付 and 副文 are the writer's to add or not, so they are no gap to fill.
    const bool leftOut = m_editor.preambleLeftOut();
    const bool card = m_editor.isCard();
    for (const Built &built : m_built) {
        const Field &field = *built.field;
        if (field.gap && field.part && !(field.preamble && leftOut) &&
            !(card && leftOffACard(field)) && m_editor.text(*field.part).trimmed().isEmpty()) {
            built.widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    focusBody();
}

void LetterFields::focusBody()
{
    m_body->setFocus(Qt::OtherFocusReason);
}

} // namespace pad
