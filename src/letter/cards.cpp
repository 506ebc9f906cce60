#include "letter/cards.h"

#include "calendar/solarterms.h"
#include "letter/letter.h"

#include <algorithm>
#include <vector>

namespace letter {

namespace {

using calendar::SolarTerm;

constexpr std::array<KindRow, 7> kindTable{{
    {Kind::Letter, u"letter", u"手紙", false},
    {Kind::NewYear, u"new-year", u"年賀状", true},
    {Kind::Mourning, u"mourning", u"喪中はがき", true},
    {Kind::MidWinter, u"mid-winter", u"寒中見舞い", true},
    {Kind::LateWinter, u"late-winter", u"余寒見舞い", true},
    {Kind::MidSummer, u"mid-summer", u"暑中見舞い", true},
    {Kind::LateSummer, u"late-summer", u"残暑見舞い", true},
}};
static_assert([] {
    for (std::size_t i = 0; i < kindTable.size(); ++i)
        if (kindTable[i].kind != Kind(i))
            return false;
    return true;
}());

constexpr unsigned bit(Kind kind)
{
    return 1u << unsigned(kind);
}
constexpr unsigned everyCard = bit(Kind::NewYear) | bit(Kind::Mourning) | bit(Kind::MidWinter) |
                               bit(Kind::LateWinter) | bit(Kind::MidSummer) | bit(Kind::LateSummer);

enum class When {
    Always,
    InMourning, // only when the writer is in mourning
    ToSuperior, // only to a superior, and only as a line of its own (a 賀詞 stands alone)
};

struct Rule {
    QStringView word;
    unsigned kinds;
    QStringView note;
    QStringView suggestion = {}; // empty: remove the word
    QStringView endings = {};    // a verb's stem: it counts only before one of these kana
    When when = When::Always;
};

constexpr QStringView unlucky = u"年賀状では忌み言葉です。";

// clang-format off
constexpr Rule rules[] = {
    {u"、", everyCard, u"季節の便りには句読点を付けません。"},
    {u"。", everyCard, u"季節の便りには句読点を付けません。"},

    {u"去年", bit(Kind::NewYear), u"「去」は年賀状では忌み言葉です。「昨年」か「旧年」と書きます。", u"昨年"},
    {u"去",   bit(Kind::NewYear), unlucky, {}, u"らりるれろっ"},
    {u"失",   bit(Kind::NewYear), unlucky, {}, u"わいうえおっ"},
    {u"倒れ", bit(Kind::NewYear), unlucky},
    {u"枯れ", bit(Kind::NewYear), unlucky},
    {u"衰え", bit(Kind::NewYear), unlucky},
    {u"破れ", bit(Kind::NewYear), unlucky},
    {u"滅び", bit(Kind::NewYear), unlucky},
    {u"絶え", bit(Kind::NewYear), unlucky},
    {u"別れ", bit(Kind::NewYear), unlucky},

    {u"新年あけまして", bit(Kind::NewYear), u"「あけまして」が新年を言うので、「新年」と重なります。", u"あけまして"},
    {u"新年明けまして", bit(Kind::NewYear), u"「明けまして」が新年を言うので、「新年」と重なります。", u"明けまして"},
    {u"一月一日元旦",   bit(Kind::NewYear), u"「元旦」が一月一日の朝を言うので、日付と重なります。", u"元旦"},
    {u"１月１日元旦",   bit(Kind::NewYear), u"「元旦」が一月一日の朝を言うので、日付と重なります。", u"元旦"},
    {u"1月1日元旦",     bit(Kind::NewYear), u"「元旦」が一月一日の朝を言うので、日付と重なります。", u"元旦"},

    {u"年賀",       bit(Kind::Mourning), u"喪中はがきには「年賀」と書きません。「年始」や「年頭」と書きます。", u"年始"},
    {u"おめでとう", bit(Kind::Mourning), u"喪中はがきには祝いの言葉を書きません。"},
    {u"おめでとう", bit(Kind::MidWinter), u"喪中の寒中見舞いには祝いの言葉を書きません。", {}, {}, When::InMourning},

    {u"寿",   bit(Kind::NewYear), u"一、二文字の賀詞は目上の方には使いません。", u"謹賀新年", {}, When::ToSuperior},
    {u"福",   bit(Kind::NewYear), u"一、二文字の賀詞は目上の方には使いません。", u"謹賀新年", {}, When::ToSuperior},
    {u"賀正", bit(Kind::NewYear), u"一、二文字の賀詞は目上の方には使いません。", u"謹賀新年", {}, When::ToSuperior},
    {u"賀春", bit(Kind::NewYear), u"一、二文字の賀詞は目上の方には使いません。", u"謹賀新年", {}, When::ToSuperior},
    {u"迎春", bit(Kind::NewYear), u"一、二文字の賀詞は目上の方には使いません。", u"謹賀新年", {}, When::ToSuperior},
    {u"頌春", bit(Kind::NewYear), u"一、二文字の賀詞は目上の方には使いません。", u"謹賀新年", {}, When::ToSuperior},
    {u"初春", bit(Kind::NewYear), u"一、二文字の賀詞は目上の方には使いません。", u"謹賀新年", {}, When::ToSuperior},
};
// clang-format on

bool applies(const Rule &rule, const CardContext &context)
{
    if (!(rule.kinds & bit(context.kind)))
        return false;
    switch (rule.when) {
    case When::Always:
        return true;
    case When::InMourning:
        return context.inMourning;
    case When::ToSuperior:
        return context.recipient == Standing::Superior;
    }
    return false;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\u3000' || c == u'\t';
}

// A 賀詞 is the whole of its line, blanks aside.
bool standsAlone(QStringView text, qsizetype position, qsizetype length)
{
    for (qsizetype i = position - 1; i >= 0 && text[i] != u'\n'; --i)
        if (!isBlank(text[i]))
            return false;
    for (qsizetype i = position + length; i < text.size() && text[i] != u'\n'; ++i)
        if (!isBlank(text[i]) && text[i] != u'\r')
            return false;
    return true;
}

QString monthAndDay(QDate date)
{
    return QStringLiteral("%1月%2日").arg(date.month()).arg(date.day());
}

} // namespace

const std::array<KindRow, 7> &kinds()
{
    return kindTable;
}

const KindRow &kindRow(Kind kind)
{
    return kindTable[std::size_t(kind)];
}

std::optional<Kind> kindFromDraftValue(QStringView value)
{
    for (const KindRow &row : kindTable)
        if (row.draftValue == value)
            return row.kind;
    return std::nullopt;
}

Season seasonOf(Kind kind, int year)
{
    const auto term = [year](SolarTerm t) { return calendar::solarTermDate(year, t); };
    switch (kind) {
    case Kind::Letter:
        return {};
    case Kind::NewYear:
        return {QDate(year, 1, 1), QDate(year, 1, 7)};
    case Kind::MidWinter:
        return {QDate(year, 1, 8), term(SolarTerm::BeginningOfSpring).addDays(-1)};
    case Kind::LateWinter:
        return {term(SolarTerm::BeginningOfSpring), QDate(year, 3, 1).addDays(-1)};
    case Kind::MidSummer:
        return {term(SolarTerm::MinorHeat), term(SolarTerm::BeginningOfAutumn).addDays(-1)};
    case Kind::LateSummer:
        return {term(SolarTerm::BeginningOfAutumn), QDate(year, 8, 31)};
    case Kind::Mourning:
        return {QDate(year, 11, 15), QDate(year, 12, 10)};
    }
    return {};
}

int greetedYear(Kind kind, QDate date)
{
    return date.year() + (kind == Kind::NewYear && date.month() == 12 ? 1 : 0);
}

QString seasonNote(Kind kind, QDate date)
{
    if (!date.isValid() || greetedYear(kind, date) != date.year())
        return {};
    const Season season = seasonOf(kind, date.year());
    if (!season.first.isValid() || season.contains(date))
        return {};
    return QStringLiteral("%1の時期は%2から%3までです。")
        .arg(kindRow(kind).name, monthAndDay(season.first), monthAndDay(season.last));
}

CardContext cardContext(const Letter &letter)
{
    CardContext context;
    context.kind = letter.kind;
    if (letter.recipient.superior)
        context.recipient = Standing::Superior;
    return context;
}

namespace {

QList<Finding> findIn(QStringView text, const CardContext &context, bool onlyToSuperior)
{
    QList<Finding> findings;
    std::vector<bool> taken(std::size_t(text.size()), false); // 去年 is not also 去 + 年
    for (const Rule &rule : rules) {
        if (!applies(rule, context) || (onlyToSuperior && rule.when != When::ToSuperior))
            continue;
        for (qsizetype at = text.indexOf(rule.word); at >= 0;
             at = text.indexOf(rule.word, at + 1)) {
            qsizetype length = rule.word.size();
            if (!rule.endings.isEmpty()) {
                if (at + length >= text.size() || !rule.endings.contains(text[at + length]))
                    continue;
                ++length;
            }
            if (rule.when == When::ToSuperior && !standsAlone(text, at, length))
                continue;
            if (taken[std::size_t(at)])
                continue;
            for (qsizetype i = at; i < at + length; ++i)
                taken[std::size_t(i)] = true;
            findings << Finding{at, length, rule.note.toString(), rule.suggestion.toString()};
        }
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding &a, const Finding &b) { return a.position < b.position; });
    return findings;
}

} // namespace

QList<Finding> check(QStringView text, const CardContext &context)
{
    return findIn(text, context, false);
}

QList<Finding> checkForSuperior(QStringView text, Kind kind)
{
    return findIn(text, {kind, false, Standing::Superior}, true);
}

QString withoutPunctuation(QStringView text)
{
    QString out = text.toString();
    out.remove(u'、');
    out.remove(u'。');
    return out;
}

} // namespace letter
