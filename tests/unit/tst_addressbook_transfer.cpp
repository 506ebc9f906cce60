// What the address book reads from other programs' files and writes for them: each layout the
// issue names, real-shaped, the faults that must import nothing, the export read back, and
// seeded mutations of the readers' input.
#include "addressbook/book.h"
#include "addressbook/codec.h"
#include "addressbook/transfer.h"
#include "addressbookfixture.h"
#include "seededrun.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using addressbook::Book;
using addressbook::Entry;
using addressbook::ReadResult;

Q_DECLARE_METATYPE(addressbook::Entry)

namespace {

// The first address-program layout as Windows writes it: CP932, with 〜 (0x8160), ㈱ (0x878A),
// 髙 (0xFBFC), a note over two lines and an empty row.
const QByteArray cp932Csv(
    "\x90\xa9,\x96\xbc,\x90\xa9\x82\xa9\x82\xc8,\x96\xbc\x82\xa9\x82\xc8,\x8ch\x8f\xcc,"
    "\x98"
    "A\x96\xbc,\x98"
    "A\x96\xbc\x82\xd3\x82\xe8\x82\xaa\x82\xc8,\x98"
    "A\x96\xbc\x8ch\x8f\xcc,"
    "\x8e\xa9\x91\xee\x81\xa7,\x8e\xa9\x91\xee\x8fZ\x8f\x8a"
    "1,\x8e\xa9\x91\xee\x8fZ\x8f\x8a"
    "2,"
    "\x8e\xa9\x91\xee\x8fZ\x8f\x8a"
    "3,\x89\xef\x8e\xd0\x81\xa7,\x89\xef\x8e\xd0\x8fZ\x8f\x8a"
    "1,"
    "\x89\xef\x8e\xd0\x8fZ\x8f\x8a"
    "2,\x89\xef\x8e\xd0\x8fZ\x8f\x8a"
    "3,\x89\xef\x8e\xd0\x96\xbc,"
    "\x89\xef\x8e\xd0\x96\xbc\x82\xa9\x82\xc8,\x95\x94\x8f\x90\x96\xbc"
    "1,"
    "\x95\x94\x8f\x90\x96\xbc"
    "2,\x96\xf0\x90"
    "E\x96\xbc,\x95\xaa\x97\xde,\x8b\x8c\x90\xa9,"
    "\x83\x81\x83\x82\r\n"
    "\xfb\xfc\x8b\xb4,\x88\xea\x98Y,\x82\xbd\x82\xa9\x82\xcd\x82\xb5,\x82\xa2\x82\xbf\x82\xeb"
    "\x82\xa4,\x97l,\x89\xd4\x8eq,\x82\xcd\x82\xc8\x82\xb1,\x97l,100-0001,"
    "\x93\x8c\x8b\x9e\x93s\x90\xe7\x91\xe3\x93"
    "c\x8b\xe6\x90\xe7\x91\xe3\x93"
    "c1-1,,"
    "\x83n\x83"
    "C\x83"
    "c101,220-0012,\x90_\x93\xde\x90\xec\x8c\xa7\x89\xa1\x95l\x8es\x90\xbc"
    "\x8b\xe6\x82\xdd\x82\xc8\x82\xc6\x82\xdd\x82\xe7\x82\xa2"
    "2-2-1,,,\x87\x8a\x82\xc2\x82\xc3"
    "\x82\xe8\x8f\xa4\x8e\x96,\x82\xc2\x82\xc3\x82\xe8\x82\xb5\x82\xe5\x82\xa4\x82\xb6,"
    "\x89"
    "c\x8b\xc6\x95\x94,,\x89\xdb\x92\xb7,\x90"
    "e\x90\xca,,\"\x89"
    "c\x8b\xc6\x8e\x9e"
    "\x8a\xd4 9\x8e\x9e\x81`17\x8e\x9e\r\n\x93y\x93\xfa\x8b"
    "x\x82\xdd\"\r\n"
    ",,,,,,,,,,,,,,,,,,,,,,,\r\n");

// A phone's vCard 2.1: Shift_JIS in quoted-printable with a soft line break, the reading in
// half-width katakana in SOUND;X-IRMC-N.
const QByteArray
    vcard21("BEGIN:VCARD\r\nVERSION:2.1\r\n"
            "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8E=52=93=63;=91=BE=98=59;;;\r\n"
            "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS:\xd4\xcf\xc0\xde;\xc0\xdb\xb3;;;\r\n"
            "ADR;HOME;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:;;=93=8C=8B=9E=93=73=90=E7=91=E3="
            "93=63=\r\n"
            "=8B=E6=90=E7=91=E3=93=63=82=50=81=7C=82=50;;;100-0001;\r\n"
            "TEL;CELL:090-0000-0000\r\nEND:VCARD\r\n");

// As the phone of the other make writes it: groups on the properties, a folded note cut in the
// middle of a character, a photo.
const QByteArray iphoneVcard =
    QStringLiteral(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\r\n"
        "N:佐藤;花子;;;\r\nFN:佐藤 花子\r\n"
        "X-PHONETIC-FIRST-NAME:はなこ\r\nX-PHONETIC-LAST-NAME:さとう\r\n"
        "ORG:つづり商事;営業部;\r\nTITLE:部長\r\n"
        "item1.ADR;type=HOME;type=pref:;;千代田1-1\\nつづりハイツ;千代田区;東京都;100-0001;日本\r\n"
        "item1.X-ABADR:jp\r\n"
        "item2.ADR;type=WORK:;;みなとみらい2-2-1;横浜市西区;神奈川県;220-0012;日本\r\n"
        "TEL;type=CELL;type=VOICE;type=pref:090-0000-0000\r\n"
        "CATEGORIES:友人,年賀状\r\n"
        "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n SkZJRgABAQ\r\nEND:VCARD\r\n")
        .toUtf8();

QByteArray foldedNoteCard()
{
    QByteArray note = QStringLiteral("NOTE:折り返された長いメモ").toUtf8();
    // Cut inside the last character's bytes, as a writer folding at 75 bytes may.
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:森;;;;\r\n" + note.left(note.size() - 1) + "\r\n " +
           note.right(1) + "\r\nEND:VCARD\r\n";
}

QStringList listed(const QList<Entry> &entries)
{
    QStringList lines;
    for (const Entry &e : entries)
        lines << addressbook::listLine(e);
    return lines;
}

QList<Entry> withoutIds(QList<Entry> entries)
{
    for (Entry &e : entries)
        e.id = 0;
    return entries;
}

} // namespace

class TransferTest : public QObject {
    Q_OBJECT

private slots:
    void readsEachLayout_data();
    void readsEachLayout();
    void keepsWhatTheListDoesNotShow();
    void refusesABrokenFile_data();
    void refusesABrokenFile();
    void importsAndCounts();
    void writesTheHeaderInOrder();
    void writesCp932Forms();
    void refusesWhatCp932CannotHold();
    void writesVcard30();
    void formatsTheListLine_data();
    void formatsTheListLine();
    void readsItsExportBack_data();
    void readsItsExportBack();
    void survivesMutatedInput_data();
    void survivesMutatedInput();
};

void TransferTest::readsEachLayout_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("address program, CP932 with 〜 ㈱ 髙, an empty row")
        << cp932Csv
        << QStringList{
               "たかはし いちろう\t髙橋 一郎 様\t100-0001\t東京都千代田区千代田1-1 ハイツ101\t親戚",
               "\t\t\t\t"};
    QTest::newRow("address program, reading and name whole, UTF-8 with BOM")
        << QByteArray("\xEF\xBB\xBF"
                      "フリガナ,氏名,〒,住所1,住所2,会社名,分類\r\n"
                      "ヤマダ タロウ,山田　太郎,100-0001,東京都千代田区,千代田1-1,,友人、仕事\r\n"
                      "スズキ,鈴木,220-0012,横浜市,,,\r\n")
        << QStringList{"ヤマダ タロウ\t山田 太郎\t100-0001\t東京都千代田区 千代田1-1\t友人,仕事",
                       "スズキ\t鈴木\t220-0012\t横浜市\t"};
    QTest::newRow("address program, headers with blanks and full-width forms")
        << QStringLiteral(
               "分類 ,フリガナ,名前　,連名１,敬称,連名敬称1,自宅郵便番号,自宅住所,"
               "会社郵便番号,会社住所,印刷する／しない\n"
               "親戚,タナカ ハナコ,田中 花子,一郎,様,様,1000001,東京都千代田区,,,しない\n")
               .toUtf8()
        << QStringList{"タナカ ハナコ\t田中 花子 様\t1000001\t東京都千代田区\t親戚"};
    QTest::newRow("contacts service, current layout")
        << QByteArray("First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Last Name,"
                      "Organization Name,Organization Title,Organization Department,Labels,"
                      "E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Value,Address 1 - Label,"
                      "Address 1 - Postal Code,Address 1 - Region,Address 1 - City,"
                      "Address 1 - Street,Address 1 - Extended Address,Notes\n"
                      "太郎,,山田,たろう,やまだ,つづり,部長,営業,* myContacts ::: 友人,,"
                      "t@example.jp,090,Home,100-0001,東京都,千代田区,千代田1-1,ハイツ,"
                      "\"二行の\nメモ\"\n")
        << QStringList{"やまだ たろう\t山田 太郎\t100-0001\t東京都千代田区千代田1-1 ハイツ\t友人"};
    QTest::newRow("contacts service, older layout")
        << QByteArray("Name,Given Name,Additional Name,Family Name,Yomi,Given Name Yomi,"
                      "Additional Name Yomi,Family Name Yomi,Group Membership,"
                      "Address 1 - Type,Address 1 - Postal Code,Address 1 - Region,"
                      "Address 1 - City,Address 1 - Street,Organization 1 - Name\n"
                      "山田 太郎,太郎,,山田,,タロウ,,ヤマダ,* My Contacts ::: 会社,Home,"
                      "100-0001,東京都,千代田区,千代田1-1,つづり\n")
        << QStringList{"ヤマダ タロウ\t山田 太郎\t100-0001\t東京都千代田区千代田1-1\t会社"};
    QTest::newRow("mail program")
        << QByteArray("Title,First Name,Middle Name,Last Name,Suffix,Given Name Yomi,"
                      "Family Name Yomi,Home Street,Home City,Home State,Home Postal Code,"
                      "Company,Department,Job Title,Business Street,Business City,"
                      "Business State,Business Postal Code,E-mail Address,Mobile Phone,"
                      "Categories\n"
                      ",太郎,,山田,,たろう,やまだ,千代田1-1,千代田区,東京都,100-0001,つづり,"
                      "営業,部長,みなとみらい2-2-1,横浜市西区,神奈川県,220-0012,t@example.jp,"
                      "090,友人;年賀状\n")
        << QStringList{"やまだ たろう\t山田 太郎\t100-0001\t東京都千代田区千代田1-1\t友人,年賀状"};
    QTest::newRow("vCard 2.1, Shift_JIS quoted-printable")
        << vcard21 << QStringList{"ﾔﾏﾀﾞ ﾀﾛｳ\t山田 太郎\t100-0001\t東京都千代田区千代田１－１\t"};
    QTest::newRow("vCard 3.0 as a phone writes it")
        << iphoneVcard
        << QStringList{"さとう はなこ\t佐藤 花子\t100-0001\t東京都千代田区千代田1-1 "
                       "つづりハイツ\t友人,年賀状"};
    QTest::newRow("vCard 3.0 with SORT-STRING and a fold inside a character")
        << QByteArray(foldedNoteCard()).replace("VERSION:3.0", "VERSION:3.0\r\nSORT-STRING:もり")
        << QStringList{"もり\t森\t\t\t"};
    QTest::newRow("vCard 4.0 with SORT-AS")
        << QStringLiteral("BEGIN:VCARD\nVERSION:4.0\nN;SORT-AS=\"いとう,じろう\":伊藤;次郎;;;\n"
                          "ADR;TYPE=home:;;本町1-1;大阪市中央区;大阪府;541-0053;\nEND:VCARD\n")
               .toUtf8()
        << QStringList{"いとう じろう\t伊藤 次郎\t541-0053\t大阪府大阪市中央区本町1-1\t"};
}

void TransferTest::readsEachLayout()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const ReadResult read = addressbook::readAddresses(bytes, QStringLiteral("in"));
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(listed(read.entries), lines);
}

void TransferTest::keepsWhatTheListDoesNotShow()
{
    ReadResult read = addressbook::readCsv(cp932Csv, QStringLiteral("a.csv"));
    QVERIFY(read.ok());
    const Entry &e = read.entries.first();
    QCOMPARE(e.company, QStringLiteral("㈱つづり商事"));
    QCOMPARE(e.note, QStringLiteral("営業時間 9時\uFF5E17時\r\n土日休み"));
    QCOMPARE(e.joints, (QList<addressbook::Joint>{{"花子", "はなこ", "様"}}));
    QCOMPARE(e.work.line1, QStringLiteral("神奈川県横浜市西区みなとみらい2-2-1"));

    read = addressbook::readVcard(iphoneVcard, QStringLiteral("a.vcf"));
    QVERIFY(read.ok());
    QCOMPARE(read.entries.first().work,
             (addressbook::Address{"220-0012", "神奈川県横浜市西区みなとみらい2-2-1", "", ""}));
    QCOMPARE(read.entries.first().department1, QStringLiteral("営業部"));
    QCOMPARE(read.entries.first().title, QStringLiteral("部長"));

    read = addressbook::readVcard(foldedNoteCard(), QStringLiteral("a.vcf"));
    QVERIFY(read.ok());
    QCOMPARE(read.entries.first().note, QStringLiteral("折り返された長いメモ"));
}

void TransferTest::refusesABrokenFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("an unclosed quote, named at its line")
        << QByteArray("姓,名,メモ\n山田,太郎,ok\n鈴木,一郎,\"閉じない\nまま\n")
        << "f:3: 引用符 \" が閉じていません";
    QTest::newRow("text after a closing quote")
        << QByteArray("姓,名\n\"山田\"x,太郎\n") << "f:2: 閉じた引用符 \" の後に文字があります";
    QTest::newRow("a byte CP932 has not")
        << QByteArray("\x90\xa9,\x96\xbc\r\n\x8e\x52\x93\x63,\x91\xbe\x98\x59\r\n\x81\x20,x\r\n")
        << "f:3: CP932（Shift_JIS）として読めないバイト 0x81 があります";
    QTest::newRow("a bad byte after a BOM") << QByteArray("\xEF\xBB\xBF姓,名\n山田,\xff\n")
                                            << "f:2: UTF-8 として読めないバイト 0xff があります";
    QTest::newRow("CP932 after a BOM is not taken for CP932")
        << QByteArray("\xEF\xBB\xBF\x90\xa9,\x96\xbc\r\n")
        << "f:1: UTF-8 として読めないバイト 0x90 があります";
    QTest::newRow("unknown headers, each named")
        << QByteArray("姓,名,血液型,Shoe Size\n山田,太郎,A,26\n")
        << "f:1: 置き場所のわからない列があります: 血液型, Shoe Size";
    QTest::newRow("a header over two lines, named on one")
        << QByteArray("姓,\"血\n液型\"\n山田,A\n")
        << "f:1: 置き場所のわからない列があります: 血\\n液型";
    QTest::newRow("more values than headers") << QByteArray("姓,名\n山田,太郎\n鈴木,一郎,余り\n")
                                              << "f:3: 見出しより多い 3 列目に値があります";
    QTest::newRow("an unreadable history")
        << QByteArray("姓,履歴\n山田,2025 年賀状送\n鈴木,二千年\n")
        << "f:3: 履歴の年「二千年」が読めません";
    QTest::newRow("no header at all") << QByteArray("\n\n") << "f:1: 見出しの行がありません";
    QTest::newRow("a vCard without END")
        << QByteArray(
               "BEGIN:VCARD\nVERSION:3.0\nN:山田;太郎;;;\nEND:VCARD\nBEGIN:VCARD\nN:鈴木;;;;\n")
        << "f:5: END:VCARD がありません";
    QTest::newRow("a vCard begun inside another")
        << QByteArray("BEGIN:VCARD\nN:山田;;;;\nBEGIN:VCARD\nEND:VCARD\n")
        << "f:1: END:VCARD がないまま次の vCard が始まります";
    QTest::newRow("a vCard value not UTF-8")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN;CHARSET=UTF-8:\xff;;;;\nEND:VCARD\n")
        << "f:3: UTF-8 として読めないバイトがあります";
    QTest::newRow("a vCard line without a colon")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN\nEND:VCARD\n")
        << "f:3: vCard の行として読めません";
}

void TransferTest::refusesABrokenFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const ReadResult read = addressbook::readAddresses(bytes, QStringLiteral("f"));
    QCOMPARE(read.error, error);
    QVERIFY(read.entries.isEmpty());
}

void TransferTest::importsAndCounts()
{
    QTemporaryDir dir;
    Book book;
    QVERIFY(book.open(dir.filePath(QStringLiteral("b.sqlite"))));
    const QByteArray csv("氏名,〒,住所1\n山田 太郎,100-0001,東京\n,,\n鈴木 一郎,220-0012,横浜\n"
                         "山田 太郎,1000001,東京の別の書き方\n山田 太郎,100-0002,神田\n");
    ReadResult read = addressbook::readCsv(csv, QStringLiteral("f.csv"));
    QVERIFY(read.ok());
    auto result = book.import(read.entries);
    QVERIFY(result);
    QCOMPARE(result->added, 3);
    QCOMPARE(result->skipped, 1);
    QCOMPARE(result->duplicates, 1);
    // The same file again: everything is there already, unless kept.
    result = book.import(read.entries);
    QCOMPARE(result->added, 0);
    QCOMPARE(result->duplicates, 4);
    result = book.import(read.entries, true);
    QCOMPARE(result->added, 4);
    QCOMPARE(book.count(), 7);
}

void TransferTest::writesTheHeaderInOrder()
{
    const QByteArray bytes = addressbook::writeCsv({}).bytes;
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(bytes.mid(3)),
             QStringLiteral("姓,名,姓かな,名かな,敬称,連名,連名ふりがな,連名敬称,自宅〒,自宅住所1,"
                            "自宅住所2,自宅住所3,会社〒,会社住所1,会社住所2,会社住所3,会社名,"
                            "会社名かな,部署名1,部署名2,役職名,分類,旧姓,メモ,"
                            "連名2,連名2ふりがな,連名2敬称,連名3,連名3ふりがな,連名3敬称,"
                            "連名4,連名4ふりがな,連名4敬称,宛先,印刷,履歴,目上\r\n"));
}

void TransferTest::writesCp932Forms()
{
    Entry e;
    e.familyName = QStringLiteral("髙橋");
    e.note = QStringLiteral("\u301C\u2212\u2016\u2014");
    const addressbook::Written written = addressbook::writeCsv({e}, addressbook::Encoding::Cp932);
    QVERIFY(written.ok());
    QVERIFY(!written.bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(written.bytes.contains("\r\n\xfb\xfc\x8b\xb4,"));
    QVERIFY(written.bytes.contains(",\x81\x60\x81\x7c\x81\x61\x81\x5c,"));
}

void TransferTest::refusesWhatCp932CannotHold()
{
    Entry a;
    a.familyName = QStringLiteral("𠮷田");
    a.givenName = QStringLiteral("一");
    a.note = QStringLiteral("♥ と 𠮷");
    Entry b;
    b.familyName = QStringLiteral("山田");
    Entry c;
    c.company = QStringLiteral("Café ¥");
    const addressbook::Written written =
        addressbook::writeCsv({a, b, c}, addressbook::Encoding::Cp932);
    QVERIFY(written.bytes.isEmpty());
    QCOMPARE(written.refused, (QStringList{"𠮷田 一: 𠮷♥", "Café ¥: é¥"}));
}

void TransferTest::writesVcard30()
{
    Entry e = fullEntry();
    e.note = QStringLiteral("長い長いメモ").repeated(10);
    const QByteArray bytes = addressbook::writeVcard({e});
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &line : lines)
        QVERIFY2(line.size() <= 76 && (line.isEmpty() || line.endsWith('\r')), line.constData());
    const QString text = QString::fromUtf8(bytes);
    for (const char *expected :
         {"BEGIN:VCARD\r\nVERSION:3.0\r\n", "\r\nN:髙橋;一郎;;;\r\n",
          "\r\nX-PHONETIC-LAST-NAME:たかはし\r\n", "\r\nX-PHONETIC-FIRST-NAME:いちろう\r\n",
          "\r\nSORT-STRING:たかはし いちろう\r\n", "\r\nCATEGORIES:親戚,年賀状\r\n"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

void TransferTest::formatsTheListLine_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("line");
    QTest::newRow("the work address when the envelope goes there")
        << fullEntry()
        << "たかはし いちろう\t髙橋 一郎 様\t220-0012\t"
           "神奈川県横浜市西区みなとみらい2-2-1 ランドマークタワー10階\t親戚,年賀状";
    Entry home = fullEntry();
    home.useWork = false;
    QTest::newRow("the home address, all three lines")
        << home
        << "たかはし いちろう\t髙橋 一郎 様\t100-0001\t"
           "東京都千代田区千代田1-1 二丁目 つづりハイツ101\t親戚,年賀状";
    Entry odd;
    odd.familyName = QStringLiteral("山\t田");
    odd.home.line1 = QStringLiteral("一行目\n二行目");
    QTest::newRow("a tab or line break in a field stays inside it")
        << odd << "\t山 田\t\t一行目 二行目\t";
}

void TransferTest::formatsTheListLine()
{
    QFETCH(Entry, entry);
    QFETCH(QString, line);
    QCOMPARE(addressbook::listLine(entry), line);
}

void TransferTest::readsItsExportBack_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("CSV in UTF-8") << "utf8";
    QTest::newRow("CSV in CP932") << "cp932";
    QTest::newRow("vCard 3.0") << "vcard";
}

void TransferTest::readsItsExportBack()
{
    QFETCH(QString, format);
    QTemporaryDir dir;
    Book book;
    QVERIFY(book.open(dir.filePath(QStringLiteral("a.sqlite"))));
    Entry plain;
    plain.familyName = QStringLiteral("鈴木");
    plain.familyReading = QStringLiteral("すずき");
    Entry four = fullEntry(QStringLiteral("山田"), QStringLiteral("太郎"));
    four.joints.append({{QStringLiteral("三郎"), {}, QStringLiteral("様")},
                        {QStringLiteral("四郎"), QStringLiteral("しろう"), {}}});
    four.useWork = false;
    four.print = true;
    // Commas, semicolons, quotes and line breaks, which each format escapes its own way.
    Entry tricky = fullEntry();
    tricky.company = QStringLiteral("㈱つづり, 商事");
    tricky.note = QStringLiteral("一行目; 二行目\n三行目\\");
    tricky.home.line3 = QStringLiteral("つづり\"ハイツ\"101");
    QVERIFY(book.import({tricky, plain, four}));
    const QList<Entry> before = book.entries();

    QByteArray bytes;
    if (format == "vcard") {
        bytes = addressbook::writeVcard(before);
    } else {
        const addressbook::Written written = addressbook::writeCsv(
            before, format == "cp932" ? addressbook::Encoding::Cp932 : addressbook::Encoding::Utf8);
        QVERIFY(written.ok());
        bytes = written.bytes;
    }
    const ReadResult read = addressbook::readAddresses(bytes, QStringLiteral("export"));
    QVERIFY2(read.ok(), qPrintable(read.error));
    Book again;
    QVERIFY(again.open(dir.filePath(QStringLiteral("b.sqlite"))));
    QVERIFY(again.import(read.entries));
    QCOMPARE(withoutIds(again.entries()), withoutIds(before));
}

void TransferTest::survivesMutatedInput_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::newRow("CP932 CSV") << cp932Csv;
    QTest::newRow("vCard 2.1") << vcard21;
    QTest::newRow("iPhone vCard") << iphoneVcard;
    QTest::newRow("export") << addressbook::writeCsv({fullEntry()}).bytes;
    QTest::newRow("random bytes") << QByteArray();
}

void TransferTest::survivesMutatedInput()
{
    QFETCH(QByteArray, seed);
    const SeededRun run = seededRun(400);
    QRandomGenerator random(run.seed);
    QTemporaryDir dir;
    Book book;
    QVERIFY(book.open(dir.filePath(QStringLiteral("f.sqlite"))));
    const QByteArray alphabet("\",;:=\r\n \\BEGIN:VCARD\x81\x82\xef\xbb\xbf\xff");
    for (int n = 0; n < run.events; ++n) {
        QByteArray bytes = seed;
        if (bytes.isEmpty()) {
            bytes.resize(random.bounded(200));
            for (char &c : bytes)
                c = char(random.bounded(256));
        }
        for (int k = random.bounded(1, 6); k > 0; --k) {
            const int at = bytes.isEmpty() ? 0 : random.bounded(int(bytes.size()));
            switch (random.bounded(4)) {
            case 0:
                bytes.remove(at, random.bounded(1, 8));
                break;
            case 1:
                bytes.insert(at, alphabet.at(random.bounded(int(alphabet.size()))));
                break;
            case 2:
                if (!bytes.isEmpty())
                    bytes[at] = char(random.bounded(256));
                break;
            default:
                bytes.insert(at, bytes.mid(random.bounded(int(bytes.size()) + 1), 12));
            }
        }
        const ReadResult read = addressbook::readAddresses(bytes, QStringLiteral("m"));
        if (!read.ok()) {
            QVERIFY2(read.entries.isEmpty(), qPrintable(read.error));
            QVERIFY(read.error.startsWith(QStringLiteral("m:")));
            QVERIFY(!read.error.contains(u'\n'));
            continue;
        }
        const int before = book.count();
        const auto result = book.import(read.entries, true);
        if (result) {
            QCOMPARE(book.count(), before + result->added);
            QCOMPARE(result->added + result->skipped, int(read.entries.size()));
        } else {
            QCOMPARE(book.count(), before);
        }
    }
}

QTEST_GUILESS_MAIN(TransferTest)
#include "tst_addressbook_transfer.moc"
