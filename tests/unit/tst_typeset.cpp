// The layout engine: where each character of a letter lands, what it is drawn with, and the PDF.
#include "letter/draft.h"
#include "letter/rules.h"
#include "runprogram.h"
#include "sampleletter.h"
#include "typeset/paint.h"
#include "typeset/typeset.h"

#include <QFont>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using letter::Direction;
using letter::Paper;

Q_DECLARE_METATYPE(letter::Letter)
Q_DECLARE_METATYPE(letter::Direction)
Q_DECLARE_METATYPE(letter::Paper)

namespace {

// The pages as text: columns (vertical, from the right) or lines (horizontal) separated by '/',
// pages by '|'; '_' an empty cell, several characters in one cell in brackets. A mark hanging
// below the last row is one cell past it.
QString picture(const typeset::Document &doc)
{
    QStringList pages;
    const bool vertical = doc.direction == Direction::Vertical;
    for (const typeset::Page &page : doc.pages) {
        QList<QStringList> lines(doc.lines, QStringList(doc.cells + 1));
        for (const typeset::Glyph &g : page.glyphs) {
            const int line = vertical ? g.cell.x() : g.cell.y();
            const int cell = vertical ? g.cell.y() : g.cell.x();
            lines[line][cell] += doc.text[g.source];
        }
        QStringList out;
        for (const QStringList &cells : lines) {
            QString s;
            for (const QString &c : cells)
                s += c.isEmpty() ? u"_"_s : c.size() == 1 ? c : u'[' + c + u']';
            while (s.endsWith(u'_'))
                s.chop(1);
            out << s;
        }
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        pages << out.join(u'/');
    }
    return pages.join(u'|');
}

// The characters of each column (line) in reading order, columns separated by '/', pages by '|':
// where they break, whatever their offsets.
QString columns(const typeset::Document &doc)
{
    QStringList pages;
    const bool vertical = doc.direction == Direction::Vertical;
    for (const typeset::Page &page : doc.pages) {
        QStringList lines(doc.lines);
        int last = -1;
        for (const typeset::Glyph &g : page.glyphs) {
            if (g.source != last)
                lines[vertical ? g.cell.x() : g.cell.y()] += doc.text[g.source];
            last = g.source;
        }
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        pages << lines.join(u'/');
    }
    return pages.join(u'|');
}

// A text the engine sets from the head of the first column, with no part of the letter's own.
letter::Letter plain(const QString &text, Direction direction = Direction::Vertical)
{
    letter::Letter l;
    l.season = text;
    l.direction = direction;
    return l;
}

// A letter with something of every kind the page sets: marks and their vertical forms, small
// kana, 縦中横, turned Latin with a space, the kanji date, and more than one page of it.
letter::Letter everyKind(Direction direction)
{
    return sampleLetter(direction,
                        u"来年の「新年会」は1月12日（月）に、Tokyo Stationホテルで開きます。"
                        u"ちょっとしたコーヒーの会ですが、『会報』の2026年号もお持ちします……。"_s,
                        600);
}

// The advance of a Latin text in IPAPMincho, the face the page sets Latin in, in em.
qreal latin(const QString &text)
{
    QFont font(u"IPAPMincho"_s);
    font.setStyleStrategy(QFont::NoFontMerging);
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(1000);
    qreal width = 0;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(
        raw.glyphIndexesForString(text), QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
    for (const QPointF &a : advances)
        width += a.x();
    return width / 1000;
}

// The offsets of the em boxes of `marked`'s characters (the first glyph of each) along the line,
// in em, against `offsets`.
void compareOffsets(const typeset::Document &doc, const QString &marked,
                    const QList<qreal> &offsets)
{
    QList<qreal> seen;
    QString found;
    for (const typeset::Glyph &g : doc.pages[0].glyphs) {
        const QChar c = doc.text[g.source];
        if (marked.contains(c) && !found.contains(c)) {
            found += c;
            seen.append(g.offset / doc.cell);
        }
    }
    QCOMPARE(found, marked);
    for (qsizetype i = 0; i < offsets.size(); ++i)
        QVERIFY2(qAbs(seen[i] - offsets[i]) < 0.01,
                 qPrintable(u"%1: %2 em, not %3"_s.arg(marked[i]).arg(seen[i]).arg(offsets[i])));
}

QString withoutSpace(QString s)
{
    s.removeIf([](QChar c) { return c.isSpace(); });
    return s;
}

} // namespace

class TypesetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lineBreaking_data();
    void lineBreaking();
    void mixedText_data();
    void mixedText();
    void lineAdjustment_data();
    void lineAdjustment();
    void offsetsAlongTheLine_data();
    void offsetsAlongTheLine();
    void horizontalLatin_data();
    void horizontalLatin();
    void horizontalLineBrokenAtASpace_data();
    void horizontalLineBrokenAtASpace();
    void longNames_data();
    void longNames();
    void hyphenation_data();
    void hyphenation();
    void longLatinRun_data();
    void longLatinRun();
    void kanjiDates_data();
    void kanjiDates();
    void letterLayout_data();
    void letterLayout();
    void pageFollowsThePlainText_data();
    void pageFollowsThePlainText();
    void addresseeIsASizeLarger();
    void jointNamesUnderTheAddressee_data();
    void jointNamesUnderTheAddressee();
    void shapeCacheChangesNothing_data();
    void shapeCacheChangesNothing();
    void uprightMarksOfEitherWidth_data();
    void uprightMarksOfEitherWidth();
    void verticalAlternates_data();
    void verticalAlternates();
    void paperGrid_data();
    void paperGrid();
    void everyPaperRoundTripsAndPrints_data();
    void everyPaperRoundTripsAndPrints();
    void rulesBetweenColumns_data();
    void rulesBetweenColumns();
    void paintsIntoAnyTarget();
    void pdf_data();
    void pdf();
    void pdfTextIsTheLetter_data();
    void pdfTextIsTheLetter();
    void pdfNamesTheLetter_data();
    void pdfNamesTheLetter();
    void pdfLooksLikeThePreview_data();
    void pdfLooksLikeThePreview();
    void printsWithTheSamePainter();
    void failedPdfLeavesNoFile_data();
    void failedPdfLeavesNoFile();
    void missingFaceIsAnError();
    void faceKnownByItsOwnNames_data();
    void faceKnownByItsOwnNames();
    void charactersTheFaceLacks_data();
    void charactersTheFaceLacks();
    void uprightWithoutVerticalMetrics_data();
    void uprightWithoutVerticalMetrics();
    void faceShapesTheFontQtDraws_data();
    void faceShapesTheFontQtDraws();

private:
    typeset::Settings grid(int lines, int cells) const
    {
        typeset::Settings s;
        s.face = m_face;
        s.lines = lines;
        s.cells = cells;
        return s;
    }

    std::shared_ptr<const typeset::Face> m_face;
};

void TypesetTest::initTestCase()
{
    m_face = typeset::Face::open();
    QVERIFY2(m_face->isValid(), qPrintable(m_face->error()));
    QCOMPARE(m_face->familyName(), u"IPAMincho"_s);
}

void TypesetTest::lineBreaking_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("columns"); // of five rows
    // clang-format off
    QTest::newRow("fills a column, then the next")   << u"あいうえおかき"_s  << u"あいうえお/かき"_s;
    QTest::newRow("。 hangs below the last row")     << u"あいうえお。か"_s  << u"あいうえお。/か"_s;
    QTest::newRow("、 hangs below the last row")     << u"あいうえお、か"_s  << u"あいうえお、/か"_s;
    QTest::newRow("， hangs like 、")                << u"あいうえお，か"_s  << u"あいうえお，/か"_s;
    QTest::newRow("a stop that fits does not hang")  << u"あいうえ。か"_s    << u"あいうえ。/か"_s;
    QTest::newRow("only one mark hangs: 。」")       << u"あいうえお。」"_s  << u"あいうえ/お。」"_s;
    QTest::newRow("。」 at the foot fit one cell")    << u"あいうえ。」か"_s  << u"あいうえ。」/か"_s;
    QTest::newRow("、」 at the foot fit one cell")    << u"あいうえ、」か"_s  << u"あいうえ、」/か"_s;
    QTest::newRow("「 at a column's head: flush") << u"あいうえお「か」"_s << u"あいうえお/「か」"_s;
    QTest::newRow("」 does not begin a column")      << u"あいうえお」か"_s  << u"あいうえ/お」か"_s;
    QTest::newRow("』 does not begin a column")      << u"あいうえお』"_s    << u"あいうえ/お』"_s;
    QTest::newRow("） does not begin a column")      << u"あいうえお）"_s    << u"あいうえ/お）"_s;
    QTest::newRow("】 does not begin a column")      << u"あいうえお】"_s    << u"あいうえ/お】"_s;
    QTest::newRow("》 does not begin a column")      << u"あいうえお》"_s    << u"あいうえ/お》"_s;
    QTest::newRow("ー does not begin a column")      << u"あいうえおー"_s    << u"あいうえ/おー"_s;
    QTest::newRow("ゃ does not begin a column")      << u"あいうえしゃ"_s    << u"あいうえ/しゃ"_s;
    QTest::newRow("ッ does not begin a column")      << u"あいうえキッ"_s    << u"あいうえ/キッ"_s;
    QTest::newRow("！ does not begin a column")      << u"あいうえお！"_s    << u"あいうえ/お！"_s;
    QTest::newRow("？ does not begin a column")      << u"あいうえお？"_s    << u"あいうえ/お？"_s;
    QTest::newRow("・ does not begin a column")      << u"あいうえお・か"_s  << u"あいうえ/お・か"_s;
    QTest::newRow("「 does not end a column")        << u"あいうえ「おか"_s  << u"あいうえ/「おか"_s;
    QTest::newRow("『 does not end a column")        << u"あいうえ『お』"_s  << u"あいうえ/『お』"_s;
    QTest::newRow("（ does not end a column")        << u"あいうえ（お）"_s  << u"あいうえ/（お）"_s;
    QTest::newRow("〈 does not end a column")        << u"あいうえ〈お〉"_s  << u"あいうえ/〈お〉"_s;
    QTest::newRow("bracket, word, bracket move on")  << u"あいう「え」。"_s  << u"あいう/「え」。"_s;
    QTest::newRow("…… stays together")              << u"あいうえ……"_s    << u"あいう/え……"_s;
    QTest::newRow("no opportunity: breaks when full") << u"ーーーーーーー"_s << u"ーーーーー/ーー"_s;
    // Numbers and codes move whole to the next column, unless longer than one.
    QTest::newRow("iPhone 15 stays together")        << u"あiPhone 15"_s << u"あ/iPhone15"_s;
    QTest::newRow("a phone number moves whole")      << u"あい03-1234"_s << u"あい/03-1234"_s;
    QTest::newRow("a postcode moves whole")          << u"あい〒１２－３"_s << u"あい/〒１２－３"_s;
    QTest::newRow("a time moves whole")              << u"あいう１２：３０"_s << u"あいう/１２：３０"_s;
    QTest::newRow("a code moves whole")              << u"あいうえＡ－２"_s << u"あいうえ/Ａ－２"_s;
    QTest::newRow("longer than a column: breaks")    << u"あ０３－１２３４"_s << u"あ０３－１/２３４"_s;
    QTest::newRow("words without digits break")      << u"あいうえTokyo Station"_s << u"あいうえ/Tokyo/Station"_s;
    // clang-format on
}

void TypesetTest::lineBreaking()
{
    QFETCH(QString, text);
    QFETCH(QString, columns);
    QCOMPARE(::columns(typeset::layOut(plain(text), grid(3, 5))), columns);
}

void TypesetTest::mixedText_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cells"); // columns of six rows, a short one spread to the foot
    QTest::addColumn<QString>("turned");
    const auto V = Direction::Vertical;
    const auto H = Direction::Horizontal;
    // clang-format off
    QTest::newRow("one digit upright")               << V << u"あ1い"_s    << u"あ1い"_s         << u""_s;
    QTest::newRow("two digits side by side")         << V << u"あ12い"_s   << u"あ[12]い"_s      << u""_s;
    QTest::newRow("three digits turned")             << V << u"あ123い"_s  << u"あ[12]3い"_s     << u"123"_s;
    QTest::newRow("a Latin word turned")             << V << u"あABい"_s   << u"あ[AB]い"_s      << u"AB"_s;
    QTest::newRow("one Latin letter turned")         << V << u"あAい"_s    << u"あAい"_s         << u"A"_s;
    QTest::newRow("a turned word moves as one")      << V << u"あいうえおTokyo"_s
                                                          << u"あいうえ_お/[To][ky]o"_s            << u"Tokyo"_s;
    QTest::newRow("a URL breaks after / and .") << V << u"https://a.example/x"_s
                                                          << u"[htt][ps][:/]/_[a.]/[ex][am]p[le/]x"_s
                                                          << u"https://a.example/x"_s;
    QTest::newRow("! upright in a cell of its own")  << V << u"あ!い"_s    << u"あ!い"_s         << u""_s;
    QTest::newRow("!! side by side in one cell")     << V << u"あ!!い"_s   << u"あ[!!]い"_s      << u""_s;
    QTest::newRow("?! side by side in one cell")     << V << u"あ?!い"_s   << u"あ[?!]い"_s      << u""_s;
    QTest::newRow("!? side by side in one cell")     << V << u"あ!?い"_s   << u"あ[!?]い"_s      << u""_s;
    QTest::newRow("three marks: each upright")       << V << u"あ?!?い"_s  << u"あ?!?い"_s       << u""_s;
    QTest::newRow("！ upright in a cell of its own") << V << u"あ！い"_s   << u"あ！い"_s        << u""_s;
    QTest::newRow("！！ side by side in one cell")   << V << u"あ！！い"_s << u"あ[！！]い"_s    << u""_s;
    QTest::newRow("！？ side by side in one cell")   << V << u"あ！？い"_s << u"あ[！？]い"_s    << u""_s;
    QTest::newRow("？！ side by side in one cell")   << V << u"あ？！い"_s << u"あ[？！]い"_s    << u""_s;
    QTest::newRow("!？ side by side in one cell")    << V << u"あ!？い"_s  << u"あ[!？]い"_s     << u""_s;
    QTest::newRow("three full-width: each upright")  << V << u"あ？！？い"_s << u"あ？！？い"_s  << u""_s;
    QTest::newRow("a word's ! stands after it")      << V << u"Yes!い"_s   << u"[Ye][s!]い"_s     << u"Yes"_s;
    QTest::newRow("an e-mail address breaks after @ and .") << V << u"taro@mail.example.jp"_s
                                                          << u"[tar][o@]_ma[il.]/[ex][am]p[le.][jp]"_s
                                                          << u"taro@mail.example.jp"_s;
    QTest::newRow("a tab sets as a blank cell")     << V << u"あ\tい"_s   << u"あ　い"_s        << u""_s;
    QTest::newRow("full-width digits stay upright")  << V << u"あ１２３"_s << u"あ１２３"_s      << u""_s;
    // UAX #50's R and Tr with no vertical form in the face lie on their side; vert comes first.
    QTest::newRow("－ turned: 〒１００－０００１")     << V << u"〒１００－０００１"_s << u"〒１００－０/００１"_s << u"－"_s;
    QTest::newRow("− turned")                        << V << u"１−２"_s    << u"１−２"_s         << u"−"_s;
    QTest::newRow("– turned")                        << V << u"１–２"_s    << u"１–２"_s         << u"–"_s;
    QTest::newRow("： turned, a middle dot's blanks") << V << u"１２：３０"_s << u"１２：３０"_s   << u"："_s;
    QTest::newRow("‐ has a vertical form: upright")  << V << u"あ‐い"_s    << u"あ‐い"_s         << u""_s;
    QTest::newRow("ー has a vertical form: upright")  << V << u"あーい"_s    << u"あーい"_s         << u""_s;
    QTest::newRow("a Greek letter stays upright")    << V << u"あαい"_s    << u"あαい"_s         << u""_s;
    QTest::newRow("horizontal: － as it is")         << H << u"１－２"_s    << u"１－２"_s         << u""_s;
    QTest::newRow("horizontal: digits at their widths, a quarter em beside kana") << H << u"あ123い"_s << u"あ[12]3い"_s << u""_s;
    QTest::newRow("horizontal: a phone number moves whole") << H << u"あいう03-1234"_s << u"あ_い__う/[03][-1][23]4"_s << u""_s;
    // clang-format on
}

void TypesetTest::mixedText()
{
    QFETCH(Direction, direction);
    QFETCH(QString, text);
    QFETCH(QString, cells);
    QFETCH(QString, turned);
    const typeset::Document doc = typeset::layOut(plain(text, direction), grid(3, 6));
    QCOMPARE(picture(doc), cells);
    QString rotated;
    for (const typeset::Glyph &g : doc.pages[0].glyphs)
        if (g.rotation == 90)
            rotated += doc.text[g.source];
        else
            QCOMPARE(g.rotation, 0);
    QCOMPARE(rotated, turned);
}

void TypesetTest::lineAdjustment_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("columns");    // of five cells
    QTest::addColumn<QList<qreal>>("first"); // offsets in the first column, in em
    const auto V = Direction::Vertical;
    const auto H = Direction::Horizontal;
    using L = QList<qreal>;
    // clang-format off
    QTest::newRow("追い出し: spread evenly")          << V << u"あいうえお」か"_s << u"あいうえ/お」か"_s << L{0, 4.0 / 3, 8.0 / 3, 4};
    QTest::newRow("not inside brackets, not before 」") << V << u"あ」「いうえ」"_s << u"あ」「いう/え」"_s << L{0, 1, 1.75, 2.75, 4};
    QTest::newRow("追い込み: as few blanks as make room") << V << u"あ」い」う」え"_s << u"あ」い」う」/え"_s << L{0, 1, 2, 3, 3.5, 4.5};
    QTest::newRow("not inside a URL")                << V << u"あabc/de/fghijk"_s << u"あabc//de/fghijk"_s << L{0, 2.821, 3.364, 3.965, 4.5};
    QTest::newRow("a long word fills the column, a hyphen at its foot") << V << u"あいabcdefghijklmnop"_s << u"あいabcd/efghijklm/nop"_s << L{0, 1.081, 2.412, 2.955, 3.556, 4.091, 4.705};
    QTest::newRow("ぶら下げ stays")                  << V << u"あいうえお。か"_s  << u"あいうえお。/か"_s << L{0, 1, 2, 3, 4, 5};
    QTest::newRow("ぶら下げ after a mark's blank: kept") << V << u"あ、うえお。か"_s << u"あ、うえお。/か"_s << L{0, 1, 2, 3, 4, 5};
    QTest::newRow("a full column is left alone")     << V << u"あいうえおかき"_s  << u"あいうえお/かき"_s << L{0, 1, 2, 3, 4};
    QTest::newRow("横書き the same")                 << H << u"あいうえお」か"_s << u"あいうえ/お」か"_s << L{0, 4.0 / 3, 8.0 / 3, 4};
    // clang-format on
}

// Every column but a paragraph's last ends at the foot: its last ink at the fifth cell's end.
void TypesetTest::lineAdjustment()
{
    QFETCH(Direction, direction);
    QFETCH(QString, text);
    QFETCH(QString, columns);
    QFETCH(QList<qreal>, first);
    const typeset::Document doc = typeset::layOut(plain(text, direction), grid(3, 5));
    const bool vertical = direction == Direction::Vertical;
    QList<qreal> seen;
    QMap<int, qreal> foot; // column: where its last ink ends, in em
    int lastSource = -1;
    for (const typeset::Glyph &g : doc.pages[0].glyphs) {
        const int line = vertical ? g.cell.x() : g.cell.y();
        const qreal at = g.offset / doc.cell;
        if (line == 0)
            seen.append(at);
        const QChar c = doc.text[g.source];
        const bool halfInk = QStringView(u"」』）、。").contains(c);
        // Turned Latin at its own widths, the hyphen drawn after a letter with the letter's source.
        const qreal ink = g.rotation == 90 ? latin(g.source == lastSource ? u"-"_s : QString(c))
                          : halfInk        ? 0.5
                                           : 1;
        lastSource = g.source;
        if (!QStringView(u"、。").contains(c) || at < 5 - 0.01) // a hanging mark is not the foot
            foot[line] = at + ink;
    }
    QCOMPARE(seen.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        QVERIFY2(qAbs(seen[i] - first[i]) < 0.01,
                 qPrintable(u"%1: %2 em, not %3"_s.arg(i).arg(seen[i]).arg(first[i])));
    for (int line = 0; line + 1 < foot.size(); ++line)
        QVERIFY2(qAbs(foot[line] - 5) < 0.01,
                 qPrintable(u"column %1 ends at %2 em"_s.arg(line).arg(foot[line])));
}

void TypesetTest::offsetsAlongTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marked");       // the characters whose offsets are given
    QTest::addColumn<QList<qreal>>("offsets"); // of their em boxes from the column's head, in em
    using L = QList<qreal>;
    // clang-format off
    // Marks: half an em of ink, the blank on the side JLReq gives their class.
    QTest::newRow("」「: 1.5 em")                         << u"あ」「い"_s  << u"」「い"_s   << L{1, 1.5, 2.5};
    QTest::newRow("。」: 1.5 em")                         << u"あ。」い"_s  << u"。」い"_s   << L{1, 1.5, 2.5};
    QTest::newRow("、「: 1.5 em")                         << u"あ、「い"_s  << u"、「い"_s   << L{1, 1.5, 2.5};
    QTest::newRow("『「: 1.5 em")                         << u"あ『「い"_s  << u"『「い"_s   << L{1, 1.5, 2.5};
    QTest::newRow("（注）、: ）、 1.5 em")                << u"（注）、あ"_s << u"（注）、あ"_s << L{0, 1, 2, 2.5, 3.5};
    QTest::newRow("・ a quarter each side")               << u"あ・い"_s    << u"・い"_s     << L{1, 2};
    QTest::newRow("a mark beside a kanji: a whole cell")  << u"あ、い「う」え"_s << u"、い「う」え"_s << L{1, 2, 3, 4, 5, 6};
    QTest::newRow("a paragraph's 「 keeps its blank")    << u"「あ」"_s    << u"「あ"_s     << L{0, 1};
    QTest::newRow("「 at a column's head: flush")        << u"あいうえおかきくけこさしすせそたちつてと「な」"_s
                                                          << u"「な"_s << L{-0.5, 0.5};
    // Latin beside Japanese (JLReq 3.2.6).
    QTest::newRow("a quarter em before and after Latin")  << u"東京Tokyo駅"_s << u"京T駅"_s << L{1, 2.25, 2.5 + latin(u"Tokyo"_s)};
    QTest::newRow("three digits: the same quarter em")    << u"と2026年"_s   << u"2年"_s   << L{1.25, 1.5 + latin(u"2026"_s)};
    QTest::newRow("ASCII spaces beside digits: no more")  << u"第 100 回"_s   << u"1回"_s   << L{1.25, 1.5 + latin(u"100"_s)};
    QTest::newRow("a third of an em between words")       << u"Tokyo Station"_s << u"TS"_s  << L{0, latin(u"Tokyo"_s) + 1.0 / 3};
    QTest::newRow("no space beside a bracket")            << u"「Tokyo」"_s  << u"T」"_s   << L{1, 1 + latin(u"Tokyo"_s)};
    QTest::newRow("an ASCII space between kana: a quarter") << u"あ い"_s    << u"い"_s    << L{1.25};
    QTest::newRow("two digits upright take a cell")       << u"第12回"_s     << u"回"_s    << L{2};
    QTest::newRow("at the head of a column, none")        << u"あいうえおかきくけこさしすせそたちつてとTokyo駅"_s
                                                          << u"T駅"_s << L{0, 0.25 + latin(u"Tokyo"_s)};
    // clang-format on
}

void TypesetTest::offsetsAlongTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, marked);
    QFETCH(QList<qreal>, offsets);
    compareOffsets(typeset::layOut(plain(text), grid(3, 20)), marked, offsets);
}

// 横書き as vertical text: a quarter em between Japanese and Latin, typed spaces beside Latin
// giving way to it, spaces between words at the face's own width.
void TypesetTest::horizontalLatin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marked");       // the characters whose offsets are given
    QTest::addColumn<QList<qreal>>("offsets"); // of their em boxes from the line's head, in em
    using L = QList<qreal>;
    const qreal space = latin(u" "_s);
    // clang-format off
    QTest::newRow("a quarter em before and after Latin")   << u"東京Tokyo駅"_s << u"京T駅"_s << L{1, 2.25, 2.5 + latin(u"Tokyo"_s)};
    QTest::newRow("digits the same")                       << u"と2026年"_s    << u"2年"_s   << L{1.25, 1.5 + latin(u"2026"_s)};
    QTest::newRow("typed spaces beside digits: no more")   << u"第 100 回"_s   << u"1回"_s   << L{1.25, 1.5 + latin(u"100"_s)};
    QTest::newRow("a space between words at its width")    << u"Tokyo Station"_s << u"TS"_s  << L{0, latin(u"Tokyo"_s) + space};
    QTest::newRow("no quarter em beside a paragraph's 「")        << u"「Tokyo」"_s  << u"T」"_s   << L{1, 1 + latin(u"Tokyo"_s)};
    QTest::newRow("a space between kana stays")            << u"あ い"_s       << u"い"_s    << L{1.5}; // IPAMincho's half-width space
    // clang-format on
}

void TypesetTest::horizontalLatin()
{
    QFETCH(QString, text);
    QFETCH(QString, marked);
    QFETCH(QList<qreal>, offsets);
    compareOffsets(typeset::layOut(plain(text, Direction::Horizontal), grid(3, 20)), marked,
                   offsets);
}

// A line that ends at a space drops it: the last letter's ink meets the line's end, as a
// Japanese line's does, and the space is in neither line.
void TypesetTest::horizontalLineBrokenAtASpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cells");
    // clang-format off
    QTest::newRow("English words") << u"We would be glad to see you at the Tokyo Station Hotel in May."_s << 12;
    QTest::newRow("Japanese, then words") << u"会場はTokyo Station Hotel and Spa of the City です。"_s << 10;
    QTest::newRow("two spaces between words") << u"Kind  regards  from  all  of  us  at  home"_s << 8;
    // clang-format on
}

void TypesetTest::horizontalLineBrokenAtASpace()
{
    QFETCH(QString, text);
    QFETCH(int, cells);
    const typeset::Document doc =
        typeset::layOut(plain(text, Direction::Horizontal), grid(6, cells));
    QMap<int, qreal> end; // line: where its last ink ends, in em
    QString read;
    for (const typeset::Glyph &g : doc.pages[0].glyphs) {
        const QChar c = doc.text[g.source];
        QVERIFY2(c != u' ', "a space drawn");
        read += c;
        const qreal at = g.offset / doc.cell;
        end[g.cell.y()] = at + (c.unicode() < 0x80 ? latin(QString(c)) : 1);
    }
    QCOMPARE(read, QString(text).remove(u' '));
    QVERIFY(end.size() > 2);
    for (int line = 0; line + 1 < end.size(); ++line)
        QVERIFY2(qAbs(end[line] - cells) < 0.01,
                 qPrintable(u"line %1 ends at %2 em"_s.arg(line).arg(end[line])));
}

// A 署名 or 宛名 too long for its column breaks at a full-width blank, else between words, never
// inside one; each column of a 署名 ends at the foot, and 宛名 keeps its 敬称 with its last word.
void TypesetTest::longNames_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("addressee");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("columns"); // as picture() draws them
    // clang-format off
    QTest::newRow("署名 at its blanks, each part at the foot")
        << u"株式会社ツヅリ　営業課長代理　山田太郎"_s << QString() << 10 << u"___株式会社ツヅリ/____営業課長代理/______山田太郎"_s;
    QTest::newRow("署名 without blanks: between words")
        << u"営業課長代理山田太郎"_s << QString() << 7 << u"_営業課長代理/___山田太郎"_s;
    QTest::newRow("never 代｜理")
        << u"営業課長代理山田太郎"_s << QString() << 5 << u"_営業課長/_代理山田/___太郎"_s;
    QTest::newRow("a 署名 that fits stays whole")
        << u"営業課長代理　山田太郎"_s << QString() << 12 << u"_営業課長代理　山田太郎"_s;
    QTest::newRow("宛名 at its blank, 敬称 with the name")
        << QString() << u"株式会社ツヅリ　鈴木一郎"_s << 11 << u"株式会社ツヅリ　/鈴木一郎様"_s;
    QTest::newRow("宛名: 敬称 never alone")
        << QString() << u"鈴木一郎"_s << 5 << u"鈴木/一郎様"_s;
    // clang-format on
}

void TypesetTest::longNames()
{
    QFETCH(QString, sender);
    QFETCH(QString, addressee);
    QFETCH(int, cells);
    QFETCH(QString, columns);
    letter::Letter l;
    l.sender = sender;
    l.recipient.name = addressee;
    l.recipient.honorific = addressee.isEmpty() ? QString() : u"様"_s;
    const typeset::Document doc = typeset::layOut(l, grid(6, cells));
    // The 宛名 is set a size larger: its cells are not the grid's, so only its columns are read.
    QCOMPARE(addressee.isEmpty() ? picture(doc) : ::columns(doc), columns);
}

// A Latin word is hyphenated at a column's end, at the dictionary's points, only where it would
// otherwise leave the column more than three cells short.
void TypesetTest::hyphenation_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lines"); // of ten cells, '-' the hyphen drawn
    const auto V = Direction::Vertical;
    const auto H = Direction::Horizontal;
    // clang-format off
    QTest::newRow("four cells short: hyphenated")      << V << u"あいうえおかinternational"_s << u"あいうえおかinterna-/tional"_s;
    QTest::newRow("at the last point that fits")      << V << u"あいうえinternationalization"_s << u"あいうえinternation-/alization"_s;
    QTest::newRow("under three cells short: whole")   << V << u"あいうえおかきinternational"_s << u"あいうえおかき/international"_s;
    QTest::newRow("no point in the word: whole")      << V << u"あいうえおかstrengths"_s << u"あいうえおか/strengths"_s;
    QTest::newRow("横書き the same")                  << H << u"あいうえおかinternational"_s << u"あいうえおかinterna-/tional"_s;
    QTest::newRow("a word that fits is never cut")    << V << u"あいinternational"_s << u"あいinternational"_s;
    // clang-format on
}

void TypesetTest::hyphenation()
{
    QFETCH(Direction, direction);
    QFETCH(QString, text);
    QFETCH(QString, lines);
    const typeset::Document doc = typeset::layOut(plain(text, direction), grid(3, 10));
    QStringList read(doc.lines);
    int last = -1;
    for (const typeset::Glyph &g : doc.pages[0].glyphs) {
        QString &line = read[direction == Direction::Vertical ? g.cell.x() : g.cell.y()];
        line += g.source == last ? u'-' : doc.text[g.source];
        last = g.source;
    }
    while (!read.isEmpty() && read.last().isEmpty())
        read.removeLast();
    QCOMPARE(read.join(u'/'), lines);
}

void TypesetTest::longLatinRun_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("word"); // repeated to the run's length
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("perLine"); // letters on each line but the last, in lines of six cells
    QTest::addColumn<bool>("hyphenated");
    const auto V = Direction::Vertical;
    const auto H = Direction::Horizontal;
    // Long enough that a piece-by-piece recursion overflows the stack under AddressSanitizer.
    // As many letters of one width as leave room for the hyphen fill six cells; two words of
    // two cells and the third of an em between them do, the third word would not.
    const QString n = QString(26, u'n');
    const int ns = int(std::floor((6 - latin(u"-"_s)) / latin(u"n"_s) + 1e-9));
    // clang-format off
    QTest::newRow("vertical: one word, cut with a hyphen") << V << n    << 200000 << ns << true;
    QTest::newRow("horizontal: one word, cut with a hyphen") << H << n  << 200000 << ns << true;
    QTest::newRow("vertical: words move whole to the next column") << V << u"abcd "_s << 99999 << 8 << false;
    // clang-format on
}

void TypesetTest::longLatinRun()
{
    QFETCH(Direction, direction);
    QFETCH(QString, word);
    QFETCH(int, length);
    QFETCH(int, perLine);
    QFETCH(bool, hyphenated);
    QString text;
    while (text.size() < length)
        text += word;
    text.truncate(length);
    const typeset::Document doc = typeset::layOut(plain(text, direction), grid(3, 6));
    const bool vertical = direction == Direction::Vertical;

    // Every letter once, in reading order (a hyphen is drawn for the letter before it), each
    // line but the last holding the same count.
    QString read;
    QList<int> perLineSeen;
    QList<bool> hyphenSeen;
    int lastLine = -1;
    int lastSource = -1;
    for (int p = 0; p < doc.pages.size(); ++p) {
        for (const typeset::Glyph &g : doc.pages[p].glyphs) {
            const int line = p * doc.lines + (vertical ? g.cell.x() : g.cell.y());
            const int cell = vertical ? g.cell.y() : g.cell.x();
            QVERIFY2(cell >= 0 && cell < 6, qPrintable(QString::number(cell)));
            QCOMPARE(g.rotation, vertical ? 90 : 0);
            if (line != lastLine) {
                QCOMPARE(line, lastLine + 1);
                perLineSeen.append(0);
                hyphenSeen.append(false);
                lastLine = line;
            }
            if (g.source == lastSource) {
                hyphenSeen.last() = true;
                continue;
            }
            QVERIFY(!hyphenSeen.last());
            QVERIFY(g.source > lastSource);
            lastSource = g.source;
            ++perLineSeen.last();
            read += doc.text[g.source];
        }
    }
    QCOMPARE(read, QString(text).remove(u' '));
    QVERIFY(!hyphenSeen.takeLast());
    QCOMPARE(hyphenSeen, QList<bool>(hyphenSeen.size(), hyphenated));
    perLineSeen.removeLast();
    QCOMPARE(perLineSeen, QList<int>(perLineSeen.size(), perLine));
    QCOMPARE(perLineSeen.size(), (read.size() - 1) / perLine);
}

void TypesetTest::kanjiDates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("vertical"); // indented two cells
    QTest::addColumn<QString>("horizontal");
    // clang-format off
    QTest::newRow("十二月二十日")        << QDate(2026, 12, 20) << u"__令和八年十二月二十日"_s   << u"令和8年12月20日"_s;
    QTest::newRow("the first year: 元年") << QDate(2019, 5, 1)  << u"__令和元年五月一日"_s       << u"令和1年5月1日"_s;
    QTest::newRow("十月十日")            << QDate(2026, 10, 10) << u"__令和八年十月十日"_s       << u"令和8年10月10日"_s;
    QTest::newRow("三十一日")            << QDate(2026, 1, 31)  << u"__令和八年一月三十一日"_s   << u"令和8年1月31日"_s;
    QTest::newRow("六十四年")            << QDate(1989, 1, 7)   << u"__昭和六十四年一月七日"_s   << u"昭和64年1月7日"_s;
    QTest::newRow("平成元年")            << QDate(1989, 1, 8)   << u"__平成元年一月八日"_s       << u"平成1年1月8日"_s;
    QTest::newRow("三十一年")            << QDate(2019, 4, 30)  << u"__平成三十一年四月三十日"_s << u"平成31年4月30日"_s;
    // clang-format on
}

void TypesetTest::kanjiDates()
{
    QFETCH(QDate, date);
    QFETCH(QString, vertical);
    QFETCH(QString, horizontal);
    letter::Letter l;
    l.date = date;
    QCOMPARE(picture(typeset::layOut(l, grid(2, 14))), vertical);
    l.direction = Direction::Horizontal;
    QCOMPARE(typeset::layOut(l, grid(2, 14)).text, horizontal + u'\n');
}

void TypesetTest::letterLayout_data()
{
    QTest::addColumn<letter::Letter>("letter");
    QTest::addColumn<QString>("cells"); // six columns (lines) of twelve cells a page

    letter::Letter preamble;
    preamble.opening = u"拝啓"_s;
    preamble.season = u"師走の候、"_s;
    preamble.greeting = u"時下益々ご清祥のこととお慶び申し上げます。"_s;
    QTest::newRow("前文: 頭語, a blank, then 時候 and 挨拶 run on")
        << preamble << u"拝啓　師走の候、時下益々/ご清祥のこととお慶び申し/上げます。"_s;

    letter::Letter brief = preamble;
    brief.opening = u"前略"_s;
    brief.body = u"お元気ですか"_s;
    QTest::newRow("前略 leaves 時候 and 挨拶 out") << brief << u"前略/_お元気ですか"_s;

    letter::Letter openingOnly;
    openingOnly.opening = u"拝啓"_s;
    openingOnly.body = u"お元気ですか"_s;
    QTest::newRow("頭語 alone takes no blank") << openingOnly << u"拝啓/_お元気ですか"_s;

    letter::Letter body;
    body.transition = u"さて"_s;
    body.body = u"お元気ですか\nこちらは元気です。"_s;
    QTest::newRow("主文: 起語 and each paragraph on a new column, one cell in")
        << body << u"_さて、お元気ですか/_こちらは元気です。"_s;
    body.transition = u"さて、"_s;
    QTest::newRow("起語 ending in 、 takes no second one")
        << body << u"_さて、お元気ですか/_こちらは元気です。"_s;

    letter::Letter closing;
    closing.closingWords = u"まずは。"_s;
    closing.closing = u"敬具"_s;
    QTest::newRow("結語 at the foot of the closing words' column")
        << closing << u"_まずは。____敬具"_s;
    closing.closingWords = u"まずはご挨拶を"_s;
    QTest::newRow("結語 after one blank cell, still the same column")
        << closing << u"_まずはご挨拶を_敬具"_s;
    closing.closingWords = u"まずはご挨拶まで"_s;
    QTest::newRow("結語 moves to the next column when no blank is left")
        << closing << u"_まずはご挨拶まで/_________敬具"_s;
    closing.closingWords = u"まずは略儀ながらご挨拶。"_s;
    QTest::newRow("結語 after a hanging stop moves on")
        << closing << u"_まずは略儀ながらご挨拶。/_________敬具"_s;

    letter::Letter openingAndClosing;
    openingAndClosing.opening = u"拝啓"_s;
    openingAndClosing.closing = u"敬具"_s;
    QTest::newRow("結語 without closing words: at the foot of the column before")
        << openingAndClosing << u"拝啓_______敬具"_s;

    letter::Letter post;
    post.date = QDate(2026, 12, 20);
    post.sender = u"山田太郎"_s;
    post.recipient.name = u"鈴木"_s;
    post.recipient.honorific = u"様"_s;
    QTest::newRow("後付け: date two in, signature at the foot, addressee at the head")
        << post << u"__令和八年十二月二十日/________山田太郎/鈴木様"_s;
    post.postscript = u"追伸　元気で"_s;
    QTest::newRow("副文 after the addressee, two cells in")
        << post << u"__令和八年十二月二十日/________山田太郎/鈴木様/__追伸　元気で"_s;

    letter::Letter longSignature;
    longSignature.sender = u"株式会社山田商事営業部長山田太郎"_s;
    QTest::newRow("a signature longer than a column: the rest at the foot too")
        << longSignature << u"株式会社山田商事営業部長/________山田太郎"_s;

    letter::Letter pages;
    pages.body = u"一\n二\n三\n四\n五\n六\n七"_s;
    QTest::newRow("further columns go on to a second page")
        << pages << u"_一/_二/_三/_四/_五/_六|_七"_s;
    pages.body = u"一\n二\n三\n四\n五\nあいうえおかきくけこさしすせそ"_s;
    QTest::newRow("a paragraph runs on across the page")
        << pages << u"_一/_二/_三/_四/_五/_あいうえおかきくけこさ|しすせそ"_s;

    letter::Letter lastSheet = post;
    lastSheet.body = u"一\n二\n三\n四\n五"_s;
    lastSheet.closingWords = u"まずは。"_s;
    lastSheet.closing = u"敬具"_s;
    QTest::newRow("the last sheet: not the date and names alone")
        << lastSheet
        << u"_一/_二/_三/_四/_五|_まずは。____敬具/__令和八年十二月二十日/________山田太郎/鈴木様/__追伸　元気で"_s;
    lastSheet.body = u"一\n二\n三\n四"_s;
    QTest::newRow("the last sheet: not the names alone")
        << lastSheet
        << u"_一/_二/_三/_四|_まずは。____敬具/__令和八年十二月二十日/________山田太郎/鈴木様/__追伸　元気で"_s;
    lastSheet.body = u"一\n二\n三"_s;
    QTest::newRow("the last sheet: not the addressee and 副文 alone")
        << lastSheet
        << u"_一/_二/_三|_まずは。____敬具/__令和八年十二月二十日/________山田太郎/鈴木様/__追伸　元気で"_s;
    lastSheet.postscript.clear();
    lastSheet.body = u"一\n二"_s;
    QTest::newRow("the last sheet: all on one, unchanged")
        << lastSheet
        << u"_一/_二/_まずは。____敬具/__令和八年十二月二十日/________山田太郎/鈴木様"_s;
    lastSheet.body = u"一\n二\n三\n四\n五\n六\n七\n八\n九\n十\n十一"_s;
    QTest::newRow("the last sheet: the text's last column goes over")
        << lastSheet
        << u"_一/_二/_三/_四/_五/_六|_七/_八/_九/_十/_十一|_まずは。____敬具/__令和八年十二月二十日/________山田太郎/鈴木様"_s;

    letter::Letter horizontal = post;
    horizontal.closingWords = u"まずは。"_s;
    horizontal.closing = u"敬具"_s;
    horizontal.postscript.clear();
    horizontal.direction = Direction::Horizontal;
    QTest::newRow("横書き: 結語, date and signature flush right, addressee flush left")
        << horizontal << u"_まずは。_____敬具/__令和8年12月20日/________山田太郎/鈴木様"_s;

    letter::Letter hanging = plain(u"あいうえおかきくけこさし。す"_s, Direction::Horizontal);
    QTest::newRow("横書き: 。 hangs past the right edge")
        << hanging << u"あいうえおかきくけこさし。/す"_s;
    // clang-format on
}

void TypesetTest::letterLayout()
{
    QFETCH(letter::Letter, letter);
    QFETCH(QString, cells);
    QCOMPARE(picture(typeset::layOut(letter, grid(6, 12))), cells);
}

void TypesetTest::pageFollowsThePlainText_data()
{
    QTest::addColumn<letter::Letter>("letter");
    const letter::Letter vertical = sampleLetter(Direction::Vertical, u"お元気ですか。"_s, 20);
    QTest::newRow("every part, vertical") << vertical;
    letter::Letter horizontal = vertical;
    horizontal.direction = Direction::Horizontal;
    QTest::newRow("every part, horizontal") << horizontal;
    letter::Letter brief = vertical;
    brief.opening = u"前略"_s;
    brief.closing = u"草々"_s;
    brief.body.clear();
    brief.closingWords.clear();
    brief.recipient.name.clear();
    QTest::newRow("前略, 起語 alone, 敬称 alone") << brief;
    letter::Letter post;
    post.postscript = u"追伸"_s;
    post.sender = u"山田太郎"_s;
    post.closing = u"敬具"_s;
    QTest::newRow("結語, 署名 and 副文 only") << post;
}

// The page's text is its parts as set, one a line: the plain text's lines, without their
// indent and the blank lines between groups, and with the vertical date in kanji.
void TypesetTest::pageFollowsThePlainText()
{
    QFETCH(letter::Letter, letter);
    const QString digits = letter::dateText(letter.date);
    QStringList expected;
    for (QString line : letter::plainText(letter).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'\u3000'))
            line.remove(0, 1);
        if (letter.direction == Direction::Vertical && !digits.isEmpty() && line == digits)
            line = letter::dateText(letter.date, letter::DateForm::Kanji);
        expected << line;
    }
    QString text = typeset::layOut(letter, grid(6, 12)).text;
    QVERIFY(text.endsWith(u'\n'));
    text.chop(1);
    QCOMPARE(text.split(u'\n'), expected);
}

void TypesetTest::addresseeIsASizeLarger()
{
    letter::Letter l;
    l.sender = u"山田"_s;
    l.recipient.name = u"鈴木"_s;
    const typeset::Document doc = typeset::layOut(l, grid(4, 12));
    const QList<typeset::Glyph> &glyphs = doc.pages[0].glyphs;
    QCOMPARE(glyphs.size(), 4);
    QCOMPARE(glyphs[0].size, doc.cell);
    QVERIFY(glyphs[2].size > doc.cell);
    // The larger glyphs keep their own pitch: they do not overlap.
    QVERIFY(glyphs[3].position.y() - glyphs[2].position.y() >= glyphs[2].size);
}

void TypesetTest::jointNamesUnderTheAddressee_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joint");
    QTest::addColumn<int>("level"); // the character of 宛名 the joint name's first is level with
    for (const Direction direction : {Direction::Vertical, Direction::Horizontal}) {
        const char *d = direction == Direction::Vertical ? "vertical: " : "horizontal: ";
        QTest::newRow(QByteArray(d) + "under the given name")
            << direction << u"田中　一郎"_s << u"花子"_s << 3;
        QTest::newRow(QByteArray(d) + "a full name at the head")
            << direction << u"田中　一郎"_s << u"佐藤　花子"_s << 0;
        QTest::newRow(QByteArray(d) + "no blank in 宛名: at the head")
            << direction << u"田中一郎"_s << u"花子"_s << 0;
    }
}

// 連名 one a line after 宛名, at its size, a given name alone level with 宛名's given name.
void TypesetTest::jointNamesUnderTheAddressee()
{
    QFETCH(Direction, direction);
    QFETCH(QString, name);
    QFETCH(QString, joint);
    QFETCH(int, level);
    letter::Letter l;
    l.direction = direction;
    l.recipient.name = name;
    l.recipient.honorific = u"様"_s;
    l.recipient.joint = {{joint, u"様"_s}};
    const typeset::Document doc = typeset::layOut(l, grid(6, 16));
    const QString jointLine = doc.text.section(u'\n', 1, 1);
    QCOMPARE(jointLine.trimmed(), joint + u"様"_s);
    const auto glyphAt = [&](qsizetype source) -> const typeset::Glyph * {
        for (const typeset::Glyph &g : doc.pages[0].glyphs)
            if (g.source == source)
                return &g;
        return nullptr;
    };
    const typeset::Glyph *principal = glyphAt(level);
    const typeset::Glyph *first =
        glyphAt(name.size() + 2 + (jointLine.size() - jointLine.trimmed().size()));
    QVERIFY(principal && first);
    QCOMPARE(first->size, principal->size);
    if (direction == Direction::Vertical) {
        QCOMPARE(first->position.y(), principal->position.y());
        QVERIFY(first->position.x() < principal->position.x());
    } else {
        QCOMPARE(first->position.x(), principal->position.x());
        QVERIFY(first->position.y() > principal->position.y());
    }
}

void TypesetTest::uprightMarksOfEitherWidth_data()
{
    QTest::addColumn<QString>("ascii");
    QTest::addColumn<QString>("fullWidth");
    QTest::newRow("!") << u"あ!"_s << u"あ！"_s;
    QTest::newRow("?") << u"あ?"_s << u"あ？"_s;
    QTest::newRow("!!!") << u"あ!!!"_s << u"あ！！！"_s;
    QTest::newRow("!! as a pair") << u"あ!!"_s << u"あ！！"_s;
    QTest::newRow("!? as a pair") << u"あ!?"_s << u"あ！？"_s;
    QTest::newRow("?! as a pair") << u"あ?!"_s << u"あ？！"_s;
    QTest::newRow("mixed widths as a pair") << u"あ!?"_s << u"あ!？"_s;
}

// Either width is drawn alike, in the same place: alone with the full-width glyph, a pair side by
// side with the half-width ones; the text keeps the marks as typed.
void TypesetTest::uprightMarksOfEitherWidth()
{
    QFETCH(QString, ascii);
    QFETCH(QString, fullWidth);
    const typeset::Document a = typeset::layOut(plain(ascii), grid(1, 6));
    const typeset::Document b = typeset::layOut(plain(fullWidth), grid(1, 6));
    QCOMPARE(a.pages[0].glyphs.size(), b.pages[0].glyphs.size());
    for (qsizetype i = 0; i < a.pages[0].glyphs.size(); ++i) {
        QCOMPARE(a.pages[0].glyphs[i].id, b.pages[0].glyphs[i].id);
        QCOMPARE(a.pages[0].glyphs[i].position, b.pages[0].glyphs[i].position);
    }
    QCOMPARE(a.text, ascii + u'\n');
    QCOMPARE(b.text, fullWidth + u'\n');
}

void TypesetTest::shapeCacheChangesNothing_data()
{
    QTest::addColumn<letter::Letter>("before");
    QTest::addColumn<int>("cellsBefore");
    QTest::addColumn<letter::Letter>("after");
    QTest::addColumn<int>("cellsAfter");
    const letter::Letter a = everyKind(Direction::Vertical);
    letter::Letter edited = a;
    edited.body.insert(40, u"字"_s);
    letter::Letter sameNames = a;
    sameNames.sender =
        a.recipient.name + a.recipient.honorific; // the addressee's text, set a size smaller
    letter::Letter horizontal = a;
    horizontal.direction = Direction::Horizontal;
    QTest::newRow("the same letter again") << a << 12 << a << 12;
    QTest::newRow("one paragraph edited") << a << 12 << edited << 12;
    letter::Letter longer = a;
    longer.body.insert(40, QString(30, u'字')); // the paragraphs after it a few columns on
    QTest::newRow("one paragraph a few columns longer") << a << 12 << longer << 12;
    QTest::newRow("and shorter again") << longer << 12 << a << 12;
    // Paragraphs long enough to be shaped in pieces: sentences of every kind the shaping and
    // the line breaking treat apart, and a seeded jumble of them, each edited in the middle.
    letter::Letter sentences = a;
    sentences.body.clear();
    while (sentences.body.size() < 3000)
        sentences.body += u"「お元気ですか」と聞かれ、っーと12時にabc def。ぁ々ゝ!?ではまた。"
                          u"URLはhttp://example.jp/a-b です。（二〇二六年）漢字。"_s;
    letter::Letter sentenceEdited = sentences;
    sentenceEdited.body.insert(1500, u"字"_s);
    QTest::newRow("a long paragraph, one sentence edited")
        << sentences << 12 << sentenceEdited << 12;
    QTest::newRow("a long paragraph again") << sentences << 12 << sentences << 12;
    letter::Letter laterStart = sentences;
    laterStart.greeting += QString(30, u'字'); // the long paragraph begins a few columns on
    QTest::newRow("a long paragraph, set from another place")
        << sentences << 12 << laterStart << 12;
    // With a combining voiced mark and a variation selector, which join the character before,
    // and half-width kana, small and not, before which a line begins or not.
    const QString kinds = u"。。。、「」ぁっー々漢字かなカナab1 !?\u3099\ufe00ｧｶｰ"_s;
    QRandomGenerator random(18);
    letter::Letter jumble = a;
    jumble.body.clear();
    for (int i = 0; i < 4000; ++i)
        jumble.body += kinds[random.bounded(int(kinds.size()))];
    letter::Letter jumbleEdited = jumble;
    jumbleEdited.body.insert(2000, u"。あ"_s);
    QTest::newRow("a long jumble, edited") << jumble << 12 << jumbleEdited << 12;
    // Half-width small kana after each stop, where whole sentences would be cut.
    letter::Letter small = a;
    small.body.clear();
    for (int i = 0; i < 40; ++i)
        small.body += QString(199, u'漢') + u"。ｧ"_s;
    letter::Letter smallEdited = small;
    smallEdited.body.insert(1000, u"字"_s);
    QTest::newRow("small half-width kana after the stops") << small << 12 << smallEdited << 12;
    letter::Letter sameText = a;
    sameText.closingWords = a.closing; // 結語's text as a paragraph of its own
    QTest::newRow("the same text in another part") << a << 12 << sameText << 12;
    QTest::newRow("the same text at another size") << a << 12 << sameNames << 12;
    QTest::newRow("the other direction") << a << 12 << horizontal << 12;
    letter::Letter longWord = a;
    longWord.body += u"\nabcdefghijklmnopqrstuv"_s; // 11 cells: cut only in the shorter column
    QTest::newRow("another column length") << longWord << 12 << longWord << 9;
}

// A cache filled by one layout and used by the next gives what a layout without it gives.
void TypesetTest::shapeCacheChangesNothing()
{
    QFETCH(letter::Letter, before);
    QFETCH(int, cellsBefore);
    QFETCH(letter::Letter, after);
    QFETCH(int, cellsAfter);
    typeset::Settings cached = grid(6, cellsBefore);
    cached.shapes = typeset::makeShapeCache();
    typeset::layOut(before, cached);
    cached.cells = cellsAfter;
    const typeset::Document expected = typeset::layOut(after, grid(6, cellsAfter));
    const typeset::Document doc = typeset::layOut(after, cached);
    QCOMPARE(doc.pages.size(), expected.pages.size());
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        QCOMPARE(doc.pages[p].glyphs.size(), expected.pages[p].glyphs.size());
        for (qsizetype i = 0; i < doc.pages[p].glyphs.size(); ++i) {
            const typeset::Glyph &g = doc.pages[p].glyphs[i];
            const typeset::Glyph &e = expected.pages[p].glyphs[i];
            QCOMPARE(g.id, e.id);
            QCOMPARE(g.position, e.position);
            QCOMPARE(g.size, e.size);
            QCOMPARE(g.cell, e.cell);
            QCOMPARE(g.source, e.source);
            QCOMPARE(g.rotation, e.rotation);
            QCOMPARE(g.offset, e.offset);
        }
    }
}

void TypesetTest::verticalAlternates_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("alternate");
    // clang-format off
    QTest::newRow("、") << u"、"_s << true;
    QTest::newRow("。") << u"。"_s << true;
    QTest::newRow("ー") << u"ー"_s << true;
    QTest::newRow("「") << u"「"_s << true;
    QTest::newRow("』") << u"』"_s << true;
    QTest::newRow("（") << u"（"_s << true;
    QTest::newRow("〜") << u"〜"_s << true;
    QTest::newRow("…") << u"…"_s << true;
    QTest::newRow("ゃ") << u"ゃ"_s << true;
    QTest::newRow("ァ") << u"ァ"_s << true;
    QTest::newRow("漢 is the same upright") << u"漢"_s << false;
    // clang-format on
}

void TypesetTest::verticalAlternates()
{
    QFETCH(QString, character);
    QFETCH(bool, alternate);
    const auto glyphOf = [&](Direction direction) {
        const typeset::Document doc = typeset::layOut(plain(character, direction), grid(1, 4));
        return doc.pages[0].glyphs.value(0).id;
    };
    const quint32 vertical = glyphOf(Direction::Vertical);
    const quint32 horizontal = glyphOf(Direction::Horizontal);
    QVERIFY(horizontal != 0);
    QCOMPARE(vertical != horizontal, alternate);
}

void TypesetTest::paperGrid_data()
{
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("cells");
    // JIS B5, 182 × 257 mm, as Qt rounds it to whole points.
    // clang-format off
    QTest::newRow("B5 vertical")   << Paper::B5 << Direction::Vertical   << QSizeF(516, 729) << 13 << 30;
    QTest::newRow("A4 vertical")   << Paper::A4 << Direction::Vertical   << QSizeF(595, 842) << 15 << 36;
    QTest::newRow("B5 horizontal") << Paper::B5 << Direction::Horizontal << QSizeF(516, 729) << 19 << 21;
    QTest::newRow("A4 horizontal") << Paper::A4 << Direction::Horizontal << QSizeF(595, 842) << 22 << 24;
    // The message side of a postcard, 100 × 148 mm as Qt rounds it, inside narrower margins.
    QTest::newRow("はがき vertical")   << Paper::Hagaki << Direction::Vertical   << QSizeF(284, 419) << 7 << 18;
    QTest::newRow("はがき horizontal") << Paper::Hagaki << Direction::Horizontal << QSizeF(284, 419) << 11 << 11;
    // clang-format on
}

void TypesetTest::paperGrid()
{
    QFETCH(Paper, paper);
    QFETCH(Direction, direction);
    QFETCH(QSizeF, points);
    QFETCH(int, lines);
    QFETCH(int, cells);
    letter::Letter l = plain(u"あ"_s, direction);
    l.paper = paper;
    typeset::Settings s;
    s.face = m_face;
    const typeset::Document doc = typeset::layOut(l, s);
    QCOMPARE(doc.pageSize.toSize(), points.toSize());
    QCOMPARE(doc.lines, lines);
    QCOMPARE(doc.cells, cells);
    // The grid lies inside the page, the paper's margins all round.
    const QSizeF margins = letter::paperRow(paper).margins - QSizeF(0.5, 0.5);
    QVERIFY(QRectF(QPointF(margins.width(), margins.height()), doc.pageSize - 2 * margins)
                .contains(doc.area));
}

void TypesetTest::everyPaperRoundTripsAndPrints_data()
{
    QTest::addColumn<Paper>("paper");
    for (const letter::PaperRow &row : letter::papers)
        QTest::newRow(row.draftValue.data()) << row.paper;
}

// Each row of the paper table: the draft writes and reads it back, the page is its size, and
// the printer is handed the paper by its name.
void TypesetTest::everyPaperRoundTripsAndPrints()
{
    QFETCH(Paper, paper);
    const letter::PaperRow &row = letter::paperRow(paper);
    letter::Letter l = plain(u"あ"_s);
    l.paper = paper;

    const QByteArray json = letter::toJson(l);
    QCOMPARE(QJsonDocument::fromJson(json).object().value(u"paper"_s).toString(),
             QString(row.draftValue));
    const letter::DraftRead read = letter::fromJson(json);
    QVERIFY2(read.letter, qPrintable(read.error));
    QCOMPARE(read.letter->paper, paper);

    typeset::Settings s;
    s.face = m_face;
    const typeset::Document doc = typeset::layOut(l, s);
    const QPageSize printed = typeset::pageLayout(doc).pageSize();
    QVERIFY(printed.id() != QPageSize::Custom);
    QCOMPARE(printed.size(QPageSize::Millimeter), row.millimetres);
    QCOMPARE(doc.pageSize, printed.size(QPageSize::Point));
    QVERIFY(QRectF(QPointF(), doc.pageSize).contains(doc.area));
    QVERIFY(doc.lines > 1 && doc.cells > 1);
}

void TypesetTest::rulesBetweenColumns_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::newRow("縦罫") << Direction::Vertical;
    QTest::newRow("横罫") << Direction::Horizontal;
}

void TypesetTest::rulesBetweenColumns()
{
    QFETCH(Direction, direction);
    const bool vertical = direction == Direction::Vertical;
    typeset::Settings s = grid(3, 6);
    letter::Letter l = plain(u"あいうえおかきくけこさし"_s, direction);
    const typeset::Document doc = typeset::layOut(l, s);
    const QList<QLineF> &rules = doc.pages[0].rules;
    QCOMPARE(rules.size(), doc.lines + 1);
    for (const QLineF &rule : rules)
        QVERIFY(vertical ? rule.x1() == rule.x2() : rule.y1() == rule.y2());
    // Each glyph's em box stays between the two rules of its column (line).
    for (const typeset::Glyph &g : doc.pages[0].glyphs) {
        const int line = vertical ? g.cell.x() : g.cell.y();
        const QLineF &a = rules[line];
        const QLineF &b = rules[line + 1];
        if (vertical) {
            QVERIFY(g.position.x() < a.x1() && g.position.x() + g.size > b.x1());
            QVERIFY(g.position.x() > b.x1() && g.position.x() + g.size < a.x1());
        } else {
            QVERIFY(g.position.y() - 0.88 * g.size > a.y1());
            QVERIFY(g.position.y() + 0.12 * g.size < b.y1());
        }
    }

    l.rules = false;
    QVERIFY(typeset::layOut(l, s).pages[0].rules.isEmpty());
    QVERIFY(letter::Letter().rules); // on by default
}

void TypesetTest::paintsIntoAnyTarget()
{
    letter::Letter l = plain(u"あいうえおかきくけこ"_s);
    l.rules = false;
    typeset::Settings s;
    s.face = m_face;
    const typeset::Document doc = typeset::layOut(l, s);
    // Half the page's size in points, as a small preview would be.
    QImage image(doc.pageSize.toSize() / 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    typeset::paintPage(painter, doc, 0, image.rect());
    painter.end();
    const auto inked = [&](const QRectF &points) {
        const QRect r = QRectF(points.topLeft() / 2, points.size() / 2).toAlignedRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    const QRectF firstColumn(doc.area.right() - doc.pitch, doc.area.top(), doc.pitch,
                             10 * doc.cell);
    QVERIFY(inked(firstColumn));
    QVERIFY(!inked(QRectF(0, 0, doc.area.right() - doc.pitch, doc.pageSize.height())));
    QVERIFY(!inked(QRectF(0, doc.area.top() + 11 * doc.cell, doc.pageSize.width(), 100)));
}

void TypesetTest::pdf_data()
{
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("pageSize");
    // clang-format off
    QTest::newRow("B5 vertical")   << Paper::B5 << Direction::Vertical   << u"515.906 x 728.504 pts"_s;
    QTest::newRow("A4 vertical")   << Paper::A4 << Direction::Vertical   << u"595.276 x 841.89 pts (A4)"_s;
    QTest::newRow("A4 horizontal") << Paper::A4 << Direction::Horizontal << u"595.276 x 841.89 pts (A4)"_s;
    // clang-format on
}

void TypesetTest::pdf()
{
    QFETCH(Paper, paper);
    QFETCH(Direction, direction);
    QFETCH(QString, pageSize);
    letter::Letter l;
    l.opening = u"拝啓"_s;
    l.body = QString(1000, QChar(u'あ'));
    l.closing = u"敬具"_s;
    l.paper = paper;
    l.direction = direction;
    typeset::Settings s;
    s.face = m_face;
    const typeset::Document doc = typeset::layOut(l, s);
    QVERIFY(doc.pages.size() > 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"手紙.pdf"_s);
    QCOMPARE(typeset::writePdf(doc, path), QString());
    const QString fonts = run(u"pdffonts"_s, {path});
    QVERIFY2(fonts.contains(
                 QRegularExpression(u"\\n([A-Z]{6}\\+)?IPAMincho +CID TrueType +\\S+ +yes"_s)),
             qPrintable(fonts));
    const QString info = run(u"pdfinfo"_s, {path});
    QVERIFY2(info.contains(u"Page size:       "_s + pageSize), qPrintable(info));
    QVERIFY2(info.contains(u"Pages:           "_s + QString::number(doc.pages.size())),
             qPrintable(info));
    // Nothing but the PDF is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"手紙.pdf"_s});
}

void TypesetTest::pdfTextIsTheLetter_data()
{
    QTest::addColumn<letter::Letter>("letter");
    QTest::newRow("vertical") << everyKind(Direction::Vertical);
    QTest::newRow("horizontal") << everyKind(Direction::Horizontal);
    letter::Letter marks = plain(u"「ちょっと」、『コーヒー』（速報）……ゃゅょ。"_s);
    QTest::newRow("vertical forms and small kana") << marks;
}

void TypesetTest::pdfTextIsTheLetter()
{
    QFETCH(letter::Letter, letter);
    typeset::Settings s;
    s.face = m_face;
    const typeset::Document doc = typeset::layOut(letter, s);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"letter.pdf"_s);
    QCOMPARE(typeset::writePdf(doc, path), QString());
    // In the order the content is drawn: column by column, turned words in their place.
    const QString text = run(u"pdftotext"_s, {u"-raw"_s, path, u"-"_s});
    QVERIFY2(!text.contains(u'\t'), qPrintable(text));
    QCOMPARE(withoutSpace(text), withoutSpace(doc.text));
}

void TypesetTest::pdfNamesTheLetter_data()
{
    QTest::addColumn<QString>("addressee");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("title");
    // clang-format off
    QTest::newRow("addressee and date") << u"鈴木一郎"_s << u"山田太郎"_s << u"鈴木一郎様　令和八年十二月二十日"_s;
    QTest::newRow("no addressee: the date") << QString() << u"山田太郎"_s << u"令和八年十二月二十日"_s;
    QTest::newRow("no sender: no author") << u"鈴木一郎"_s << QString() << u"鈴木一郎様　令和八年十二月二十日"_s;
    // clang-format on
}

void TypesetTest::pdfNamesTheLetter()
{
    QFETCH(QString, addressee);
    QFETCH(QString, sender);
    QFETCH(QString, title);
    letter::Letter l;
    l.body = u"お元気ですか"_s;
    l.date = QDate(2026, 12, 20);
    l.recipient.name = addressee;
    l.recipient.honorific = addressee.isEmpty() ? QString() : u"様"_s;
    l.sender = sender;
    typeset::Settings s;
    s.face = m_face;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"letter.pdf"_s);
    QCOMPARE(typeset::writePdf(typeset::layOut(l, s), path), QString());
    QMap<QString, QString> info;
    for (const QString &line : run(u"pdfinfo"_s, {path}).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            info[line.left(colon)] = line.mid(colon + 1).trimmed();
    }
    QCOMPARE(info.value(u"Title"_s), title);
    QCOMPARE(info.value(u"Author"_s), sender);
    QCOMPARE(info.value(u"Creator"_s), u"ツヅリポ 便箋"_s);
}

void TypesetTest::pdfLooksLikeThePreview_data()
{
    QTest::addColumn<letter::Letter>("letter");
    QTest::addColumn<int>("page");
    QTest::newRow("vertical, first page") << everyKind(Direction::Vertical) << 0;
    QTest::newRow("vertical, last page") << everyKind(Direction::Vertical) << -1;
    QTest::newRow("horizontal, first page") << everyKind(Direction::Horizontal) << 0;
}

// The PDF as poppler draws it and the page as the preview paints it, at twice the page's size in
// points, in blocks of 8 × 8 pixels: antialiasing and Qt's rounding of glyph positions to whole
// pixels do not count.
void TypesetTest::pdfLooksLikeThePreview()
{
    QFETCH(letter::Letter, letter);
    QFETCH(int, page);
    typeset::Settings s;
    s.face = m_face;
    const typeset::Document doc = typeset::layOut(letter, s);
    if (page < 0)
        page = int(doc.pages.size()) - 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"letter.pdf"_s);
    QCOMPARE(typeset::writePdf(doc, path), QString());
    const QString number = QString::number(page + 1);
    run(u"pdftoppm"_s, {u"-r"_s, u"144"_s, u"-gray"_s, u"-f"_s, number, u"-l"_s, number,
                        u"-singlefile"_s, path, dir.filePath(u"page"_s)});
    const QImage pdf =
        QImage(dir.filePath(u"page.pgm"_s)).convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(pdf.size(), (doc.pageSize * 2).toSize());

    QImage preview(pdf.size(), QImage::Format_RGB32);
    preview.fill(Qt::white);
    QPainter painter(&preview);
    typeset::paintPage(painter, doc, page, preview.rect());
    painter.end();
    const QImage painted = preview.convertToFormat(QImage::Format_Grayscale8);

    constexpr int block = 8;
    int inked = 0;
    int differing = 0;
    for (int by = 0; by + block <= pdf.height(); by += block) {
        for (int bx = 0; bx + block <= pdf.width(); bx += block) {
            int a = 0;
            int b = 0;
            for (int y = by; y < by + block; ++y) {
                for (int x = bx; x < bx + block; ++x) {
                    a += pdf.constScanLine(y)[x];
                    b += painted.constScanLine(y)[x];
                }
            }
            a /= block * block;
            b /= block * block;
            if (a < 160 || b < 160)
                ++inked;
            if (std::abs(a - b) > 64)
                ++differing;
        }
    }
    QVERIFY2(inked > 50, qPrintable(QString::number(inked)));
    QVERIFY2(differing * 50 < inked,
             qPrintable(u"%1 of %2 inked blocks differ"_s.arg(differing).arg(inked)));
}

void TypesetTest::printsWithTheSamePainter()
{
    const typeset::Document doc = typeset::layOut(plain(u"拝啓"_s), [&] {
        typeset::Settings s;
        s.face = m_face;
        return s;
    }());
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"printed.pdf"_s));
    printer.setPageLayout(typeset::pageLayout(doc));
    QCOMPARE(typeset::print(doc, printer), QString());
    const QString fonts = run(u"pdffonts"_s, {printer.outputFileName()});
    QVERIFY2(fonts.contains(u"IPAMincho"_s), qPrintable(fonts));
    QVERIFY(run(u"pdfinfo"_s, {printer.outputFileName()}).contains(u"516 x 729 pts"_s));
}

void TypesetTest::failedPdfLeavesNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("folder does not exist") << u"missing/letter.pdf"_s;
    QTest::newRow("the target is a folder") << u"folder"_s;
}

void TypesetTest::failedPdfLeavesNoFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    typeset::Settings s;
    s.face = m_face;
    const QString error = typeset::writePdf(typeset::layOut(plain(u"あ"_s), s), dir.filePath(name));
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains(u'\n'));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TypesetTest::missingFaceIsAnError()
{
    typeset::Settings s;
    s.face = typeset::Face::open(u"No Such Face"_s);
    QVERIFY(!s.face->isValid());
    const typeset::Document doc = typeset::layOut(plain(u"あ"_s), s);
    QVERIFY(!doc.error.isEmpty());
    QTemporaryDir dir;
    QCOMPARE(typeset::writePdf(doc, dir.filePath(u"a.pdf"_s)), doc.error);
    QVERIFY(!QFile::exists(dir.filePath(u"a.pdf"_s)));
    // Nor is a document that was never laid out written as blank pages.
    QVERIFY(!typeset::writePdf(typeset::Document(), dir.filePath(u"a.pdf"_s)).isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(u"a.pdf"_s)));
}

// Run in ja_JP.UTF-8 as well as C.UTF-8: fontconfig names the face in the locale's language.
void TypesetTest::faceKnownByItsOwnNames_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("found");
    QTest::newRow("English family name") << u"IPAMincho"_s << true;
    QTest::newRow("Japanese family name") << u"IPA明朝"_s << true;
    QTest::newRow("another face of the family") << u"IPAPMincho"_s << true;
    QTest::newRow("a generic name, not the face") << u"serif"_s << false;
    QTest::newRow("no such face") << u"No Such Face"_s << false;
}

void TypesetTest::faceKnownByItsOwnNames()
{
    QFETCH(QString, family);
    QFETCH(bool, found);
    const auto face = typeset::Face::open(family);
    QCOMPARE(face->isValid(), found);
    QCOMPARE(face->error().isEmpty(), found);
    if (found)
        QCOMPARE(face->familyName(), family);
}

// HarfBuzz reads the face from its file while Qt draws from its own engine: the ids and the
// advances it shapes must be those of the very font drawn, in every face of a family too.
void TypesetTest::faceShapesTheFontQtDraws_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("latin"); // the face Latin is set in: the family's proportional one
    // clang-format off
    QTest::newRow("IPAMincho") << u"IPAMincho"_s << Direction::Horizontal << u"IPAPMincho"_s;
    QTest::newRow("IPAMincho, turned in a column") << u"IPAMincho"_s << Direction::Vertical << u"IPAPMincho"_s;
    QTest::newRow("by its Japanese name") << u"IPA明朝"_s << Direction::Horizontal << u"IPAPMincho"_s;
    QTest::newRow("the proportional face of the family") << u"IPAPMincho"_s << Direction::Horizontal << u"IPAPMincho"_s;
    QTest::newRow("IPAGothic") << u"IPAGothic"_s << Direction::Vertical << u"IPAPGothic"_s;
    QTest::newRow("a Gothic face") << u"IPAPGothic"_s << Direction::Horizontal << u"IPAPGothic"_s;
    // clang-format on
}

void TypesetTest::faceShapesTheFontQtDraws()
{
    QFETCH(QString, family);
    QFETCH(Direction, direction);
    QFETCH(QString, latin);
    typeset::Settings s;
    s.face = typeset::Face::open(family);
    QVERIFY2(s.face->isValid(), qPrintable(s.face->error()));
    // Latin letters of many widths, laid out at their own advances on a line of their own.
    const QString text = u"Wilmx"_s;
    const typeset::Document doc = typeset::layOut(plain(text, direction), s);
    QList<typeset::Glyph> glyphs;
    for (const typeset::Glyph &g : doc.pages.value(0).glyphs)
        if (g.source >= 0 && doc.text.mid(g.source, 1) != u"\n"_s)
            glyphs.append(g);
    QCOMPARE(glyphs.size(), text.size());

    QFont font(latin);
    font.setStyleStrategy(QFont::NoFontMerging);
    QRawFont drawn = QRawFont::fromFont(font);
    drawn.setPixelSize(glyphs.first().size);
    const QList<quint32> ids = drawn.glyphIndexesForString(text);
    const QList<QPointF> advances =
        drawn.advancesForGlyphIndexes(ids, QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        QCOMPARE(glyphs[i].id, ids[i]);
        const qreal advance = i > 0 ? glyphs[i].offset - glyphs[i - 1].offset : 0;
        if (i > 0)
            QVERIFY2(
                qAbs(advance - advances[i - 1].x()) < 0.05,
                qPrintable(
                    u"%1: %2, not %3"_s.arg(text[i - 1]).arg(advance).arg(advances[i - 1].x())));
    }
}

void TypesetTest::charactersTheFaceLacks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("error"); // empty: set, from another face where IPAMincho has none
    // Whether a face here has 𠮷 is the machine's: fontconfig's own list says.
    const bool extB = !run(u"fc-list"_s, {u":charset=20bb7"_s, u"family"_s}).trimmed().isEmpty();
    const QString noExtB =
        extB ? QString() : u"時候（season）の「𠮷」は、書体にない文字なので組めません。"_s;
    // clang-format off
    QTest::newRow("an emoji, vertical") << u"あ😀い"_s << Direction::Vertical << QString();
    QTest::newRow("an emoji, horizontal") << u"あ😀い"_s << Direction::Horizontal << QString();
    QTest::newRow("two emoji in a row") << u"😀😀い"_s << Direction::Vertical << QString();
    QTest::newRow("𠮷, of CJK Extension B") << u"𠮷野家"_s << Direction::Vertical << noExtB;
    QTest::newRow("private use") << u"あ\uE000い"_s << Direction::Vertical << u"時候（season）のU+E000は、書体にない文字なので組めません。"_s;
    QTest::newRow("private use beyond the BMP") << u"あ\U000F0001い"_s << Direction::Horizontal << u"時候（season）のU+F0001は、書体にない文字なので組めません。"_s;
    QTest::newRow("line separator") << u"あ\u2028い"_s << Direction::Vertical << u"時候（season）のU+2028は、書体にない文字なので組めません。"_s;
    QTest::newRow("paragraph separator") << u"あ\u2029い"_s << Direction::Vertical << u"時候（season）のU+2029は、書体にない文字なので組めません。"_s;
    QTest::newRow("U+FFFF") << u"あ\uFFFFい"_s << Direction::Horizontal << u"時候（season）のU+FFFFは、書体にない文字なので組めません。"_s;
    QTest::newRow("U+FFFE") << u"あ\uFFFEい"_s << Direction::Vertical << u"時候（season）のU+FFFEは、書体にない文字なので組めません。"_s;
    // clang-format on
}

void TypesetTest::charactersTheFaceLacks()
{
    QFETCH(QString, text);
    QFETCH(Direction, direction);
    QFETCH(QString, error);
    typeset::Settings s;
    s.face = m_face;
    s.lines = 3;
    s.cells = 6;
    const typeset::Document doc = typeset::layOut(plain(text, direction), s);
    QCOMPARE(doc.error, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"letter.pdf"_s);
    if (!error.isEmpty()) {
        QCOMPARE(typeset::writePdf(doc, path), error);
        return;
    }
    // Never a box: each character a glyph of a face that has it, in a cell of its own.
    QVERIFY(!doc.pages.first().glyphs.isEmpty());
    bool fallback = false;
    for (const typeset::Glyph &g : doc.pages.first().glyphs) {
        QVERIFY(g.id != 0);
        fallback = fallback || g.face != 0;
    }
    QVERIFY(fallback);
    QList<int> starts, sources;
    QList<QPoint> cells;
    for (qsizetype i = 0; i < text.size(); i += text[i].isHighSurrogate() ? 2 : 1)
        starts << int(i);
    for (const typeset::Glyph &g : doc.pages.first().glyphs) {
        sources << g.source;
        cells << g.cell;
    }
    QCOMPARE(sources, starts);
    for (qsizetype k = 0; k < cells.size(); ++k)
        QCOMPARE(cells[k],
                 direction == Direction::Vertical ? QPoint(0, int(k)) : QPoint(int(k), 0));
    // The PDF embeds the other face's glyphs and keeps the characters in its text.
    QCOMPARE(typeset::writePdf(doc, path), QString());
    const QStringList fonts = run(u"pdffonts"_s, {path}).split(u'\n', Qt::SkipEmptyParts);
    const qsizetype other =
        fonts.indexOf(QRegularExpression(u"^(?!\\S*IPAMincho).* yes +yes .*"_s), 2);
    QVERIFY2(other >= 2, qPrintable(fonts.join(u'\n'))); // embedded, a subset
    const QString written = run(u"pdftotext"_s, {u"-raw"_s, path, u"-"_s});
    QCOMPARE(withoutSpace(written), text);
}

void TypesetTest::uprightWithoutVerticalMetrics_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("an emoji between kana") << u"あ😀い"_s;
    QTest::newRow("two emoji in a row") << u"😀😀い"_s;
    QTest::newRow("a symbol") << u"☺あ"_s;
}

// A face without vertical metrics, as an emoji's often is on a bare system: its glyphs still
// stand one to a cell.
void TypesetTest::uprightWithoutVerticalMetrics()
{
    QFETCH(QString, text);
    typeset::Settings s;
    s.face = typeset::Face::open(u"DejaVu Sans"_s);
    if (!s.face->isValid() || s.face->familyName() != u"DejaVu Sans"_s)
        QSKIP("DejaVu Sans is not installed");
    s.lines = 3;
    s.cells = 6;
    const typeset::Document doc = typeset::layOut(plain(text), s);
    QCOMPARE(doc.error, QString());
    const QList<typeset::Glyph> &glyphs = doc.pages.first().glyphs;
    QCOMPARE(glyphs.size(), text.toUcs4().size());
    for (qsizetype k = 0; k < glyphs.size(); ++k)
        QCOMPARE(glyphs[k].cell, QPoint(0, int(k)));
}

QTEST_MAIN(TypesetTest)
#include "tst_typeset.moc"
