// A long paragraph edited and laid out again with the cache of the layout before: only the
// columns the edit reaches are set again, and the pages must be those of a layout from nothing.
#include "typeset/typeset.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Edit {
    int at;
    int removed;
    QString inserted;
};

} // namespace

Q_DECLARE_METATYPE(Edit)

namespace {

// Sentences with what the breaking treats apart: marks that hang, brackets, small kana and the
// long vowel mark that may not begin a column, a number held together and a Latin word.
QString sentences(int size)
{
    QString text;
    while (text.size() < size)
        text += u"先日はお忙しいところ、貴重なお時間を割いていただき誠にありがとうございました。"
                u"「お元気ですか」と聞かれ、ちょっとコーヒーを12時30分に。abc defです。"_s;
    text.truncate(size);
    return text;
}

letter::Letter bodyOf(const QString &text)
{
    letter::Letter l;
    l.body = text;
    return l;
}

QString edited(QString text, const Edit &e)
{
    return text.replace(e.at, e.removed, e.inserted);
}

void compareDocuments(const typeset::Document &doc, const typeset::Document &expected)
{
    QCOMPARE(doc.text, expected.text);
    QCOMPARE(doc.error, expected.error);
    QCOMPARE(doc.title, expected.title);
    QCOMPARE(doc.author, expected.author);
    QCOMPARE(doc.pageSize, expected.pageSize);
    QCOMPARE(doc.area, expected.area);
    QCOMPARE(doc.lines, expected.lines);
    QCOMPARE(doc.cells, expected.cells);
    QCOMPARE(doc.pages.size(), expected.pages.size());
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        const typeset::Page &page = doc.pages[p];
        const typeset::Page &want = expected.pages[p];
        QCOMPARE(page.rules, want.rules);
        QCOMPARE(page.strokes.size(), want.strokes.size());
        QCOMPARE(page.glyphs.size(), want.glyphs.size());
        for (qsizetype i = 0; i < page.glyphs.size(); ++i) {
            const typeset::Glyph &g = page.glyphs[i];
            const typeset::Glyph &e = want.glyphs[i];
            const auto where = QByteArray("page %1, glyph %2, source %3")
                                   .replace("%1", QByteArray::number(p))
                                   .replace("%2", QByteArray::number(i))
                                   .replace("%3", QByteArray::number(e.source));
            QVERIFY2(g.id == e.id && g.position == e.position && g.size == e.size &&
                         g.rotation == e.rotation && g.source == e.source && g.cell == e.cell &&
                         g.offset == e.offset && g.face == e.face,
                     where.constData());
        }
    }
}

} // namespace

class IncrementalTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void anEditSetsAsAFreshLayout_data();
    void anEditSetsAsAFreshLayout();
    void randomEditsSetAsFreshLayouts();
    void anEditAroundALongParagraph_data();
    void anEditAroundALongParagraph();

private:
    typeset::Settings grid(bool cached) const
    {
        typeset::Settings s;
        s.face = m_face;
        s.lines = 6;
        s.cells = 12;
        if (cached)
            s.shapes = m_shapes;
        return s;
    }

    // The column heads of `text` laid out alone, as offsets in it.
    QList<int> columnStarts(const QString &text) const
    {
        const typeset::Document doc = typeset::layOut(bodyOf(text), grid(false));
        const int indent = int(doc.text.indexOf(text.left(8)));
        QList<int> starts;
        int line = -1;
        for (qsizetype p = 0; p < doc.pages.size(); ++p)
            for (const typeset::Glyph &g : doc.pages[p].glyphs)
                if (const int l = int(p) * doc.lines + g.cell.x(); l != line) {
                    line = l;
                    starts.append(g.source - indent);
                }
        return starts;
    }

    std::shared_ptr<const typeset::Face> m_face;
    std::shared_ptr<typeset::ShapeCache> m_shapes;
};

void IncrementalTest::initTestCase()
{
    m_face = typeset::Face::open();
    QVERIFY2(m_face->isValid(), qPrintable(m_face->error()));
}

void IncrementalTest::anEditSetsAsAFreshLayout_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<Edit>>("edits"); // each laid out in turn
    const QString text = sentences(3000);
    const QList<int> starts = columnStarts(text);
    QVERIFY(starts.size() > 100);
    const int column = starts[60]; // the head of a column in the middle
    const int comma = int(text.indexOf(u'、', 1500));
    const int stop = int(text.indexOf(u'。', 1500));
    const int small = int(text.indexOf(u'ょ', 1500));
    const int bracket = int(text.indexOf(u'」', 1500));
    const int number = int(text.indexOf(u"12"_s, 1500));
    QTest::newRow("typed at the start") << text << QList<Edit>{{0, 0, u"字"_s}};
    QTest::newRow("typed in the middle") << text << QList<Edit>{{1500, 0, u"字"_s}};
    QTest::newRow("typed at the end") << text << QList<Edit>{{3000, 0, u"字"_s}};
    QTest::newRow("typed and taken back at the end")
        << text << QList<Edit>{{3000, 0, u"字"_s}, {3000, 1, QString()}};
    QTest::newRow("typed at a column's head") << text << QList<Edit>{{column, 0, u"字"_s}};
    QTest::newRow("typed at a column's foot") << text << QList<Edit>{{column - 1, 0, u"字"_s}};
    QTest::newRow("taken back at a column's head") << text << QList<Edit>{{column, 1, QString()}};
    QTest::newRow("a word that moves a break")
        << text << QList<Edit>{{column - 3, 0, u"abcdefghij"_s}};
    QTest::newRow("a small kana at a column's head") << text << QList<Edit>{{column, 0, u"ゃ"_s}};
    QTest::newRow("a long vowel mark and a closing bracket at a column's head")
        << text << QList<Edit>{{column, 0, u"ー」"_s}};
    // Of the same advance, so that only the characters tell the columns apart.
    QTest::newRow("a column's head made a long vowel mark")
        << text << QList<Edit>{{column, 1, u"ー"_s}};
    QTest::newRow("a column's head made a closing bracket")
        << text << QList<Edit>{{column, 1, u"」"_s}};
    QTest::newRow("one more before a small kana") << text << QList<Edit>{{small - 1, 0, u"字"_s}};
    QTest::newRow("one more before a closing bracket")
        << text << QList<Edit>{{bracket - 1, 0, u"字"_s}};
    QTest::newRow("one more before a comma") << text << QList<Edit>{{comma - 1, 0, u"字"_s}};
    QTest::newRow("one more before a full stop") << text << QList<Edit>{{stop - 1, 0, u"字"_s}};
    QTest::newRow("a comma typed") << text << QList<Edit>{{column - 1, 0, u"、"_s}};
    QTest::newRow("a full stop taken out") << text << QList<Edit>{{stop, 1, QString()}};
    QTest::newRow("into a number held together") << text << QList<Edit>{{number + 1, 0, u"3"_s}};
    QTest::newRow("deleted across columns") << text << QList<Edit>{{column - 5, 40, QString()}};
    QTest::newRow("pasted over columns") << text << QList<Edit>{{column, 30, sentences(70)}};
    QTest::newRow("every other character typed, one by one")
        << text << QList<Edit>{{2990, 0, u"あ"_s}, {2991, 0, u"、"_s},   {2992, 0, u"。"_s},
                               {2993, 0, u"い"_s}, {2993, 1, QString()}, {2992, 1, QString()}};
    QTest::newRow("split in two paragraphs") << text << QList<Edit>{{1500, 0, u"\n"_s}};
    QTest::newRow("and joined again")
        << text << QList<Edit>{{1500, 0, u"\n"_s}, {1500, 1, QString()}};
    // What the face lacks is told however often the rest was found in it before.
    QTest::newRow("a private-use character typed")
        << text << QList<Edit>{{2990, 0, u"\ue000"_s}, {2990, 1, QString()}, {10, 0, u"\ue000"_s}};
    QTest::newRow("a character outside the BMP typed")
        << text << QList<Edit>{{2990, 0, u"𠮷"_s}, {2990, 2, QString()}};
    QTest::newRow("the whole replaced") << text << QList<Edit>{{0, 3000, sentences(2500)}};
    QTest::newRow("cut short of a long paragraph") << text << QList<Edit>{{500, 2500, QString()}};
}

// Each layout with the cache equals a fresh one of the same letter, all of every glyph.
void IncrementalTest::anEditSetsAsAFreshLayout()
{
    QFETCH(QString, before);
    QFETCH(QList<Edit>, edits);
    m_shapes = typeset::makeShapeCache();
    typeset::layOut(bodyOf(before), grid(true));
    QString text = before;
    for (const Edit &e : edits) {
        text = edited(text, e);
        const typeset::Document doc = typeset::layOut(bodyOf(text), grid(true));
        compareDocuments(doc, typeset::layOut(bodyOf(text), grid(false)));
        if (QTest::currentTestFailed())
            return;
    }
}

// Edits at random places, of random lengths, of characters the breaking treats apart, each
// laid out with the cache the one before left.
void IncrementalTest::randomEditsSetAsFreshLayouts()
{
    const QString kinds = u"漢字かなカナ。、．，「」（）ぁっー々ab1 !?ｧｶ"_s;
    QRandomGenerator random(25);
    m_shapes = typeset::makeShapeCache();
    QString text = sentences(2000);
    typeset::layOut(bodyOf(text), grid(true));
    for (int n = 0; n < 300; ++n) {
        const int at = random.bounded(int(text.size()) + 1);
        // As often one character put in place of another, as a conversion does.
        const int kind = random.bounded(3);
        const int removed = kind == 0   ? random.bounded(int(text.size()) - at + 1) % 40
                            : kind == 1 ? std::min<int>(1, int(text.size()) - at)
                                        : 0;
        QString inserted;
        for (int k = kind == 0   ? random.bounded(4)
                     : kind == 1 ? 1
                                 : random.bounded(1, 4);
             k > 0; --k)
            inserted += kinds[random.bounded(int(kinds.size()))];
        text = edited(text, {at, removed, inserted});
        const typeset::Document doc = typeset::layOut(bodyOf(text), grid(true));
        compareDocuments(doc, typeset::layOut(bodyOf(text), grid(false)));
        if (QTest::currentTestFailed()) {
            qInfo("edit %d: %d removed at %d, %s put in", n, removed, at, qPrintable(inserted));
            return;
        }
    }
}

namespace {

// A letter of many parts, its body long, with `part` made `value`.
letter::Letter partsOf(const QString &body, const QString &part, const QString &value)
{
    letter::Letter l;
    l.opening = u"拝啓"_s;
    l.greeting = u"皆様にはお変わりなくお過ごしのことと存じます。"_s;
    l.body = body;
    l.closingWords = u"まずは書中にてお礼申し上げます。"_s;
    l.closing = u"敬具"_s;
    l.sender = u"山田太郎"_s;
    l.recipient.name = u"鈴木一郎"_s;
    l.recipient.honorific = u"様"_s;
    const QHash<QString, QString *> parts{{u"opening"_s, &l.opening},
                                          {u"greeting"_s, &l.greeting},
                                          {u"body"_s, &l.body},
                                          {u"closingWords"_s, &l.closingWords},
                                          {u"sender"_s, &l.sender},
                                          {u"name"_s, &l.recipient.name},
                                          {u"postscript"_s, &l.postscript}};
    if (QString *field = parts.value(part))
        *field = value;
    return l;
}

} // namespace

void IncrementalTest::anEditAroundALongParagraph_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("value"); // the part as edited
    const QString body = sentences(3000);
    QTest::newRow("nothing changed") << QString() << QString();
    QTest::newRow("the greeting one character longer")
        << u"greeting"_s << u"皆様にはお変わりなくお過ごしのことと存じます。字"_s;
    QTest::newRow("the greeting a column longer")
        << u"greeting"_s
        << u"皆様にはお変わりなくお過ごしのことと存じます。一二三四五六七八九十一二"_s;
    QTest::newRow("the opening of another character") << u"opening"_s << u"謹啓"_s;
    QTest::newRow("typed at the body's end") << u"body"_s << body + u"字"_s;
    QTest::newRow("typed at the body's head") << u"body"_s << u"字"_s + body;
    QTest::newRow("the closing words after it") << u"closingWords"_s << u"取り急ぎ。"_s;
    QTest::newRow("the sender after it") << u"sender"_s << u"山田次郎"_s;
    QTest::newRow("the addressee after it") << u"name"_s << u"鈴木一郎二郎"_s;
    QTest::newRow("a postscript put in") << u"postscript"_s << u"追伸、お体を大切に。"_s;
}

// An edit before, in or after a long paragraph, laid out with the cache of the letter as it was,
// and the letter as it was again: each equals a fresh layout, all of every glyph.
void IncrementalTest::anEditAroundALongParagraph()
{
    QFETCH(QString, part);
    QFETCH(QString, value);
    const QString body = sentences(3000);
    m_shapes = typeset::makeShapeCache();
    const letter::Letter before = partsOf(body, QString(), QString());
    typeset::layOut(before, grid(true));
    for (const letter::Letter &l : {part.isEmpty() ? before : partsOf(body, part, value), before}) {
        compareDocuments(typeset::layOut(l, grid(true)), typeset::layOut(l, grid(false)));
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(IncrementalTest)
#include "tst_incremental.moc"
