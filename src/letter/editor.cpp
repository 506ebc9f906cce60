#include "letter/editor.h"

#include "letter/draft.h"
#include "letter/rules.h"
#include "sections/designs.h"

namespace letter {

namespace {

// The note of a table entry, or empty for none.
QString noteOf(const sections::Design &design, int position)
{
    return position < 0 ? QString() : design.entries[position].note.toString();
}

bool inTable(const sections::Design &design, int position)
{
    return position >= 0 && position < qsizetype(design.entries.size());
}

} // namespace

Editor::Editor(std::function<QDate()> today, QObject *parent)
    : QObject(parent), m_today(std::move(today))
{
    newLetter();
}

void Editor::newLetter()
{
    Letter letter;
    const OpeningPair pair = splitOpeningEntry(sections::form3.entries[0].phrase); // 拝啓・・・敬具
    letter.opening = pair.opening;
    letter.closing = pair.closing;
    letter.date = m_today();
    letter.season = seasonFor(letter.date);
    m_closingByHand = false;
    replace(letter);
}

void Editor::load(const Letter &letter)
{
    // A closing that is not the pair of the draft's opening was chosen by the writer.
    const int pairPosition = openingPositionOf(letter.opening);
    const QString pairClosing =
        pairPosition < 0 ? QString()
                         : splitOpeningEntry(sections::form3.entries[pairPosition].phrase).closing;
    m_closingByHand =
        !letter.closing.trimmed().isEmpty() && letter.closing.trimmed() != pairClosing;
    replace(letter);
}

void Editor::replace(const Letter &letter)
{
    m_letter = letter;
    emit changed();
    setModified(false);
}

void Editor::update(const std::function<void(Letter &)> &edit)
{
    Letter next = m_letter;
    edit(next);
    if (next == m_letter)
        return;
    m_letter = std::move(next);
    emit changed();
    setModified(true);
}

void Editor::setPart(QString Letter::*part, const QString &text)
{
    update([part, &text](Letter &letter) { letter.*part = text; });
}

void Editor::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void Editor::markSaved()
{
    setModified(false);
}

void Editor::chooseOpeningEntry(int position)
{
    if (!inTable(sections::form3, position))
        return;
    const OpeningPair pair = splitOpeningEntry(sections::form3.entries[position].phrase);
    // かしこ comes without an opening: choosing it is the writer's own choice of 結語.
    const bool closingOnly = pair.opening.isNull();
    const bool fillClosing = !pair.closing.isNull() && (closingOnly || !m_closingByHand);
    if (closingOnly)
        m_closingByHand = true;
    update([&pair, fillClosing](Letter &letter) {
        if (!pair.opening.isNull())
            letter.opening = pair.opening;
        if (fillClosing)
            letter.closing = pair.closing;
    });
}

void Editor::chooseClosingEntry(int position)
{
    if (!inTable(sections::form3, position))
        return;
    if (const QString closing = splitOpeningEntry(sections::form3.entries[position].phrase).closing;
        !closing.isNull())
        setClosing(closing);
}

void Editor::chooseSeasonEntry(int position)
{
    if (inTable(sections::form1, position))
        setSeason(sections::form1.entries[position].phrase.toString());
}

void Editor::chooseHonorificEntry(int position)
{
    if (inTable(sections::form9, position))
        setHonorific(honorificFromPhrase(sections::form9.entries[position].phrase));
}

void Editor::setOpening(const QString &text)
{
    setPart(&Letter::opening, text);
}

void Editor::setClosing(const QString &text)
{
    // Emptying 結語 hands it back to the pair rule.
    if (text != m_letter.closing)
        m_closingByHand = !text.trimmed().isEmpty();
    setPart(&Letter::closing, text);
}

void Editor::setSeason(const QString &text)
{
    setPart(&Letter::season, text);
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
    setPart(&Letter::greeting, text);
}

void Editor::setTransition(const QString &text)
{
    setPart(&Letter::transition, text);
}

void Editor::setBody(const QString &text)
{
    setPart(&Letter::body, text);
}

void Editor::setClosingWords(const QString &text)
{
    setPart(&Letter::closingWords, text);
}

void Editor::setSender(const QString &text)
{
    setPart(&Letter::sender, text);
}

void Editor::setAddressee(const QString &text)
{
    setPart(&Letter::addressee, text);
}

void Editor::setHonorific(const QString &text)
{
    setPart(&Letter::honorific, text);
}

void Editor::setPostscript(const QString &text)
{
    setPart(&Letter::postscript, text);
}

void Editor::setDirection(Direction direction)
{
    update([direction](Letter &letter) { letter.direction = direction; });
}

void Editor::setPaper(Paper paper)
{
    update([paper](Letter &letter) { letter.paper = paper; });
}

bool Editor::preambleLeftOut() const
{
    return leavesOutPreamble(m_letter.opening);
}

bool Editor::seasonFollowsDate() const
{
    return m_letter.season == seasonFor(m_letter.date);
}

QString Editor::openingNote() const
{
    return noteOf(sections::form3, openingPositionOf(m_letter.opening));
}

QString Editor::closingNote() const
{
    return noteOf(sections::form3, closingPositionOf(m_letter.closing));
}

QString Editor::seasonNote() const
{
    return noteOf(sections::form1, seasonPositionOf(m_letter.season));
}

QString Editor::honorificNote() const
{
    return noteOf(sections::form9, honorificPositionOf(m_letter.honorific));
}

} // namespace letter
