// A CSV whose headers the book does not know: each header with what it was matched to, and the
// import that takes the writer's mapping in place of the names, refused when it cannot be right.
#include "addressbook/book.h"
#include "addressbook/transfer.h"

#include <QTemporaryDir>
#include <QtTest>

using addressbook::CsvColumn;
using addressbook::ReadResult;

namespace {

// A mapping written with the choices' labels, as the writer picks them.
QList<CsvColumn> mapped(const QStringList &labels)
{
    // Keeps the order of the labels, as the place in the list decides which header a column
    // belongs to.
    QList<CsvColumn> mapping;
    for (const QString &label : labels) {
        bool found = false;
        for (const addressbook::CsvChoice &choice : addressbook::csvChoices())
            if (choice.label == label) {
                mapping << choice.column;
                found = true;
            }
        // A label that is not offered is a mistake in the test's own data. Stopping here keeps it
        // from turning into a mapping that is one column short.
        if (!found)
            qFatal("no choice %s", qPrintable(label));
    }
    return mapping;
}

// The way back from a column to its label. "?" means the header was not recognised, which is not
// the same as 読み込まない, a recognised header whose values are left out. "(not offered)" would show a
// matched column that the writer could not pick.
QString label(const std::optional<CsvColumn> &column)
{
    if (!column)
        return QStringLiteral("?");
    for (const addressbook::CsvChoice &choice : addressbook::csvChoices())
        if (choice.column == *column)
            return choice.label;
    return QStringLiteral("(not offered)");
}

// Leaves out blank entries, which reading keeps for blank rows so that an import can count them.
QStringList listed(const ReadResult &read)
{
    QStringList lines;
    for (const addressbook::Entry &e : read.entries)
        if (!e.isEmpty())
            lines << addressbook::listLine(e);
    return lines;
}

// An export of some other program: 〜, ㈱ and 髙 in CP932, headers no layout has.
// お名前,〒番号,住まい,勤め先,血液型 / 髙橋 一郎,100-0001,東京都千代田区1〜2,㈱つづり,A
const QByteArray cp932Unknown("\x82\xa8\x96\xbc\x91\x4f,\x81\xa7\x94\xd4\x8d\x86,"
                              "\x8f\x5a\x82\xdc\x82\xa2,\x8b\xce\x82\xdf\x90\xe6,"
                              "\x8c\x8c\x89\x74\x8c\x5e\r\n"
                              "\xfb\xfc\x8b\xb4 \x88\xea\x98\x59,100-0001,"
                              "\x93\x8c\x8b\x9e\x93\x73\x90\xe7\x91\xe3\x93\x63\x8b\xe6"
                              "1\x81\x60"
                              "2,\x87\x8a\x82\xc2\x82\xc3\x82\xe8,A\r\n");

} // namespace

class MappingTest : public QObject {
    Q_OBJECT

private slots:
    void listsEachHeader_data();
    void listsEachHeader();
    void importsWhereTheMappingSays_data();
    void importsWhereTheMappingSays();
    void refusesABadMapping_data();
    void refusesABadMapping();
    void countsAsTheAutomaticImportDoes();
};

void MappingTest::listsEachHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("matched"); // header=label, ? for unknown
    QTest::addColumn<QStringList>("samples"); // each header's, joined by |
    QTest::addColumn<bool>("placed");
    // Two unknown headers are enough to make the file not placed, although 姓 and 名 are both
    // matched.
    QTest::newRow("unknown headers among known ones")
        << QByteArray("姓,名,血液型,Shoe Size\n山田,太郎,A,26\n")
        << QStringList{"姓=姓", "名=名", "血液型=?", "Shoe Size=?"}
        << QStringList{"山田", "太郎", "A", "26"} << false;
    // The name loses the blanks at its ends but keeps its full-width １; only the matching treats
    // that as 1. A header that is recognised but not read does not stop the file from being
    // placed.
    QTest::newRow("a known layout, widths and blanks folded")
        << QByteArray("姓かな　,〒 ,自宅住所１,Home Phone\nやまだ,100-0001,東京,03\n")
        << QStringList{"姓かな=姓かな", "〒=自宅〒", "自宅住所１=自宅住所1",
                       "Home Phone=読み込まない"}
        << QStringList{"やまだ", "100-0001", "東京", "03"} << true;
    // Each header is recognised, but nothing would be read, so this does not count as placed.
    QTest::newRow("only columns the book has no place for")
        << QByteArray("Home Phone,E-mail 1 - Value\n03,a@example.jp\n")
        << QStringList{"Home Phone=読み込まない", "E-mail 1 - Value=読み込まない"}
        << QStringList{"03", "a@example.jp"} << false;
    // The first column holds 一, 二, 三 and 四, of which the fourth is cut. The second gives x and y,
    // its blanks passed over and not counted towards the three.
    QTest::newRow("samples skip blanks, stop at three, header after blank rows")
        << QByteArray("\n,\nお名前,メモ欄\n一,\n,\n二,x\n三,\n四,y\n")
        << QStringList{"お名前=?", "メモ欄=?"} << QStringList{"一|二|三", "x|y"} << false;
    QTest::newRow("a 連名 header by its number")
        << QByteArray("氏名,連名2敬称\nA,様\n")
        << QStringList{"氏名=氏名（姓と名を空白で区切る）", "連名2敬称=連名2敬称"}
        << QStringList{"A", "様"} << true;
}

void MappingTest::listsEachHeader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, matched);
    QFETCH(QStringList, samples);
    QFETCH(bool, placed);
    // "f" stands for the file's name, which the messages put before the line number.
    const addressbook::CsvHeaders read = addressbook::readCsvHeaders(bytes, QStringLiteral("f"));
    QVERIFY2(read.ok(), qPrintable(read.error));
    QStringList gotMatched, gotSamples;
    for (const addressbook::CsvHeader &h : read.headers) {
        gotMatched << h.name + u'=' + label(h.matched);
        gotSamples << h.samples.join(u'|');
    }
    QCOMPARE(gotMatched, matched);
    QCOMPARE(gotSamples, samples);
    QCOMPARE(read.placed(), placed);
    // The automatic import refuses exactly what is not placed.
    QCOMPARE(addressbook::readCsv(bytes, QStringLiteral("f")).ok(), placed);
}

void MappingTest::importsWhereTheMappingSays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("mapping");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("unlisted"); // the first entry's company|連名, not in the list
    // 建物 goes to the third address line while the second stays empty, and the list still shows a
    // single blank between the two parts.
    QTest::newRow("unknown headers placed, one left out")
        << QByteArray("お名前,郵便,住まい,建物,血液型,グループ名\n"
                      "山田 太郎,100-0001,東京都千代田区1-1,ハイツ101,A,友人\n")
        << QStringList{"氏名（姓と名を空白で区切る）",
                       "自宅〒",
                       "自宅住所1",
                       "自宅住所3",
                       "読み込まない",
                       "分類（「,」「、」で区切る）"}
        << QStringList{"\t山田 太郎\t100-0001\t東京都千代田区1-1 ハイツ101\t友人"} << "|";
    // The mapping wins over the header: the value under 会社名 lands in the address, and the company
    // stays empty.
    QTest::newRow("a known header sent elsewhere by the writer")
        << QByteArray("姓,名,会社名\n山田,太郎,東京都港区\n")
        << QStringList{"姓", "名", "自宅住所1"} << QStringList{"\t山田 太郎\t\t東京都港区\t"}
        << "|";
    // Both columns add to the same entry's groups, each split by its own sign. "* myContacts" is
    // dropped, leaving 親戚 and 年賀状.
    QTest::newRow("groups from two columns, 連名 and its 敬称")
        << QByteArray("苗字,家族,家族敬称,区分,タグ\n佐藤,花子,様,親戚,年賀状:::* myContacts\n")
        << QStringList{"姓", "連名", "連名敬称", "分類（「,」「、」で区切る）",
                       "分類（「:::」で区切る）"}
        << QStringList{"\t佐藤\t\t\t親戚,年賀状"} << "|花子 様";
    // The wave comes out as U+FF5E, the character Windows uses for it in CP932, and not as U+301C.
    QTest::newRow("CP932 with 〜 ㈱ 髙")
        << cp932Unknown
        << QStringList{"氏名（姓と名を空白で区切る）", "自宅〒", "自宅住所1", "会社名",
                       "読み込まない"}
        << QStringList{"\t髙橋 一郎\t100-0001\t東京都千代田区1\uFF5E2\t"} << "㈱つづり|";
}

void MappingTest::importsWhereTheMappingSays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, mapping);
    QFETCH(QStringList, listed);
    QFETCH(QString, unlisted);
    const ReadResult read = addressbook::readCsv(bytes, QStringLiteral("f"), mapped(mapping));
    QVERIFY2(read.ok(), qPrintable(read.error));
    // The :: is needed because the fetched column of the same name hides the function.
    QCOMPARE(::listed(read), listed);
    // first() must not be called on an empty list. The comparison above has ensured at least one
    // entry, as each row expects one line.
    const addressbook::Entry &first = read.entries.first();
    QStringList joints;
    for (const addressbook::Joint &j : first.joints)
        joints << j.given + u' ' + j.honorific;
    QCOMPARE(first.company + u'|' + joints.join(u','), unlisted);
}

void MappingTest::refusesABadMapping_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Holds columns and not labels, since one row needs a column that no label stands for.
    QTest::addColumn<QList<CsvColumn>>("mapping");
    QTest::addColumn<QString>("error");
    const QByteArray three("お名前,よみ方,住まい\n山田 太郎,やまだ たろう,東京\n");
    // A given name with a reading is not enough: either 姓 or 氏名 has to be among the places.
    QTest::newRow("no name placed") << three << mapped({"名", "氏名かな", "自宅住所1"})
                                    << "f:1: 「姓」か「氏名」に当たる列を選んでください";
    QTest::newRow("two headers to one field")
        << three << mapped({"姓", "姓", "自宅住所1"})
        << "f:1: 「お名前」と「よみ方」が同じ「姓」に選ばれています";
    // Also shows that a file with headers and no rows is read without an error.
    QTest::newRow("the same field for home and work is two fields")
        << QByteArray("a,b,c\n") << mapped({"姓", "自宅〒", "会社〒"}) << QString();
    QTest::newRow("fewer places than headers")
        << three << mapped({"姓", "名"}) << "f:1: 見出しの 3 列に 2 列分の置き場所が選ばれています";
    // The number -1 belongs to no joint name. It must be refused with the header's name, not used
    // as an index.
    QTest::newRow("a place the book has not")
        << three
        << QList<CsvColumn>{CsvColumn{addressbook::CsvSlot::Family},
                            CsvColumn{addressbook::CsvSlot::JointGiven, -1},
                            CsvColumn{addressbook::CsvSlot::Line1}}
        << "f:1: 「よみ方」の置き場所は住所録にありません";
    QTest::newRow("a broken file still names its line")
        << QByteArray("お名前,住まい\n山田,東京\n鈴木,\"閉じない\n") << mapped({"姓", "自宅住所1"})
        << "f:3: 引用符 \" が閉じていません";
    QTest::newRow("more values than headers")
        << QByteArray("お名前\n山田\n鈴木,余り\n") << mapped({"姓"})
        << "f:3: 見出しより多い 2 列目に値があります";
}

void MappingTest::refusesABadMapping()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<CsvColumn>, mapping);
    QFETCH(QString, error);
    const ReadResult read = addressbook::readCsv(bytes, QStringLiteral("f"), mapping);
    QCOMPARE(read.error, error);
    // Also in the rows whose first entry is sound, such as 山田 before the open quote: a refused
    // file hands over nothing at all.
    if (!error.isEmpty())
        QVERIFY(read.entries.isEmpty());
}

void MappingTest::countsAsTheAutomaticImportDoes()
{
    QTemporaryDir dir;
    addressbook::Book book;
    QVERIFY(book.open(dir.filePath(QStringLiteral("b.sqlite"))));
    // Four rows: 山田, a blank one, 鈴木, and 山田 again with the postcode written without its hyphen.
    // They give 2 added, 1 skipped and 1 duplicate, so the blank row must reach the import as an
    // empty entry.
    const QByteArray csv("お名前,郵便\n山田 太郎,100-0001\n,\n鈴木 一郎,220-0012\n"
                         "山田 太郎,1000001\n");
    const ReadResult read = addressbook::readCsv(
        csv, QStringLiteral("f"), mapped({"氏名（姓と名を空白で区切る）", "自宅〒"}));
    QVERIFY2(read.ok(), qPrintable(read.error));
    auto result = book.import(read.entries);
    QVERIFY(result);
    QCOMPARE(result->added, 2);
    QCOMPARE(result->skipped, 1);
    QCOMPARE(result->duplicates, 1);
    // The book now has both people, yet all three rows with a name are added; only the blank one
    // stays out.
    result = book.import(read.entries, true);
    QCOMPARE(result->added, 3);
}

// Makes a main() with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(MappingTest)
#include "tst_addressbook_mapping.moc"
