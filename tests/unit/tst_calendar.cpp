// The era calendar: a date as the date window writes it, and in kanji as a vertical letter does.
#include "calendar/eradate.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class CalendarTest : public QObject {
    Q_OBJECT
private slots:
    void eraDate_data();
    void eraDate();
};

void CalendarTest::eraDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("kanji");
    // clang-format off
    QTest::newRow("two-digit month and day")   << QDate(2008, 10, 26) << u"平成20年10月26日"_s << u"平成二十年十月二十六日"_s;
    QTest::newRow("one-digit month and day")   << QDate(2008, 3, 5)   << u"平成20年3月5日"_s   << u"平成二十年三月五日"_s;
    QTest::newRow("十 alone, 十 and a unit")    << QDate(2026, 10, 15) << u"令和8年10月15日"_s  << u"令和八年十月十五日"_s;
    QTest::newRow("三十一日")                   << QDate(2026, 1, 31)  << u"令和8年1月31日"_s   << u"令和八年一月三十一日"_s;
    QTest::newRow("last day of 昭和")           << QDate(1989, 1, 7)   << u"昭和64年1月7日"_s   << u"昭和六十四年一月七日"_s;
    QTest::newRow("first day of 平成 is year 1") << QDate(1989, 1, 8)   << u"平成1年1月8日"_s    << u"平成元年一月八日"_s;
    QTest::newRow("last day of 平成")           << QDate(2019, 4, 30)  << u"平成31年4月30日"_s  << u"平成三十一年四月三十日"_s;
    QTest::newRow("first day of 令和 is year 1") << QDate(2019, 5, 1)   << u"令和1年5月1日"_s    << u"令和元年五月一日"_s;
    QTest::newRow("令和1 ends with the year")    << QDate(2019, 12, 31) << u"令和1年12月31日"_s  << u"令和元年十二月三十一日"_s;
    QTest::newRow("令和2 begins on 1 January")   << QDate(2020, 1, 1)   << u"令和2年1月1日"_s    << u"令和二年一月一日"_s;
    QTest::newRow("last day of 大正")           << QDate(1926, 12, 24) << u"大正15年12月24日"_s << u"大正十五年十二月二十四日"_s;
    QTest::newRow("first day of 昭和 is year 1") << QDate(1926, 12, 25) << u"昭和1年12月25日"_s  << u"昭和元年十二月二十五日"_s;
    QTest::newRow("last day of 明治")           << QDate(1912, 7, 29)  << u"明治45年7月29日"_s  << u"明治四十五年七月二十九日"_s;
    QTest::newRow("first day of 大正 is year 1") << QDate(1912, 7, 30)  << u"大正1年7月30日"_s   << u"大正元年七月三十日"_s;
    QTest::newRow("this year")                 << QDate(2026, 12, 20) << u"令和8年12月20日"_s  << u"令和八年十二月二十日"_s;
    QTest::newRow("no date")                   << QDate()             << QString()            << QString();
    // clang-format on
}

void CalendarTest::eraDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, digits);
    QFETCH(QString, kanji);
    QCOMPARE(calendar::eraDate(date), digits);
    QCOMPARE(calendar::eraDateInKanji(date), kanji);
}

QTEST_MAIN(CalendarTest)
#include "tst_calendar.moc"
