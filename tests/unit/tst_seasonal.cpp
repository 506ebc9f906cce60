// The pad's greetings by month and tone: the tables as compiled in, the rules every row keeps,
// and what each filter picks.
#include "phrases/closingwords.h"
#include "phrases/greetings.h"
#include "phrases/openings.h"
#include "phrases/postscripts.h"
#include "phrases/seasonal.h"
#include "phrases/seasons.h"
#include "phrases/transitions.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace phrases;

// Feeds SeasonalPhrases with small tables written in the tests and with the tables compiled into
// the program. The first kind shows how read() sorts lines into rows and bad rows, giving a file,
// a line and a reason for what it refuses, and how select() narrows the rows by a Filter. The
// second kind is held to what the pad needs: enough choice, wording for a recipient, an occasion
// or a card, and no phrase offered twice. The metatypes declared here let the enums and filters be
// columns of the test data.
Q_DECLARE_METATYPE(phrases::Part)
Q_DECLARE_METATYPE(phrases::Recipient)
Q_DECLARE_METATYPE(phrases::Occasion)
Q_DECLARE_METATYPE(phrases::Filter)
Q_DECLARE_METATYPE(letter::Kind)

namespace {

// One line for each bad row, as file:line: reason, so a failing test shows all of them and not
// just their number.
QString described(const std::vector<BadRow> &bad)
{
    QStringList lines;
    for (const BadRow &row : bad)
        lines << u"%1:%2: %3"_s.arg(row.file).arg(row.line).arg(row.reason);
    return lines.join(u'\n');
}

// A table in every column the reader knows, its header on line 2.
QByteArray table(const QList<QByteArray> &rows)
{
    QByteArray text =
        u"# 部分・月・旬・調子・相手・用件・文・説明\n部分\t月\t旬\t調子\t相手\t用件\t文\t説明\n"_s
            .toUtf8();
    // The bytes go in as given, so a row that is not valid UTF-8 reaches the reader unchanged.
    for (const QByteArray &row : rows)
        text += row + '\n';
    return text;
}

// A table of a card's rows, its header on line 2.
QByteArray cardTable(const QList<QByteArray> &rows)
{
    // Six columns in place of eight: month, period and occasion are gone, and 便り names the cards a
    // row is for. The reader goes by the header, so both shapes go through the same read().
    QByteArray text = u"# 季節の便り\n部分\t便り\t調子\t相手\t文\t説明\n"_s.toUtf8();
    for (const QByteArray &row : rows)
        text += row + '\n';
    return text;
}

QByteArray row(QStringView text)
{
    return text.toUtf8();
}

// Keeps the order of the rows, so a comparison checks the order of a selection too. A test with
// its own `lines` has to call this as ::lines.
QList<int> lines(const std::vector<const Greeting *> &rows)
{
    QList<int> numbers;
    for (const Greeting *row : rows)
        numbers << row->line;
    return numbers;
}

// Alike as the reader sees it: the same words, whatever the punctuation.
QString words(QString text)
{
    // では、また。 and ではまた。 both become ではまた. The compatibility form then makes half-width and
    // full-width letters alike.
    text.remove(u'、');
    text.remove(u'。');
    return text.normalized(QString::NormalizationForm_KC);
}

} // namespace

// Each test fills its own SeasonalPhrases, so none depends on the rows or the order of another. Qt
// Test calls a slot once for each row its _data slot made.
class SeasonalTest : public QObject {
    Q_OBJECT
private slots:
    void tablesLoadWhole();
    void badRowIsNamed_data();
    void badRowIsNamed();
    void badHeaderRefusesTheFile_data();
    void badHeaderRefusesTheFile();
    void sameInAnotherFile();
    void periodOfDay_data();
    void periodOfDay();
    void select_data();
    void select();
    void everyPeriodHasSeveralInEachTone_data();
    void everyPeriodHasSeveralInEachTone();
    void everyRecipientHasEachPart_data();
    void everyRecipientHasEachPart();
    void everyOccasionOpensAndCloses_data();
    void everyOccasionOpensAndCloses();
    void noneOfTheLetterMapsPhrases();
    void badCardRowIsNamed_data();
    void badCardRowIsNamed();
    void selectByKind_data();
    void selectByKind();
    void everyCardHasItsOwnRows_data();
    void everyCardHasItsOwnRows();
};

void SeasonalTest::tablesLoadWhole()
{
    const SeasonalPhrases phrases = SeasonalPhrases::fromResources();
    QVERIFY2(phrases.badRows().empty(), qPrintable(described(phrases.badRows())));
    QSet<QString> files;
    for (const Greeting &row : phrases.rows())
        files << row.file;
    // Comparing sets catches a file that was not read as well as one too many. A file with no good
    // row would be missing here too, since the names come from the rows.
    QCOMPARE(files, (QSet<QString>{u"season.tsv"_s, u"courtesies.tsv"_s, u"occasions.tsv"_s,
                                   u"cards.tsv"_s}));
}

void SeasonalTest::badRowIsNamed_data()
{
    QTest::addColumn<QByteArray>("bad");
    // A part of the reason and not the whole, so the rest of the wording can change without
    // touching this table.
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("漢語調 without 、")       << row(u"時候\t2\t上旬\t漢語調\t\t\t寒明けの候\t説明") << u"漢語調の時候は"_s;
    // This phrase does end in 、, unlike the row before, but it is no 候. Both faults come under the
    // same reason.
    QTest::newRow("漢語調 not a 候")         << row(u"時候\t2\t上旬\t漢語調\t\t\t春は名のみ、\t説明") << u"漢語調の時候は"_s;
    QTest::newRow("口語調 as a 候")          << row(u"時候\t2\t上旬\t口語調\t\t\t梅花の候、\t説明") << u"口語調の時候が漢語調"_s;
    QTest::newRow("口語調 ends the sentence") << row(u"時候\t2\t上旬\t口語調\t\t\t春になりました。\t説明") << u"「。」を含みません"_s;
    QTest::newRow("口語調 runs on nowhere")  << row(u"時候\t2\t上旬\t口語調\t\t\t春になりましたが\t説明") << u"「、」で終わります"_s;
    // The phrase ends in 、 as it must, so it is the 。 inside that has it refused.
    QTest::newRow("時候 of two sentences")   << row(u"時候\t2\t上旬\t口語調\t\t\t春です。梅も咲き、\t説明") << u"「。」を含みません"_s;
    QTest::newRow("安否 without 。")         << row(u"安否\t\t\t口語調\t友人\t\tお元気ですか\t説明") << u"安否は「。」で終わります"_s;
    QTest::newRow("感謝 ends in 、")         << row(u"感謝\t\t\t口語調\t友人\t\tありがとう、\t説明") << u"感謝は「。」で終わります"_s;
    QTest::newRow("締めくくり without 。")   << row(u"締めくくり\t\t\t漢語調\t共通\t転居\tまずはお知らせまで\t説明") << u"締めくくりは「。」"_s;
    QTest::newRow("punctuation twice")       << row(u"結び\t\t\t口語調\t友人\t\tではまた。。\t説明") << u"重なって"_s;
    QTest::newRow("half-width comma")        << row(u"結び\t\t\t口語調\t友人\t\tでは,また。\t説明") << u"半角"_s;
    QTest::newRow("blank inside")            << row(u"結び\t\t\t口語調\t友人\t\tでは　また。\t説明") << u"空白"_s;
    QTest::newRow("blank around a cell")     << row(u"結び\t\t\t口語調\t友人\t\tではまた。 \t説明") << u"前後に空白"_s;
    QTest::newRow("the same phrase again")   << row(u"時候\t1\t中旬\t漢語調\t\t\t試しの候、\t別の説明") << u"3行目と同じ"_s;
    QTest::newRow("alike but for 、")        << row(u"時候\t1\t中旬\t漢語調\t\t\t試し、の候、\t別の説明") << u"3行目と同じ"_s;
    QTest::newRow("month 13")                << row(u"時候\t13\t上旬\t漢語調\t\t\t十三月の候、\t説明") << u"月の「13」"_s;
    QTest::newRow("month 0")                 << row(u"時候\t0\t上旬\t漢語調\t\t\t零月の候、\t説明") << u"月の「0」"_s;
    QTest::newRow("時候 without a month")     << row(u"時候\t\t上旬\t漢語調\t\t\t無月の候、\t説明") << u"月の「」"_s;
    QTest::newRow("month on a 結び")          << row(u"結び\t3\t\t口語調\t友人\t\tではまた会う日まで。\t説明") << u"月は時候にだけ"_s;
    QTest::newRow("period on a 安否")         << row(u"安否\t\t上旬\t口語調\t友人\t\tお元気ですか。\t説明") << u"旬は時候にだけ"_s;
    QTest::newRow("unknown period")           << row(u"時候\t2\t初旬\t漢語調\t\t\t余寒の候、\t説明") << u"旬の「初旬」"_s;
    // Both names are known, but a range must run forward through the month. The reason quotes the
    // cell whole.
    QTest::newRow("period run backwards")     << row(u"時候\t2\t下旬〜上旬\t漢語調\t\t\t余寒の候、\t説明") << u"旬の「下旬〜上旬」"_s;
    QTest::newRow("時候 for one recipient")   << row(u"時候\t2\t上旬\t漢語調\t目上\t\t余寒の候、\t説明") << u"相手を選びません"_s;
    QTest::newRow("opening without occasion") << row(u"書き出し\t\t\t漢語調\t共通\t\tこのたびはありがとうございました。\t説明") << u"書き出しには用件"_s;
    QTest::newRow("occasion on a 安否")       << row(u"安否\t\t\t口語調\t友人\t転居\tお元気ですか。\t説明") << u"用件は書き出しと"_s;
    QTest::newRow("unknown part")             << row(u"前文\t\t\t口語調\t友人\t\tお元気ですか。\t説明") << u"部分の「前文」"_s;
    QTest::newRow("unknown tone")             << row(u"結び\t\t\t候文調\t友人\t\tではまた。\t説明") << u"調子の「候文調」"_s;
    QTest::newRow("unknown recipient")        << row(u"結び\t\t\t口語調\t上司\t\tではまた。\t説明") << u"相手の「上司」"_s;
    QTest::newRow("unknown occasion")         << row(u"書き出し\t\t\t口語調\t共通\t結婚\tおめでとう。\t説明") << u"用件の「結婚」"_s;
    // The last tab is missing along with the note, which makes seven cells. With the tab and
    // nothing after it, as in the row for no note, there are eight and the reason is another.
    QTest::newRow("a cell short")             << row(u"結び\t\t\t口語調\t友人\t\tではまた。") << u"列が8ではなく7"_s;
    QTest::newRow("no phrase")                << row(u"結び\t\t\t口語調\t友人\t\t\t説明") << u"文がありません"_s;
    QTest::newRow("no note")                  << row(u"結び\t\t\t口語調\t友人\t\tではまた。\t") << u"説明がありません"_s;
    // Given as raw bytes, because row() turns a string into valid UTF-8 and could not make this.
    // The byte 0xff has no place in UTF-8.
    QTest::newRow("not UTF-8")                << QByteArray("\xe7\xb5\x90\xe3\x81\t\t\t\xff") << u"UTF-8"_s;
    // clang-format on
}

// The row between two good ones is left out, with its line and why; the good ones stay.
void SeasonalTest::badRowIsNamed()
{
    QFETCH(QByteArray, bad);
    QFETCH(QString, reason);
    SeasonalPhrases phrases;
    phrases.read(u"試し.tsv"_s, table({row(u"時候\t1\t上旬\t漢語調\t\t\t試しの候、\t説明一"), bad,
                                       row(u"結び\t\t\t口語調\t友人\t\tではまた。\t説明二")}));
    // One entry for a row, even with several faults: the row that is not UTF-8 also has just four
    // cells, and is still named once.
    QCOMPARE(phrases.badRows().size(), 1u);
    const BadRow &named = phrases.badRows().front();
    QCOMPARE(named.file, u"試し.tsv"_s);
    QCOMPARE(named.line, 4);
    QVERIFY2(named.reason.contains(reason), qPrintable(named.reason));
    QCOMPARE(phrases.rows().size(), 2u);
    QCOMPARE(phrases.rows()[0].line, 3);
    // The line left out still counts, so the second good row keeps its number in the file.
    QCOMPARE(phrases.rows()[1].line, 5);
}

void SeasonalTest::badHeaderRefusesTheFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    // The leading line break ends the header put before it, and the row after it is sound. A test
    // that finds no rows therefore shows that the header alone refused the file.
    const QByteArray good = row(u"\n結び\t口語調\tではまた。\t説明\n");
    // clang-format off
    QTest::newRow("unknown column")  << row(u"# 列\n部分\t調子\t文\t説明\t備考") + good << 2 << u"「備考」は列の名前"_s;
    QTest::newRow("column twice")    << row(u"部分\t調子\t文\t文\t説明") + good << 1 << u"「文」が二度"_s;
    QTest::newRow("no phrase column") << row(u"# 列\n\n部分\t調子\t説明") + good << 3 << u"「文」がありません"_s;
    // With no header to point to, the last line read is named.
    QTest::newRow("only comments")   << row(u"# 列\n# まだ何もない\n") << 2 << u"見出しの行がありません"_s;
    // clang-format on
}

void SeasonalTest::badHeaderRefusesTheFile()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, reason);
    SeasonalPhrases phrases;
    phrases.read(u"試し.tsv"_s, text);
    // A refused header gives one entry for the whole file, not one for each row under it.
    QCOMPARE(phrases.badRows().size(), 1u);
    QCOMPARE(phrases.badRows().front().line, line);
    QVERIFY2(phrases.badRows().front().reason.contains(reason),
             qPrintable(phrases.badRows().front().reason));
    QVERIFY(phrases.rows().empty());
}

// Two files are one list to the writer: a phrase read before, in any file, is not read again.
void SeasonalTest::sameInAnotherFile()
{
    SeasonalPhrases phrases;
    phrases.read(u"一.tsv"_s, table({row(u"結び\t\t\t口語調\t友人\t\tではまた。\t説明")}));
    // Tone, recipient and punctuation all differ from the first file's row, yet the words are the
    // same. The row read first stays, and the later one is refused with a pointer to it.
    phrases.read(u"二.tsv"_s, table({row(u"結び\t\t\t漢語調\t目上\t\tでは、また。\t別の説明")}));
    QCOMPARE(phrases.rows().size(), 1u);
    QCOMPARE(phrases.badRows().size(), 1u);
    QCOMPARE(phrases.badRows().front().file, u"二.tsv"_s);
    QCOMPARE(phrases.badRows().front().reason, u"一.tsvの3行目と同じ文です"_s);
}

void SeasonalTest::periodOfDay_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("period"); // NoPeriod where there is no such day
    // clang-format off
    QTest::newRow("1日")            << 1  << 1  << int(Early);
    // The periods meet between 10 and 11 and between 20 and 21, so the rows take the days on both
    // sides. The last period runs to the month's end, whatever its length.
    QTest::newRow("10日 is 上旬")   << 1  << 10 << int(Early);
    QTest::newRow("11日 is 中旬")   << 1  << 11 << int(Middle);
    QTest::newRow("20日 is 中旬")   << 8  << 20 << int(Middle);
    QTest::newRow("21日 is 下旬")   << 8  << 21 << int(Late);
    QTest::newRow("31日")           << 12 << 31 << int(Late);
    QTest::newRow("2月28日")        << 2  << 28 << int(Late);
    // A MonthDay has no year, so February must allow 29 days.
    QTest::newRow("2月29日")        << 2  << 29 << int(Late);
    QTest::newRow("no 2月30日")     << 2  << 30 << int(NoPeriod);
    QTest::newRow("4月30日")        << 4  << 30 << int(Late);
    QTest::newRow("no 4月31日")     << 4  << 31 << int(NoPeriod);
    QTest::newRow("no day 0")       << 6  << 0  << int(NoPeriod);
    QTest::newRow("no month 0")     << 0  << 5  << int(NoPeriod);
    QTest::newRow("no month 13")    << 13 << 5  << int(NoPeriod);
    // clang-format on
}

void SeasonalTest::periodOfDay()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, period);
    // periodOf() gives an empty optional for a day that does not exist. NoPeriod stands for it
    // here, so one int column can hold both outcomes.
    QCOMPARE(int(periodOf(MonthDay{month, day}).value_or(NoPeriod)), period);
    // The same answer is wanted from the QDate overload. 2028 is a leap year, so 2月29日 is tested
    // too, while days such as 4月31日 make no valid QDate and are passed over.
    if (QDate date(2028, month, day); date.isValid())
        QCOMPARE(int(periodOf(date).value_or(NoPeriod)), period);
}

void SeasonalTest::select_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QList<int>>("lines"); // of the table below
    // clang-format off
    QTest::newRow("everything")         << Filter{} << QList<int>{3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("by part")            << Filter{.part = Part::Season} << QList<int>{3, 4, 5, 6};
    QTest::newRow("by tone")            << Filter{.tone = Tone::Plain} << QList<int>{6, 7, 8};
    QTest::newRow("目上 and anyone")     << Filter{.recipient = Recipient::Superior} << QList<int>{3, 4, 5, 6, 7, 9, 10};
    // Asking for Any gives the rows for anyone. It does not mean that the recipient is of no
    // matter, which is an unset field.
    QTest::newRow("anyone only")        << Filter{.recipient = Recipient::Any} << QList<int>{3, 4, 5, 6, 9, 10};
    QTest::newRow("by occasion")        << Filter{.occasion = Occasion::Move} << QList<int>{10};
    QTest::newRow("2月10日 is 上旬")     << Filter{.part = Part::Season, .day = MonthDay{2, 10}} << QList<int>{3, 5};
    QTest::newRow("2月11日 is 中旬")     << Filter{.part = Part::Season, .day = MonthDay{2, 11}} << QList<int>{4, 5};
    QTest::newRow("2月29日 is 下旬")     << Filter{.part = Part::Season, .day = MonthDay{2, 29}} << QList<int>{4, 5};
    QTest::newRow("3月1日")              << Filter{.part = Part::Season, .day = MonthDay{3, 1}} << QList<int>{6};
    QTest::newRow("a day without 時候")  << Filter{.part = Part::Season, .day = MonthDay{3, 15}} << QList<int>{};
    // A day that does not exist matches no 時候. It is not taken as a filter without a day, which
    // would give 3 to 6.
    QTest::newRow("no such day")        << Filter{.part = Part::Season, .day = MonthDay{2, 30}} << QList<int>{};
    QTest::newRow("a day keeps the rest") << Filter{.day = MonthDay{3, 15}, .tone = Tone::Plain} << QList<int>{7, 8};
    QTest::newRow("all at once")        << Filter{.part = Part::BodyOpening, .day = MonthDay{7, 1}, .tone = Tone::Formal, .recipient = Recipient::Friend, .occasion = Occasion::Move} << QList<int>{10};
    // clang-format on
}

// Each filter alone and together, over one small table, in the table's order.
void SeasonalTest::select()
{
    QFETCH(Filter, filter);
    QFETCH(QList<int>, lines);
    SeasonalPhrases phrases;
    // The note of each row is its own line number, so the expected lists can be read against the
    // table.
    phrases.read(u"試し.tsv"_s,
                 table({
                     row(u"時候\t2\t上旬\t漢語調\t\t\t寒明けの候、\t3"),
                     row(u"時候\t2\t中旬〜下旬\t漢語調\t\t\t余寒の候、\t4"),
                     row(u"時候\t2\t上旬〜下旬\t漢語調\t\t\t如月の候、\t5"),
                     row(u"時候\t3\t上旬\t口語調\t\t\t春めいてまいりましたが、\t6"),
                     row(u"安否\t\t\t口語調\t目上\t\tお変わりございませんか。\t7"),
                     row(u"安否\t\t\t口語調\t友人\t\t元気ですか。\t8"),
                     row(u"結び\t\t\t漢語調\t共通\t\tご自愛のほどお祈り申し上げます。\t9"),
                     row(u"書き出し\t\t\t漢語調\t共通\t転居\t左記へ転居いたしました。\t10"),
                 }));
    // A row the reader refused would just be missing from the selection. Checking this first gives
    // its reason in place of a puzzling difference in line numbers.
    QVERIFY2(phrases.badRows().empty(), qPrintable(described(phrases.badRows())));
    QCOMPARE(::lines(phrases.select(filter)), lines);
}

void SeasonalTest::everyPeriodHasSeveralInEachTone_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    for (int month = 1; month <= 12; ++month)
        for (auto [day, name] : {std::pair{1, "上旬"}, {15, "中旬"}, {28, "下旬"}})
            QTest::addRow("%d月%s", month, name) << month << day;
}

// The writer is offered a choice, in either tone, on any day of the year.
void SeasonalTest::everyPeriodHasSeveralInEachTone()
{
    QFETCH(int, month);
    QFETCH(int, day);
    const SeasonalPhrases phrases = SeasonalPhrases::fromResources();
    for (Tone tone : {Tone::Formal, Tone::Plain}) {
        const auto offered =
            phrases.select({.part = Part::Season, .day = MonthDay{month, day}, .tone = tone});
        // At least three to choose from, counted for each tone alone, so plenty in one cannot make
        // up for the other.
        QVERIFY2(offered.size() >= 3,
                 qPrintable(u"%1: %2"_s.arg(SeasonalPhrases::toneName(tone)).arg(offered.size())));
        for (const Greeting *row : offered)
            QCOMPARE(row->month, month);
    }
}

void SeasonalTest::everyRecipientHasEachPart_data()
{
    QTest::addColumn<Recipient>("recipient");
    QTest::addColumn<Part>("part");
    // Three recipients by three parts, nine rows. Recipient::Any is left out, because the test
    // asks for rows worded for somebody.
    for (Recipient recipient : {Recipient::Superior, Recipient::Company, Recipient::Friend})
        for (Part part : {Part::Wellbeing, Part::Thanks, Part::Closing})
            QTest::addRow("%s %s", qPrintable(SeasonalPhrases::recipientName(recipient)),
                          qPrintable(SeasonalPhrases::partName(part)))
                << recipient << part;
}

// Worded for that recipient, not only the rows for anyone.
void SeasonalTest::everyRecipientHasEachPart()
{
    QFETCH(Recipient, recipient);
    QFETCH(Part, part);
    const SeasonalPhrases phrases = SeasonalPhrases::fromResources();
    const auto offered = phrases.select({.part = part, .recipient = recipient});
    // select() also gives the rows for anyone, so a result that is not empty proves nothing yet.
    // One row must name this recipient itself.
    QVERIFY(std::any_of(offered.begin(), offered.end(),
                        [&](const Greeting *row) { return row->recipient == recipient; }));
}

void SeasonalTest::everyOccasionOpensAndCloses_data()
{
    QTest::addColumn<Occasion>("occasion");
    for (Occasion occasion :
         {Occasion::Gift, Occasion::Hospitality, Occasion::Introduction, Occasion::Apology,
          Occasion::Sympathy, Occasion::NewPost, Occasion::Move})
        QTest::newRow(qPrintable(SeasonalPhrases::occasionName(occasion))) << occasion;
}

void SeasonalTest::everyOccasionOpensAndCloses()
{
    QFETCH(Occasion, occasion);
    const SeasonalPhrases phrases = SeasonalPhrases::fromResources();
    // An occasion needs both ends, a 書き出し to open the body and a 締めくくり to close it. Rows for other
    // occasions do not count, as the filter leaves them out.
    QVERIFY(!phrases.select({.part = Part::BodyOpening, .occasion = occasion}).empty());
    QVERIFY(!phrases.select({.part = Part::BodyClosing, .occasion = occasion}).empty());
}

// The letter map's phrases come first in the pad: the tables must not offer them twice.
void SeasonalTest::noneOfTheLetterMapsPhrases()
{
    // Keyed by the words without their marks, so a phrase that differs from the map's by a 、 is
    // still caught. The label is kept for the message.
    QHash<QString, QString> mapped;
    // The six lists are made into the same Table type, so one loop can go through them all.
    for (const phrases::Table table :
         {phrases::Table(phrases::seasons), phrases::Table(phrases::openingsAndClosings),
          phrases::Table(phrases::greetings), phrases::Table(phrases::transitions),
          phrases::Table(phrases::postscripts), phrases::Table(phrases::closingWords)})
        for (const phrases::Entry &entry : table)
            mapped.insert(words(entry.phrase.toString()), entry.label.toString());
    // With an empty map the loop below would find nothing and pass. A phrase known to be in the
    // map shows that it was filled.
    QVERIFY(mapped.contains(words(u"厳寒の候、"_s)));
    const SeasonalPhrases phrases = SeasonalPhrases::fromResources();
    for (const Greeting &row : phrases.rows())
        QVERIFY2(!mapped.contains(words(row.phrase)),
                 qPrintable(u"%1:%2: %3 (%4)"_s.arg(row.file).arg(row.line).arg(
                     row.phrase, mapped.value(words(row.phrase)))));
}

void SeasonalTest::badCardRowIsNamed_data()
{
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("手紙 is no card")       << row(u"結び\t手紙\t口語調\t共通\tではまた\t説明") << u"便りの「手紙」"_s;
    QTest::newRow("unknown card")          << row(u"結び\t年始状\t口語調\t共通\tではまた\t説明") << u"便りの「年始状」"_s;
    // The first name is a card and the second is not. One wrong name refuses the row, which is not
    // kept for the card it does name, and the reason quotes the whole cell.
    QTest::newRow("one card of two wrong") << row(u"結び\t暑中見舞い・夏見舞い\t口語調\t共通\tではまた\t説明") << u"便りの「暑中見舞い・夏見舞い」"_s;
    // The reverse of a letter's rule: there a 結び must end in 。, on a card the phrase carries
    // neither 。 nor 、.
    QTest::newRow("a card's 。")           << row(u"結び\t年賀状\t口語調\t共通\tではまた。\t説明") << u"句読点を付けません"_s;
    QTest::newRow("a card's 、")           << row(u"安否\t暑中見舞い\t口語調\t共通\t暑いですが、お元気ですか\t説明") << u"句読点を付けません"_s;
    // An empty 便り makes a row a letter's, and a letter has no 挨拶 of this kind, so the card must be
    // named.
    QTest::newRow("挨拶 for no card")      << row(u"挨拶\t\t漢語調\t共通\t謹賀新年\t説明") << u"挨拶には便り"_s;
    QTest::newRow("the same as a row before") << row(u"挨拶\t寒中見舞い\t漢語調\t共通\t試し\t説明") << u"3行目と同じ"_s;
    // clang-format on
}

// As a letter's rows: the bad one named and left out, the good ones kept.
void SeasonalTest::badCardRowIsNamed()
{
    QFETCH(QByteArray, bad);
    QFETCH(QString, reason);
    SeasonalPhrases phrases;
    phrases.read(u"試し.tsv"_s,
                 cardTable({row(u"挨拶\t年賀状\t漢語調\t共通\t試し\t説明一"), bad,
                            row(u"結び\t喪中はがき\t口語調\t共通\t試しまで\t説明二")}));
    QCOMPARE(phrases.badRows().size(), 1u);
    QCOMPARE(phrases.badRows().front().line, 4);
    QVERIFY2(phrases.badRows().front().reason.contains(reason),
             qPrintable(phrases.badRows().front().reason));
    QCOMPARE(phrases.rows().size(), 2u);
}

void SeasonalTest::selectByKind_data()
{
    QTest::addColumn<letter::Kind>("kind");
    QTest::addColumn<QList<int>>("lines"); // of the table below
    // The row with an empty 便り is the letter's. No card gets it, as its absence from the lists
    // below shows.
    QTest::newRow("a letter's") << letter::Kind::Letter << QList<int>{3};
    QTest::newRow("年賀状") << letter::Kind::NewYear << QList<int>{4, 6};
    QTest::newRow("暑中見舞い") << letter::Kind::MidSummer << QList<int>{5, 6};
    QTest::newRow("残暑見舞い") << letter::Kind::LateSummer << QList<int>{6};
    // No row names this card, and nothing takes their place: the rows of other cards and of
    // letters stay out.
    QTest::newRow("喪中はがき: none") << letter::Kind::Mourning << QList<int>{};
}

// A card is offered only its own rows, a letter none of them.
void SeasonalTest::selectByKind()
{
    QFETCH(letter::Kind, kind);
    QFETCH(QList<int>, lines);
    SeasonalPhrases phrases;
    phrases.read(u"試し.tsv"_s,
                 cardTable({
                     row(u"結び\t\t口語調\t共通\tではまたお会いしましょう。\t3"),
                     row(u"挨拶\t年賀状\t漢語調\t共通\t謹賀新年\t4"),
                     row(u"挨拶\t暑中見舞い\t口語調\t共通\t暑中お見舞い申し上げます\t5"),
                     row(u"結び\t年賀状・暑中見舞い・残暑見舞い\t口語調\t共通\tお元気で\t6"),
                 }));
    // First the table must read whole, 。 on the letter's row and none on the cards', or a missing
    // row would look like a fault of the filter.
    QVERIFY2(phrases.badRows().empty(), qPrintable(described(phrases.badRows())));
    QCOMPARE(::lines(phrases.select({.kind = kind})), lines);
    QCOMPARE(phrases.select({}).size(), 4u); // no kind: every row
}

void SeasonalTest::everyCardHasItsOwnRows_data()
{
    QTest::addColumn<letter::Kind>("kind");
    for (const letter::KindRow &row : letter::kinds())
        if (row.card)
            QTest::newRow(qPrintable(row.name.toString())) << row.kind;
}

// What the pad offers a card: its own first line (none for a 喪中はがき, which opens with its
// notice), a closing, and nothing the card's own rules would find fault with, so nothing
// celebratory on a 喪中はがき.
void SeasonalTest::everyCardHasItsOwnRows()
{
    QFETCH(letter::Kind, kind);
    const SeasonalPhrases phrases = SeasonalPhrases::fromResources();
    const auto offered = phrases.select({.kind = kind});
    QVERIFY(!offered.empty());
    // Holds both ways: a 喪中はがき must have no first line on offer, and the other cards must have
    // one.
    QCOMPARE(phrases.select({.part = Part::CardOpening, .kind = kind}).empty(),
             kind == letter::Kind::Mourning);
    QVERIFY(!phrases.select({.part = Part::Closing, .kind = kind}).empty());
    for (const Greeting *row : offered) {
        // `cards` is a set of bits, one for each kind at the place of its enum value: a kind with
        // value 2 is the bit 1 << 2, or 4. A row for several cards has several bits set.
        QVERIFY(row->cards & (1u << unsigned(kind)));
        // The phrase is checked as if it were the text of such a card. value(0) gives an empty
        // finding when there are none, so the message can be built for a row that passes too.
        const auto found = letter::check(row->phrase, {.kind = kind});
        QVERIFY2(found.isEmpty(), qPrintable(row->phrase + u": "_s + found.value(0).note));
        if (kind == letter::Kind::Mourning)
            for (QStringView word : {u"賀", u"慶", u"祝", u"おめでと", u"迎春"})
                QVERIFY2(!row->phrase.contains(word), qPrintable(row->phrase));
    }
    if (kind == letter::Kind::NewYear) {
        // A 賀詞 for anyone, a superior included.
        const auto openings = phrases.select(
            {.part = Part::CardOpening, .recipient = Recipient::Superior, .kind = kind});
        QVERIFY(std::any_of(openings.begin(), openings.end(),
                            [](const Greeting *row) { return row->phrase == u"謹賀新年"_s; }));
    }
}

// A core application is enough, since nothing is drawn here, so the tests run without a display.
QTEST_GUILESS_MAIN(SeasonalTest)
#include "tst_seasonal.moc"
