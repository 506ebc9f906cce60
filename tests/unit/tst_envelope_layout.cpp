// The envelope and the postcard as the engine sets them: where the postal code, the address, the
// name and the sender land on each side, in millimetres, and what the text says.
#include "letter/envelope.h"
#include "typeset/envelope.h"
#include "typeset/face.h"
#include "typeset/paint.h"

#include <QPainterPath>
#include <QProcess>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using letter::Envelope;
using typeset::Document;
using typeset::Glyph;

// Lays out whole letters through typeset::layOutEnvelope and measures the result: glyph positions
// come back in points, are turned into millimetre boxes and compared with the frames and sizes
// that the letter side gives for each kind of envelope. A test starts from a filled sample letter
// or an empty one, changes what it is about, sets it, and finds glyphs again by the paragraph of
// the document's text they came from. That lookup needs the text as set, so expected strings carry
// kanji numerals where the input had digits. The measuring helpers and the engine share one face,
// opened once, and apart from it the tests keep no state between them.
Q_DECLARE_METATYPE(letter::Envelope)

namespace {

// Engine positions and sizes are in points, the letter side's frames in millimetres, so each
// comparison multiplies by this first: a 20 pt glyph is 20 × 25.4 / 72 = 7.06 mm high.
constexpr qreal mm = 25.4 / 72; // mm per point

// Opened on the first call and kept for the run. The settings given to the engine and the boxes
// measured here must use the same face, or glyph ids and advances would not match.
std::shared_ptr<const typeset::Face> face()
{
    static const std::shared_ptr<const typeset::Face> f = typeset::Face::open();
    return f;
}

// The sample most tests vary by a field or two. Its address has four lines on purpose: street,
// building, company, department, so that a front shows both the address's and the company's size.
// Digits are written 1丁目2-3 here and come out as 一丁目二‐三, which is the form the tests look up.
letter::Letter addressed(Envelope envelope)
{
    letter::Letter l;
    l.envelope = envelope;
    l.date = QDate(2026, 12, 20);
    l.recipient.name = u"山田太郎"_s;
    l.recipient.honorific = u"様"_s;
    l.recipient.postcode = u"1000005"_s;
    l.recipient.address =
        u"東京都千代田区丸の内1丁目2-3\n丸の内ビル501号室\n株式会社山田商事\n営業部"_s;
    l.sender = u"鈴木一郎"_s;
    l.senderPostcode = u"0600001"_s;
    l.senderAddress = u"札幌市中央区北1条西2丁目3-4"_s;
    return l;
}

// Frames are off unless asked for, so plain calls give pages without strokes. A refusal does not
// stop the layout: the document still comes back, with its reason in `error`.
Document set(const letter::Letter &l, bool frames = false)
{
    typeset::Settings settings;
    settings.face = face();
    settings.postcodeFrames = frames;
    return typeset::layOutEnvelope(l, settings);
}

// The paragraph (line of the text) each glyph comes from, as its text.
QString paragraphOf(const Document &doc, const Glyph &g)
{
    // The break before the glyph starts its paragraph: in "1000005\n東京…" a source of 8 finds the
    // break at 7 and starts at 8, while a source of 3 finds none, and -1 + 1 gives 0. Source 0 is
    // handled apart because a search from -1 would begin at the end of the text.
    const qsizetype start = g.source > 0 ? doc.text.lastIndexOf(u'\n', g.source - 1) + 1 : 0;
    return doc.text.mid(start, doc.text.indexOf(u'\n', g.source) - start);
}

// The glyph's em box, in mm: its advance wide (a full-width character's is its em), from the em's
// top to its foot.
QRectF emBox(const Glyph &g)
{
    // The id is looked up in the shared face, so a glyph that the engine took from another face
    // must not be measured with this.
    const typeset::Face::Private &f = face()->d();
    // A copy, because setPixelSize would otherwise change the font that the face itself holds.
    QRawFont raw = f.raw;
    raw.setPixelSize(g.size);
    const qreal advance = raw.advancesForGlyphIndexes(QList<quint32>{g.id}).value(0).x();
    // A glyph's position is on its baseline. The ascent is a fraction of the em, so ascent × size
    // above the baseline is the em's top, and the box is one size high from there. Rotation is not
    // taken into account.
    return QRectF(g.position.x() * mm, (g.position.y() - f.ascent * g.size) * mm, advance * mm,
                  g.size * mm);
}

// Its ink, in mm.
QRectF inkBox(const Glyph &g)
{
    // The outline comes with its origin on the baseline and in the font's pixel size. Setting that
    // to the glyph's size in points lets the position be added before both go to millimetres.
    QRawFont raw = face()->d().raw;
    raw.setPixelSize(g.size);
    const QRectF ink = raw.pathForGlyph(g.id).boundingRect().translated(g.position);
    return QRectF(ink.topLeft() * mm, ink.size() * mm);
}

// Keeps the page's glyph order, so first() and last() are the paragraph's first and last
// characters as set. A page that does not exist, or text that was set differently, gives an empty
// list; two paragraphs with the same text on one page would be returned together.
QList<Glyph> glyphsOf(const Document &doc, int page, const QString &paragraph)
{
    QList<Glyph> out;
    for (const Glyph &g : doc.pages.value(page).glyphs)
        if (paragraphOf(doc, g) == paragraph)
            out.append(g);
    return out;
}

// The box around every em box in the list. No glyphs give a null box, which sender() checks for
// before it compares edges.
QRectF boxOf(const QList<Glyph> &glyphs)
{
    QRectF box;
    for (const Glyph &g : glyphs)
        box = box.isNull() ? emBox(g) : box.united(emBox(g));
    return box;
}

// For failure messages: left, top, then right, bottom, to a hundredth of a millimetre.
QString named(const QRectF &r)
{
    return u"(%1, %2)–(%3, %4) mm"_s.arg(r.left(), 0, 'f', 2)
        .arg(r.top(), 0, 'f', 2)
        .arg(r.right(), 0, 'f', 2)
        .arg(r.bottom(), 0, 'f', 2);
}

// The data for tests that run once per kind of envelope. The column's name must stay "envelope",
// since the tests fetch it by that name.
void kinds()
{
    QTest::addColumn<Envelope>("envelope");
    for (const letter::EnvelopeKind &kind : letter::envelopeKinds())
        QTest::newRow(kind.name.toUtf8().constData()) << kind.envelope;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in this order; a slot with
// the suffix _data fills the rows for the test of the same name and is not a test itself. A new
// test has to be declared here to run at all.
class TestEnvelopeLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void digitsInTheirFrames_data();
    void digitsInTheirFrames();
    void drawnFrames_data();
    void drawnFrames();
    void front_data();
    void front();
    void sender_data();
    void sender();
    void postcardSenderFrame_data();
    void postcardSenderFrame();
    void textInReadingOrder_data();
    void textInReadingOrder();
    void longLinesBreakInsideTheirRoom_data();
    void longLinesBreakInsideTheirRoom();
    void companyWithoutName();
    void theRecipientGivenIsTheOneSet();
    void companyLines_data();
    void companyLines();
    void buildingsSetAsTheAddress_data();
    void buildingsSetAsTheAddress();
    void anyNumberOfLines_data();
    void anyNumberOfLines();
    void wrapsBetweenWords_data();
    void wrapsBetweenWords();
    void senderWrapsBetweenWords_data();
    void senderWrapsBetweenWords();
    void longNameBlocks_data();
    void longNameBlocks();
    void nameSpread_data();
    void nameSpread();
    void titleAboveTheName();
    void addressing_data();
    void addressing();
    void jointNames_data();
    void jointNames();
    void emptyLetter_data();
    void emptyLetter();
    void refused_data();
    void refused();
};

// Runs before all the others, and when it fails Qt Test skips them. A missing font thus shows as
// one clear error rather than as wrong measurements everywhere.
void TestEnvelopeLayout::initTestCase()
{
    QVERIFY2(face()->isValid(), qPrintable(face()->error()));
}

void TestEnvelopeLayout::digitsInTheirFrames_data()
{
    kinds();
}

// Digits are measured against the frames the letter side gives, not against fixed numbers, so a
// change of frame moves the expectation with it.
void TestEnvelopeLayout::digitsInTheirFrames()
{
    QFETCH(Envelope, envelope);
    const letter::PostcodeFrames frames = letter::postcodeFrames(envelope);
    // Between them the four codes use all ten digits, from the narrow 1 to the wide 8, and repeat
    // 8 in every box.
    for (const QString &code : {u"1000005"_s, u"8888888"_s, u"0123456"_s, u"9797979"_s}) {
        letter::Letter l = addressed(envelope);
        l.recipient.postcode = code;
        const Document doc = set(l, true);
        // The code is found as a paragraph of its own, without a hyphen: on the front the printed
        // frame has the hyphen already.
        const QList<Glyph> digits = glyphsOf(doc, 0, code);
        QCOMPARE(digits.size(), 7);
        for (int i = 0; i < 7; ++i) {
            const Glyph &g = digits[i];
            QCOMPARE(doc.text[g.source], code[i]);
            QCOMPARE(g.rotation, 0);
            const QRectF box = frames.boxes[size_t(i)];
            const QRectF em = emBox(g);
            const QRectF ink = inkBox(g);
            const QString where = u"%1, digit %2: em %3, ink %4, box %5"_s.arg(code).arg(i + 1).arg(
                named(em), named(ink), named(box));
            // The full em must fit, not just the ink. The two centre checks after it differ:
            // across, the ink is centred to 0.3 mm, as a digit's ink need not be in the middle of
            // its advance; down, the em is centred to 0.05 mm, which holds for every digit alike.
            QVERIFY2(box.contains(em), qPrintable(where));
            // Centred, and clear of the lines by more than the post's tolerance of print.
            QVERIFY2(qAbs(ink.center().x() - box.center().x()) < 0.3, qPrintable(where));
            QVERIFY2(qAbs(em.center().y() - box.center().y()) < 0.05, qPrintable(where));
            // Shrinking the box by 0.5 mm on each side and asking for the ink inside keeps that
            // much white between digit and line.
            QVERIFY2(box.adjusted(0.5, 0.5, -0.5, -0.5).contains(ink), qPrintable(where));
        }
    }
}

void TestEnvelopeLayout::drawnFrames_data()
{
    kinds();
}

// Strokes have a fixed order that this test and postcardSenderFrame() index by: 0 to 6 the
// addressee's boxes, 7 the hyphen, 8 to 14 the postcard's sender boxes.
void TestEnvelopeLayout::drawnFrames()
{
    QFETCH(Envelope, envelope);
    const letter::PostcodeFrames frames = letter::postcodeFrames(envelope);
    // Without the option a page has no strokes: the frames are expected to be on the stationery
    // already.
    QVERIFY(set(addressed(envelope)).pages.first().strokes.isEmpty());
    const Document doc = set(addressed(envelope), true);
    const QList<typeset::Stroke> strokes = doc.pages.first().strokes;
    // Seven boxes and the hyphen, and a postcard's sender frame of seven boxes.
    QCOMPARE(strokes.size(), letter::senderFrames(envelope) ? 15 : 8);
    for (int i = 0; i < 7; ++i) {
        const typeset::Stroke &s = strokes[i];
        QVERIFY(s.closed);
        QCOMPARE(s.colour, qRgb(0xeb, 0x61, 0x01));
        // The first three digits' boxes have one line width, the last four another.
        const qreal line = i < 3 ? frames.upperLine : frames.lowerLine;
        QVERIFY2(qAbs(s.width * mm - line) < 1e-9, qPrintable(QString::number(s.width * mm)));
        // The line's inner edge is the box: the post measures the box inside its lines.
        const QRectF path = s.points.boundingRect();
        const QRectF inner(path.topLeft() * mm, path.size() * mm);
        const QRectF box = frames.boxes[size_t(i)];
        // A pen straddles its path, so a line that ends at the box's edge has its path half a
        // width outside: a 0.5 mm line runs 0.25 mm out. Adding that half back on each side must
        // give the box, to within the rounding of points to millimetres.
        const qreal half = line / 2;
        QVERIFY2(qAbs(inner.left() + half - box.left()) < 1e-6 &&
                     qAbs(inner.right() - half - box.right()) < 1e-6 &&
                     qAbs(inner.top() + half - box.top()) < 1e-6 &&
                     qAbs(inner.bottom() - half - box.bottom()) < 1e-6,
                 qPrintable(named(inner) + u" for "_s + named(box)));
    }
    const typeset::Stroke &hyphen = strokes[7];
    QVERIFY(!hyphen.closed);
    QCOMPARE(hyphen.points.size(), 2);
    QCOMPARE(QLineF(hyphen.points[0] * mm, hyphen.points[1] * mm).center(), frames.hyphen.center());
    // Drawn or not, the text stays the address.
    QCOMPARE(doc.text, set(addressed(envelope)).text);
}

void TestEnvelopeLayout::front_data()
{
    kinds();
}

// The addressee's side of the sample: the name first, as the reference, then each other glyph by
// its place relative to the name, the frames and the stamp.
void TestEnvelopeLayout::front()
{
    QFETCH(Envelope, envelope);
    const letter::EnvelopeKind &kind = letter::envelopeKind(envelope);
    const letter::PostcodeFrames frames = letter::postcodeFrames(envelope);
    const Document doc = set(addressed(envelope));
    // Envelopes have a back page for the sender; a postcard's sender shares the front, so it has
    // one page.
    QCOMPARE(doc.pages.size(), kind.hasBack ? 2 : 1);
    QCOMPARE(doc.pageSize * mm, kind.size);
    QCOMPARE(doc.title, u"山田太郎様"_s);
    QCOMPARE(doc.author, u"鈴木一郎"_s);

    const QList<Glyph> name = glyphsOf(doc, 0, u"山田太郎様"_s);
    QCOMPARE(name.size(), 5);
    const QRectF nameBox = boxOf(name);
    // The middle column, its 敬称 at its foot.
    QVERIFY2(qAbs(nameBox.center().x() - kind.size.width() / 2) < 0.5, qPrintable(named(nameBox)));
    QCOMPARE(doc.text[name.last().source], u'様');
    // Equal left edges mean the name is one column of one size, the 敬称 included.
    for (const Glyph &g : name)
        QCOMPARE(emBox(g).left(), nameBox.left());
    const qreal nameSize = name.first().size;

    // The box is measured inside its lines, so the line's thickness is added to get the lowest
    // edge that the address must stay under.
    const QRectF frameBottom = frames.boxes[0].adjusted(0, 0, 0, frames.lowerLine);
    const QRectF stamp = frames.stampCorner;
    const QRectF page({0, 0}, kind.size);
    const QString firstLine = u"東京都千代田区丸の内一丁目二‐三"_s;
    // Starting values below any page, replaced by the first glyph found. If the street or the
    // building were not set, its value would stay at 1e9 and fail the strict order checked after
    // the loop.
    qreal firstTop = 1e9, secondTop = 1e9, companyTop = 1e9;
    for (const Glyph &g : doc.pages.first().glyphs) {
        const QString paragraph = paragraphOf(doc, g);
        const QRectF em = emBox(g);
        const QString where = paragraph + u" "_s + named(em);
        QVERIFY2(!em.intersects(stamp), qPrintable(where));
        QVERIFY2(page.contains(em), qPrintable(where));
        // The code sits in its frame and the name is the reference, so neither is judged by the
        // rules below. Both have already been checked against the stamp corner and the page.
        if (paragraph == u"1000005" || paragraph == u"山田太郎様")
            continue;
        QVERIFY2(g.size < nameSize, qPrintable(where));
        // The sender's three paragraphs may show up on the front only where there is no back, and
        // then left of the name.
        if (paragraph.startsWith(u"札幌") || paragraph == u"鈴木一郎" || paragraph == u"0600001") {
            QVERIFY(!kind.hasBack);
            QVERIFY2(em.right() < nameBox.left(), qPrintable(where));
            continue;
        }
        // The address and the company right of the name, below the frames.
        QVERIFY2(em.left() > nameBox.right(), qPrintable(where));
        QVERIFY2(em.top() > frameBottom.bottom(), qPrintable(where));
        // A reference to one of the three minima, chosen by paragraph. What is neither street nor
        // building is the company or its department, and these share the last one.
        qreal &top = paragraph == firstLine                 ? firstTop
                     : paragraph == u"丸の内ビル五〇一号室" ? secondTop
                                                            : companyTop;
        top = std::min(top, em.top());
    }
    // The building lower than the first line, the company lower still, in columns of its own.
    QVERIFY2(firstTop < secondTop && secondTop < companyTop,
             qPrintable(u"%1 %2 %3"_s.arg(firstTop).arg(secondTop).arg(companyTop)));
    // Vertical columns run from right to left, so a later line has a smaller right edge.
    const auto right = [&doc](const QString &paragraph) {
        return boxOf(glyphsOf(doc, 0, paragraph)).right();
    };
    QVERIFY(right(firstLine) > right(u"丸の内ビル五〇一号室"_s));
    QVERIFY(right(u"丸の内ビル五〇一号室"_s) > right(u"株式会社山田商事"_s));
    QVERIFY(right(u"株式会社山田商事"_s) > right(u"営業部"_s));
    // The department is the leftmost of these columns; if it is clear of the name, the ones to its
    // right are too.
    QVERIFY(boxOf(glyphsOf(doc, 0, u"営業部"_s)).left() > nameBox.right());
}

void TestEnvelopeLayout::sender_data()
{
    kinds();
}

// One test for two arrangements: on the back of an envelope the sender is read beside the seam
// with the code above, on a postcard at the lower left with the code below.
void TestEnvelopeLayout::sender()
{
    QFETCH(Envelope, envelope);
    const letter::EnvelopeKind &kind = letter::envelopeKind(envelope);
    const Document doc = set(addressed(envelope));
    const int page = kind.hasBack ? 1 : 0;
    const QRectF address = boxOf(glyphsOf(doc, page, u"札幌市中央区北一条西二丁目三‐四"_s));
    const QRectF name = boxOf(glyphsOf(doc, page, u"鈴木一郎"_s));
    // On a back the code is text with its own hyphen, eight glyphs; on a postcard it is seven
    // digits for a frame.
    const QString codeText = kind.hasBack ? u"060-0001"_s : u"0600001"_s;
    const QRectF code = boxOf(glyphsOf(doc, page, codeText));
    const QString where = named(address) + u" "_s + named(name) + u" "_s + named(code);
    // A paragraph that was not set gives a null box at the origin, and that would pass several of
    // the "left of" checks below.
    QVERIFY2(!address.isNull() && !name.isNull() && !code.isNull(), qPrintable(where));
    const QRectF sender = address.united(name);
    const qreal seam = kind.size.width() / 2;

    // Name left of the address, a size larger, both at the same foot.
    QVERIFY2(name.right() <= address.left(), qPrintable(where));
    QVERIFY(glyphsOf(doc, page, u"鈴木一郎"_s).first().size >
            glyphsOf(doc, page, u"札幌市中央区北一条西二丁目三‐四"_s).first().size);
    QVERIFY2(qAbs(name.bottom() - address.bottom()) < 0.5, qPrintable(where));
    // The postal code's digits level and evenly spaced.
    const QList<Glyph> digits = glyphsOf(doc, page, codeText);
    QCOMPARE(digits.size(), int(codeText.size()));
    // The step from the first digit to the second is the measure for the others. A postcard is
    // left out of the spacing check because its frame has a 1 mm gap after the third box: 4 mm
    // from box to box, but 5 mm across the gap.
    for (int i = 1; i < digits.size(); ++i) {
        QCOMPARE(emBox(digits[i]).center().y(), emBox(digits[0]).center().y());
        if (kind.hasBack)
            QVERIFY(qAbs((emBox(digits[i]).center().x() - emBox(digits[i - 1]).center().x()) -
                         (emBox(digits[1]).center().x() - emBox(digits[0]).center().x())) < 1e-6);
    }

    if (kind.hasBack) {
        // Left of the seam, the postal code above; the date at the upper left.
        QVERIFY2(sender.right() < seam && code.right() < seam, qPrintable(where));
        QVERIFY2(sender.bottom() > kind.size.height() - 12, qPrintable(where));
        QVERIFY2(code.bottom() < sender.top(), qPrintable(where));
        const QRectF date = boxOf(glyphsOf(doc, 1, u"令和八年十二月二十日"_s));
        // Either is enough to keep the date apart from the sender: it stands wholly to the left,
        // or wholly above the postal code.
        QVERIFY2(date.right() < sender.left() || date.bottom() < code.top(),
                 qPrintable(named(date)));
        QVERIFY2(date.left() < 10 && date.top() < 20 && date.bottom() < kind.size.height() / 2,
                 qPrintable(named(date)));
        // With a back, the sender must not be on the front as well.
        QVERIFY(glyphsOf(doc, 0, u"鈴木一郎"_s).isEmpty());
    } else {
        // At the lower left, smaller than the addressee's address, the postal code below.
        const QRectF addressee = boxOf(glyphsOf(doc, 0, u"山田太郎様"_s));
        QVERIFY2(sender.right() < addressee.left() && code.right() < addressee.left(),
                 qPrintable(where));
        // The code must end in the lowest 25 mm: on a card 148 mm high, below 123 mm.
        QVERIFY2(code.top() > sender.bottom() && code.bottom() > kind.size.height() - 25,
                 qPrintable(where));
        QVERIFY2(sender.top() > kind.size.height() / 3, qPrintable(where));
        QVERIFY(glyphsOf(doc, 0, u"札幌市中央区北一条西二丁目三‐四"_s).first().size <
                glyphsOf(doc, 0, u"東京都千代田区丸の内一丁目二‐三"_s).first().size);
        // A postcard has no back page here, and the letter's date is left out rather than moved to
        // the front.
        QVERIFY(glyphsOf(doc, 0, u"令和八年十二月二十日"_s).isEmpty());
    }
}

// The second row has more text than the room above the frame takes at ease, so the block has to
// grow upwards or shrink, not run down over the frame.
void TestEnvelopeLayout::postcardSenderFrame_data()
{
    QTest::addColumn<QString>("senderAddress");
    QTest::newRow("one line") << u"札幌市中央区北1条西2丁目3-4"_s;
    QTest::newRow("three long lines")
        << u"北海道札幌市中央区北一条西二丁目三番地四号札幌中央ビルディング東館二十五階\n"
           u"グランドメゾン札幌中央弐番館1501号室\n株式会社札幌商事総務部"_s;
}

void TestEnvelopeLayout::postcardSenderFrame()
{
    QFETCH(QString, senderAddress);
    // The two envelopes have no sender frame, so the result must be tested before use; the next
    // line may take its value because it asks for the postcard.
    QVERIFY(!letter::senderFrames(Envelope::Chou3) && !letter::senderFrames(Envelope::Chou4));
    const letter::SenderFrames frames = *letter::senderFrames(Envelope::Hagaki);
    // At the card's lower left, three boxes then four, 4 × 6.5 mm.
    QCOMPARE(frames.boxes[0].topLeft(), QPointF(5.2, 122.5));
    // Seven boxes of 4 mm and the 1 mm gap make 29 mm, and 5.2 + 29 = 34.2.
    QCOMPARE(frames.boxes[6].right(), 34.2);
    QCOMPARE(frames.boxes[3].left() - frames.boxes[2].right(), 1.0);
    letter::Letter l = addressed(Envelope::Hagaki);
    l.senderAddress = senderAddress;
    const Document doc = set(l, true);
    const QList<Glyph> digits = glyphsOf(doc, 0, u"0600001"_s);
    QCOMPARE(digits.size(), 7);
    for (int i = 0; i < 7; ++i) {
        const QRectF box = frames.boxes[size_t(i)];
        const QString where = named(emBox(digits[i])) + u" in "_s + named(box);
        // The same 0.5 mm of white as in the addressee's frame: a 4 × 6.5 mm box leaves 3 × 5.5 mm
        // for the ink.
        QVERIFY2(box.adjusted(0.5, 0.5, -0.5, -0.5).contains(inkBox(digits[i])), qPrintable(where));
        QVERIFY2(qAbs(emBox(digits[i]).center().y() - box.center().y()) < 0.05, qPrintable(where));
    }
    // The sender above the frame and clear of it, and of the addressee's name.
    const QList<Glyph> addressee = glyphsOf(doc, 0, u"山田太郎様"_s);
    const QRectF name = boxOf(addressee);
    // Here the line is centred on the box's edge, so half of it rises above the box. In the
    // addressee's frame the whole line lies outside.
    const qreal frameTop = frames.boxes[0].top() - frames.line / 2;
    int sender = 0;
    for (const Glyph &g : doc.pages.first().glyphs) {
        const QString paragraph = paragraphOf(doc, g);
        // The sender's text follows the addressee's name in the document, so a larger source index
        // picks it out, however many lines the address has. The code is excepted, as it belongs
        // inside the frame.
        if (g.source <= addressee.last().source || paragraph == u"0600001")
            continue;
        ++sender;
        QVERIFY2(emBox(g).bottom() < frameTop - 1 && emBox(g).right() < name.left(),
                 qPrintable(paragraph + named(emBox(g))));
    }
    // Keeps the loop from passing with no sender set. The one-line row gives 20 glyphs, 16 of the
    // address and 4 of the name.
    QVERIFY(sender > 10);
    // Drawn with --frames: each box where the card has it, its line centred on the box's edge.
    const QList<typeset::Stroke> strokes = doc.pages.first().strokes;
    for (int i = 0; i < 7; ++i) {
        // The first eight strokes are the addressee's boxes and the hyphen.
        const typeset::Stroke &s = strokes[8 + i];
        const QRectF drawn = s.points.boundingRect();
        // Each rectangle, widened by a millionth of a millimetre, must contain the other, which
        // makes them equal up to rounding.
        QVERIFY2(QRectF(drawn.topLeft() * mm, drawn.size() * mm)
                         .adjusted(-1e-6, -1e-6, 1e-6, 1e-6)
                         .contains(frames.boxes[size_t(i)]) &&
                     frames.boxes[size_t(i)]
                         .adjusted(-1e-6, -1e-6, 1e-6, 1e-6)
                         .contains(QRectF(drawn.topLeft() * mm, drawn.size() * mm)),
                 qPrintable(QString::number(i)));
        QVERIFY(qAbs(s.width * mm - frames.line) < 1e-9);
    }
}

// Each paragraph ends in a line break, the last one too, and paragraphOf() relies on those breaks
// to tell lines apart.
void TestEnvelopeLayout::textInReadingOrder_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<QString>("text");
    const QString front = u"1000005\n東京都千代田区丸の内一丁目二‐三\n丸の内ビル五〇一号室\n"
                          u"株式会社山田商事\n営業部\n山田太郎様\n"_s;
    const QString back =
        u"060-0001\n札幌市中央区北一条西二丁目三‐四\n鈴木一郎\n令和八年十二月二十日\n"_s;
    // The pages share one text: the back's paragraphs go on where the front's end, so source
    // indexes run across both pages.
    QTest::newRow("長形3号: front, then the back") << Envelope::Chou3 << front + back;
    QTest::newRow("長形4号: front, then the back") << Envelope::Chou4 << front + back;
    QTest::newRow("はがき: the sender below, the postal code in its frame last")
        << Envelope::Hagaki << front + u"札幌市中央区北一条西二丁目三‐四\n鈴木一郎\n0600001\n"_s;
}

void TestEnvelopeLayout::textInReadingOrder()
{
    QFETCH(Envelope, envelope);
    QFETCH(QString, text);
    const Document doc = set(addressed(envelope));
    QCOMPARE(doc.text, text);
    // The glyphs go in that order, so the PDF's text does too.
    QString read;
    // Below the first index, so that a glyph with source 0 passes the strict comparison.
    int last = -1;
    for (const typeset::Page &page : doc.pages)
        for (const Glyph &g : page.glyphs) {
            // Strictly rising also rules out a character set twice, on one page or on both.
            QVERIFY2(g.source > last, qPrintable(read));
            read += doc.text[g.source];
            last = g.source;
        }
    // All but the line breaks must have been read back, so no character was dropped on the way to
    // a glyph.
    QCOMPARE(read, QString(text).remove(u'\n'));
}

void TestEnvelopeLayout::longLinesBreakInsideTheirRoom_data()
{
    kinds();
}

void TestEnvelopeLayout::longLinesBreakInsideTheirRoom()
{
    QFETCH(Envelope, envelope);
    const letter::EnvelopeKind &kind = letter::envelopeKind(envelope);
    letter::Letter l = addressed(envelope);
    // Written with kanji numerals already, so the text as set is the same string and glyphsOf()
    // can find it. Only the building line has digits to convert.
    const QString longLine = u"北海道札幌市中央区北一条西二丁目三番地四号札幌中央ビルディング東館"
                             u"二十五階総合受付気付"_s;
    l.recipient.address = longLine + u"\nグランドメゾン札幌中央弐番館1501号室"_s;
    l.recipient.name = u"山田太郎左衛門之助"_s;
    const Document doc = set(l);
    const QRectF name = boxOf(glyphsOf(doc, 0, u"山田太郎左衛門之助様"_s));
    const QList<Glyph> line = glyphsOf(doc, 0, longLine);
    // Every character set, in more than one column, none past the page's foot nor into the name.
    QCOMPARE(line.size(), longLine.size());
    QSet<qreal> columns;
    for (const Glyph &g : line) {
        const QRectF em = emBox(g);
        // Centres in whole tenths of a millimetre: 71.234 becomes 712. Tiny differences within a
        // column then give one key, while neighbouring columns stay apart.
        columns.insert(std::round(em.center().x() * 10));
        QVERIFY2(em.left() > name.right() && em.bottom() < kind.size.height() &&
                     !em.intersects(letter::postcodeFrames(envelope).stampCorner),
                 qPrintable(named(em)));
    }
    QVERIFY2(columns.size() > 1, qPrintable(QString::number(columns.size())));
}

// With no name, the last line of the company block takes the middle column with 御中 and the company
// stays to its right.
void TestEnvelopeLayout::companyWithoutName()
{
    letter::Letter l = addressed(Envelope::Chou3);
    l.recipient.name.clear();
    const Document doc = set(l);
    QCOMPARE(doc.title, u"営業部御中"_s);
    const QRectF name = boxOf(glyphsOf(doc, 0, u"営業部御中"_s));
    const QRectF company = boxOf(glyphsOf(doc, 0, u"株式会社山田商事"_s));
    // 長形3号 is 120 mm wide, so its middle is at 60.
    QVERIFY2(qAbs(name.center().x() - 60) < 0.5, qPrintable(named(name)));
    QVERIFY2(company.left() > name.right(), qPrintable(named(company)));
    QVERIFY(!doc.text.contains(u'様'));

    // A name with no company keeps its own 敬称; no name and no company leaves the column empty.
    l.recipient.address = u"東京都千代田区丸の内1-2-3"_s;
    QVERIFY(!set(l).text.contains(u"御中"));
}

// Set to another recipient, the envelope is the one the letter would have with that recipient:
// nothing of the letter's own recipient is read.
void TestEnvelopeLayout::theRecipientGivenIsTheOneSet()
{
    const letter::Letter l = addressed(Envelope::Chou3);
    letter::Recipient other;
    other.name = u"佐藤花子"_s;
    other.honorific = u"先生"_s;
    other.postcode = u"5300001"_s;
    other.address = u"大阪府大阪市北区梅田3丁目1-1"_s;
    typeset::Settings settings;
    settings.face = face();
    const Document given = typeset::layOutEnvelope(l, other, settings);
    letter::Letter readdressed = l;
    readdressed.recipient = other;
    const Document own = set(readdressed);
    QCOMPARE(given.title, u"佐藤花子先生"_s);
    QCOMPARE(given.text, own.text);
    QVERIFY(!given.text.contains(u"山田太郎"));
    QCOMPARE(given.pages.size(), own.pages.size());
    for (qsizetype p = 0; p < given.pages.size(); ++p) {
        const QList<Glyph> &a = given.pages[p].glyphs, &b = own.pages[p].glyphs;
        QCOMPARE(a.size(), b.size());
        // Compared exactly, with no tolerance: the same input through the same layout must give
        // the same numbers.
        for (qsizetype i = 0; i < a.size(); ++i)
            QVERIFY(a[i].id == b[i].id && a[i].position == b[i].position);
    }
}

void TestEnvelopeLayout::companyLines_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("lines");
    // The index of the first company line, counted from 0. It equals the number of lines when
    // there is no company: 1 for a single address line, 0 for an empty address.
    QTest::addColumn<int>("company");

    QTest::newRow("one line") << u"東京都千代田区丸の内1-2-3"_s
                              << QStringList{u"東京都千代田区丸の内1-2-3"_s} << 1;
    QTest::newRow("building with a room number stays in the address")
        << u"東京都港区芝公園4-2-8\r\n芝公園ビル３階"_s
        << QStringList{u"東京都港区芝公園4-2-8"_s, u"芝公園ビル３階"_s} << 2;
    // The company begins at index 2, and once it has begun the rest belongs to it: 営業部 needs no
    // company word of its own, and in the next row 第2営業部 is not taken back for its digit.
    QTest::newRow("company and department after the address")
        << u"大阪市北区梅田1-1\n梅田ビル12F\n株式会社山田商事\n営業部"_s
        << QStringList{u"大阪市北区梅田1-1"_s, u"梅田ビル12F"_s, u"株式会社山田商事"_s, u"営業部"_s}
        << 2;
    QTest::newRow("a digit after the company is still the company's")
        << u"大阪市北区梅田1-1\n山田商事株式会社\n第2営業部"_s
        << QStringList{u"大阪市北区梅田1-1"_s, u"山田商事株式会社"_s, u"第2営業部"_s} << 1;
    QTest::newRow("a first line without digits is the address")
        << u"京都市上京区御所町\n京都御所"_s << QStringList{u"京都市上京区御所町"_s, u"京都御所"_s}
        << 2;
    QTest::newRow("a building without digits is the address, and the lines after it")
        << u"横浜市中区桜木町1-1\nリバーサイド桜木町\n東京ミッドタウン23階"_s
        << QStringList{u"横浜市中区桜木町1-1"_s, u"リバーサイド桜木町"_s, u"東京ミッドタウン23階"_s}
        << 3;
    QTest::newRow("a building without digits, then a company")
        << u"港区南青山1-1\nグランドメゾン南青山\n㈱青山企画\n総務部"_s
        << QStringList{u"港区南青山1-1"_s, u"グランドメゾン南青山"_s, u"㈱青山企画"_s, u"総務部"_s}
        << 2;
    // Without a word such as 株式会社 a trade name cannot be told from a building, so all three lines
    // count as address and the index is 3.
    QTest::newRow("a trade name without company words is the address")
        << u"大阪市北区梅田1-1\n山田商事\n営業部"_s
        << QStringList{u"大阪市北区梅田1-1"_s, u"山田商事"_s, u"営業部"_s} << 3;
    // Stray returns, a full-width blank at a line's end and half-width ones at its start are all
    // cut off, and lines with nothing left are dropped.
    QTest::newRow("blank lines and blanks around dropped")
        << u"\n  東京都1-1　\r\r\n 株式会社 \n"_s << QStringList{u"東京都1-1"_s, u"株式会社"_s}
        << 1;
    QTest::newRow("empty") << QString() << QStringList{} << 0;
}

void TestEnvelopeLayout::companyLines()
{
    QFETCH(QString, address);
    QFETCH(QStringList, lines);
    QFETCH(int, company);
    QCOMPARE(typeset::addressLines(address), lines);
    // Fed with the expected lines, not with what addressLines() returned, so the two functions are
    // checked apart.
    QCOMPARE(typeset::companyStart(lines), company);
}

// The split that companyLines() checks as an index is seen here in the type: address lines share
// the street's size, company lines are larger.
void TestEnvelopeLayout::buildingsSetAsTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("addressLines"); // as set, at the address's size
    QTest::addColumn<QStringList>("companyLines"); // as set, larger

    QTest::newRow("a building without digits and a floor below it")
        << u"横浜市中区桜木町1-1\nリバーサイド桜木町\n東京ミッドタウン23階"_s
        << QStringList{u"リバーサイド桜木町"_s, u"東京ミッドタウン二十三階"_s} << QStringList{};
    QTest::newRow("a building, then ㈱ written out")
        << u"港区南青山1-1\nグランドメゾン南青山\n㈱青山企画\n総務部"_s
        << QStringList{u"グランドメゾン南青山"_s}
        << QStringList{u"株式会社青山企画"_s, u"総務部"_s};
}

void TestEnvelopeLayout::buildingsSetAsTheAddress()
{
    QFETCH(QString, address);
    QFETCH(QStringList, addressLines);
    QFETCH(QStringList, companyLines);
    letter::Letter l = addressed(Envelope::Chou3);
    l.recipient.address = address;
    const Document doc = set(l);
    QVERIFY(!doc.text.contains(u'㈱'));
    // The seven digits of the postal code are glyphs 0 to 6, so glyph 7 is the street's first
    // character and has the address's size.
    const qreal first = doc.pages.first().glyphs.value(7).size; // after the postal code
    // The set of sizes used by lines that begin with the given text. One size gives one member; a
    // line that was not set gives an empty set, which fails both loops below.
    const auto sizes = [&doc](const QString &start) {
        QSet<qreal> found;
        for (const Glyph &g : doc.pages.first().glyphs)
            if (paragraphOf(doc, g).startsWith(start))
                found.insert(g.size);
        return found;
    };
    for (const QString &line : addressLines)
        QCOMPARE(sizes(line), QSet<qreal>{first});
    for (const QString &line : companyLines) {
        const QSet<qreal> found = sizes(line);
        QCOMPARE(found.size(), 1);
        // The company has to be larger by more than a tenth, so 11 pt beside a 10 pt address would
        // not do.
        QVERIFY2(*found.begin() > first * 1.1, qPrintable(line));
    }
}

// Up to 14 lines must still fit by shrinking; 40 lines would need type below 6 pt and are refused
// on each kind of envelope.
void TestEnvelopeLayout::anyNumberOfLines_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("refused"); // below 6 pt
    for (const letter::EnvelopeKind &kind : letter::envelopeKinds())
        for (const int lines : {4, 9, 40})
            QTest::addRow("%s, %d lines", kind.name.toUtf8().constData(), lines)
                << kind.envelope << lines << (lines >= 40);
    QTest::newRow("長形3号, 14 lines") << Envelope::Chou3 << 14 << false;
}

void TestEnvelopeLayout::anyNumberOfLines()
{
    QFETCH(Envelope, envelope);
    QFETCH(int, lines);
    QFETCH(bool, refused);
    letter::Letter l = addressed(envelope);
    QStringList address{u"東京都千代田区丸の内一丁目"_s};
    // Each added line ends in its own kana, counted on from あ, so no two paragraphs are alike.
    // They hold no digits, so they come out as they went in and can be matched whole.
    for (int i = 1; i < lines; ++i)
        address.append(u"住所の続きの行その"_s + QChar(u'あ' + i));
    l.recipient.address = address.join(u'\n');
    const Document doc = set(l);
    // The document is still returned when the type would be too small, and the limit is named in
    // its error. The placement checks are for what can be printed, so the row ends here.
    if (refused) {
        QVERIFY2(doc.error.contains(u"6ポイント"), qPrintable(doc.error));
        return;
    }
    QCOMPARE(doc.error, QString());
    const QRectF name = boxOf(glyphsOf(doc, 0, u"山田太郎様"_s));
    qreal smallestSize = 1e9;
    int count = 0;
    for (const Glyph &g : doc.pages.first().glyphs) {
        const QString paragraph = paragraphOf(doc, g);
        if (!address.contains(paragraph))
            continue;
        ++count;
        smallestSize = std::min(smallestSize, g.size);
        // Clear of the name's column by the gap between them.
        QVERIFY2(emBox(g).left() > name.right() + 1, qPrintable(paragraph + named(emBox(g))));
    }
    // Every character of every line must be there: for 4 lines, 13 in the first and 3 × 10 in the
    // others, 43 in all.
    QCOMPARE(count, QString(address.join(QString())).size());
    // 6 pt is the smallest size accepted. From 9 lines on, the type must also be smaller than the
    // sample's own address, which shows that room was made by shrinking.
    QVERIFY(smallestSize >= 6);
    // Smaller than it would be.
    if (lines >= 9)
        QVERIFY(smallestSize <
                glyphsOf(set(addressed(envelope)), 0, u"丸の内ビル五〇一号室"_s).first().size);
}

void TestEnvelopeLayout::wrapsBetweenWords_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words"); // each within one column
    const QString post = u"北海道札幌市中央区北一条西二丁目三番地四号札幌中央郵便局私書箱第二十五号"
                         u"札幌中央ビルディング東館二十五階"_s;
    // Words from several parts of the line. Where the break falls depends on the envelope's
    // height, so the test names what must stay whole rather than the place of the break.
    const QStringList postWords{u"郵便局"_s, u"私書箱"_s,   u"二十五号"_s, u"札幌"_s,  u"二丁目"_s,
                                u"三番地"_s, u"二十五階"_s, u"札幌市"_s,   u"中央区"_s};
    for (const letter::EnvelopeKind &kind : letter::envelopeKinds())
        QTest::addRow("%s: a post office box", kind.name.toUtf8().constData())
            << kind.envelope << post << postWords;
    QTest::newRow("長形4号: a hyphenated number and a room")
        << Envelope::Chou4
        << u"神奈川県横浜市西区みなとみらい二丁目三番一号クイーンズスクエア横浜クイーンズタワーＡ棟一〇一号室"_s
        << QStringList{u"一〇一号室"_s, u"二丁目"_s, u"三番"_s, u"一号"_s};
}

void TestEnvelopeLayout::wrapsBetweenWords()
{
    QFETCH(Envelope, envelope);
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    letter::Letter l = addressed(envelope);
    // A second line follows, so the long one has to share the room to the right of the name.
    l.recipient.address = line + u"\n丸の内ビル501号室"_s;
    const Document doc = set(l);
    const QList<Glyph> glyphs = glyphsOf(doc, 0, line);
    QCOMPARE(glyphs.size(), line.size());
    // Subtracting this turns a glyph's place in the document's text into its place in the line,
    // which the word search below uses.
    const qsizetype start = glyphs.first().source;
    // The columns, from the right, and where each begins.
    QMap<qreal, qreal> tops;
    // The sign is turned because a QMap sorts upwards: the rightmost column, the first to be read,
    // gets the smallest key.
    const auto columnOf = [](const Glyph &g) { return -std::round(emBox(g).center().x() * 10); };
    // The right side is evaluated before the left inserts its entry, so a new column starts from
    // 1e9 and not from a fresh zero.
    for (const Glyph &g : glyphs)
        tops[columnOf(g)] = std::min(tops.value(columnOf(g), 1e9), emBox(g).top());
    QVERIFY2(tops.size() > 1, "no wrap");
    const qreal cell = emBox(glyphs.first()).height();
    const QList<qreal> heads = tops.values();
    // A continued column begins one character lower than the first: if that starts at 30 mm with 5
    // mm characters, each later one starts at 35 mm.
    for (qsizetype k = 1; k < heads.size(); ++k)
        QVERIFY2(
            qAbs(heads[k] - (heads[0] + cell)) < 0.05,
            qPrintable(u"column %1 begins at %2 mm, the first at %3"_s.arg(k).arg(heads[k]).arg(
                heads[0])));
    for (const QString &word : words) {
        // Looks for the first occurrence, and checks that the row's word really is in the line.
        const qsizetype at = line.indexOf(word);
        QVERIFY(at >= 0);
        QSet<qreal> columns;
        for (const Glyph &g : glyphs)
            if (g.source - start >= at && g.source - start < at + word.size())
                columns.insert(columnOf(g));
        // One column means the word was not split. An empty set would fail as well.
        QVERIFY2(columns.size() == 1, qPrintable(word));
    }
}

void TestEnvelopeLayout::senderWrapsBetweenWords_data()
{
    kinds();
}

void TestEnvelopeLayout::senderWrapsBetweenWords()
{
    QFETCH(Envelope, envelope);
    const letter::EnvelopeKind &kind = letter::envelopeKind(envelope);
    const int page = kind.hasBack ? 1 : 0;
    letter::Letter l = addressed(envelope);
    const QString line =
        u"北海道札幌市中央区北一条西二丁目三番地四号札幌中央郵便局私書箱第二十五号"_s;
    l.senderAddress = line;
    const Document doc = set(l);
    const QList<Glyph> glyphs = glyphsOf(doc, page, line);
    QCOMPARE(glyphs.size(), line.size());
    // The sign does not matter here, since the columns are only counted and compared, not put in
    // order.
    const auto columnOf = [](const Glyph &g) { return std::round(emBox(g).center().x() * 10); };
    QSet<qreal> all;
    for (const Glyph &g : glyphs)
        all.insert(columnOf(g));
    QVERIFY2(all.size() > 1, "no wrap");
    const qsizetype start = glyphs.first().source;
    for (const QString &word :
         {u"郵便局"_s, u"私書箱"_s, u"二十五号"_s, u"札幌市"_s, u"三番地"_s}) {
        const qsizetype at = line.indexOf(word);
        QSet<qreal> columns;
        for (const Glyph &g : glyphs)
            if (g.source - start >= at && g.source - start < at + word.size())
                columns.insert(columnOf(g));
        QVERIFY2(columns.size() == 1, qPrintable(word));
    }
    // Every column of it at the foot, as the name's.
    const qreal foot = boxOf(glyphsOf(doc, page, u"鈴木一郎"_s)).bottom();
    // The sender's address hangs from the foot, not from the head: a short last column ends level
    // with the full ones and with the sender's name, to 0.5 mm.
    for (const qreal column : all) {
        qreal bottom = 0;
        for (const Glyph &g : glyphs)
            if (columnOf(g) == column)
                bottom = std::max(bottom, emBox(g).bottom());
        QVERIFY2(qAbs(bottom - foot) < 0.5, qPrintable(QString::number(bottom)));
    }
}

// A name block too long for its column breaks as the page's 宛名 does: at a full-width blank,
// else between words, never inside one (営業課長代｜理), the 敬称 or 御中 with the word before it.
void TestEnvelopeLayout::longNameBlocks_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("columns"); // from the right, '/' between them: the block's text
    const QString street = u"東京都千代田区丸の内1丁目2-3"_s;
    // clang-format off
    QTest::newRow("a long 宛名 at its last blank that fits")
        << Envelope::Hagaki << u"株式会社ツヅリポ東日本営業本部　第一営業部営業課長代理　山田太郎"_s << street << 0
        << u"株式会社ツヅリポ東日本営業本部　/第一営業部営業課長代理　山田太郎様"_s;
    QTest::newRow("a long 宛名 with no blank: between words, never 代｜理")
        << Envelope::Hagaki << u"株式会社ツヅリポ東日本営業本部第一営業部営業課長代理山田太郎"_s << street << 0
        << u"株式会社ツヅリポ東日本営業本部第一営業部営業課長/代理山田太郎様"_s;
    QTest::newRow("敬称 never alone")
        << Envelope::Hagaki << u"株式会社ツヅリポ東日本営業本部第一営業部営業課長林"_s << street << 0
        << u"株式会社ツヅリポ東日本営業本部第一営業部営業課長/林様"_s;
    QTest::newRow("a long company for a name, 御中 with its last word")
        << Envelope::Hagaki << QString() << street + u"\n株式会社ツヅリポ東日本営業本部第一営業部営業課長代理室"_s << 0
        << u"株式会社ツヅリポ東日本営業本部第一営業部営業課長/代理室御中"_s;
    // The blank a line is cut at is not set.
    QTest::newRow("a long department beside the name, at its blank")
        << Envelope::Hagaki << u"山田太郎"_s << street + u"\n株式会社ツヅリポ\n東日本営業本部　第一営業部営業課長代理補佐"_s << 0
        << u"東日本営業本部/第一営業部営業課長代理補佐"_s;
    QTest::newRow("a long department with no blank, between words")
        << Envelope::Hagaki << u"山田太郎"_s << street + u"\n株式会社ツヅリポ\n東日本営業本部第一営業部営業課長代理補佐"_s << 0
        << u"東日本営業本部第一営業部営業課長/代理補佐"_s;
    QTest::newRow("a long 署名 on the back, between words")
        << Envelope::Chou4 << u"山田太郎"_s << street << 1
        << u"株式会社ツヅリポ東日本営業本部第一/営業部営業課長代理鈴木一郎"_s;
    // clang-format on
}

void TestEnvelopeLayout::longNameBlocks()
{
    QFETCH(Envelope, envelope);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(int, page);
    QFETCH(QString, columns);
    // Without the marks, the expected columns are the paragraph as the text holds it, which is
    // what the glyphs are looked up by.
    const QString paragraph = QString(columns).remove(u'/');
    letter::Letter l = addressed(envelope);
    l.recipient.name = name;
    l.recipient.address = address;
    // On the back the block under test is the signature, so the expected text itself becomes the
    // sender and the name stays the short one of the row.
    if (page == 1)
        l.sender = paragraph;
    const Document doc = set(l);
    QMap<qreal, QString> byColumn; // by -x, so from the right
    // Characters are added in reading order to the column they stand in, and the turned sign puts
    // the rightmost column first.
    for (const Glyph &g : glyphsOf(doc, page, paragraph))
        byColumn[-std::round(emBox(g).center().x() * 10)] += doc.text[g.source];
    // Joined again with '/', the columns show where each break fell. In the row with no blank they
    // hold 24 and 7 characters, 代理 going over whole. A paragraph that was not set gives an empty
    // string and fails.
    QCOMPARE(byColumn.values().join(u'/'), columns);
}

void TestEnvelopeLayout::nameSpread_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<QString>("name");
    // Names of one, four and six characters, since the space between characters has to grow as the
    // name gets shorter.
    for (const letter::EnvelopeKind &kind : letter::envelopeKinds())
        for (const QString &name : {u"林"_s, u"山田太郎"_s, u"長谷川健一郎"_s})
            QTest::addRow("%s: %s", kind.name.toUtf8().constData(), name.toUtf8().constData())
                << kind.envelope << name;
}

void TestEnvelopeLayout::nameSpread()
{
    QFETCH(Envelope, envelope);
    QFETCH(QString, name);
    const letter::EnvelopeKind &kind = letter::envelopeKind(envelope);
    letter::Letter l = addressed(envelope);
    l.recipient.name = name;
    const Document doc = set(l);
    const QList<Glyph> glyphs = glyphsOf(doc, 0, name + u"様"_s);
    QCOMPARE(glyphs.size(), name.size() + 1);
    const QList<Glyph> first = glyphsOf(doc, 0, u"東京都千代田区丸の内一丁目二‐三"_s);
    const QRectF address = boxOf(first);
    const QRectF box = boxOf(glyphs);
    const QString where = named(box) + u" by the address's "_s + named(address);
    // From just below the address's start to about the foot of its first line, or most of the
    // column when that line is short.
    QVERIFY2(box.top() > address.top() && box.top() < 45, qPrintable(where));
    // The lowest the name should reach: the foot of the address's first line, or a third of the
    // way down the rest of the column if that is lower. With a head at 40 mm on a 148 mm card that
    // third ends at 40 + (148 - 8 - 40) / 3 = 73.3 mm. The check allows 2 mm less, and nothing
    // past 8 mm from the page's foot.
    const qreal foot =
        std::max(address.bottom(), box.top() + (kind.size.height() - 8 - box.top()) / 3);
    QVERIFY2(box.bottom() > foot - 2 && box.bottom() < kind.size.height() - 8 + 0.01,
             qPrintable(where));
    // Evenly spaced.
    for (qsizetype i = 2; i < glyphs.size(); ++i) {
        // Each step is held against the first one, 敬称 included. 林様 has a single step, so the loop
        // does not run for it.
        const qreal step = emBox(glyphs[i]).center().y() - emBox(glyphs[i - 1]).center().y();
        const qreal firstStep = emBox(glyphs[1]).center().y() - emBox(glyphs[0]).center().y();
        QVERIFY2(qAbs(step - firstStep) < 0.01, qPrintable(where));
    }
}

// The title is a paragraph of its own in the text, over the name in the same column; in the
// document's title the two are joined by a blank.
void TestEnvelopeLayout::titleAboveTheName()
{
    for (const letter::EnvelopeKind &kind : letter::envelopeKinds()) {
        letter::Letter l = addressed(kind.envelope);
        l.recipient.title = u"代表取締役"_s;
        const Document doc = set(l);
        QCOMPARE(doc.title, u"代表取締役 山田太郎様"_s);
        const QList<Glyph> title = glyphsOf(doc, 0, u"代表取締役"_s);
        const QList<Glyph> name = glyphsOf(doc, 0, u"山田太郎様"_s);
        QCOMPARE(title.size(), 5);
        const QRectF t = boxOf(title);
        const QRectF n = boxOf(name);
        QVERIFY2(t.bottom() < n.top(), qPrintable(named(t) + named(n)));
        QVERIFY2(qAbs(t.center().x() - n.center().x()) < 0.3, qPrintable(named(t) + named(n)));
        // The size is held between two bounds: under three quarters of the name's, so below 18 pt
        // beside a 24 pt name, and over half of the department's.
        QVERIFY(title.first().size < name.first().size * 0.75);
        QVERIFY(title.first().size > glyphsOf(doc, 0, u"営業部"_s).first().size * 0.5);
    }
}

void TestEnvelopeLayout::addressing_data()
{
    // Passed as a number, since the enumeration is not declared as a metatype in this file, and
    // turned back where the letter is filled.
    QTest::addColumn<int>("addressing");
    QTest::addColumn<QString>("via");
    QTest::addColumn<QString>("name");     // as set
    QTest::addColumn<QString>("lastLine"); // of the address, at the address's size; empty: none
    using letter::Addressing;
    QTest::newRow("敬称") << int(Addressing::Honorific) << QString() << u"山田太郎様"_s
                          << QString();
    // The recipient's own 敬称 is still 様 in this row, so 御中 has to replace it and not follow it.
    QTest::newRow("御中 in place of 様")
        << int(Addressing::Onchu) << QString() << u"山田太郎御中"_s << QString();
    QTest::newRow("様方") << int(Addressing::Samakata) << u"田中"_s << u"山田太郎様"_s
                          << u"田中様方"_s;
    QTest::newRow("気付") << int(Addressing::Kizuke) << u"ホテル丸の内"_s << u"山田太郎様"_s
                          << u"ホテル丸の内気付"_s;
    // A household that is just a full-width blank counts as none: no line with 様方 alone may
    // appear.
    QTest::newRow("様方 with no household is no line")
        << int(Addressing::Samakata) << u"　"_s << u"山田太郎様"_s << QString();
}

void TestEnvelopeLayout::addressing()
{
    QFETCH(int, addressing);
    QFETCH(QString, via);
    QFETCH(QString, name);
    QFETCH(QString, lastLine);
    letter::Letter l = addressed(Envelope::Chou3);
    l.envelopeOptions.addressing = letter::Addressing(addressing);
    l.envelopeOptions.via = via;
    const Document doc = set(l);
    QCOMPARE(doc.title, name);
    // The breaks on both sides make sure that the name is a whole paragraph, with no second 敬称
    // after it.
    QVERIFY2(doc.text.contains(u"\n"_s + name + u"\n"_s), qPrintable(doc.text));
    if (lastLine.isEmpty()) {
        QVERIFY(!doc.text.contains(u"様方") && !doc.text.contains(u"気付"));
        return;
    }
    // The household comes after the company's last line and just before the name.
    QVERIFY2(doc.text.contains(u"営業部\n"_s + lastLine + u"\n"_s + name), qPrintable(doc.text));
    const QList<Glyph> line = glyphsOf(doc, 0, lastLine);
    // It follows the company in the text but has the address's size, like the building.
    QCOMPARE(line.first().size, glyphsOf(doc, 0, u"丸の内ビル五〇一号室"_s).first().size);
    QVERIFY(emBox(line.first()).left() > boxOf(glyphsOf(doc, 0, name)).right());
}

Q_DECLARE_METATYPE(QList<qreal>)

// 連名: each name's first glyph level with a character of 宛名 (its index in `level`), each a
// column left of the one before, the whole set centred and clear of the address. `at` gives the
// first glyphs' em tops and centres in mm on the 長形3号, as measured once.
void TestEnvelopeLayout::jointNames_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("joint"); // name then 敬称, in pairs; an empty 敬称 is 様
    QTest::addColumn<bool>("family");
    QTest::addColumn<QStringList>("lines"); // the names as the text holds them
    // Of 宛名's character each name's first and last glyph are level with; -1: none of its.
    QTest::addColumn<QList<int>>("level");
    QTest::addColumn<QList<qreal>>("at"); // x, y of each first glyph, mm; empty: not measured
    const QStringList hanako{u"花子"_s, u"様"_s};
    for (const letter::EnvelopeKind &kind : letter::envelopeKinds()) {
        // Put before each row's name to tell the kinds apart, as the same cases are repeated for
        // each.
        const QByteArray k = kind.name.toUtf8() + ": ";
        QTest::newRow(k + "one, under the given name")
            << kind.envelope << u"山田　太郎"_s << hanako << false
            << QStringList{u"山田　太郎様"_s, u"花子様"_s} << QList<int>{0, 5, 3, 5}
            << QList<qreal>{};
        // The empty 敬称 of 花子 comes out as 様. For くん and ちゃん the last glyph has no level to keep,
        // hence -1; their names still begin level with 太.
        QTest::newRow(k + "three, each its own 敬称")
            << kind.envelope << u"山田　太郎"_s
            << QStringList{u"花子"_s, u""_s, u"一郎"_s, u"くん"_s, u"桃"_s, u"ちゃん"_s} << false
            << QStringList{u"山田　太郎様"_s, u"花子様"_s, u"一郎くん"_s, u"桃ちゃん"_s}
            << QList<int>{0, 5, 3, 5, 3, -1, 3, -1} << QList<qreal>{};
        QTest::newRow(k + "a full name at the head")
            << kind.envelope << u"山田　太郎"_s << QStringList{u"佐藤　花子"_s, u"様"_s} << false
            << QStringList{u"山田　太郎様"_s, u"佐藤　花子様"_s} << QList<int>{0, 5, 0, 5}
            << QList<qreal>{};
        // Nothing shows where the family name ends, so 花子 starts at the head beside 山, and its 様
        // falls level with 太, at index 2.
        QTest::newRow(k + "no blank in 宛名: at the head")
            << kind.envelope << u"山田太郎"_s << hanako << false
            << QStringList{u"山田太郎様"_s, u"花子様"_s} << QList<int>{0, 4, 0, 2}
            << QList<qreal>{};
        // 学 is one character shorter than 太郎, yet its 様 stays at index 5, with the place beside 郎
        // left open.
        QTest::newRow(k + "a shorter given name, its 様 level")
            << kind.envelope << u"山田　太郎"_s << QStringList{u"学"_s, u"様"_s} << false
            << QStringList{u"山田　太郎様"_s, u"学様"_s} << QList<int>{0, 5, 3, 5}
            << QList<qreal>{};
        QTest::newRow(k + "御家族様") << kind.envelope << u"山田　太郎"_s << QStringList{} << true
                                      << QStringList{u"山田　太郎様"_s, u"御家族様"_s}
                                      << QList<int>{0, 5, 3, -1} << QList<qreal>{};
        QTest::newRow(k + "three and 御家族様: five columns")
            << kind.envelope << u"山田　太郎"_s
            << QStringList{u"花子"_s, u"様"_s, u"一郎"_s, u"様"_s, u"次郎"_s, u"様"_s} << true
            << QStringList{u"山田　太郎様"_s, u"花子様"_s, u"一郎様"_s, u"次郎様"_s, u"御家族様"_s}
            << QList<int>{0, 5, 3, 5, 3, 5, 3, 5, 3, -1} << QList<qreal>{};
    }
    // The centres 68.03 and 51.97 lie 16.06 mm apart and average 60, the middle of the 120 mm
    // width. The heads differ by 35.47 mm, three steps of about 11.82 mm from 山 down to 太.
    QTest::newRow("長形3号 measured")
        << Envelope::Chou3 << u"山田　太郎"_s << hanako << false
        << QStringList{u"山田　太郎様"_s, u"花子様"_s} << QList<int>{0, 5, 3, 5}
        << QList<qreal>{68.03, 42.00, 51.97, 77.47};
}

void TestEnvelopeLayout::jointNames()
{
    QFETCH(Envelope, envelope);
    QFETCH(QString, name);
    QFETCH(QStringList, joint);
    QFETCH(bool, family);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, level);
    QFETCH(QList<qreal>, at);
    const letter::EnvelopeKind &kind = letter::envelopeKind(envelope);
    letter::Letter l = addressed(envelope);
    l.recipient.name = name;
    // The flat list is read two at a time, a name and its 敬称, and a last entry without a partner
    // is not used.
    for (qsizetype i = 0; i + 1 < joint.size(); i += 2)
        l.recipient.joint.append({joint[i], joint[i + 1]});
    l.envelopeOptions.family = family;
    const Document doc = set(l);
    QCOMPARE(typeset::unprintable(doc), QString());
    QVERIFY2(doc.text.contains(lines.join(u'\n') + u'\n'), qPrintable(doc.text));
    QCOMPARE(doc.title, lines.join(u"、"_s));

    const QList<Glyph> principal = glyphsOf(doc, 0, lines.first());
    // Goes by the place in the text, not by counting glyphs, so it still holds if the blank has no
    // glyph. A character that is not found gives NaN, and as every comparison with NaN is false
    // the check that uses it fails.
    const auto topOfCharacter = [&](int k) {
        for (const Glyph &g : principal)
            if (g.source - principal.first().source == k)
                return emBox(g).top();
        return qQNaN();
    };
    QRectF names;
    // The distance between the last two columns, against which the next one is held.
    qreal column = 0;
    QList<qreal> measured;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QList<Glyph> glyphs = glyphsOf(doc, 0, lines[n]);
        QVERIFY2(!glyphs.isEmpty(), qPrintable(lines[n]));
        const QRectF first = emBox(glyphs.first());
        const QRectF box = boxOf(glyphs);
        const QString where = lines[n] + u": "_s + named(box);
        measured << first.center().x() << first.top();
        QVERIFY2(qAbs(first.top() - topOfCharacter(level[2 * n])) < 0.01, qPrintable(where));
        if (level[2 * n + 1] >= 0)
            QVERIFY2(qAbs(emBox(glyphs.last()).top() - topOfCharacter(level[2 * n + 1])) < 0.01,
                     qPrintable(where));
        // One column, each left of the one before by the same pitch, and no two touching.
        QVERIFY2(box.width() < first.width() * 1.01, qPrintable(where));
        if (n > 0) {
            // From centre to centre. It must exceed a character's width, or the two columns would
            // touch; from the third name on it must also equal the one before.
            const qreal pitch =
                boxOf(glyphsOf(doc, 0, lines[n - 1])).center().x() - box.center().x();
            QVERIFY2(pitch > first.width(), qPrintable(where));
            if (n > 1)
                QVERIFY2(qAbs(pitch - column) < 0.01, qPrintable(where));
            column = pitch;
        }
        QVERIFY2(box.bottom() < kind.size.height() - 8 + 0.01, qPrintable(where));
        names = names.isNull() ? box : names.united(box);
    }
    // The whole set centred, and clear of the address and of the postcard's sender.
    QVERIFY2(qAbs(names.center().x() - kind.size.width() / 2) < 0.5, qPrintable(named(names)));
    // What is left on the front, the address, the company and a postcard's sender, must keep 1 mm
    // away from the names as a group. The postal codes are passed over, since their frames fix
    // where they go.
    for (const Glyph &g : doc.pages.first().glyphs) {
        const QString paragraph = paragraphOf(doc, g);
        if (lines.contains(paragraph) || paragraph == l.recipient.postcode ||
            paragraph == l.senderPostcode)
            continue;
        const QRectF box = emBox(g);
        QVERIFY2(
            !box.intersects(names.adjusted(-1, -1, 1, 1)),
            qPrintable(paragraph + u": "_s + named(box) + u" on the names' "_s + named(names)));
    }
    // Fixed numbers for one case. The checks above are relative, so a shift of everything together
    // could pass them but not this.
    if (!at.isEmpty()) {
        QCOMPARE(measured.size(), at.size());
        for (qsizetype i = 0; i < at.size(); ++i)
            QVERIFY2(qAbs(measured[i] - at[i]) < 0.05,
                     qPrintable(u"%1 of %2"_s.arg(measured[i]).arg(at[i])));
    }
}

void TestEnvelopeLayout::emptyLetter_data()
{
    kinds();
}

// Without text, the pages, their size and the asked-for frames are still there, so a preview has
// something to show.
void TestEnvelopeLayout::emptyLetter()
{
    QFETCH(Envelope, envelope);
    letter::Letter l;
    l.envelope = envelope;
    const Document doc = set(l, true);
    QCOMPARE(doc.pages.size(), letter::envelopeKind(envelope).hasBack ? 2 : 1);
    QCOMPARE(doc.text, QString());
    QCOMPARE(doc.pages.first().strokes.size(), letter::senderFrames(envelope) ? 15 : 8);
    // Set for the preview, but refused: a front with no name is no envelope to post.
    QVERIFY2(typeset::unprintable(doc).startsWith(u"宛名（addressee）がありません"),
             qPrintable(doc.error));
    QCOMPARE(typeset::pageLayout(doc).pageSize().size(QPageSize::Millimeter),
             letter::envelopeKind(envelope).size);
}

void TestEnvelopeLayout::refused_data()
{
    // A key for the chain of branches in refused(), often named as in the error messages. A key
    // that matches no branch leaves the sample as it is, which the first row uses.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty when the envelope is written

    QTest::newRow("the sample") << QString() << QString() << QString();
    QTest::newRow("no name, a company: 御中") << u"addressee"_s << QString() << QString();
    QTest::newRow("a name with no address") << u"addressee_address"_s << QString() << QString();
    // This key also replaces the address by one without a company, since otherwise a company line
    // would stand in for the missing name.
    QTest::newRow("no name and no company")
        << u"addressee+address"_s << QString() << u"宛名（addressee）がありません"_s;
    QTest::newRow("tab in the addressee's address")
        << u"addressee_address"_s << u"東京都\t千代田区1-1"_s
        << u"宛先の住所（addressee_address）に制御文字（U+0009）"_s;
    // Line ends are control characters too, but in an address they part the lines and are
    // accepted; a tab there is not.
    QTest::newRow("CR LF between the address's lines")
        << u"addressee_address"_s << u"東京都千代田区1-1\r\n丸の内ビル3階"_s << QString();
    QTest::newRow("LF in the name")
        << u"addressee"_s << u"山田\n太郎"_s << u"宛名（addressee）に制御文字（U+000A）"_s;
    QTest::newRow("escape in the honorific")
        << u"honorific"_s << u"様\x1b"_s << u"敬称（honorific）に制御文字（U+001B）"_s;
    QTest::newRow("NEL in the sender's name")
        << u"sender"_s << u"鈴木\u0085一郎"_s << u"署名（sender）に制御文字（U+0085）"_s;
    QTest::newRow("paragraph separator in the sender's address")
        << u"sender_address"_s << u"札幌市\u2029中央区"_s
        << u"差出人の住所（sender_address）に制御文字（U+2029）"_s;
    // Whether a face here has 𠮷 is the machine's: fontconfig's own list says.
    QProcess fcList;
    fcList.start(u"fc-list"_s, {u":charset=20bb7"_s, u"family"_s});
    // If fc-list is missing or does not finish, the character counts as not available and the row
    // expects the refusal.
    const bool extB =
        fcList.waitForFinished() && !fcList.readAllStandardOutput().trimmed().isEmpty();
    QTest::newRow("𠮷, which IPAMincho lacks, in the name")
        << u"addressee"_s << u"𠮷田太郎"_s
        << (extB ? QString() : u"宛名（addressee）の「𠮷」は、書体にない文字"_s);
    QTest::newRow("an emoji, from a face that has it, in the sender's address")
        << u"sender_address"_s << u"札幌市😀"_s << QString();
    QTest::newRow("an emoji in the sender's name") << u"sender"_s << u"鈴木😀"_s << QString();
    // Such a character has no shape to show, so the message gives its code where 𠮷 is quoted. It
    // takes two UTF-16 units and must be named as one code.
    QTest::newRow("private use beyond the BMP in the name")
        << u"addressee"_s << u"山田\U000F0001"_s
        << u"宛名（addressee）のU+F0001は、書体にない文字"_s;
    QTest::newRow("U+FFFF in the address")
        << u"addressee_address"_s << u"東京都\uFFFF"_s
        << u"宛先の住所（addressee_address）のU+FFFFは、書体にない文字"_s;
    QTest::newRow("a private-use character in the address")
        << u"addressee_address"_s << u"東京都\uE000"_s
        << u"宛先の住所（addressee_address）のU+E000は、書体にない文字"_s;
    QTest::newRow("U+FFFE in the sender's name")
        << u"sender"_s << u"鈴木\uFFFE"_s << u"署名（sender）のU+FFFEは、書体にない文字"_s;
    // The selector only picks a form of the 葛 before it, so having no glyph of its own is no
    // reason to refuse the name.
    QTest::newRow("a variation selector is no character of its own")
        << u"addressee"_s << u"葛\U000E0100城"_s << QString();
    QTest::newRow("tab in a joint name")
        << u"addressee_joint"_s << u"次	郎"_s << u"連名（addressee_joint）に制御文字（U+0009）"_s;
    QTest::newRow("a private-use character in a joint name")
        << u"addressee_joint"_s << u"\uE000子"_s
        << u"連名（addressee_joint）のU+E000は、書体にない文字"_s;
    QTest::newRow("tab in the 役職") << u"addressee_title"_s << u"営業\t部長"_s
                                     << u"宛先の役職（addressee_title）に制御文字（U+0009）"_s;
    QTest::newRow("LF in the 様方's household")
        << u"addressee_via"_s << u"田中\n"_s
        << u"様方・気付の宛先（addressee_via）に制御文字（U+000A）"_s;
    // The sample's addressing does not set the household, and text that is not set is not checked.
    QTest::newRow("LF in a household 敬称 does not set")
        << u"addressee_via_unset"_s << u"田中\n"_s << QString();
    QTest::newRow("a private-use character in the 様方's household")
        << u"addressee_via"_s << u"田\uE000"_s
        << u"様方・気付の宛先（addressee_via）のU+E000は、書体にない文字"_s;
    // The name is a lone control character with no company to fall back on, and the complaint must
    // be about the character, not about a missing name.
    QTest::newRow("a control character before a missing name is named first")
        << u"addressee+address"_s << u"\x07"_s << u"宛名（addressee）に制御文字（U+0007）"_s;
}

void TestEnvelopeLayout::refused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    // Each row runs on all the kinds, so a refusal may not depend on where the sender is set.
    for (const letter::EnvelopeKind &kind : letter::envelopeKinds()) {
        letter::Letter l = addressed(kind.envelope);
        if (field == u"addressee+address") {
            l.recipient.name = text;
            l.recipient.address = u"東京都千代田区1-1"_s;
        } else if (field == u"addressee") {
            l.recipient.name = text;
        } else if (field == u"honorific") {
            l.recipient.honorific = text;
        } else if (field == u"addressee_address") {
            l.recipient.address = text;
        } else if (field == u"addressee_joint") {
            // The faulty name comes second, after a good one, so the check has to go through the
            // whole list.
            l.recipient.joint = {{u"花子"_s, u"様"_s}, {text, u"様"_s}};
        } else if (field == u"addressee_title") {
            l.recipient.title = text;
        } else if (field == u"addressee_via") {
            // The household is read under this addressing; the next branch fills the same field
            // and leaves the addressing alone.
            l.envelopeOptions.addressing = letter::Addressing::Samakata;
            l.envelopeOptions.via = text;
        } else if (field == u"addressee_via_unset") {
            l.envelopeOptions.via = text;
        } else if (field == u"sender") {
            l.sender = text;
        } else if (field == u"sender_address") {
            l.senderAddress = text;
        }
        const Document doc = set(l);
        // Refused or not, all the pages are laid out.
        QCOMPARE(doc.pages.size(), kind.hasBack ? 2 : 1);
        if (error.isEmpty()) {
            QCOMPARE(typeset::unprintable(doc), QString());
            // Glyph 0 is a font's mark for a missing character. An accepted letter must not have
            // it on either page.
            for (const typeset::Page &page : doc.pages)
                for (const Glyph &g : page.glyphs)
                    QVERIFY2(g.id != 0, "a box"); // what IPAMincho lacks comes from another face
            continue;
        }
        // Only the start is compared, so the message may go on with more detail. It has to stay on
        // one line even when the character it complains of is a line break, hence the check after
        // it.
        QVERIFY2(doc.error.startsWith(error), qPrintable(doc.error));
        QVERIFY(!doc.error.contains(u'\n'));
    }
}

// Supplies main() and creates the application object before the tests run. The class is declared
// in a source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestEnvelopeLayout)
#include "tst_envelope_layout.moc"
