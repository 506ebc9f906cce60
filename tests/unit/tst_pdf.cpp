// The PDF as a viewer reads it: the paper's size, the title, the language and the structure, read
// back with poppler's pdfinfo and checked with qpdf.
#include "runprogram.h"
#include "sampleletter.h"
#include "typeset/envelope.h"
#include "typeset/paint.h"
#include "typeset/typeset.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using letter::Direction;
using letter::Envelope;
using letter::Paper;

namespace {

// pdfinfo's fields by name.
QMap<QString, QString> infoOf(const QString &path)
{
    QMap<QString, QString> info;
    for (const QString &line : run(u"pdfinfo"_s, {path}).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            info[line.left(colon)] = line.mid(colon + 1).trimmed();
    }
    return info;
}

} // namespace

class PdfTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void paperSize_data();
    void paperSize();
    void titleDate_data();
    void titleDate();
    void tagged_data();
    void tagged();

private:
    // The PDF of `doc`, written into the test's folder.
    QString write(const typeset::Document &doc);

    std::shared_ptr<const typeset::Face> m_face;
    QTemporaryDir m_dir;
    int m_written = 0;
};

void PdfTest::initTestCase()
{
    m_face = typeset::Face::open();
    QVERIFY2(m_face->isValid(), qPrintable(m_face->error()));
    QVERIFY(m_dir.isValid());
}

QString PdfTest::write(const typeset::Document &doc)
{
    const QString path = m_dir.filePath(u"%1.pdf"_s.arg(++m_written));
    const QString error = typeset::writePdf(doc, path);
    return error.isEmpty() ? path : QString();
}

void PdfTest::paperSize_data()
{
    QTest::addColumn<letter::Letter>("letter");
    QTest::addColumn<bool>("envelope");
    QTest::addColumn<QString>("mediaBox");
    letter::Letter l = sampleLetter(Direction::Vertical, u"お元気ですか。"_s, 10);
    const auto on = [l](Paper paper, Direction direction) {
        letter::Letter on = l;
        on.paper = paper;
        on.direction = direction;
        return on;
    };
    const auto in = [l](Envelope envelope) {
        letter::Letter in = l;
        in.envelope = envelope;
        in.recipient.name = u"鈴木花子"_s;
        return in;
    };
    // clang-format off
    QTest::newRow("B5 vertical, 182 x 257 mm")   << on(Paper::B5, Direction::Vertical)   << false << u"515.905512 728.503937"_s;
    QTest::newRow("B5 horizontal")               << on(Paper::B5, Direction::Horizontal) << false << u"515.905512 728.503937"_s;
    QTest::newRow("A4 vertical, 210 x 297 mm")   << on(Paper::A4, Direction::Vertical)   << false << u"595.275591 841.889764"_s;
    QTest::newRow("長形3号, 120 x 235 mm")        << in(Envelope::Chou3) << true << u"340.15748 666.141732"_s;
    QTest::newRow("長形4号, 90 x 205 mm")         << in(Envelope::Chou4) << true << u"255.11811 581.102362"_s;
    QTest::newRow("はがき, 100 x 148 mm")         << in(Envelope::Hagaki) << true << u"283.464567 419.527559"_s;
    // clang-format on
}

// The MediaBox is the paper's millimetres in points to cairo's six places, not Qt's whole
// points (516 x 729 for B5).
void PdfTest::paperSize()
{
    QFETCH(letter::Letter, letter);
    QFETCH(bool, envelope);
    QFETCH(QString, mediaBox);
    typeset::Settings s;
    s.face = m_face;
    const typeset::Document doc =
        envelope ? typeset::layOutEnvelope(letter, s) : typeset::layOut(letter, s);
    QString error;
    const QByteArray bytes = typeset::pdfBytes(doc, &error);
    QVERIFY2(!bytes.isEmpty(), qPrintable(error));
    // cairo 1.18 writes the pages into compressed object streams: qpdf writes them out plainly,
    // their numbers as they were.
    const QString packed = m_dir.filePath(u"packed.pdf"_s), plain = m_dir.filePath(u"plain.pdf"_s);
    QFile out(packed);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    QCOMPARE(run(u"qpdf"_s, {u"--object-streams=disable"_s, packed, plain}), QString());
    QFile in(plain);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray pdf = in.readAll();
    const QRegularExpression box(u"/MediaBox \\[ *0 0 ([0-9.]+) ([0-9.]+) *\\]"_s);
    auto boxes = box.globalMatch(QString::fromLatin1(pdf));
    int pages = 0;
    while (boxes.hasNext()) {
        const QRegularExpressionMatch m = boxes.next();
        QCOMPARE(m.captured(1) + u' ' + m.captured(2), mediaBox);
        ++pages;
    }
    QCOMPARE(pages, int(doc.pages.size()));
}

void PdfTest::titleDate_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("addressee");
    QTest::addColumn<QString>("title");
    // clang-format off
    QTest::newRow("vertical: kanji as the page")   << Direction::Vertical   << QDate(2027, 1, 1)   << u"鈴木花子"_s << u"鈴木花子様　令和九年一月一日"_s;
    QTest::newRow("vertical: 十 numbers")           << Direction::Vertical   << QDate(2026, 12, 20) << u"鈴木花子"_s << u"鈴木花子様　令和八年十二月二十日"_s;
    QTest::newRow("vertical: an era's first year") << Direction::Vertical   << QDate(2019, 5, 1)   << u"鈴木花子"_s << u"鈴木花子様　令和元年五月一日"_s;
    QTest::newRow("vertical: no addressee")        << Direction::Vertical   << QDate(2027, 1, 1)   << QString()     << u"令和九年一月一日"_s;
    QTest::newRow("vertical: digits in the name")  << Direction::Vertical   << QDate(2027, 1, 1)   << u"第2営業部"_s << u"第2営業部様　令和九年一月一日"_s;
    QTest::newRow("horizontal: digits as the page") << Direction::Horizontal << QDate(2027, 1, 1)  << u"鈴木花子"_s << u"鈴木花子様　令和9年1月1日"_s;
    // clang-format on
}

void PdfTest::titleDate()
{
    QFETCH(Direction, direction);
    QFETCH(QDate, date);
    QFETCH(QString, addressee);
    QFETCH(QString, title);
    letter::Letter l = sampleLetter(direction, u"お元気ですか。"_s, 10);
    l.date = date;
    l.recipient.name = addressee;
    if (addressee.isEmpty())
        l.recipient.honorific.clear();
    typeset::Settings s;
    s.face = m_face;
    const QString path = write(typeset::layOut(l, s));
    QVERIFY(!path.isEmpty());
    QCOMPARE(infoOf(path).value(u"Title"_s), title);
}

void PdfTest::tagged_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<qsizetype>("length");
    QTest::newRow("vertical, one page") << Direction::Vertical << qsizetype(40);
    QTest::newRow("vertical, paragraphs over pages") << Direction::Vertical << qsizetype(1500);
    QTest::newRow("horizontal") << Direction::Horizontal << qsizetype(1500);
}

// Tagged: a Document of one P per paragraph and 後付け part in reading order, the language and
// the title shown; the appended catalog leaves a file qpdf finds sound.
void PdfTest::tagged()
{
    QFETCH(Direction, direction);
    QFETCH(qsizetype, length);
    typeset::Settings s;
    s.face = m_face;
    const typeset::Document doc = typeset::layOut(
        sampleLetter(direction, u"寒さ厳しき折、皆様いかがお過ごしでしょうか。"_s, length), s);
    const QString path = write(doc);
    QVERIFY(!path.isEmpty());
    if (length > 1000)
        QVERIFY(doc.pages.size() > 1);

    const QString check = run(u"qpdf"_s, {u"--check"_s, path});
    QVERIFY2(check.contains(u"No syntax or stream encoding errors"_s), qPrintable(check));
    const QMap<QString, QString> info = infoOf(path);
    QCOMPARE(info.value(u"Tagged"_s), u"yes"_s);
    QCOMPARE(info.value(u"Pages"_s), QString::number(doc.pages.size()));

    const QString catalog = run(u"qpdf"_s, {u"--show-object=trailer"_s, path});
    const QString root = QRegularExpression(u"/Root (\\d+ \\d+) R"_s).match(catalog).captured(1);
    QVERIFY2(!root.isEmpty(), qPrintable(catalog));
    const QString dictionary =
        run(u"qpdf"_s, {u"--show-object="_s + root.section(u' ', 0, 0), path}).simplified();
    QVERIFY2(dictionary.contains(u"/Lang (ja)"_s), qPrintable(dictionary));
    QVERIFY2(dictionary.contains(u"/MarkInfo << /Marked true >>"_s), qPrintable(dictionary));
    QVERIFY2(dictionary.contains(u"/ViewerPreferences << /DisplayDocTitle true >>"_s),
             qPrintable(dictionary));

    // The structure: one Document, and in it a P for every paragraph.
    const QStringList tree =
        run(u"pdfinfo"_s, {u"-struct"_s, path}).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(!tree.isEmpty() && tree.first() == u"Document"_s, qPrintable(tree.join(u'\n')));
    QCOMPARE(tree.mid(1),
             QStringList(doc.text.split(u'\n', Qt::SkipEmptyParts).size(), u"  P (block)"_s));
}

QTEST_MAIN(PdfTest)
#include "tst_pdf.moc"
