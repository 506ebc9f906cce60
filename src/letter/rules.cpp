#include "letter/rules.h"

#include "calendar/eradate.h"
#include "letter/order.h"
#include "sections/designs.h"

#include <optional>

namespace letter {

namespace {

// The table writes a pair as "X・・・Y"; an entry's label ends in it when the letter follows.
constexpr QStringView pairMark = u"・・・";

// Positions in the 頭語と結語 table of the openings that leave out the preamble: 前略, 急啓,
// 取り急ぎ申し上げます。
constexpr int preambleLeftOutPositions[] = {3, 4, 5};

// Positions in the 時候 table: 松七日 first, the months 1–12 after it, 年の暮れ last.
constexpr int firstDaysPosition = 0;
constexpr int yearEndPosition = 13;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

// The first entry whose part, as `part` takes it from the entry, is the typed text.
template <typename Part>
int positionOf(std::span<const sections::Entry> entries, QStringView text, Part part)
{
    const QStringView typed = text.trimmed();
    if (typed.isEmpty())
        return -1;
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
        if (part(entries[i]) == typed)
            return int(i);
    }
    return -1;
}

} // namespace

OpeningPair splitOpeningEntry(QStringView phrase)
{
    if (const qsizetype mark = phrase.indexOf(pairMark); mark >= 0)
        return {phrase.left(mark).toString(), phrase.mid(mark + pairMark.size()).toString()};
    for (const sections::Entry &entry : sections::form3.entries) {
        if (entry.phrase == phrase && !entry.label.endsWith(pairMark))
            return {QString(), phrase.toString()};
    }
    return {phrase.toString(), QString()};
}

QStringList closingsAnswering(QStringView opening)
{
    const QStringView typed = opening.trimmed();
    QStringList paired, any;
    for (const sections::Entry &entry : sections::form3.entries) {
        const OpeningPair pair = splitOpeningEntry(entry.phrase);
        if (pair.opening.isNull())
            any << pair.closing;
        else if (pair.opening == typed && !pair.closing.isNull())
            paired << pair.closing;
    }
    return paired.isEmpty() ? QStringList() : paired + any;
}

bool leavesOutPreamble(QStringView opening)
{
    const QStringView typed = opening.trimmed();
    if (typed.isEmpty())
        return false;
    for (const int position : preambleLeftOutPositions) {
        if (splitOpeningEntry(sections::form3.entries[position].phrase).opening == typed)
            return true;
    }
    return false;
}

int seasonPositionFor(QDate date)
{
    if (!date.isValid())
        return -1;
    if (date.month() == 1 && date.day() <= 7)
        return firstDaysPosition;
    if (date.month() == 12 && date.day() >= 21)
        return yearEndPosition;
    return date.month();
}

QString seasonFor(QDate date)
{
    const int position = seasonPositionFor(date);
    return position < 0 ? QString() : sections::form1.entries[position].phrase.toString();
}

QString honorificFromPhrase(QStringView phrase)
{
    qsizetype start = 0;
    while (start < phrase.size() && isBlank(phrase[start]))
        ++start;
    return phrase.mid(start).toString();
}

int openingPositionOf(QStringView opening)
{
    return positionOf(sections::form3.entries, opening, [](const sections::Entry &entry) {
        return splitOpeningEntry(entry.phrase).opening;
    });
}

int closingPositionOf(QStringView closing)
{
    return positionOf(sections::form3.entries, closing, [](const sections::Entry &entry) {
        return splitOpeningEntry(entry.phrase).closing;
    });
}

int seasonPositionOf(QStringView season)
{
    return positionOf(sections::form1.entries, season,
                      [](const sections::Entry &entry) { return entry.phrase.toString(); });
}

int honorificPositionOf(QStringView honorific)
{
    return positionOf(sections::form9.entries, honorific, [](const sections::Entry &entry) {
        return honorificFromPhrase(entry.phrase);
    });
}

QString dateText(QDate date, DateForm form)
{
    return form == DateForm::Kanji ? calendar::eraDateInKanji(date) : calendar::eraDate(date);
}

Letter asWritten(const Letter &letter)
{
    Letter written = letter;
    if (leavesOutPreamble(letter.opening)) {
        written.season.clear();
        written.greeting.clear();
    }
    return written;
}

QStringList paragraphsOf(QStringView body)
{
    QStringList paragraphs;
    qsizetype start = 0;
    while (start <= body.size()) {
        qsizetype end = start;
        while (end < body.size() && body[end] != u'\n' && body[end] != u'\r')
            ++end;
        if (const QStringView line = body.mid(start, end - start).trimmed(); !line.isEmpty())
            paragraphs.append(line.toString());
        // CR LF is one break.
        if (end + 1 < body.size() && body[end] == u'\r' && body[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return paragraphs;
}

QString transitionLead(QStringView transition)
{
    QString lead = transition.trimmed().toString();
    if (!lead.isEmpty() && !lead.endsWith(u'、') && !lead.endsWith(u'。'))
        lead += u'、';
    return lead;
}

QString plainText(const Letter &letter)
{
    QString text;
    std::optional<Group> group;
    for (const Piece &piece : piecesOf(letter)) {
        if (group)
            text += groupOf(piece.role) == *group ? u"\n" : u"\n\n";
        group = groupOf(piece.role);
        if (piece.role == Role::Paragraph || piece.role == Role::ClosingWords)
            text += u'\u3000';
        text += piece.text;
    }
    return text;
}

} // namespace letter
