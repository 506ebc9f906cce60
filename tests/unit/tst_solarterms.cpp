// The solar terms that bound the cards of the year, against the almanac's dates.
#include "calendar/solarterms.h"

#include <QtTest>

using calendar::SolarTerm;

class SolarTermsTest : public QObject {
    Q_OBJECT
private slots:
    void dayInJapan_data();
    void dayInJapan();
    void momentWithinAMinute_data();
    void momentWithinAMinute();
    void everyYearOfTheDateFieldHasItsTerms();
};

void SolarTermsTest::dayInJapan_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<SolarTerm>("term");
    QTest::addColumn<QDate>("day");
    // 立春 falls on 4 February from 1985 to 2030 but in 2021, 2025 and 2029, on the 3rd; on the
    // 5th in 1984. 2021's came at 23:59 JST, a minute before the 4th.
    for (int year = 1985; year <= 2030; ++year) {
        const int day = year == 2021 || year == 2025 || year == 2029 ? 3 : 4;
        QTest::addRow("立春 %d", year)
            << year << SolarTerm::BeginningOfSpring << QDate(year, 2, day);
    }
    QTest::newRow("立春 1984 on the 5th")
        << 1984 << SolarTerm::BeginningOfSpring << QDate(1984, 2, 5);
    QTest::newRow("立春 1897 on the 3rd")
        << 1897 << SolarTerm::BeginningOfSpring << QDate(1897, 2, 3);
    // clang-format off
    QTest::newRow("小暑 2018") << 2018 << SolarTerm::MinorHeat << QDate(2018, 7, 7);
    QTest::newRow("小暑 2024, a day early") << 2024 << SolarTerm::MinorHeat << QDate(2024, 7, 6);
    QTest::newRow("立秋 2006")  << 2006 << SolarTerm::BeginningOfAutumn << QDate(2006, 8, 8);
    QTest::newRow("立秋 2017")  << 2017 << SolarTerm::BeginningOfAutumn << QDate(2017, 8, 7);
    QTest::newRow("立秋 2018")  << 2018 << SolarTerm::BeginningOfAutumn << QDate(2018, 8, 7);
    QTest::newRow("立秋 2023, the year before a leap year") << 2023 << SolarTerm::BeginningOfAutumn << QDate(2023, 8, 8);
    QTest::newRow("立秋 2024")  << 2024 << SolarTerm::BeginningOfAutumn << QDate(2024, 8, 7);
    QTest::newRow("立秋 2025")  << 2025 << SolarTerm::BeginningOfAutumn << QDate(2025, 8, 7);
    QTest::newRow("立秋 2027, the year before a leap year") << 2027 << SolarTerm::BeginningOfAutumn << QDate(2027, 8, 8);
    // clang-format on
}

void SolarTermsTest::dayInJapan()
{
    QFETCH(int, year);
    QFETCH(SolarTerm, term);
    QFETCH(QDate, day);
    QCOMPARE(calendar::solarTermDate(year, term), day);
}

void SolarTermsTest::momentWithinAMinute_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<SolarTerm>("term");
    QTest::addColumn<QDateTime>("published");
    // The almanac's minutes, in JST.
    const auto jst = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).addSecs(-9 * 3600);
    };
    QTest::newRow("立春 2021, a minute before the 4th")
        << 2021 << SolarTerm::BeginningOfSpring << jst(2021, 2, 3, 23, 59);
}

void SolarTermsTest::momentWithinAMinute()
{
    QFETCH(int, year);
    QFETCH(SolarTerm, term);
    QFETCH(QDateTime, published);
    const QDateTime moment = calendar::solarTermMoment(year, term);
    QVERIFY2(std::abs(moment.secsTo(published.addSecs(30))) <= 60,
             qPrintable(moment.toString(Qt::ISODate)));
}

void SolarTermsTest::everyYearOfTheDateFieldHasItsTerms()
{
    // Far from the years measured the moment is an estimate, but every year gets its terms in
    // their months.
    for (int year : {1873, 1900, 2100, 2500, 3000}) {
        QCOMPARE(calendar::solarTermDate(year, SolarTerm::BeginningOfSpring).month(), 2);
        QCOMPARE(calendar::solarTermDate(year, SolarTerm::MinorHeat).month(), 7);
        QCOMPARE(calendar::solarTermDate(year, SolarTerm::BeginningOfAutumn).month(), 8);
    }
    QVERIFY(!calendar::solarTermDate(0, SolarTerm::BeginningOfSpring).isValid());
}

QTEST_GUILESS_MAIN(SolarTermsTest)
#include "tst_solarterms.moc"
