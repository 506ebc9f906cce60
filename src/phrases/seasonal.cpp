#include "phrases/seasonal.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace phrases {

namespace {

// Each value by the name the tables write it in.
template <typename E> using Names = std::pair<E, QStringView>;
constexpr Names<Part> partNames[]{
    {Part::Season, u"時候"},          {Part::Wellbeing, u"安否"},
    {Part::Thanks, u"感謝"},          {Part::Closing, u"結び"},
    {Part::BodyOpening, u"書き出し"}, {Part::BodyClosing, u"締めくくり"},
    {Part::CardOpening, u"挨拶"},
};
constexpr Names<Tone> toneNames[]{{Tone::Formal, u"漢語調"}, {Tone::Plain, u"口語調"}};
constexpr Names<Recipient> recipientNames[]{
    {Recipient::Any, u"共通"},
    {Recipient::Superior, u"目上"},
    {Recipient::Company, u"会社"},
    {Recipient::Friend, u"友人"},
};
constexpr Names<Occasion> occasionNames[]{
    {Occasion::Gift, u"贈り物"},       {Occasion::Hospitality, u"もてなし"},
    {Occasion::Introduction, u"紹介"}, {Occasion::Apology, u"お詫び"},
    {Occasion::Sympathy, u"お見舞い"}, {Occasion::NewPost, u"着任"},
    {Occasion::Move, u"転居"},
};

template <typename E, std::size_t N> QString nameOf(const Names<E> (&names)[N], E value)
{
    for (const auto &[each, name] : names)
        if (each == value)
            return name.toString();
    return {};
}

template <typename E, std::size_t N>
std::optional<E> byName(const Names<E> (&names)[N], QStringView text)
{
    for (const auto &[each, name] : names)
        if (name == text)
            return each;
    return std::nullopt;
}

// The columns a file may have, by their names in its header row.
enum Column {
    PartColumn,
    MonthColumn,
    PeriodColumn,
    ToneColumn,
    RecipientColumn,
    OccasionColumn,
    CardsColumn,
    PhraseColumn,
    NoteColumn,
    ColumnCount
};
constexpr std::array<QStringView, ColumnCount> columnNames{
    u"部分", u"月", u"旬", u"調子", u"相手", u"用件", u"便り", u"文", u"説明"};
constexpr std::array requiredColumns{PartColumn, ToneColumn, PhraseColumn, NoteColumn};

int daysIn(int month)
{
    constexpr std::array<int, 12> days{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1];
}

std::optional<Period> periodByName(QStringView name)
{
    if (name == u"上旬")
        return Early;
    if (name == u"中旬")
        return Middle;
    if (name == u"下旬")
        return Late;
    return std::nullopt;
}

// 「上旬」, or a run of them such as 「中旬〜下旬」.
unsigned periodsByName(QStringView text)
{
    QStringView first = text, last = text;
    qsizetype dash = text.indexOf(u'〜');
    if (dash < 0)
        dash = text.indexOf(u'～'); // as some input methods type it
    if (dash >= 0) {
        first = text.left(dash);
        last = text.mid(dash + 1);
    }
    const auto from = periodByName(first), to = periodByName(last);
    if (!from || !to || *from > *to)
        return NoPeriod;
    return (*to << 1) - *from; // every bit from `from` up to `to`
}

constexpr unsigned bit(letter::Kind kind)
{
    return 1u << unsigned(kind);
}

// 「年賀状」, or cards joined by 「・」, each by the name the pad shows it by; 0 when one is no
// card.
unsigned cardsByName(QStringView text)
{
    unsigned cards = 0;
    for (QStringView name : text.split(u'・')) {
        const auto row = std::find_if(letter::kinds().begin(), letter::kinds().end(),
                                      [&](const letter::KindRow &r) { return r.name == name; });
        if (row == letter::kinds().end() || !row->card)
            return 0;
        cards |= bit(row->kind);
    }
    return cards;
}

bool endsWithAny(QStringView text, std::initializer_list<QStringView> ends)
{
    for (QStringView end : ends)
        if (text.endsWith(end))
            return true;
    return false;
}

// What the phrase must be for its part: empty when it is.
QString phraseFault(const Greeting &row)
{
    const QString &text = row.phrase;
    for (QChar c : text) {
        if (c.isSpace())
            return u"文に空白があります"_s;
        if (c.unicode() < 0x80)
            return u"文に半角の文字「%1」があります"_s.arg(c);
    }
    for (QStringView twice : {u"、、", u"。。", u"、。", u"。、"})
        if (text.contains(twice))
            return u"句読点が重なっています"_s;
    if (row.cards)
        return text.contains(u'、') || text.contains(u'。')
                   ? u"季節の便りの文は句読点を付けません"_s
                   : QString();
    if (row.part != Part::Season)
        return text.endsWith(u'。')
                   ? QString()
                   : u"%1は「。」で終わります"_s.arg(SeasonalPhrases::partName(row.part));
    if (text.contains(u'。'))
        return u"時候は一つの句で、「。」を含みません"_s;
    const bool formalEnd = endsWithAny(text, {u"候、", u"みぎり、", u"折、"});
    if (row.tone == Tone::Formal && !formalEnd)
        return u"漢語調の時候は「候、」「みぎり、」「折、」で終わります"_s;
    if (row.tone == Tone::Plain && formalEnd)
        return u"口語調の時候が漢語調の形で終わっています"_s;
    if (!text.endsWith(u'、'))
        return u"口語調の時候は安否へ続くよう「、」で終わります"_s;
    return {};
}

// Two phrases are alike when they differ only in their punctuation.
QString likeness(const QString &phrase)
{
    QString key = phrase.normalized(QString::NormalizationForm_KC);
    key.remove(u'、');
    key.remove(u'。');
    return key;
}

} // namespace

std::optional<Period> periodOf(MonthDay day)
{
    if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > daysIn(day.month))
        return std::nullopt;
    if (day.day <= 10)
        return Early;
    if (day.day <= 20)
        return Middle;
    return Late;
}

QString SeasonalPhrases::partName(Part part)
{
    return nameOf(partNames, part);
}

QString SeasonalPhrases::toneName(Tone tone)
{
    return nameOf(toneNames, tone);
}

QString SeasonalPhrases::recipientName(Recipient recipient)
{
    return nameOf(recipientNames, recipient);
}

QString SeasonalPhrases::occasionName(Occasion occasion)
{
    return nameOf(occasionNames, occasion);
}

SeasonalPhrases SeasonalPhrases::fromResources()
{
    SeasonalPhrases phrases;
    const QDir dir(u":/phrases"_s);
    const QStringList names = dir.entryList({u"*.tsv"_s}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        phrases.m_bad.push_back({dir.path(), 0, u"挨拶の表がありません"_s});
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            phrases.m_bad.push_back({name, 0, file.errorString()});
            continue;
        }
        phrases.read(name, file.readAll());
    }
    return phrases;
}

void SeasonalPhrases::read(const QString &file, QByteArrayView utf8)
{
    // Where each phrase was first read, to name it when another says the same.
    QHash<QString, std::pair<QString, int>> seen;
    for (const Greeting &row : m_rows)
        seen.insert(likeness(row.phrase), {row.file, row.line});

    std::array<int, ColumnCount> columnAt;
    columnAt.fill(-1);
    qsizetype columns = 0; // 0 until the header row is read
    int lineNumber = 0;
    auto bad = [&](const QString &reason) { m_bad.push_back({file, lineNumber, reason}); };

    for (QByteArrayView rest = utf8; !rest.isEmpty();) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView bytes = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        ++lineNumber;
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (lineNumber == 1 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decode(bytes);
        if (decode.hasError()) {
            bad(u"UTF-8 として読めません"_s);
            continue;
        }
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');

        if (columns == 0) {
            for (qsizetype i = 0; i < cells.size(); ++i) {
                const auto at = std::find(columnNames.begin(), columnNames.end(), cells[i]);
                if (at == columnNames.end()) {
                    bad(u"見出しの「%1」は列の名前ではありません"_s.arg(cells[i]));
                    return;
                }
                int &slot = columnAt[at - columnNames.begin()];
                if (slot >= 0) {
                    bad(u"見出しに「%1」が二度あります"_s.arg(cells[i]));
                    return;
                }
                slot = int(i);
            }
            for (Column required : requiredColumns)
                if (columnAt[required] < 0) {
                    bad(u"見出しに「%1」がありません"_s.arg(QStringView(columnNames[required])));
                    return;
                }
            columns = cells.size();
            continue;
        }

        if (cells.size() != columns) {
            bad(u"列が%1ではなく%2あります"_s.arg(columns).arg(cells.size()));
            continue;
        }
        auto cell = [&](Column column) {
            return columnAt[column] < 0 ? QString() : cells[columnAt[column]];
        };
        if (auto blank = std::find_if(cells.begin(), cells.end(),
                                      [](const QString &c) {
                                          return !c.isEmpty() &&
                                                 (c.front().isSpace() || c.back().isSpace());
                                      });
            blank != cells.end()) {
            bad(u"「%1」の前後に空白があります"_s.arg(*blank));
            continue;
        }

        Greeting row;
        row.file = file;
        row.line = lineNumber;
        // An empty cell keeps the row's default; the part and the tone have none.
        auto take = [&](const auto &names, Column column, auto &value) {
            const QString text = cell(column);
            if (text.isEmpty() && column != PartColumn && column != ToneColumn)
                return true;
            const auto named = byName(names, text);
            if (!named)
                bad(u"%1の「%2」がわかりません"_s.arg(columnNames[column], text));
            value = named.value_or(value);
            return named.has_value();
        };
        if (!take(partNames, PartColumn, row.part) || !take(toneNames, ToneColumn, row.tone) ||
            !take(recipientNames, RecipientColumn, row.recipient) ||
            !take(occasionNames, OccasionColumn, row.occasion))
            continue;
        const bool seasonal = row.part == Part::Season;
        const bool forOccasion = row.part == Part::BodyOpening || row.part == Part::BodyClosing;
        if (const QString text = cell(MonthColumn); !text.isEmpty() || seasonal) {
            bool number = false;
            row.month = text.toInt(&number);
            if (!seasonal) {
                bad(u"月は時候にだけあります"_s);
                continue;
            }
            if (!number || row.month < 1 || row.month > 12 || text.startsWith(u'0') ||
                text.startsWith(u'+')) {
                bad(u"月の「%1」は1から12ではありません"_s.arg(text));
                continue;
            }
        }
        if (const QString text = cell(PeriodColumn); !text.isEmpty() || seasonal) {
            if (!seasonal) {
                bad(u"旬は時候にだけあります"_s);
                continue;
            }
            row.periods = periodsByName(text);
            if (row.periods == NoPeriod) {
                bad(u"旬の「%1」は上旬・中旬・下旬か、その「〜」による続きではありません"_s.arg(
                    text));
                continue;
            }
        }
        if (const QString text = cell(CardsColumn); !text.isEmpty()) {
            row.cards = cardsByName(text);
            if (row.cards == 0) {
                bad(u"便りの「%1」は季節の便りの種類ではありません"_s.arg(text));
                continue;
            }
            if (seasonal) {
                bad(u"時候は手紙のものです。便りの初めの言葉は挨拶に書きます"_s);
                continue;
            }
        }
        if (row.part == Part::CardOpening && row.cards == 0) {
            bad(u"挨拶には便りが要ります"_s);
            continue;
        }
        if (seasonal && row.recipient != Recipient::Any) {
            bad(u"時候は相手を選びません"_s);
            continue;
        }
        if (forOccasion != (row.occasion != Occasion::None)) {
            bad(forOccasion ? u"%1には用件が要ります"_s.arg(partName(row.part))
                            : u"用件は書き出しと締めくくりにだけあります"_s);
            continue;
        }
        row.phrase = cell(PhraseColumn);
        row.note = cell(NoteColumn);
        if (row.phrase.isEmpty() || row.note.isEmpty()) {
            bad(row.phrase.isEmpty() ? u"文がありません"_s : u"説明がありません"_s);
            continue;
        }
        if (const QString fault = phraseFault(row); !fault.isEmpty()) {
            bad(fault);
            continue;
        }
        const QString key = likeness(row.phrase);
        if (const auto first = seen.constFind(key); first != seen.cend()) {
            const auto &[firstFile, firstLine] = *first;
            bad(firstFile == file ? u"%1行目と同じ文です"_s.arg(firstLine)
                                  : u"%1の%2行目と同じ文です"_s.arg(firstFile).arg(firstLine));
            continue;
        }
        seen.insert(key, {file, lineNumber});
        m_rows.push_back(std::move(row));
    }
    if (columns == 0)
        m_bad.push_back({file, lineNumber, u"見出しの行がありません"_s});
}

std::vector<const Greeting *> SeasonalPhrases::select(const Filter &filter) const
{
    const std::optional<Period> period =
        filter.day ? periodOf(*filter.day) : std::optional<Period>();
    std::vector<const Greeting *> picked;
    for (const Greeting &row : m_rows) {
        if (filter.part && row.part != *filter.part)
            continue;
        if (filter.tone && row.tone != *filter.tone)
            continue;
        if (filter.recipient && row.recipient != *filter.recipient &&
            row.recipient != Recipient::Any)
            continue;
        if (filter.occasion && row.occasion != *filter.occasion)
            continue;
        if (filter.kind && (letter::kindRow(*filter.kind).card ? !(row.cards & bit(*filter.kind))
                                                               : row.cards != 0))
            continue;
        if (filter.day && row.month != 0 &&
            (!period || row.month != filter.day->month || !(row.periods & *period)))
            continue;
        picked.push_back(&row);
    }
    return picked;
}

} // namespace phrases
