// The letter pad's pages: a new layout paints again the sheets it changed, and no other.
#include "pad/pagepreview.h"
#include "typeset/typeset.h"

#include <QPaintEvent>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Each paint event's region, as the widget receives it.
class PaintLog : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

class PadPagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void repaintsTheSheetsThatChanged_data();
    void repaintsTheSheetsThatChanged();

private:
    // Six characters a sheet: two columns of three.
    typeset::Document laidOut(const QString &text, bool rules = true, int lines = 2) const
    {
        letter::Letter l;
        l.season = text;
        l.rules = rules;
        typeset::Settings s;
        s.face = m_face;
        s.lines = lines;
        s.cells = 3;
        return typeset::layOut(l, s);
    }

    std::shared_ptr<const typeset::Face> m_face;
};

void PadPagesTest::initTestCase()
{
    m_face = typeset::Face::open();
    QVERIFY2(m_face->isValid(), qPrintable(m_face->error()));
}

void PadPagesTest::repaintsTheSheetsThatChanged_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("rules"); // after; before: on
    QTest::addColumn<int>("lines");  // after; before: 2
    QTest::addColumn<QList<int>>("repainted");
    const QString three = u"あいうえおかきくけこさしすせそたちつ"_s;
    QTest::newRow("a character on the first sheet")
        << three << u"い"_s + three.mid(1) << true << 2 << QList<int>{0};
    QTest::newRow("a character on the last sheet")
        << three << three.chopped(1) + u"て"_s << true << 2 << QList<int>{2};
    QTest::newRow("the same letter again") << three << three << true << 2 << QList<int>{};
    QTest::newRow("a sheet more") << three << three + u"てと"_s << true << 2 << QList<int>{3};
    QTest::newRow("a sheet fewer") << three + u"てと"_s << three << true << 2 << QList<int>{3};
    QTest::newRow("the rules taken off every sheet")
        << three << three << false << 2 << QList<int>{0, 1, 2};
    QTest::newRow("sheets of another size")
        << three << three << true << 3 << QList<int>{0, 1, 2, 3};
}

void PadPagesTest::repaintsTheSheetsThatChanged()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, rules);
    QFETCH(int, lines);
    QFETCH(QList<int>, repainted);

    pad::PagePreview pages;
    pages.setPageWidth(60);
    pages.setDocument(laidOut(before));
    // Room for four sheets, so that every one of them is on the screen.
    pages.resize(pages.pageArea(0).right() + 12, pages.pageArea(3).bottom() + 12);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    PaintLog log;
    pages.installEventFilter(&log);
    // A pixel of the margin, painted with whatever else is due: once it is, all of it was.
    const auto settle = [&] {
        const QPoint corner(1, 1);
        pages.update(QRect(corner, QSize(1, 1)));
        QTRY_VERIFY(log.painted.contains(corner));
    };
    settle();

    log.painted = QRegion();
    const QList<QRect> sheets{pages.pageArea(0), pages.pageArea(1), pages.pageArea(2),
                              pages.pageArea(3)};
    pages.setDocument(laidOut(after, rules, lines));
    settle();
    QList<int> seen;
    for (int sheet = 0; sheet < int(sheets.size()); ++sheet)
        if (log.painted.intersects(sheets[sheet]))
            seen.append(sheet);
    QCOMPARE(seen, repainted);
}

QTEST_MAIN(PadPagesTest)
#include "tst_pad_pages.moc"
