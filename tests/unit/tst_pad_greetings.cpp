// The pad's greeting lists: the rows beyond the window's are read when the writer first reaches
// for a list, not while the window is built, and they are then the same rows in the same order.
#include "letter/editor.h"
#include "pad/fields.h"
#include "phrases/greetings.h"
#include "phrases/seasonal.h"
#include "phrases/seasons.h"

#include <QComboBox>
#include <QDateEdit>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>
#include <span>

using namespace Qt::StringLiterals;

namespace {

const QDate today(2026, 12, 15);

// What the tables offer beyond the window's own rows, in the order the list shows them.
QStringList beyondTheTable(const phrases::Filter &filter, std::span<const phrases::Entry> table)
{
    const phrases::SeasonalPhrases seasonal = phrases::SeasonalPhrases::fromResources();
    QStringList phrases;
    for (const phrases::Greeting *row : seasonal.select(filter))
        if (std::ranges::none_of(
                table, [row](const phrases::Entry &e) { return e.phrase == row->phrase; }))
            phrases << row->phrase;
    return phrases;
}

QStringList offered(const QComboBox *box, int table)
{
    QStringList phrases;
    for (int i = table; i < box->count(); ++i)
        phrases << box->itemText(i);
    return phrases;
}

// A row as the letter shows it, with the list still closed.
void showRow(QComboBox *box, int row)
{
    box->setCurrentIndex(row);
    box->setEditText(box->itemText(row));
}

} // namespace

class PadGreetingsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_editor = std::make_unique<letter::Editor>([] { return today; });
        m_fields = std::make_unique<pad::LetterFields>(*m_editor);
        connect(m_editor.get(), &letter::Editor::changed, m_fields.get(),
                &pad::LetterFields::showLetter);
        m_fields->showLetter();
        m_fields->resize(640, 900);
        m_fields->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fields.get()));
    }
    void cleanup()
    {
        m_fields.reset();
        m_editor.reset();
    }

    void aListIsFilledWhenFirstReachedFor_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("reach"); // what the writer does to the closed list
        for (const char *list : {"greeting", "season"})
            for (const char *reach : {"opens it", "steps with a key", "turns the wheel"})
                QTest::addRow("%s, %s", list, reach)
                    << QString::fromLatin1(list) << QString::fromLatin1(reach);
    }
    void aListIsFilledWhenFirstReachedFor()
    {
        QFETCH(QString, list);
        QFETCH(QString, reach);
        auto *box = m_fields->findChild<QComboBox *>(list);
        QVERIFY(box);
        const bool season = list == u"season"_s;
        const int table = int(season ? std::size(phrases::seasons) : std::size(phrases::greetings));
        // The letter's date moves before the list is opened: the list shows the last one.
        auto *date = m_fields->findChild<QDateEdit *>(u"date"_s);
        date->setDate(QDate(2027, 8, 5));
        date->setDate(QDate(2027, 3, 25));
        QCoreApplication::processEvents();
        QCOMPARE(box->count(), table);

        if (reach == u"opens it"_s) {
            box->showPopup();
            box->hidePopup();
        } else if (reach == u"steps with a key"_s) {
            QTest::keyClick(box, Qt::Key_Down);
        } else {
            const QPointF at = box->rect().center();
            QWheelEvent wheel(at, box->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        }
        const QStringList expected =
            season
                ? beyondTheTable({.part = phrases::Part::Season,
                                  .day = phrases::MonthDay{3, 25},
                                  .kind = letter::Kind::Letter},
                                 phrases::seasons)
                : beyondTheTable({.part = phrases::Part::Wellbeing, .kind = letter::Kind::Letter},
                                 phrases::greetings);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(offered(box, table), expected);

        // Filled once: reached for again, and the date changed after, it holds no row twice.
        box->showPopup();
        box->hidePopup();
        if (season) {
            date->setDate(QDate(2027, 1, 5));
            QCOMPARE(offered(box, table), beyondTheTable({.part = phrases::Part::Season,
                                                          .day = phrases::MonthDay{1, 5},
                                                          .kind = letter::Kind::Letter},
                                                         phrases::seasons));
        } else {
            QCOMPARE(offered(box, table), expected);
        }
    }

    // The first key that fills a list also steps from what the field shows: from an empty
    // field ↓ picks the first row, from a picked row the next.
    void theFirstKeyStepsFromWhatIsShown_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("shown"); // the row picked before, -1 for none
        QTest::newRow("初めの挨拶, empty") << u"greeting"_s << -1;
        QTest::newRow("初めの挨拶, its second row") << u"greeting"_s << 1;
        QTest::newRow("時候, empty") << u"season"_s << -1;
        QTest::newRow("時候, its third row") << u"season"_s << 2;
    }
    void theFirstKeyStepsFromWhatIsShown()
    {
        QFETCH(QString, list);
        QFETCH(int, shown);
        auto *box = m_fields->findChild<QComboBox *>(list);
        QVERIFY(box);
        const QString expected = box->itemText(shown + 1);
        if (shown >= 0)
            showRow(box, shown);
        else
            box->setEditText(QString());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), expected);
    }

    // A letter with no date offers only the window's 時候, before and after the list opens.
    void noDateOffersOnlyTheTablesSeasons()
    {
        auto *box = m_fields->findChild<QComboBox *>(u"season"_s);
        m_editor->setDate(QDate());
        box->showPopup();
        box->hidePopup();
        QCOMPARE(box->count(), int(std::size(phrases::seasons)));
        m_editor->setDate(QDate(2027, 8, 5));
        QVERIFY(box->count() > int(std::size(phrases::seasons)));
    }

private:
    std::unique_ptr<letter::Editor> m_editor;
    std::unique_ptr<pad::LetterFields> m_fields;
};

QTEST_MAIN(PadGreetingsTest)
#include "tst_pad_greetings.moc"
