// The renderer as the preview, the printer, the commands and the merge use it, with no widget:
// its Documents are the layout's own, whatever it laid out before; a page printed on a paged
// device carries the text of the cairo PDF's page; and a letter unchanged is not laid out again.
#include "runprogram.h"
#include "sampleletter.h"
#include "typeset/envelope.h"
#include "typeset/face.h"
#include "typeset/paint.h"
#include "typeset/pdfjob.h"
#include "typeset/renderer.h"

#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using letter::Direction;
using letter::Envelope;
using letter::Paper;

namespace {

// Drives typeset::Renderer through sheets, envelopes, print jobs and PDF jobs, and holds the
// results against a second source. Laid out Documents are turned into text and compared with those
// of the free layout functions. Files written by cairo and by a QPdfWriter standing in for a
// printer are read back with poppler's tools, for their text and for the place of a first word.
// The small builders below make the letters, and the tests share one opened face and one temporary
// directory.
const QString sentence = u"このたびは結構なお品をお送りいただき、誠にありがとうございました。"_s;

// Takes its letter by value and hands the filled copy back, so a caller's own letter is not
// touched. The recipient's address holds a line break, so it has two lines.
letter::Letter addressed(letter::Letter l)
{
    l.recipient.postcode = u"100-0001"_s;
    l.recipient.address = u"東京都千代田区千代田1-1\nパレスビル3階"_s;
    l.senderPostcode = u"060-0001"_s;
    l.senderAddress = u"札幌市中央区北1条西2丁目3-4"_s;
    return l;
}

letter::Letter vertical(qsizetype length = 400)
{
    return addressed(sampleLetter(Direction::Vertical, sentence, length));
}

// The change is made to a copy, so many rows of a table can start from the same letter without one
// row's edit reaching the next.
letter::Letter with(letter::Letter l, const std::function<void(letter::Letter &)> &change)
{
    change(l);
    return l;
}

// Everything a Document draws and names, as text: two alike are drawn and written alike.
QString drawn(const typeset::Document &d)
{
    QString out;
    // A stream on a QString appends to it at once, so `out` is complete at the return without a
    // flush. Numbers go in with the stream's default six significant digits: 123.4567 is written
    // as 123.457, and smaller differences do not count.
    QTextStream s(&out);
    s << d.pageSize.width() << 'x' << d.pageSize.height() << ' ' << d.text << '|' << d.title << '|'
      << d.author << '|' << d.error << '\n';
    // Pages and glyphs are written in the Document's order, so the same glyphs drawn in another
    // order make another text.
    for (const typeset::Page &page : d.pages) {
        s << "page\n";
        for (const typeset::Glyph &g : page.glyphs)
            s << g.id << '@' << g.position.x() << ',' << g.position.y() << ' ' << g.size << ' '
              << g.rotation << ' ' << g.source << ' ' << g.face << '\n';
        for (const QLineF &rule : page.rules)
            s << "rule " << rule.x1() << ',' << rule.y1() << ',' << rule.x2() << ',' << rule.y2()
              << '\n';
        for (const typeset::Stroke &stroke : page.strokes)
            s << "stroke " << stroke.points.size() << ' ' << stroke.width << ' ' << stroke.colour
              << '\n';
    }
    return out;
}

// The characters a Document draws with a glyph other than its face's own for them, as the
// vertical forms of 、。「」 and ‐: Qt's PDF writer cannot name those, cairo's can.
void addForms(const typeset::Document &d, QStringList &forms)
{
    for (const typeset::Page &page : d.pages)
        for (const typeset::Glyph &g : page.glyphs) {
            // `source` is an index into the Document's text. A glyph whose index lies outside it
            // has no character to look up, and reading there would run off the string.
            if (g.source < 0 || g.source >= d.text.size())
                continue;
            // A character beyond the basic plane takes two UTF-16 units and must be looked up
            // whole. The second condition keeps a high surrogate at the very end of the text from
            // being taken for a pair.
            const bool pair = d.text[g.source].isHighSurrogate() && g.source + 1 < d.text.size();
            const QString c = d.text.mid(g.source, pair ? 2 : 1);
            // What the same font gives for the bare character, with no shaping. A different glyph
            // id, or a count other than one, means the layout put a substitute form in its place.
            const QList<quint32> own = d.face->d().faceAt(g.face).raw.glyphIndexesForString(c);
            // The list grows over several Documents, so a character already in it is not added
            // again.
            if ((own.size() != 1 || own[0] != g.id) && !forms.contains(c))
                forms << c;
        }
}

// Drops these characters wherever they stand, even where the plain glyph was drawn, so both sides
// of a comparison must go through it with the same list.
QStringList without(QStringList texts, const QStringList &forms)
{
    for (QString &text : texts)
        for (const QString &c : forms)
            text.remove(c);
    return texts;
}

// Each page's text as pdftotext reads it, blanks taken out.
QStringList pageTexts(const QString &path)
{
    // pdfinfo prints many lines, and the multiline option lets ^ match at the start of the one
    // with the page count.
    const QRegularExpressionMatch pages =
        QRegularExpression(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption)
            .match(run(u"pdfinfo"_s, {path}));
    // A file that cannot be read gives one entry naming its path, so the comparison of pages fails
    // with the path in its message. The tables here expect at least two pages, so the entry cannot
    // pass for a page.
    if (!pages.hasMatch())
        return {u"no pages in "_s + path};
    QStringList texts;
    // Poppler counts pages from 1. Giving the same number as first and last page reads that page
    // alone.
    for (int page = 1; page <= pages.captured(1).toInt(); ++page) {
        QString text = run(u"pdftotext"_s, {u"-raw"_s, u"-f"_s, QString::number(page), u"-l"_s,
                                            QString::number(page), path, u"-"_s});
        // isSpace() also takes out the form feed pdftotext puts after a page and the full-width
        // blank, so line breaks and spacing guessed by poppler do not matter.
        texts << text.removeIf([](QChar c) { return c.isSpace(); });
    }
    return texts;
}

// The top left of the first word poppler finds on `page`, in mm.
QPointF firstWord(const QString &path, int page)
{
    static const QRegularExpression word(u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\""_s);
    const QRegularExpressionMatch m =
        word.match(run(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, QString::number(page), u"-l"_s,
                                        QString::number(page), path, u"-"_s}));
    // Poppler gives points, 72 to the inch of 25.4 mm: 144 points come to 50.8 mm. With no word
    // found the point lies a metre off the page, so a miss in one of two files shows as a huge
    // distance.
    return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * 25.4 / 72
                        : QPointF(-1000, -1000);
}

// What a step of the cache's table lays out: L for the sheets, E for the envelope, R for the
// first letter's envelope to the variant's recipient, as the merge asks; then the variant.
letter::Letter variant(QChar which)
{
    switch (which.unicode()) {
    case u'1': // the body edited in one sentence
        // replace() does nothing when the word is not in the body, and this variant would then
        // equal variant 0. The word comes from `sentence`, so the two must be changed together.
        return with(vertical(),
                    [](letter::Letter &l) { l.body.replace(u"結構な"_s, u"見事な"_s); });
    case u'2': // another recipient
        return with(vertical(), [](letter::Letter &l) { l.recipient.name = u"佐藤一郎"_s; });
    default:
        return vertical();
    }
}

} // namespace

// Qt Test runs each slot, feeding it the rows its _data slot made where there is one. A test makes
// its own Renderer, so no laid out Document passes from one test or row to the next; what they
// share is the face and the directory.
class RendererTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void documentsAreTheLayouts_data();
    void documentsAreTheLayouts();
    void printedAsThePdf_data();
    void printedAsThePdf();
    void printedWhereThePdfPutsIt_data();
    void printedWhereThePdfPutsIt();
    void anOffsetMovesEachPrintedPage_data();
    void anOffsetMovesEachPrintedPage();
    void laidOutOnlyWhenChanged_data();
    void laidOutOnlyWhenChanged();
    void aFaceThatCannotOpenPrintsNothing();

private:
    // The layout as it is made with no renderer: a face, and no cache.
    typeset::Document direct(const letter::Letter &letter, bool envelope) const
    {
        typeset::Settings settings;
        settings.face = m_face;
        return envelope ? typeset::layOutEnvelope(letter, settings)
                        : typeset::layOut(letter, settings);
    }

    // Opened once in initTestCase() and then handed to the renderers and to direct(), so both
    // sides of a comparison shape with the same face.
    std::shared_ptr<const typeset::Face> m_face;
    // Removed with its files when the test object goes. The tests write into it side by side, so
    // their file names must differ.
    QTemporaryDir m_dir;
};

// Runs before the other slots, and a failure here keeps them from running, so they may use the
// face and the directory without asking again.
void RendererTest::initTestCase()
{
    m_face = typeset::Face::open();
    QVERIFY2(m_face->isValid(), qPrintable(m_face->error()));
    QVERIFY(m_dir.isValid());
}

void RendererTest::documentsAreTheLayouts_data()
{
    QTest::addColumn<QList<letter::Letter>>("before"); // laid out first by the same renderer
    QTest::addColumn<letter::Letter>("letter");
    QTest::addColumn<bool>("envelope");

    const letter::Letter l = vertical();
    const letter::Letter longBody = vertical(6000);
    QTest::newRow("縦書き, the first") << QList<letter::Letter>{} << l << false;
    QTest::newRow("横書き after 縦書き")
        << QList<letter::Letter>{l}
        << with(l, [](letter::Letter &x) { x.direction = Direction::Horizontal; }) << false;
    QTest::newRow("はがき of several cards after B5")
        << QList<letter::Letter>{l} << with(l, [](letter::Letter &x) { x.paper = Paper::Hagaki; })
        << false;
    QTest::newRow("a sentence edited, rules drawn")
        << QList<letter::Letter>{l}
        << with(variant(u'1'), [](letter::Letter &x) { x.rules = true; }) << false;
    // Three characters at position 4000 give way to three others, so the body keeps its length and
    // the edit lies deep inside it, with unchanged text on both sides.
    QTest::newRow("a long body edited in one sentence")
        << QList<letter::Letter>{longBody}
        << with(longBody, [](letter::Letter &x) { x.body.replace(4000, 3, u"お手紙"_s); }) << false;
    // The letter asked for last equals the first one, with a different one between them, so a
    // result left over from the middle step would show.
    QTest::newRow("a paragraph taken out, then put back")
        << QList<letter::Letter>{l, with(l, [](letter::Letter &x) { x.season.clear(); })} << l
        << false;
    // The renderer has first set an envelope for variant 2, so the recipient changes under it
    // whatever the kind. The lambda may hold `kind` by reference because with() calls it at once.
    for (const letter::EnvelopeKind &kind : letter::envelopeKinds())
        QTest::newRow(qPrintable(kind.name.toString() + u" after another recipient's"_s))
            << QList<letter::Letter>{variant(u'2')}
            << with(l, [&kind](letter::Letter &x) { x.envelope = kind.envelope; }) << true;
}

void RendererTest::documentsAreTheLayouts()
{
    QFETCH(QList<letter::Letter>, before);
    QFETCH(letter::Letter, letter);
    QFETCH(bool, envelope);

    typeset::Renderer renderer(m_face);
    // The results are thrown away: these calls are here to leave something in the renderer's cache
    // before the letter under test.
    for (const letter::Letter &l : before)
        envelope ? renderer.envelope(l) : renderer.letter(l);
    const typeset::Document &made = envelope ? renderer.envelope(letter) : renderer.letter(letter);
    // Compares the pointers: the Document must hold the very face the renderer was given, not an
    // equal one.
    QCOMPARE(made.face, m_face);
    QCOMPARE(drawn(made), drawn(direct(letter, envelope)));
}

void RendererTest::printedAsThePdf_data()
{
    QTest::addColumn<QList<letter::Letter>>("letters"); // one file of all of them
    QTest::addColumn<bool>("envelope");
    // Pages of the whole file, over all the letters in it: three cards of one page make 3, one
    // envelope with front and back makes 2.
    QTest::addColumn<int>("pages");

    const letter::Letter l = vertical(800);
    const auto card = [](const QString &name) {
        return with(vertical(), [&name](letter::Letter &x) {
            x.envelope = Envelope::Hagaki;
            x.recipient.name = name;
        });
    };
    QTest::newRow("縦書き of several sheets") << QList<letter::Letter>{l} << false << 5;
    QTest::newRow("横書き") << QList<letter::Letter>{with(l, [](letter::Letter &x) {
        x.direction = Direction::Horizontal;
    })} << false << 3;
    QTest::newRow("はがき") << QList<letter::Letter>{with(vertical(100), [](letter::Letter &x) {
        x.paper = Paper::Hagaki;
    })} << false << 3;
    QTest::newRow("長形3号, front and back")
        << QList<letter::Letter>{with(l, [](letter::Letter &x) { x.envelope = Envelope::Chou3; })}
        << true << 2;
    QTest::newRow("a merge of three cards")
        << QList<letter::Letter>{card(u"青木一郎"_s), card(u"井上二郎"_s), card(u"上田三郎"_s)}
        << true << 3;
}

void RendererTest::printedAsThePdf()
{
    QFETCH(QList<letter::Letter>, letters);
    QFETCH(bool, envelope);
    QFETCH(int, pages);

    typeset::Renderer renderer(m_face);
    // Both names come from the row's tag, so rows do not write over one another's files. Read as
    // Latin-1, each byte of the tag becomes one character.
    const QString cairoPath =
        m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".pdf"_s);
    const QString printedPath =
        m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u"-printed.pdf"_s);
    QPdfWriter writer(printedPath);
    writer.setResolution(300);
    const std::unique_ptr<typeset::PdfJob> pdf = renderer.pdfJob(cairoPath, u"題"_s);
    std::unique_ptr<typeset::PrintJob> print;
    QStringList forms;
    for (const letter::Letter &l : letters) {
        const typeset::Document &document = envelope ? renderer.envelope(l) : renderer.letter(l);
        addForms(document, forms);
        // The writer takes its page layout from the first Document, which is known only inside the
        // loop. So the print job is made here, once, after the layout is set, and the later
        // letters join the same job.
        if (!print) {
            writer.setPageLayout(typeset::pageLayout(document));
            print = renderer.printJob(writer);
        }
        QVERIFY2(print->add(document), qPrintable(print->error()));
        QVERIFY2(pdf->add(document), qPrintable(pdf->error()));
    }
    // finish() gives the error as text, empty when all went well. Both jobs must be finished
    // before poppler reads the files.
    QCOMPARE(print->finish(), QString());
    QCOMPARE(pdf->finish(), QString());

    const QStringList fromCairo = pageTexts(cairoPath);
    QCOMPARE(fromCairo.size(), pages);
    // The forms were gathered from all the Documents and are taken from both sides, so what is
    // left is text both writers can name. Comparing the lists also compares their page counts.
    const QStringList printed = without(pageTexts(printedPath), forms);
    QCOMPARE(printed, without(fromCairo, forms));
    // Two blank pages would compare equal, so a page must keep more than 20 characters.
    for (const QString &text : printed)
        QVERIFY2(text.size() > 20, qPrintable(text));
}

void RendererTest::printedWhereThePdfPutsIt_data()
{
    QTest::addColumn<QMarginsF>("marginsMm"); // the device's own, as a printer's driver sets them
    QTest::newRow("none") << QMarginsF();
    QTest::newRow("even") << QMarginsF(15, 15, 15, 15);
    // In the order left, top, right, bottom. A page drawn from the corner inside these margins
    // would land 3 mm right and 5 mm down, far beyond the 0.2 mm allowed.
    QTest::newRow("uneven") << QMarginsF(3, 5, 7, 20);
}

void RendererTest::printedWhereThePdfPutsIt()
{
    QFETCH(QMarginsF, marginsMm);

    typeset::Renderer renderer(m_face);
    const typeset::Document &card = renderer.envelope(
        with(vertical(), [](letter::Letter &x) { x.envelope = Envelope::Hagaki; }));
    const QString pdf = m_dir.filePath(u"where.pdf"_s);
    QCOMPARE(renderer.writePdf(card, pdf), QString());
    const QString printed = m_dir.filePath(u"where-printed.pdf"_s);
    QPdfWriter writer(printed);
    QPageLayout layout = typeset::pageLayout(card);
    // The unit comes first, so that the margins below count as millimetres. The minimum is then
    // cleared, because setMargins() refuses margins under it.
    layout.setUnits(QPageLayout::Millimeter);
    layout.setMinimumMargins({});
    layout.setMargins(marginsMm);
    writer.setPageLayout(layout);
    QCOMPARE(renderer.print(card, writer), QString());
    const QPointF apart = firstWord(printed, 1) - firstWord(pdf, 1);
    QVERIFY2(std::abs(apart.x()) < 0.2 && std::abs(apart.y()) < 0.2,
             qPrintable(u"%1, %2 mm from the PDF's"_s.arg(apart.x()).arg(apart.y())));
}

void RendererTest::anOffsetMovesEachPrintedPage_data()
{
    // Positive x is to the right and positive y is down, as poppler measures the page, so -3 in y
    // moves up.
    QTest::addColumn<QPointF>("offsetMm");
    QTest::newRow("right") << QPointF(4, 0);
    QTest::newRow("up") << QPointF(0, -3);
    QTest::newRow("left and down") << QPointF(-2.5, 3.5);
}

void RendererTest::anOffsetMovesEachPrintedPage()
{
    QFETCH(QPointF, offsetMm);

    // Two cards in one job, as the merge prints them: the second page moves as the first does.
    typeset::Renderer renderer(m_face);
    // Holds copies, so both files are printed from the same Documents with nothing laid out
    // between them.
    QList<typeset::Document> cards;
    for (const QString &recipient : {u"青木一郎"_s, u"井上二郎"_s})
        cards << renderer.envelope(with(vertical(), [&](letter::Letter &x) {
            x.envelope = Envelope::Hagaki;
            x.recipient.name = recipient;
        }));
    // Prints both cards into one file and returns its path, or an empty string if the job failed.
    // The job is declared after the writer, so it is destroyed before the device it prints on.
    const auto printed = [&](QPointF offset, const QString &name) {
        const QString path = m_dir.filePath(name);
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setPageLayout(typeset::pageLayout(cards.constFirst()));
        const std::unique_ptr<typeset::PrintJob> job = renderer.printJob(writer, offset);
        for (const typeset::Document &card : cards)
            job->add(card);
        return job->finish().isEmpty() ? path : QString();
    };
    // The measure is a print with no offset on the same kind of device, so the offset is the one
    // difference between the files.
    const QString still = printed({}, u"still.pdf"_s);
    const QString moved = printed(offsetMm, u"moved.pdf"_s);
    QVERIFY(!still.isEmpty() && !moved.isEmpty());
    for (int page = 1; page <= 2; ++page) {
        const QPointF shift = firstWord(moved, page) - firstWord(still, page);
        // For an offset of (-2.5, 3.5) the word may move between -2.7 and -2.3 mm across and
        // between 3.3 and 3.7 mm down.
        QVERIFY2(std::abs(shift.x() - offsetMm.x()) < 0.2 &&
                     std::abs(shift.y() - offsetMm.y()) < 0.2,
                 qPrintable(u"page %1 moved %2, %3 mm"_s.arg(page).arg(shift.x()).arg(shift.y())));
    }
}

void RendererTest::laidOutOnlyWhenChanged_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("layouts");
    QTest::newRow("the same letter twice") << QStringList{u"L0"_s, u"L0"_s} << 1;
    QTest::newRow("an edit, then no change") << QStringList{u"L0"_s, u"L1"_s, u"L1"_s} << 2;
    // Three layouts, not two: just the last letter's sheets are kept, so going back to L0 after L1
    // lays it out again.
    QTest::newRow("back to the letter before an edit")
        << QStringList{u"L0"_s, u"L1"_s, u"L0"_s} << 3;
    // Sheets and envelope are kept apart, so asking for one does not push out the other: four
    // steps, two layouts.
    QTest::newRow("the envelope beside the sheets, each kept")
        << QStringList{u"L0"_s, u"E0"_s, u"L0"_s, u"E0"_s} << 2;
    QTest::newRow("another recipient's envelope") << QStringList{u"E0"_s, u"E2"_s} << 2;
    QTest::newRow("one letter's envelopes to two recipients")
        << QStringList{u"R0"_s, u"R2"_s, u"R2"_s} << 2;
    // The body is not written on an envelope, yet E1 counts as new after E0, because the letter as
    // a whole has changed.
    QTest::newRow("a sheet's edit sets the envelope again")
        << QStringList{u"E0"_s, u"L1"_s, u"E1"_s} << 3;
}

void RendererTest::laidOutOnlyWhenChanged()
{
    QFETCH(QStringList, steps);
    QFETCH(int, layouts);

    typeset::Renderer renderer(m_face);
    const typeset::Settings first = renderer.settings();
    QVERIFY(first.shapes);
    for (const QString &step : steps) {
        const letter::Letter l = variant(step[1]);
        // Here the letter stays variant 0 and just the recipient comes from the step: R2 is the
        // first letter's envelope addressed to 佐藤一郎.
        if (step[0] == u'R') {
            typeset::Settings settings;
            settings.face = m_face;
            const letter::Letter first = variant(u'0');
            QVERIFY2(drawn(renderer.envelope(first, l.recipient)) ==
                         drawn(typeset::layOutEnvelope(first, l.recipient, settings)),
                     qPrintable(step));
            continue;
        }
        const bool envelope = step[0] == u'E';
        const typeset::Document &made = envelope ? renderer.envelope(l) : renderer.letter(l);
        // Compared at every step, so a kept Document that no longer fits its letter fails at once.
        // direct() goes past the renderer and adds nothing to its count.
        QVERIFY2(drawn(made) == drawn(direct(l, envelope)), qPrintable(step));
    }
    QCOMPARE(renderer.layouts(), layouts);
    // One shape cache for the renderer's life: its paragraphs are shaped once.
    QCOMPARE(renderer.settings().shapes, first.shapes);
}

void RendererTest::aFaceThatCannotOpenPrintsNothing()
{
    typeset::RenderOptions options;
    options.family = u"Tsuzuripo No Such Face"_s;
    typeset::Renderer renderer(options);
    // The renderer can still be made and asked for a letter without a usable face. The failure
    // travels as text in the Document's error, and print() returns that same text.
    QVERIFY(!renderer.face()->isValid());
    const typeset::Document &document = renderer.letter(vertical());
    QVERIFY(!document.error.isEmpty());

    const QString printed = m_dir.filePath(u"refused-printed.pdf"_s);
    QPdfWriter writer(printed);
    QCOMPARE(renderer.print(document, writer), document.error);
    // A QPdfWriter makes its file when painting begins, so a missing file shows that the job
    // stopped before that.
    QVERIFY2(!QFile::exists(printed), "a refused print began the device");

    const QString target = m_dir.filePath(u"refused.pdf"_s);
    const QByteArray old = "%PDF-1.5\n% the writer's earlier file\n";
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    // Closing puts the bytes on disk before writePdf() gets the same path, and lets the QFile be
    // opened again for reading.
    file.close();
    QVERIFY(!renderer.writePdf(document, target).isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A refused PDF must leave the file already at its target byte for byte as it was.
    QCOMPARE(file.readAll(), old);
}

// Makes a GUI application, which fonts and painting need before the first slot runs.
QTEST_MAIN(RendererTest)
#include "tst_renderer.moc"
