// Seeded fuzzing of the draft reader: random letters written as drafts in every spelling strict
// JSON allows, the same drafts with one fault put in on purpose, and drafts with random bytes
// changed. Each is read, and an accepted letter is written back, set on pages and now and then
// written as a PDF, all in-process (under ASan and UBSan in `make check-asan`). After each one,
// what must always hold: a refused draft says why in one line, a draft with a fault is refused
// for that fault, a good one reads as the letter it was written from. TSUZURIPO_SEED and
// TSUZURIPO_EVENTS choose the run; `make soak` runs it long.
#include "letter/draft.h"
#include "letter/jsonstrict.h"
#include "letter/parts.h"
#include "letter/rules.h"
#include "typeset/paint.h"
#include "typeset/typeset.h"

#include "seededrun.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace letter;
using namespace Qt::Literals::StringLiterals;

namespace {

// Past this, a letter is only read and written back: setting it on pages would take a while.
constexpr qsizetype maxLaidOutText = 20'000;

// The parts a draft holds as they are written: all but the postal codes.
const std::vector<const TextPart *> textFields = [] {
    std::vector<const TextPart *> parts;
    for (const TextPart &part : textParts)
        if (part.kept != Kept::Postcode)
            parts.push_back(&part);
    return parts;
}();

// The faults put in on purpose, each with a word its refusal must contain.
enum class Fault {
    None,
    TrailingComma,
    TrailingCommaInArray,
    RawControl,
    BadNumber,
    SecondByteOrderMark,
    RepeatedKey,
    DateWithLineFeed,
    DateBeforeSolarCalendar,
    LoneSurrogate,
    TooDeep,
    BadEscape,
    BadBlank,
    TextAfter,
    TooLarge,
    Count
};

QString reasonFor(Fault fault)
{
    switch (fault) {
    case Fault::RepeatedKey:
        return u"二度あります"_s;
    case Fault::DateWithLineFeed:
        return u"YYYY-MM-DD"_s;
    case Fault::DateBeforeSolarCalendar:
        return u"1873年1月1日"_s;
    case Fault::LoneSurrogate:
        return u"文字として読めない"_s;
    case Fault::TooDeep:
        return u"入れ子"_s;
    case Fault::TooLarge:
        return u"1 MiB"_s;
    default:
        return u"JSONとして読めません"_s;
    }
}

bool isOneLine(const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' ||
            c == u'\u2028' || c == u'\u2029')
            return false;
    }
    return true;
}

// Whether the character at `at` is a combining mark or the base of one: their glyphs all name
// the base.
bool bearsMarks(QStringView text, qsizetype at)
{
    const auto codePoint = [&](qsizetype i) {
        return QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size()
                   ? QChar::surrogateToUcs4(text[i], text[i + 1])
                   : char32_t(text[i].unicode());
    };
    const char32_t first = codePoint(at);
    const qsizetype next = at + (QChar::requiresSurrogates(first) ? 2 : 1);
    return QChar::isMark(first) || (next < text.size() && QChar::isMark(codePoint(next)));
}

// The draft as a reader of the failure wants it: printable, cut short.
QByteArray shown(const QByteArray &bytes)
{
    QByteArray out;
    for (const char c : bytes.left(400)) {
        const auto u = static_cast<unsigned char>(c);
        out += u >= 0x20 && u < 0x7F ? QByteArray(1, c)
                                     : "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return bytes.size() > 400 ? out + "… (" + QByteArray::number(bytes.size()) + " bytes)" : out;
}

class Writer {
public:
    explicit Writer(QRandomGenerator &random) : r(random) {}

    bool plain = false; // no escape or blank that is not needed, so that sizes add up

    int below(int n) { return int(r.bounded(n)); }
    bool chance(int percent) { return below(100) < percent; }

    QString text(int runs)
    {
        QString out;
        for (int i = 0; i < runs; ++i)
            appendRun(out);
        return out;
    }

    Letter letter()
    {
        static const QString openings[] = {u"拝啓"_s, u"前略"_s,   u"急啓"_s,
                                           u"謹啓"_s, u"かしこ"_s, u"取り急ぎ申し上げます。"_s};
        static const QString closings[] = {u"敬具"_s, u"草々"_s, u"敬白"_s, u"かしこ"_s};
        Letter l;
        for (const TextPart *part : textFields) {
            if (chance(40))
                part->of(l) = text(1 + below(chance(10) ? 40 : 4));
        }
        if (chance(50))
            l.opening = openings[below(std::size(openings))];
        if (chance(50))
            l.closing = closings[below(std::size(closings))];
        if (chance(80)) {
            const qint64 first = firstDate().toJulianDay();
            const qint64 last = QDate(9999, 12, 31).toJulianDay();
            const qint64 edges[] = {first, last, QDate(2024, 2, 29).toJulianDay()};
            l.date = QDate::fromJulianDay(chance(10) ? edges[below(3)]
                                                     : first + r.bounded(last - first + 1));
        }
        l.direction = chance(50) ? Direction::Vertical : Direction::Horizontal;
        l.paper = chance(50) ? Paper::B5 : Paper::A4;
        if (chance(30))
            for (qsizetype i = 1 + below(maxJointNames); i > 0; --i)
                l.recipient.joint.append({text(1 + below(4)), chance(50) ? u"様"_s : QString()});
        // Only a 喪中はがき's draft keeps its notice.
        if (chance(20))
            l.kind = Kind::Mourning;
        else
            l.mourning = {};
        return l;
    }

    // The letter as a draft, spelled at random in ways strict JSON allows, with `fault` put in.
    QByteArray draft(const Letter &l, Fault fault)
    {
        m_fault = fault;
        // Keys are spelled when joined, so that a repeated one may be spelled otherwise.
        QList<std::pair<QByteArray, QByteArray>> members;
        members.append({"format", string(u"tsuzuripo-letter"_s)});
        static const char *ones[] = {"1", "1.0", "1e0", "10E-1", "0.1e+1", "1.000"};
        members.append({"version", QByteArray(ones[below(std::size(ones))])});
        for (const TextPart *part : textFields) {
            const QString value = part->of(l);
            const QByteArray key(part->key.data(), part->key.size());
            if (fault == Fault::LoneSurrogate && part->part == Part::Body) {
                members.append(
                    {key, string(value).chopped(1) + (chance(50) ? "\\ud800\"" : "\\uDC00\"")});
                continue;
            }
            if (fault == Fault::RawControl && part->part == Part::Body) {
                const QByteArray written = string(value);
                members.append({key, written.chopped(1) + char(below(0x20)) + "\""});
                continue;
            }
            if (value.isEmpty() && chance(40))
                continue; // a missing part is an empty one
            members.append({key, string(value)});
        }
        members.append({"date", dateValue(l.date)});
        if (l.kind == Kind::Mourning)
            members.append({"kind", string(u"mourning"_s)});
        if (l.direction != Direction::Vertical || chance(60))
            members.append(
                {"layout",
                 string(l.direction == Direction::Vertical ? u"vertical"_s : u"horizontal"_s)});
        if (l.paper != Paper::B5 || chance(60))
            members.append({"paper", string(l.paper == Paper::B5 ? u"B5"_s : u"A4"_s)});
        if (!l.recipient.joint.isEmpty()) {
            QByteArray joint = "[" + blank();
            for (const JointName &name : l.recipient.joint) {
                if (&name != &l.recipient.joint.constFirst())
                    joint += separator();
                joint += "{" + blank() + member("name", string(name.name));
                if (!name.honorific.isEmpty() || chance(50))
                    joint += separator() + member("honorific", string(name.honorific));
                joint += blank() + "}";
            }
            members.append({"addressee_joint", joint + blank() + "]"});
        }
        for (int i = below(3); i > 0; --i)
            members.append({"later_" + QByteArray::number(i), value(1)});
        if (fault == Fault::RepeatedKey) {
            const auto repeated = members[below(members.size())];
            members.append(repeated);
        }
        if (fault == Fault::BadNumber) {
            static const char *bad[] = {"1.", "01", "-01", ".5",  "1e",       "1e+",  "1.e3",
                                        "+1", "-",  "0x1", "NaN", "Infinity", "1..0", "--1"};
            members.append({"later_bad", QByteArray(bad[below(std::size(bad))])});
        }
        if (fault == Fault::TrailingCommaInArray)
            members.append({"later_list", "[" + value(2) + "," + blank() + "]"});
        if (fault == Fault::TooDeep) {
            const int depth = json::maxDepth + below(json::maxDepth); // inside the draft's object
            members.append({"later_deep", QByteArray(depth, '[') + QByteArray(depth, ']')});
        }
        if (m_fault == Fault::BadEscape) { // not put in yet
            QByteArray escaped = "\"a";
            badEscape(escaped);
            members.append({"later_escape", escaped + "b\""});
        }
        if (fault == Fault::TooLarge)
            members.append({"later_large", '"' + QByteArray(maxDraftBytes, 'x') + '"'});
        std::shuffle(members.begin(), members.end(), r);

        QByteArray out = chance(20) ? "\xEF\xBB\xBF" : "";
        if (fault == Fault::SecondByteOrderMark)
            out = "\xEF\xBB\xBF\xEF\xBB\xBF";
        {
            // A byte-order mark as the first blank would be the one allowed.
            const Fault pending = std::exchange(m_fault, Fault::None);
            out += blank() + "{";
            m_fault = pending;
        }
        out += blank();
        for (int i = 0; i < members.size(); ++i) {
            if (i > 0)
                out += separator();
            out += member(members[i].first, members[i].second);
        }
        if (fault == Fault::TrailingComma)
            out += blank() + ",";
        out += blank(true) + "}" + blank();
        if (fault == Fault::TextAfter)
            out += chance(50) ? "{}" : "x";
        return out;
    }

    // Random JSON, nested at most `depth` more levels.
    QByteArray value(int depth)
    {
        switch (below(depth > 0 ? 7 : 5)) {
        case 0:
            return "null";
        case 1:
            return chance(50) ? "true" : "false";
        case 2:
            return number();
        case 3:
        case 4:
            return string(text(below(3)));
        case 5: {
            QByteArray out = "[" + blank();
            for (int i = below(4); i > 0; --i)
                out += value(depth - 1) + (i > 1 ? separator() : blank());
            return out + "]";
        }
        default: {
            QByteArray out = "{" + blank();
            for (int i = below(4); i > 0; --i)
                out += member("k" + QByteArray::number(i), value(depth - 1)) +
                       (i > 1 ? separator() : blank());
            return out + "}";
        }
        }
    }

private:
    void appendRun(QString &out)
    {
        struct Pool {
            char32_t first, last;
        };
        static const Pool pools[] = {
            {0x20, 0x7E},     {0x3041, 0x3096},   {0x30A1, 0x30FA},   {0x4E00, 0x9FFF},
            {0xFF01, 0xFF5E}, {0x3000, 0x303F},   {0x00, 0x1F},       {0x7F, 0x9F},
            {0x0300, 0x036F}, {0x20000, 0x2A6DF}, {0x1F300, 0x1F64F}, {0x2000, 0x206F},
            {0xFE00, 0xFE0F}, {0xFFF0, 0xFFFF},   {0x0590, 0x06FF},   {0xE000, 0xE0FF},
        };
        static const QString punctuation = u"、。，．「」『』（）ー…・！？〜　\n\t"_s;
        const int which = below(int(std::size(pools)) + 2);
        if (which == int(std::size(pools))) {
            for (int i = 1 + below(4); i > 0; --i)
                out += punctuation[below(punctuation.size())];
            return;
        }
        if (which > int(std::size(pools))) { // a long Latin word
            const int length = chance(5) ? 200 + below(1800) : 1 + below(40);
            for (int i = 0; i < length; ++i)
                out += QChar(u'a' + below(26));
            return;
        }
        const Pool pool = pools[which];
        for (int i = 1 + below(12); i > 0; --i) {
            const char32_t c = pool.first + char32_t(below(int(pool.last - pool.first + 1)));
            out += QString::fromUcs4(&c, 1);
        }
    }

    // `last`: the place to put in a bad blank not put in yet.
    QByteArray blank(bool last = false)
    {
        static const char blanks[] = {' ', '\t', '\n', '\r'};
        QByteArray out;
        for (int i = plain || chance(50) ? 0 : 1 + below(3); i > 0; --i)
            out += blanks[below(4)];
        if (m_fault == Fault::BadBlank && (last || chance(10))) {
            static const char *bad[] = {"\f", "\v", "\xC2\xA0", "\xE3\x80\x80", "\xEF\xBB\xBF"};
            out += bad[below(std::size(bad))];
            m_fault = Fault::None; // once is enough
        }
        return out;
    }

    QByteArray separator() { return blank() + "," + blank(); }

    QByteArray member(const QByteArray &key, const QByteArray &value)
    {
        return string(QString::fromUtf8(key)) + blank() + ":" + blank() + value;
    }

    QByteArray number()
    {
        QByteArray out = chance(30) ? "-" : "";
        out += chance(20) ? QByteArray("0") : QByteArray::number(1 + below(1'000'000));
        if (chance(30))
            out += "." + QByteArray::number(below(1000));
        if (chance(20))
            out += QByteArray(chance(50) ? "e" : "E") +
                   (chance(50)   ? "-"
                    : chance(50) ? "+"
                                 : "") +
                   QByteArray::number(below(300));
        return out;
    }

    QByteArray dateValue(QDate date)
    {
        if (m_fault == Fault::DateWithLineFeed)
            return string(date.isValid() ? date.toString(u"yyyy-MM-dd") : u"2026-12-20"_s)
                       .chopped(1) +
                   "\\n\"";
        if (m_fault == Fault::DateBeforeSolarCalendar)
            date = QDate::fromJulianDay(
                QDate(1, 1, 1).toJulianDay() +
                r.bounded(firstDate().toJulianDay() - QDate(1, 1, 1).toJulianDay()));
        return string(date.isValid() ? date.toString(u"yyyy-MM-dd") : QString());
    }

    // A JSON string: what must be escaped is, and now and then other characters are too.
    QByteArray string(const QString &text)
    {
        struct Escape {
            char letter;
            char16_t unit;
        };
        static const Escape escapes[] = {{'"', u'"'},  {'\\', u'\\'}, {'/', u'/'},  {'b', u'\b'},
                                         {'f', u'\f'}, {'n', u'\n'},  {'r', u'\r'}, {'t', u'\t'}};
        QByteArray out = "\"";
        const auto hex = [&](char16_t unit) {
            const QByteArray digits = QByteArray::number(unit, 16).rightJustified(4, '0');
            out += "\\u" + (chance(50) ? digits.toUpper() : digits);
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (m_fault == Fault::BadEscape && chance(5))
                badEscape(out);
            const char16_t c = text[i].unicode();
            const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size();
            const bool must = c < 0x20 || c == u'"' || c == u'\\';
            const auto escape = std::find_if(std::begin(escapes), std::end(escapes),
                                             [c](const Escape &e) { return e.unit == c; });
            if (escape != std::end(escapes) && (must ? chance(70) : !plain && chance(50))) {
                out += '\\';
                out += escape->letter;
            } else if (must || (!plain && chance(10))) {
                hex(c);
                if (pair)
                    hex(text[++i].unicode());
            } else {
                out += QStringView(text).mid(i, pair ? 2 : 1).toUtf8();
                if (pair)
                    ++i;
            }
        }
        return out + "\"";
    }

    void badEscape(QByteArray &out)
    {
        static const char *bad[] = {"\\x41", "\\u12G4", "\\U0041", "\\'", "\\u0 ", "\\ "};
        out += bad[below(std::size(bad))];
        m_fault = Fault::None; // once is enough
    }

    QRandomGenerator &r;
    Fault m_fault = Fault::None;
};

} // namespace

class FuzzDraftsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void randomDrafts();

private:
    void check(const QByteArray &bytes, Fault fault, const std::optional<Letter> &written);
    void setOnPages(const Letter &letter);
    QByteArray mutated(QByteArray bytes);

    QRandomGenerator random;
    std::shared_ptr<const typeset::Face> face;
    QTemporaryDir dir;
    QList<QByteArray> seeds;
    QMap<QString, int> done;
    int event = 0;
};

void FuzzDraftsTest::initTestCase()
{
    face = typeset::Face::open();
    QVERIFY2(face->isValid(), qPrintable(face->error()));
    QVERIFY(dir.isValid());
    QFile sample(QFINDTESTDATA("../../docs/sample-letter.json"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    seeds << sample.readAll();
    Letter every;
    for (const TextPart *part : textFields)
        part->of(every) = u"「本文」\t\"quote\" \\ 𠮷\n"_s;
    every.date = QDate(2026, 12, 20);
    seeds << toJson(every) << toJson(Letter());
}

// What must hold for one draft. `written` is the letter a draft was written from, when known.
void FuzzDraftsTest::check(const QByteArray &bytes, Fault fault,
                           const std::optional<Letter> &written)
{
    const QByteArray where = "event " + QByteArray::number(event) + ", fault " +
                             QByteArray::number(int(fault)) + ", draft: " + shown(bytes) +
                             ", error: ";
    const DraftRead read = fromJson(bytes);
    const bool refuse = fault != Fault::None || bytes.size() > maxDraftBytes;
    if (!read.letter) {
        QVERIFY2(!read.error.isEmpty(), where.constData());
        QVERIFY2(isOneLine(read.error), (where + read.error.toUtf8()).constData());
        if (written)
            QVERIFY2(refuse, (where + read.error.toUtf8()).constData());
        if (fault != Fault::None)
            QVERIFY2(read.error.contains(reasonFor(fault)),
                     (where + read.error.toUtf8()).constData());
        ++done[u"refused"_s];
        return;
    }
    QVERIFY2(!refuse, (where + "accepted").constData());
    QVERIFY2(read.error.isEmpty(), (where + read.error.toUtf8()).constData());
    if (written)
        QVERIFY2(*read.letter == *written, where.constData());

    ++done[u"accepted"_s];

    // Written again, escapes and indentation can take a draft near 1 MiB over it; saving then
    // refuses, so there is nothing to read back.
    const QByteArray again = toJson(*read.letter);
    if (again.size() <= maxDraftBytes) {
        const DraftRead reread = fromJson(again);
        QVERIFY2(reread.letter && *reread.letter == *read.letter,
                 (where + "not read back: " + reread.error.toUtf8()).constData());
    }
    setOnPages(*read.letter);
}

void FuzzDraftsTest::setOnPages(const Letter &letter)
{
    const QString text = plainText(letter);
    if (text.size() > maxLaidOutText)
        return;
    typeset::Settings settings;
    settings.face = face;
    const typeset::Document document = typeset::layOut(letter, settings);
    const QByteArray where = "event " + QByteArray::number(event);
    // A character no face has is refused in one line; the pages are set all the same.
    QVERIFY2(document.error.isEmpty() ||
                 (document.error.endsWith(u"は、書体にない文字なので組めません。"_s) &&
                  !document.error.contains(u'\n')),
             qPrintable(document.error));
    QVERIFY2(!document.pages.isEmpty(), where.constData());
    const QRectF page(QPointF(0, 0), document.pageSize);
    for (const typeset::Page &p : document.pages) {
        for (const typeset::Glyph &g : p.glyphs) {
            QVERIFY2(g.source >= 0 && g.source < document.text.size(), where.constData());
            QVERIFY2(std::isfinite(g.position.x()) && std::isfinite(g.position.y()),
                     where.constData());
            // Stacked combining marks may rise past the edge of the page, as they do above a
            // line; every other glyph has its origin on the paper.
            if (bearsMarks(document.text, g.source))
                continue;
            QVERIFY2(
                page.contains(g.position),
                qPrintable(u"%1: U+%2 at (%3, %4), cell (%5, %6), on a page of %7 × %8"_s
                               .arg(QString::fromUtf8(where))
                               .arg(uint(document.text[g.source].unicode()), 4, 16, QChar(u'0'))
                               .arg(g.position.x())
                               .arg(g.position.y())
                               .arg(g.cell.x())
                               .arg(g.cell.y())
                               .arg(document.pageSize.width())
                               .arg(document.pageSize.height())));
        }
    }
    ++done[u"laid out"_s];
    if (random.bounded(20) != 0)
        return;
    const QString path = dir.filePath(u"letter.pdf"_s);
    const QString error = typeset::writePdf(document, path);
    QCOMPARE(error, document.error);
    if (!error.isEmpty())
        return;
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY2(pdf.read(5) == "%PDF-", where.constData());
    ++done[u"PDF"_s];
}

QByteArray FuzzDraftsTest::mutated(QByteArray bytes)
{
    Writer w(random);
    static const char interesting[] = "{}[],:\"\\ \t\n\r0123456789.eE+-/'tfnu\x00\x1F\x7F";
    for (int n = 1 + w.below(4); n > 0; --n) {
        const int at = bytes.isEmpty() ? 0 : w.below(int(bytes.size()));
        const int length = 1 + w.below(8);
        switch (w.below(7)) {
        case 0:
            if (!bytes.isEmpty())
                bytes[at] = char(bytes[at] ^ (1 << w.below(8)));
            break;
        case 1:
            bytes.insert(at, w.chance(70) ? interesting[w.below(sizeof interesting - 1)]
                                          : char(w.below(256)));
            break;
        case 2:
            bytes.remove(at, length);
            break;
        case 3:
            bytes.insert(w.below(int(bytes.size()) + 1), bytes.mid(at, length));
            break;
        case 4: { // a piece of another draft
            const QByteArray &other = seeds[w.below(seeds.size())];
            bytes.insert(at, other.mid(w.below(int(other.size())), 1 + w.below(40)));
            break;
        }
        case 5:
            bytes.truncate(at);
            break;
        default:
            bytes.insert(at, w.value(3));
            break;
        }
    }
    return bytes;
}

void FuzzDraftsTest::randomDrafts()
{
    const auto [seed, events] = seededRun(1000);
    qInfo("seed %u, %d drafts", seed, events);
    random.seed(seed);
    Writer w(random);
    for (event = 0; event < events; ++event) {
        const int kind = w.below(100);
        if (kind < 35) {
            const Letter letter = w.letter();
            check(w.draft(letter, Fault::None), Fault::None, letter);
            ++done[u"written"_s];
        } else if (kind < 65) {
            const auto fault = Fault(1 + w.below(int(Fault::Count) - 1));
            check(w.draft(w.letter(), fault), fault, std::nullopt);
            ++done[u"with a fault"_s];
        } else if (kind < 97) {
            const QByteArray base =
                w.chance(50) ? seeds[w.below(seeds.size())] : w.draft(w.letter(), Fault::None);
            check(mutated(base), Fault::None, std::nullopt);
            ++done[u"mutated"_s];
        } else { // a body that brings the draft to within a few bytes of 1 MiB
            Letter letter = w.letter();
            const QString mark = u"\U0010FFFF"_s; // in no text made here
            letter.body = mark;
            w.plain = true;
            QByteArray bytes = w.draft(letter, Fault::None);
            w.plain = false;
            const qsizetype room = maxDraftBytes - bytes.size() + 4 + w.below(9) - 4;
            letter.body = QString(room, u'x');
            bytes.replace(mark.toUtf8(), QByteArray(room, 'x'));
            check(bytes, Fault::None,
                  bytes.size() <= maxDraftBytes ? std::optional(letter) : std::nullopt);
            ++done[u"near 1 MiB"_s];
        }
        if (QTest::currentTestFailed())
            return;
    }
    QStringList summary;
    for (auto it = done.cbegin(); it != done.cend(); ++it)
        summary << u"%1 × %2"_s.arg(it.key()).arg(it.value());
    qInfo("%s", qPrintable(summary.join(u", ")));
}

QTEST_MAIN(FuzzDraftsTest)
#include "tst_fuzz_drafts.moc"
