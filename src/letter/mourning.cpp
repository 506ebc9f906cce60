#include "letter/mourning.h"

#include "calendar/eradate.h"

#include <QRegularExpression>

namespace letter {

namespace {

// The first sentence, set whenever the notice is.
constexpr QStringView declining = u"喪中につき年末年始のご挨拶を謹んでご遠慮申し上げます";

// Who died, by what the writer gave: {月} and {享年} are counts without their 月 and 歳.
struct DeathSentence {
    bool month;
    bool age;
    QStringView text;
};
constexpr DeathSentence deathSentences[] = {
    {true, true, u"本年{月}月に{故人}が{享年}歳にて永眠いたしました"},
    {true, false, u"本年{月}月に{故人}が永眠いたしました"},
    {false, true, u"本年{故人}が{享年}歳にて永眠いたしました"},
    {false, false, u"本年{故人}が永眠いたしました"},
};

// A count as typed, without the word the sentence writes after it, in kanji numerals on a
// vertical page when it is only digits (ASCII or full-width).
QString count(QString text, QStringView before, QStringList after, DateForm form)
{
    text = text.trimmed();
    if (text.startsWith(before))
        text = text.sliced(before.size()).trimmed();
    for (const QString &word : after)
        if (text.endsWith(word))
            text = text.chopped(word.size()).trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9０-９]{1,4}$"));
    if (form == DateForm::Kanji && digits.match(text).hasMatch()) {
        int n = 0;
        for (const QChar c : text)
            n = n * 10 + (c.unicode() >= u'０' ? c.unicode() - u'０' : c.unicode() - u'0');
        if (n > 0)
            return calendar::kanjiNumeral(n);
    }
    return text;
}

} // namespace

QStringList mourningNotice(const Letter &letter, DateForm form)
{
    if (letter.kind != Kind::Mourning)
        return {};
    const Mourning &m = letter.mourning;
    const QString relation = m.relation.trimmed(), name = m.name.trimmed();
    const QString month = count(m.month, u"", {QStringLiteral("月")}, form);
    const QString age = count(m.age, u"享年", {QStringLiteral("歳"), QStringLiteral("才")}, form);
    if (relation.isEmpty() && name.isEmpty() && month.isEmpty() && age.isEmpty())
        return {};
    QStringList notice{declining.toString()};
    const QString who =
        relation.isEmpty() || name.isEmpty() ? relation + name : relation + QChar(0x3000) + name;
    if (who.isEmpty())
        return notice;
    for (const DeathSentence &sentence : deathSentences)
        if (sentence.month == !month.isEmpty() && sentence.age == !age.isEmpty()) {
            notice << sentence.text.toString()
                          .replace(QStringLiteral("{月}"), month)
                          .replace(QStringLiteral("{故人}"), who)
                          .replace(QStringLiteral("{享年}"), age);
            break;
        }
    return notice;
}

} // namespace letter
