#include "letter/rules.h"

#include "calendar/eradate.h"
#include "letter/order.h"
#include "phrases/honorifics.h"
#include "phrases/openings.h"
#include "phrases/seasons.h"

#include <algorithm>
#include <optional>

namespace letter {

namespace {

// The table writes a pair as "X・・・Y"; an entry's label ends in it when the letter follows.
constexpr QStringView pairMark = u"・・・";

// The rows of 頭語と結語, by their labels, whose openings leave out the preamble: 前略, 急啓,
// 取り急ぎ申し上げます。
constexpr QStringView preambleLeftOutLabels[] = {u"前略・・・", u"急啓・・・", u"取り急ぎ・・・"};

// The rows of 時候 that a date proposes besides its month's (labelled "1月" … "12月").
constexpr QStringView firstDaysLabel = u"松七日";
constexpr QStringView yearEndLabel = u"年の暮れ";

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

// The first entry whose part, as `part` takes it from the entry, is the typed text.
template <typename Part> int positionOf(phrases::Table entries, QStringView text, Part part)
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
    for (const phrases::Entry &entry : phrases::openingsAndClosings) {
        if (entry.phrase == phrase && !entry.label.endsWith(pairMark))
            return {QString(), phrase.toString()};
    }
    return {phrase.toString(), QString()};
}

QStringList closingsAnswering(QStringView opening)
{
    const QStringView typed = opening.trimmed();
    QStringList paired, any;
    for (const phrases::Entry &entry : phrases::openingsAndClosings) {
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
    for (const QStringView label : preambleLeftOutLabels) {
        if (splitOpeningEntry(phrases::labelled(phrases::openingsAndClosings, label).phrase)
                .opening == typed)
            return true;
    }
    return false;
}

int seasonPositionFor(QDate date)
{
    if (!date.isValid())
        return -1;
    if (date.month() == 1 && date.day() <= 7)
        return phrases::positionOfLabel(phrases::seasons, firstDaysLabel);
    if (date.month() == 12 && date.day() >= 21)
        return phrases::positionOfLabel(phrases::seasons, yearEndLabel);
    return phrases::positionOfLabel(phrases::seasons, QString::number(date.month()) + u'月');
}

QString seasonFor(QDate date)
{
    const int position = seasonPositionFor(date);
    return position < 0 ? QString() : phrases::seasons[position].phrase.toString();
}

QString honorificFromPhrase(QStringView phrase)
{
    qsizetype start = 0;
    while (start < phrase.size() && isBlank(phrase[start]))
        ++start;
    return phrase.mid(start).toString();
}

qsizetype givenNameStart(QStringView name)
{
    const QList<uint> characters = name.trimmed().toUcs4();
    const auto blank = [](uint c) { return QChar::isSpace(char32_t(c)); };
    const auto surnameEnd = std::find_if(characters.cbegin(), characters.cend(), blank);
    if (surnameEnd == characters.cend())
        return 0;
    return std::find_if_not(surnameEnd, characters.cend(), blank) - characters.cbegin();
}

qsizetype jointNameStart(QStringView name, QStringView joint)
{
    const bool given =
        std::none_of(joint.begin(), joint.end(), [](QChar c) { return c.isSpace(); });
    return given ? givenNameStart(name) : 0;
}

QString jointHonorific(const JointName &joint)
{
    const QString honorific = joint.honorific.trimmed();
    return honorific.isEmpty() ? QStringLiteral("様") : honorific;
}

QStringList jointNameLines(const Recipient &recipient)
{
    QStringList lines;
    for (const JointName &joint : recipient.joint.mid(0, maxJointNames))
        if (const QString name = joint.name.trimmed(); !name.isEmpty())
            lines << QString(jointNameStart(recipient.name, name), QChar(0x3000)) + name +
                         jointHonorific(joint);
    return lines;
}

int openingPositionOf(QStringView opening)
{
    return positionOf(phrases::openingsAndClosings, opening, [](const phrases::Entry &entry) {
        return splitOpeningEntry(entry.phrase).opening;
    });
}

int closingPositionOf(QStringView closing)
{
    return positionOf(phrases::openingsAndClosings, closing, [](const phrases::Entry &entry) {
        return splitOpeningEntry(entry.phrase).closing;
    });
}

int seasonPositionOf(QStringView season)
{
    return positionOf(phrases::seasons, season,
                      [](const phrases::Entry &entry) { return entry.phrase.toString(); });
}

int honorificPositionOf(QStringView honorific)
{
    return positionOf(phrases::honorifics, honorific, [](const phrases::Entry &entry) {
        return honorificFromPhrase(entry.phrase);
    });
}

QString dateText(QDate date, DateForm form)
{
    return form == DateForm::Kanji ? calendar::eraDateInKanji(date) : calendar::eraDate(date);
}

QString dateText(const Letter &letter, DateForm form)
{
    if (!kindRow(letter.kind).card)
        return dateText(letter.date, form);
    const bool kanji = form == DateForm::Kanji;
    if (letter.kind != Kind::NewYear)
        return calendar::eraDate(letter.date, calendar::Through::Month, kanji);
    // The era of that 元旦 itself: a card of 2019 greets 平成 whenever it was written.
    const QDate day =
        letter.date.isValid() ? QDate(greetedYear(letter.kind, letter.date), 1, 1) : letter.date;
    const QString year = calendar::eraDate(day, calendar::Through::Year, kanji);
    return year.isEmpty() ? year : year + QChar(0x3000) + QStringLiteral("元旦");
}

Letter asWritten(const Letter &letter)
{
    Letter written = letter;
    if (kindRow(letter.kind).card) {
        written.opening.clear();
        written.closing.clear();
        return written; // no 頭語 leaves anything out of a card
    }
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
