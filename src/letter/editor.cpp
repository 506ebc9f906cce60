#include "letter/editor.h"

#include "letter/address.h"
#include "letter/draft.h"
#include "letter/rules.h"
#include "phrases/honorifics.h"
#include "phrases/openings.h"
#include "phrases/seasons.h"

#include <QUndoStack>

namespace letter {

namespace {

// The note of a table entry, or empty for none.
QString noteOf(phrases::Table table, int position)
{
    return position < 0 ? QString() : table[position].note.trimmed().toString();
}

bool inTable(phrases::Table table, int position)
{
    return position >= 0 && position < qsizetype(table.size());
}

// Where a word ends, and a step of typing with it.
bool endsWord(QChar c)
{
    return c.isSpace() || c.isPunct() || c.isSymbol();
}

} // namespace

TextChange textChange(QStringView before, QStringView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {head, before.size() - tail, after.size() - tail};
}

QString pairWarning(QStringView opening, QStringView closing)
{
    const QStringList answers = closingsAnswering(opening);
    const QString answer = closing.trimmed().toString();
    if (answers.isEmpty() || answer.isEmpty() || answers.contains(answer))
        return {};
    return QStringLiteral("「%1」は「%2」に応える結語ではありません。「%2」は「%3」で結びます。")
        .arg(answer, opening.trimmed().toString(), answers.join(QStringLiteral("」か「")));
}

QString leftOutNote(QStringView opening)
{
    return QStringLiteral("「%1」で始める手紙には、時候と初めの挨拶を入れません。")
        .arg(opening.trimmed().toString());
}

QString cardRulesNote(QStringView text, const CardContext &context)
{
    QStringList lines;
    for (const Finding &finding : check(text, context)) {
        QString line = QStringLiteral("「%1」：%2")
                           .arg(text.mid(finding.position, finding.length), finding.note);
        // Some notes already say what to write instead; the rest get it after them.
        const QString instead = u'「' + finding.suggestion + u'」';
        if (!finding.suggestion.isEmpty() && !finding.note.contains(instead + u'と') &&
            !finding.note.contains(instead + u'か'))
            line += instead + QStringLiteral("と書きます。");
        if (!lines.contains(line)) // 、 ten times is one line
            lines << line;
    }
    return lines.join(u'\n');
}

// One step of the history: the text that changed in each part, and the rest before and after.
class Editor::Step : public QUndoCommand {
public:
    Step(Editor *editor, State before, State after, bool closed)
        : m_editor(editor), m_before(withoutText(before)), m_after(withoutText(after)),
          m_closed(closed)
    {
        const auto old = texts(before), now = texts(after);
        for (std::size_t part = 0; part < old.size(); ++part) {
            if (*old[part] == *now[part])
                continue;
            const TextChange c = textChange(*old[part], *now[part]);
            m_texts.append({part, c.head, old[part]->mid(c.head, c.beforeEnd - c.head),
                            now[part]->mid(c.head, c.afterEnd - c.head)});
        }
        m_run = runOf();
    }

    // The texts a step keeps as what changed, by part: the letter's, a postal code as typed.
    static std::array<QString *, textParts.size()> texts(State &state)
    {
        std::array<QString *, textParts.size()> list{};
        for (std::size_t i = 0; i < textParts.size(); ++i)
            list[i] = textParts[i].kept == Kept::Postcode ? &state.typed[i]
                                                          : &textParts[i].of(state.letter);
        return list;
    }
    // The letter's postal codes are what the typed ones read as.
    static void readPostcodes(State &state)
    {
        for (std::size_t i = 0; i < textParts.size(); ++i)
            if (textParts[i].kept == Kept::Postcode)
                textParts[i].of(state.letter) = readPostcode(state.typed[i]).digits;
    }

    void redo() override { m_editor->show(apply(true)); }
    void undo() override { m_editor->show(apply(false)); }
    int id() const override { return m_closed || m_run == Run::None ? -1 : 1; }

    bool mergeWith(const QUndoCommand *command) override
    {
        const auto *next = static_cast<const Step *>(command);
        if (next->m_run != m_run || next->m_texts.constFirst().part != m_texts.constFirst().part)
            return false;
        Text &mine = m_texts.first();
        const Text &theirs = next->m_texts.constFirst();
        if (m_run == Run::Typed) {
            // One more character straight after the word, which has not ended yet.
            if (!theirs.removed.isEmpty() || theirs.at != mine.at + mine.inserted.size() ||
                endsWord(mine.inserted.back()))
                return false;
            mine.inserted += theirs.inserted;
        } else if (theirs.at + 1 == mine.at && !endsWord(mine.removed.front())) {
            mine.at = theirs.at; // Backspace
            mine.removed.prepend(theirs.removed);
        } else if (theirs.at == mine.at && !endsWord(mine.removed.back())) {
            mine.removed += theirs.removed; // Delete
        } else {
            return false;
        }
        m_after = next->m_after;
        return true;
    }

private:
    struct Text {
        std::size_t part; // in texts()
        qsizetype at;
        QString removed, inserted;
    };
    // What typing looks like: one character typed (over a selection, maybe) or taken back.
    enum class Run { None, Typed, Deleted };

    static State withoutText(State state)
    {
        for (QString *text : texts(state))
            *text = QString();
        for (const TextPart &part : textParts)
            part.of(state.letter) = QString();
        return state;
    }

    Run runOf() const
    {
        if (m_texts.size() != 1 || m_before.letter != m_after.letter)
            return Run::None;
        const Text &text = m_texts.constFirst();
        if (text.inserted.size() == 1)
            return Run::Typed;
        if (text.inserted.isEmpty() && text.removed.size() == 1)
            return Run::Deleted;
        return Run::None;
    }

    State apply(bool forward) const
    {
        State state = forward ? m_after : m_before;
        const auto shown = texts(state);
        const auto now = texts(m_editor->m_state);
        for (std::size_t part = 0; part < shown.size(); ++part)
            *shown[part] = *now[part];
        for (const Text &text : m_texts) {
            QString &typed = *shown[text.part];
            if (forward)
                typed.replace(text.at, text.removed.size(), text.inserted);
            else
                typed.replace(text.at, text.inserted.size(), text.removed);
        }
        readPostcodes(state);
        return state;
    }

    Editor *m_editor;
    State m_before, m_after; // the text parts are empty here: m_texts holds what changed
    QList<Text> m_texts;
    bool m_closed;
    Run m_run = Run::None;
};

Editor::Editor(std::function<QDate()> today, QObject *parent)
    : QObject(parent), m_today(std::move(today)), m_history(std::make_unique<QUndoStack>())
{
    newLetter();
}

Editor::~Editor() = default;

void Editor::newLetter(const Stationery &stationery)
{
    Letter letter;
    const OpeningPair pair =
        splitOpeningEntry(phrases::labelled(phrases::openingsAndClosings, u"拝啓・・・").phrase);
    letter.opening = pair.opening;
    letter.closing = pair.closing;
    letter.date = m_today();
    letter.season = seasonFor(letter.date);
    letter.direction = stationery.direction;
    letter.paper = stationery.paper;
    letter.rules = stationery.rules;
    letter.sender = stationery.sender;
    letter.senderPostcode = readPostcode(stationery.senderPostcode).digits;
    letter.senderAddress = stationery.senderAddress;
    m_state.closingByHand = false;
    replace(letter, {}, letter);
}

void Editor::load(const Letter &letter, const QString &path)
{
    restore(letter, path, letter);
}

void Editor::restore(const Letter &letter, const QString &path, const std::optional<Letter> &onDisk)
{
    // A closing that is not the pair of the draft's opening was chosen by the writer.
    const int pairPosition = openingPositionOf(letter.opening);
    const QString pairClosing =
        pairPosition < 0
            ? QString()
            : splitOpeningEntry(phrases::openingsAndClosings[pairPosition].phrase).closing;
    m_state.closingByHand =
        !letter.closing.trimmed().isEmpty() && letter.closing.trimmed() != pairClosing;
    replace(letter, path, onDisk);
}

void Editor::replace(const Letter &letter, const QString &path, const std::optional<Letter> &saved)
{
    m_history->clear();
    m_closeNext = false;
    m_state.letter = letter;
    for (std::size_t i = 0; i < textParts.size(); ++i)
        m_state.typed[i] =
            textParts[i].kept == Kept::Postcode ? textParts[i].of(letter) : QString();
    m_path = path;
    m_saved = saved;
    emit changed();
    emit fileChanged();
    setModified();
}

bool Editor::isModified() const
{
    return m_modified;
}

void Editor::setModified()
{
    const bool modified = !m_saved || *m_saved != m_state.letter;
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void Editor::markSaved()
{
    markSaved(m_path);
}

void Editor::markSaved(const QString &path)
{
    m_path = path;
    m_saved = m_state.letter;
    m_history->setClean();
    emit fileChanged();
    setModified();
}

void Editor::change(State next)
{
    Step::readPostcodes(next);
    if (next == m_state)
        return;
    State seen = next;
    seen.closingByHand = m_state.closingByHand;
    if (seen == m_state) {
        // Only whose 結語 it is: no step the writer could see undone.
        m_state.closingByHand = next.closingByHand;
        return;
    }
    m_history->push(new Step(this, m_state, next, std::exchange(m_closeNext, false)));
}

void Editor::show(const State &state)
{
    m_state = state;
    emit changed();
    setModified();
}

void Editor::update(const std::function<void(Letter &)> &edit)
{
    updateState([&edit](State &state) { edit(state.letter); });
}

void Editor::updateState(const std::function<void(State &)> &edit)
{
    State next = m_state;
    edit(next);
    change(next);
}

void Editor::setPart(Part part, const QString &text)
{
    update([part, &text](Letter &letter) { textPart(part).of(letter) = text; });
}

void Editor::pick(const std::function<void()> &change)
{
    // A pick that changes one character would otherwise look like a key typed, and merge.
    const bool closed = std::exchange(m_closeNext, true);
    change();
    if (m_closeNext) // nothing changed: the typing before it may still go on
        m_closeNext = closed;
}

void Editor::pickText(Part part, const QString &text)
{
    pick([&] { setText(part, text); });
}

void Editor::setText(Part part, const QString &text)
{
    if (part == Part::Closing)
        return setClosing(text);
    if (textPart(part).kept != Kept::Postcode)
        return setPart(part, text);
    updateState([part, &text](State &state) { state.typed[std::size_t(part)] = text; });
}

QString Editor::text(Part part) const
{
    return textPart(part).kept == Kept::Postcode ? m_state.typed[std::size_t(part)]
                                                 : textPart(part).of(m_state.letter);
}

void Editor::setJointNames(const QList<JointName> &names)
{
    update([&names](Letter &letter) {
        letter.recipient.joint = names.first(std::min(names.size(), maxJointNames));
    });
}

void Editor::setRecipient(const Recipient &recipient)
{
    pick([this, &recipient] {
        updateState([&recipient](State &state) {
            state.letter.recipient = recipient;
            state.letter.recipient.joint.resize(std::min(recipient.joint.size(), maxJointNames));
            // The field shows the postal code as the letter holds it.
            state.typed[std::size_t(Part::AddresseePostcode)] = recipient.postcode;
        });
    });
}

void Editor::chooseOpeningEntry(int position)
{
    if (!inTable(phrases::openingsAndClosings, position))
        return;
    const OpeningPair pair = splitOpeningEntry(phrases::openingsAndClosings[position].phrase);
    // かしこ comes without an opening: choosing it is the writer's own choice of 結語.
    const bool closingOnly = pair.opening.isNull();
    const bool fillClosing = !pair.closing.isNull() && (closingOnly || !m_state.closingByHand);
    State next = m_state;
    next.closingByHand = m_state.closingByHand || closingOnly;
    if (!pair.opening.isNull())
        next.letter.opening = pair.opening;
    if (fillClosing)
        next.letter.closing = pair.closing;
    pick([&] { change(next); });
}

void Editor::chooseClosingEntry(int position)
{
    if (!inTable(phrases::openingsAndClosings, position))
        return;
    if (const QString closing =
            splitOpeningEntry(phrases::openingsAndClosings[position].phrase).closing;
        !closing.isNull())
        pick([&] { setClosing(closing); });
}

void Editor::chooseSeasonEntry(int position)
{
    if (inTable(phrases::seasons, position))
        pickText(Part::Season, phrases::seasons[position].phrase.toString());
}

void Editor::chooseHonorificEntry(int position)
{
    if (inTable(phrases::honorifics, position))
        pickText(Part::Honorific, honorificFromPhrase(phrases::honorifics[position].phrase));
}

void Editor::setOpening(const QString &text)
{
    setPart(Part::Opening, text);
}

void Editor::setClosing(const QString &text)
{
    if (text == m_state.letter.closing)
        return;
    // Emptying 結語 hands it back to the pair rule.
    State next = m_state;
    next.closingByHand = !text.trimmed().isEmpty();
    next.letter.closing = text;
    change(next);
}

void Editor::setSeason(const QString &text)
{
    setPart(Part::Season, text);
}

void Editor::setDate(QDate date)
{
    // Only a date the draft can hold and open again.
    if (date.isValid() && (date < firstDate() || date.year() > 9999))
        return;
    const bool follows = seasonFollowsDate();
    update([date, follows](Letter &letter) {
        letter.date = date;
        if (follows)
            letter.season = seasonFor(date);
    });
}

void Editor::setGreeting(const QString &text)
{
    setPart(Part::Greeting, text);
}

void Editor::setTransition(const QString &text)
{
    setPart(Part::Transition, text);
}

void Editor::setBody(const QString &text)
{
    setPart(Part::Body, text);
}

void Editor::setClosingWords(const QString &text)
{
    setPart(Part::ClosingWords, text);
}

void Editor::setSender(const QString &text)
{
    setPart(Part::Sender, text);
}

void Editor::setAddressee(const QString &text)
{
    setPart(Part::Addressee, text);
}

void Editor::setHonorific(const QString &text)
{
    setPart(Part::Honorific, text);
}

void Editor::setPostscript(const QString &text)
{
    setPart(Part::Postscript, text);
}

void Editor::setAddresseePostcode(const QString &text)
{
    setText(Part::AddresseePostcode, text);
}

void Editor::setSenderPostcode(const QString &text)
{
    setText(Part::SenderPostcode, text);
}

void Editor::setAddresseeAddress(const QString &text)
{
    setPart(Part::AddresseeAddress, text);
}

void Editor::setSenderAddress(const QString &text)
{
    setPart(Part::SenderAddress, text);
}

void Editor::setEnvelope(Envelope envelope)
{
    update([envelope](Letter &letter) { letter.envelope = envelope; });
}

void Editor::setAddressing(Addressing addressing)
{
    update([addressing](Letter &letter) { letter.envelopeOptions.addressing = addressing; });
}

void Editor::setFamily(bool family)
{
    update([family](Letter &letter) { letter.envelopeOptions.family = family; });
}

void Editor::setNumerals(NumeralOptions numerals)
{
    update([numerals](Letter &letter) { letter.envelopeOptions.numerals = numerals; });
}

void Editor::setDirection(Direction direction)
{
    update([direction](Letter &letter) { letter.direction = direction; });
}

void Editor::setPaper(Paper paper)
{
    update([paper](Letter &letter) { letter.paper = paper; });
}

void Editor::setRules(bool rules)
{
    update([rules](Letter &letter) { letter.rules = rules; });
}

void Editor::setKind(Kind kind)
{
    update([kind](Letter &letter) { letter.kind = kind; });
}

void Editor::removePunctuation()
{
    if (!isCard())
        return;
    pick([this] {
        update([](Letter &letter) {
            for (const Part part : cardCheckedParts)
                textPart(part).of(letter) = withoutPunctuation(textPart(part).of(letter));
        });
    });
}

QString Editor::cardRulesNote(Part part) const
{
    return isCard() ? letter::cardRulesNote(textPart(part).of(m_state.letter),
                                            cardContext(m_state.letter))
                    : QString();
}

bool Editor::hasCardPunctuation() const
{
    if (!isCard())
        return false;
    for (const Part part : cardCheckedParts)
        if (const QString &text = textPart(part).of(m_state.letter);
            withoutPunctuation(text) != text)
            return true;
    return false;
}

QString Editor::cardSeasonNote() const
{
    return letter::seasonNote(m_state.letter.kind, m_state.letter.date);
}

QString Editor::addresseePostcodeNote() const
{
    return readPostcode(text(Part::AddresseePostcode), textPart(Part::AddresseePostcode).name)
        .error;
}

QString Editor::senderPostcodeNote() const
{
    return readPostcode(text(Part::SenderPostcode), textPart(Part::SenderPostcode).name).error;
}

bool Editor::preambleLeftOut() const
{
    return !isCard() && leavesOutPreamble(m_state.letter.opening);
}

bool Editor::isCard() const
{
    return kindRow(m_state.letter.kind).card;
}

bool Editor::seasonFollowsDate() const
{
    return m_state.letter.season == seasonFor(m_state.letter.date);
}

QString Editor::openingNote() const
{
    return noteOf(phrases::openingsAndClosings, openingPositionOf(m_state.letter.opening));
}

QString Editor::closingNote() const
{
    return noteOf(phrases::openingsAndClosings, closingPositionOf(m_state.letter.closing));
}

QString Editor::seasonNote() const
{
    return noteOf(phrases::seasons, seasonPositionOf(m_state.letter.season));
}

QString Editor::honorificNote() const
{
    return noteOf(phrases::honorifics, honorificPositionOf(m_state.letter.recipient.honorific));
}

QString Editor::pairNote() const
{
    // A 頭語 of the writer's own says nothing; the entry of 結語 still does (かしこ, say).
    // A card has neither.
    if (isCard())
        return {};
    return openingPositionOf(m_state.letter.opening) >= 0 ? openingNote() : closingNote();
}

QString Editor::pairWarning() const
{
    if (isCard())
        return {};
    return letter::pairWarning(m_state.letter.opening, m_state.letter.closing);
}

QString Editor::leftOutNote() const
{
    return preambleLeftOut() ? letter::leftOutNote(m_state.letter.opening) : QString();
}

} // namespace letter
