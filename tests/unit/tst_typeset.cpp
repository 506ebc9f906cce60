// The layout engine: where each character of a letter lands, what it is drawn with, and the PDF.
#include "typeset/paint.h"
#include "typeset/typeset.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using letter::Direction;

namespace {

// The pages as text: columns (vertical) or lines (horizontal) separated by '/', pages by '|';
// '_' an empty cell, several characters of one cell in brackets.
QString picture(const typeset::Document &doc)
{
    QStringList pages;
    for (const typeset::Page &page : doc.pages) {
        QList<QStringList> lines(doc.lines, QStringList(doc.cells + 1));
        for (const typeset::Glyph &g : page.glyphs) {
            const bool vertical = doc.direction == Direction::Vertical;
            const int line = vertical ? g.cell.x() : g.cell.y();
            const int cell = vertical ? g.cell.y() : g.cell.x();
            lines[line][cell] += doc.text[g.source];
        }
        QStringList out;
        for (QStringList &cells : lines) {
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

} // namespace

class TypesetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dump();

private:
    std::shared_ptr<const typeset::Face> m_face;
    typeset::Settings grid(int lines, int cells) const
    {
        typeset::Settings s;
        s.face = m_face;
        s.lines = lines;
        s.cells = cells;
        return s;
    }
};

void TypesetTest::initTestCase()
{
    m_face = typeset::Face::open();
    QVERIFY2(m_face->isValid(), qPrintable(m_face->error()));
}

void TypesetTest::dump()
{
    letter::Letter l;
    l.opening = u"拝啓"_s;
    l.season = u"師走の候、"_s;
    l.greeting = u"時下益々ご清祥のこととお慶び申し上げます。"_s;
    l.transition = u"さて"_s;
    l.body = u"先日は「ABC」をありがとう12ございました。2026年のTokyoです。\n二段落目です。"_s;
    l.closingWords = u"まずはご挨拶まで。"_s;
    l.closing = u"敬具"_s;
    l.date = QDate(2026, 12, 20);
    l.sender = u"山田太郎"_s;
    l.addressee = u"鈴木花子"_s;
    l.honorific = u"様"_s;
    l.postscript = u"追伸　お体を大切に。"_s;
    const auto doc = typeset::layOut(l, grid(8, 10));
    qDebug().noquote() << picture(doc).replace(u'/', u'\n');
    const auto full = typeset::layOut(l, grid(0, 0));
    QCOMPARE(typeset::writePdf(full, u"/tmp/tsx/v.pdf"_s), QString());
    l.direction = Direction::Horizontal;
    QCOMPARE(typeset::writePdf(typeset::layOut(l, grid(0, 0)), u"/tmp/tsx/h.pdf"_s), QString());
}

QTEST_MAIN(TypesetTest)
#include "tst_typeset.moc"
