// 差し込み: the recipients a merge chooses from the book and those it leaves out, the letter each
// one gets, and the one PDF written whole or not at all.
#include "addressbook/book.h"
#include "addressbookfixture.h"
#include "filebytes.h"
#include "merge/merge.h"
#include "pad/addressing.h"
#include "typeset/pdfjob.h"
#include "typeset/typeset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using addressbook::Entry;
using merge::Reason;

namespace {

// QVERIFY in a helper returns from the helper alone: a file that cannot be opened is recorded as a
// failure, but the calling test goes on. WriteOnly empties a file already there, and the QFile
// closes as it leaves scope, so the bytes are on disk when the caller reads the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One year of an entry's history with the mourning mark set. Its sent and received cards stay at
// their defaults, so a test that uses it depends on the mark alone.
addressbook::Year mourning(int year)
{
    addressbook::Year y;
    y.year = year;
    y.mourning = true;
    return y;
}

// Works on its own copy of the entry and hands it back, so one person can be built with and
// without an address. A caller that passes {} for the postcode gets an empty one beside a full
// address, which is how the refusal for a missing postcode is brought about.
Entry addressed(Entry e, const QString &postcode = QStringLiteral("100-0001"))
{
    e.home = {postcode, QStringLiteral("東京都千代田区千代田1-1"), QString(), QString()};
    return e;
}

// A letter that can be printed as it stands, with sender, postcode and address filled in. Its date
// fixes the merge year at 2027, and its body holds one {宛名} to be replaced. The kind is left at
// its default, so tests about 年賀状 set it themselves.
letter::Letter card(letter::Envelope envelope = letter::Envelope::Hagaki)
{
    letter::Letter l;
    l.opening = QStringLiteral("拝啓");
    l.body = QStringLiteral("{宛名}様、お元気ですか。");
    l.closing = QStringLiteral("敬具");
    l.date = QDate(2027, 1, 1);
    l.sender = QStringLiteral("鈴木一郎");
    l.senderPostcode = QStringLiteral("0600001");
    l.senderAddress = QStringLiteral("札幌市中央区北1条西2丁目3-4");
    l.envelope = envelope;
    return l;
}

QStringList namesOf(const QList<Entry> &entries)
{
    QStringList names;
    for (const Entry &e : entries)
        names << e.writtenName();
    return names;
}

// Joins the name and the reason into one string, so that a single list comparison checks who was
// left out, why, and in which order. Whatever is not PrintOff is written as 喪中.
QStringList namesOf(const QList<merge::LeftOut> &leftOut)
{
    QStringList names;
    for (const merge::LeftOut &l : leftOut)
        names << l.name + (l.reason == Reason::PrintOff ? QStringLiteral("/印刷しない")
                                                        : QStringLiteral("/喪中"));
    return names;
}

} // namespace

// The tests follow a merge from start to end: choose picks the entries, personalised and layOut
// make one recipient's letter, write turns them all into a PDF, and PdfJob is then tried alone.
// QtTest runs init and cleanup around each data row, so rows share no book or files. The _data
// slots run before init for their rows, so they must hold plain values and not touch the members.
class TestMerge : public QObject {
    Q_OBJECT

private slots:
    // A QVERIFY that fails here also keeps the test function from running, so the tests can use
    // the directory, the book and the face without checking them again.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_book = std::make_unique<addressbook::Book>();
        QVERIFY2(m_book->open(m_dir->filePath(QStringLiteral("book.sqlite"))),
                 qPrintable(m_book->error()));
        m_face = typeset::Face::open();
        QVERIFY(m_face->isValid());
    }
    void cleanup()
    {
        // The book goes before the directory that holds its database: QTemporaryDir deletes its
        // contents when destroyed, and some platforms will not delete a file that is still open.
        m_book.reset();
        m_dir.reset();
    }

    // The rows share the five entries that choosesInTheBooksOrder adds. By reading they run 青木,
    // 井上, 上田, 江藤, 小野. 井上 and 小野 have printing off, 上田 and 小野 mourn in 2027, and 江藤 mourns in 2026.
    void choosesInTheBooksOrder_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("ids");   // family names, picked by hand in this order
        QTest::addColumn<letter::Kind>("kind"); // of a letter dated in 2027
        QTest::addColumn<QStringList>("putBack");
        QTest::addColumn<bool>("dated"); // undated, it goes by today, 2026-12-20
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("leftOut");

        const QStringList none;
        const letter::Kind newYear = letter::Kind::NewYear;
        QTest::newRow("the whole book, not a 年賀状: only print off is left out")
            << QString() << QString() << none << letter::Kind::Letter << none << true
            << QStringList{"青木 一郎", "上田 三郎", "江藤 四郎"}
            << QStringList{"井上 二郎/印刷しない", "小野 五郎/印刷しない"};
        // 小野 has both printing off and mourning in 2027, yet is listed once, as 印刷しない: print off
        // is the reason given when both hold.
        QTest::newRow("a 年賀状 of 2027 leaves out who mourns in 2027, not in 2026")
            << QString() << QString() << none << newYear << none << true
            << QStringList{"青木 一郎", "江藤 四郎"}
            << QStringList{"井上 二郎/印刷しない", "上田 三郎/喪中", "小野 五郎/印刷しない"};
        QTest::newRow("a 寒中見舞い leaves out no one for mourning")
            << QString() << QString() << none << letter::Kind::MidWinter << none << true
            << QStringList{"青木 一郎", "上田 三郎", "江藤 四郎"}
            << QStringList{"井上 二郎/印刷しない", "小野 五郎/印刷しない"};
        // 上田 is in 仕事, so the group filter drops him before any reason is looked for. He is
        // neither chosen nor reported as left out, though he mourns in 2027.
        QTest::newRow("a group") << QStringLiteral("友人") << QString() << none << newYear << none
                                 << true << QStringList{"青木 一郎", "江藤 四郎"}
                                 << QStringList{"井上 二郎/印刷しない", "小野 五郎/印刷しない"};
        QTest::newRow("a search") << QString() << QStringLiteral("うえだ") << none << newYear
                                  << none << true << QStringList() << QStringList{"上田 三郎/喪中"};
        // The three are picked in the reverse of their reading order and come back sorted. 井上 and
        // 小野 were not picked, so they are missing from the left-out list too.
        QTest::newRow("a hand selection comes in the book's order")
            << QString() << QString() << QStringList{"江藤", "上田", "青木"} << newYear << none
            << true << QStringList{"青木 一郎", "江藤 四郎"} << QStringList{"上田 三郎/喪中"};
        // Putting back overrides both reasons: 上田 was out for mourning and 小野 for print off. 井上 is
        // not put back and stays out.
        QTest::newRow("those put back are chosen again")
            << QString() << QString() << none << newYear << QStringList{"上田", "小野"} << true
            << QStringList{"青木 一郎", "上田 三郎", "江藤 四郎", "小野 五郎"}
            << QStringList{"井上 二郎/印刷しない"};
        // The date of 2026-12-20 must give 2027. Were the year taken as 2026, 江藤 would be left out
        // for mourning and 上田 chosen, the opposite of what this row expects.
        QTest::newRow("an undated 年賀状 written in December greets the year to come")
            << QString() << QString() << none << newYear << none << false
            << QStringList{"青木 一郎", "江藤 四郎"}
            << QStringList{"井上 二郎/印刷しない", "上田 三郎/喪中", "小野 五郎/印刷しない"};
    }
    void choosesInTheBooksOrder()
    {
        QFETCH(QString, group);
        QFETCH(QString, search);
        QFETCH(QStringList, ids);
        QFETCH(letter::Kind, kind);
        QFETCH(QStringList, putBack);
        QFETCH(bool, dated);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, leftOut);

        // Added out of order: the book sorts them by よみ.
        QMap<QString, qint64> idOf;
        // The parameter named group is the entry's own group and hides the fetched column of that
        // name, which is the filter. A failed QVERIFY leaves the lambda only, so the name is then
        // missing from idOf.
        const auto add = [&](Entry e, const QString &group, bool print,
                             QList<addressbook::Year> history) {
            e.groups = {group};
            e.print = print;
            e.history = history;
            const qint64 id = m_book->add(e);
            QVERIFY(id > 0);
            idOf[e.familyName] = id;
        };
        add(person("小野", "五郎", "おの", "ごろう"), "友人", false, {mourning(2027)});
        add(person("江藤", "四郎", "えとう", "しろう"), "友人", true, {mourning(2026)});
        add(person("上田", "三郎", "うえだ", "さぶろう"), "仕事", true, {mourning(2027)});
        add(person("青木", "一郎", "あおき", "いちろう"), "友人", true, {});
        add(person("井上", "二郎", "いのうえ", "じろう"), "友人", false, {});

        merge::Selection selection;
        // The query takes the search text first and the group second. With both empty and no ids
        // picked, the selection stands for the whole book.
        selection.query = {search, group};
        for (const QString &name : ids)
            selection.ids << idOf.value(name);
        QList<qint64> back;
        for (const QString &name : putBack)
            back << idOf.value(name);
        // A dated letter takes its year from its own date, 2027. Once the date is cleared, cardOf
        // has only the day handed to it, 2026-12-20, which keeps the machine's clock out of the
        // result.
        letter::Letter l = card();
        l.kind = kind;
        if (!dated)
            l.date = QDate();
        const merge::Recipients recipients =
            merge::choose(*m_book, selection, merge::cardOf(l, QDate(2026, 12, 20)), back);
        QCOMPARE(namesOf(recipients.chosen), chosen);
        QCOMPARE(namesOf(recipients.leftOut), leftOut);
    }

    // A mourning card received in one year counts against the 年賀状 of the next: 2026 + 1 = 2027
    // leaves the sender out, while 2025 gives 2026 and 2027 gives 2028, and neither matches a
    // letter of 2027. A card the writer sent does not count, nor does a received one when the
    // letter is not a 年賀状.
    void aMourningCardDeclinesTheNextNewYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("received"); // else sent by the writer
        QTest::addColumn<letter::Kind>("kind");
        QTest::addColumn<bool>("leftOut");

        const letter::Kind newYear = letter::Kind::NewYear;
        QTest::newRow("received in 2026, a 年賀状 of 2027") << 2026 << true << newYear << true;
        QTest::newRow("received in 2025, a 年賀状 of 2027") << 2025 << true << newYear << false;
        QTest::newRow("received in 2027, a 年賀状 of 2027") << 2027 << true << newYear << false;
        QTest::newRow("sent by the writer in 2026") << 2026 << false << newYear << false;
        QTest::newRow("received in 2026, a 寒中見舞い of 2027")
            << 2026 << true << letter::Kind::MidWinter << false;
    }
    void aMourningCardDeclinesTheNextNewYear()
    {
        QFETCH(int, year);
        QFETCH(bool, received);
        QFETCH(letter::Kind, kind);
        QFETCH(bool, leftOut);

        Entry e = person("江藤", "四郎", "えとう", "しろう");
        addressbook::Year y;
        y.year = year;
        (received ? y.received : y.sent) = int(addressbook::Kind::Mourning);
        e.history = {y};
        QVERIFY(m_book->add(e) > 0);
        letter::Letter l = card();
        l.kind = kind;
        // An empty selection takes the whole book, here one entry, so the two sizes below are 1
        // and 0 or 0 and 1.
        const merge::Recipients recipients =
            merge::choose(*m_book, {}, merge::cardOf(l, QDate(2026, 12, 20)));
        QCOMPARE(recipients.leftOut.size(), leftOut ? 1 : 0);
        QCOMPARE(recipients.chosen.size(), leftOut ? 0 : 1);
    }

    void personalisesTheLetter_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("postscript");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("expectedBody");
        QTest::addColumn<QString>("expectedPostscript");

        // The name put in has a full-width space between family and given name, unlike the narrow
        // one that writtenName gives in the lists of the other tests.
        QTest::newRow("each 「{宛名}」, in 本文 and 副文")
            << QStringLiteral("{宛名}様\n先日は{宛名}様に") << QStringLiteral("{宛名}様によろしく")
            << QString() << QStringLiteral("山田　太郎様\n先日は山田　太郎様に")
            << QStringLiteral("山田　太郎様によろしく");
        // Only the exact {宛名} is replaced. The bare word, the braces with a space inside and the
        // lone closing brace must all come through unchanged.
        QTest::newRow("a letter without it stays as it is")
            << QStringLiteral("宛名 {宛 名} 宛名}") << QString() << QString()
            << QStringLiteral("宛名 {宛 名} 宛名}") << QString();
        QTest::newRow("a company without a name")
            << QStringLiteral("{宛名}御中") << QString() << QStringLiteral("株式会社つづり")
            << QStringLiteral("株式会社つづり御中") << QString();
    }
    void personalisesTheLetter()
    {
        QFETCH(QString, body);
        QFETCH(QString, postscript);
        QFETCH(QString, company);
        QFETCH(QString, expectedBody);
        QFETCH(QString, expectedPostscript);

        // The company row starts from an entry with no personal name. Although useWork is off, the
        // company still has to appear as the addressee, since there is no other name to use.
        Entry e =
            company.isEmpty() ? fullEntry(QStringLiteral("山田"), QStringLiteral("太郎")) : Entry();
        e.company = company;
        e.useWork = false;
        letter::Letter l = card();
        l.body = body;
        l.postscript = postscript;
        const letter::Recipient to = pad::recipientOf(e);
        const letter::Letter merged = merge::personalised(l, to);
        QCOMPARE(merged.body, expectedBody);
        QCOMPARE(merged.postscript, expectedPostscript);
        QCOMPARE(merged.recipient, to);
        // Putting the three expected changes back and comparing whole letters covers every field
        // that Letter's equality looks at, so the test need not list them.
        letter::Letter rest = merged;
        rest.body = l.body;
        rest.postscript = l.postscript;
        rest.recipient = l.recipient;
        QCOMPARE(rest, l); // nothing else of the letter changes
    }

    // Each envelope takes its entry's 役職, and the letter's choices hold for every one.
    void eachEnvelopeTakesItsEntrysTitle()
    {
        Entry manager = addressed(person("青木", "一郎", "あおき", "いちろう"));
        manager.title = QStringLiteral("営業部長");
        const Entry plain = addressed(person("上田", "三郎", "うえだ", "さぶろう"));
        letter::Letter l = card(letter::Envelope::Chou3);
        l.recipient.title = QStringLiteral("社長"); // the pad's own addressee, no entry's
        // Two choices made once on the letter, which must show on both envelopes: family adds
        // 御家族様, and hyphenAsNo turns the 1-1 of the address into 一の一.
        l.envelopeOptions.family = true;
        l.envelopeOptions.numerals.hyphenAsNo = true;
        // One renderer serves both layouts, as it does in a merge, so anything carried over from
        // the first envelope would show in the second.
        typeset::Renderer renderer(m_face);
        const merge::Laid first = merge::layOut(l, manager, merge::Output::Envelopes, renderer);
        QCOMPARE(first.refusal, QString());
        // The line break is part of the check: the entry's title stands on the line just before
        // the name.
        QVERIFY2(first.document.text.contains(QStringLiteral("営業部長\n青木")),
                 qPrintable(first.document.text));
        const merge::Laid second = merge::layOut(l, plain, merge::Output::Envelopes, renderer);
        QCOMPARE(second.refusal, QString());
        // The entry without a title matters most for 社長: an empty title must stay empty and not be
        // filled from the letter's own recipient.
        for (const merge::Laid *laid : {&first, &second}) {
            QVERIFY2(!laid->document.text.contains(QStringLiteral("社長")),
                     qPrintable(laid->document.text));
            QVERIFY2(laid->document.text.contains(QStringLiteral("御家族様")),
                     qPrintable(laid->document.text));
            QVERIFY2(laid->document.text.contains(QStringLiteral("千代田一の一")),
                     qPrintable(laid->document.text));
        }
    }

    // A page count of 0 marks a row where nothing may be written. The method derives the expected
    // status, document count and file contents from it, so a row that should succeed needs its
    // exact number of pages.
    void writesOnePdfOrNothing_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("envelope");
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("refused"); // the start of each line

        const Entry a = addressed(person("青木", "一郎", "あおき", "いちろう"));
        const Entry b = addressed(person("上田", "三郎", "うえだ", "さぶろう"));
        // The {} replaces the default postcode with an empty string. The rest of the address
        // stays, so the postcode is the one thing this entry lacks.
        const Entry noPostcode = addressed(person("江藤", "四郎", "えとう", "しろう"), {});
        const Entry noName = addressed(Entry());
        const Entry privateUse = // no face has a private-use character
            addressed(person("小野", "五郎\uE000", "おの", "ごろう"));
        const auto envelopes = int(merge::Output::Envelopes);
        const auto letters = int(merge::Output::Letters);
        const auto hagaki = int(letter::Envelope::Hagaki);
        const auto chou3 = int(letter::Envelope::Chou3);

        // The same entry twice is two cards, not one: a, b, a gives 3 pages. A postcard has one
        // address side, while the envelopes of the next row have two, so 2 entries make 4 pages.
        QTest::newRow("postcards: one side each")
            << envelopes << hagaki << QList<Entry>{a, b, a} << 3 << QStringList();
        QTest::newRow("envelopes: front and back each")
            << envelopes << chou3 << QList<Entry>{a, b} << 4 << QStringList();
        QTest::newRow("letters: one sheet each")
            << letters << hagaki << QList<Entry>{a, b} << 2 << QStringList();
        // The refusals come in the order of the entries, and the two good ones among them do not
        // save the job. An entry with no name is called 名前のない宛先 in its place.
        QTest::newRow("each entry that cannot be printed is named, and nothing written")
            << envelopes << hagaki << QList<Entry>{a, noPostcode, b, noName, privateUse} << 0
            << QStringList{"江藤 四郎: ", "（名前のない宛先", "小野 五郎\uE000: "};
        QTest::newRow("a letter with a character the face has not")
            << letters << hagaki << QList<Entry>{a, privateUse} << 0
            << QStringList{"小野 五郎\uE000: "};
        // The entry without a postcode is missing from the refusals because a letter sheet does
        // not need one. The nameless entry still stops the whole job, so the page count is 0.
        QTest::newRow("a letter needs no postcode, but a name")
            << letters << hagaki << QList<Entry>{noPostcode, noName} << 0
            << QStringList{"（名前のない宛先"};
        QTest::newRow("an empty selection")
            << envelopes << hagaki << QList<Entry>() << 0 << QStringList();
    }
    void writesOnePdfOrNothing()
    {
        QFETCH(int, output);
        QFETCH(int, envelope);
        QFETCH(QList<Entry>, entries);
        QFETCH(int, pages);
        QFETCH(QStringList, refused);

        const QString path = m_dir->filePath(QStringLiteral("out.pdf"));
        // The old file has to start as a PDF, because a job refuses a target holding something
        // else, as aJobIsWholeOrNothing shows. The extra comment line makes it easy to tell from a
        // new file.
        const QByteArray before = "%PDF-1.5\n% an earlier merge\n";
        writeFile(path, before);
        typeset::Renderer renderer(m_face);
        int heard = 0;
        // The callback keeps the last count it was given. After a full pass that equals the number
        // of entries, whether or not some were refused.
        const merge::Result result =
            merge::write(card(letter::Envelope(envelope)), entries, merge::Output(output), path,
                         renderer, [&heard](int done) { heard = done; });

        // The sizes are compared first because QCOMPARE returns on a mismatch, which keeps the
        // loop below from indexing past the end of the result.
        QCOMPARE(result.refused.size(), refused.size());
        for (qsizetype i = 0; i < refused.size(); ++i)
            QVERIFY2(result.refused[i].startsWith(refused[i]), qPrintable(result.refused[i]));
        QCOMPARE(result.status, pages > 0 ? 0 : 1);
        QCOMPARE(result.pages, pages);
        QCOMPARE(result.documents, pages > 0 ? entries.size() : 0);
        // An empty selection has nobody to name in refused, so the reason has to come in error.
        // The status is still 1 and the old file stays.
        if (entries.isEmpty())
            QVERIFY(!result.error.isEmpty());
        else
            QCOMPARE(heard, entries.size()); // every one is checked, even after a refusal
        const QByteArray after = readFile(path);
        if (pages == 0) {
            QCOMPARE(after, before);
        } else {
            QVERIFY(after.startsWith("%PDF-"));
            QVERIFY(after.contains("/Lang (ja)"));
            // Trimmed first, since a PDF may end with a line break after its end marker.
            QVERIFY(after.trimmed().endsWith("%%EOF"));
        }
        // Nothing beside the target: the job's file is gone whether or not it was written.
        QCOMPARE(besideTheBook(), QStringList{"out.pdf"});
    }

    // A 賀詞 of one or two characters is not for a superior: an entry the book marks 目上 is
    // refused by name, as an entry that cannot be printed is, and the job writes nothing.
    void refusesAShortGreetingToASuperior_data()
    {
        QTest::addColumn<letter::Kind>("kind");
        QTest::addColumn<QString>("season"); // the card's first line
        QTest::addColumn<bool>("superior");
        QTest::addColumn<int>("output");
        // Empty when the job should go through; otherwise the complete message, since it is
        // compared whole and not by its start.
        QTest::addColumn<QString>("refused");

        const auto envelopes = int(merge::Output::Envelopes);
        const auto letters = int(merge::Output::Letters);
        const letter::Kind newYear = letter::Kind::NewYear;
        const QString rule = QStringLiteral(
            "青木 一郎: 目上の宛先です。「賀正」：一、二文字の賀詞は目上の方には使いません。"
            "「謹賀新年」と書きます。");
        QTest::newRow("賀正 to a superior, as letters")
            << newYear << QStringLiteral("賀正") << true << letters << rule;
        // The full-width spaces around 賀正 are dropped before its length is judged, and the message
        // quotes it without them. The refusal holds for the address sides as well, though the
        // greeting is not printed there.
        QTest::newRow("賀正 to a superior, as the address sides")
            << newYear << QStringLiteral("　賀正　") << true << envelopes << rule;
        QTest::newRow("賀正 to one not marked 目上")
            << newYear << QStringLiteral("賀正") << false << letters << QString();
        QTest::newRow("謹賀新年 is for anyone")
            << newYear << QStringLiteral("謹賀新年") << true << letters << QString();
        // The whole line is judged, not a word within it: 賀正の飾り has five characters and passes,
        // though it begins with 賀正.
        QTest::newRow("賀正 inside a sentence is no 賀詞")
            << newYear << QStringLiteral("賀正の飾り") << true << letters << QString();
        QTest::newRow("a 寒中見舞い has no 賀詞 rule")
            << letter::Kind::MidWinter << QStringLiteral("賀正") << true << letters << QString();
    }
    void refusesAShortGreetingToASuperior()
    {
        QFETCH(letter::Kind, kind);
        QFETCH(QString, season);
        QFETCH(bool, superior);
        QFETCH(int, output);
        QFETCH(QString, refused);

        letter::Letter l = card();
        l.kind = kind;
        // With 拝啓 and 敬具 gone, the season text is what heads the card, which is where a 賀詞 stands.
        l.opening.clear();
        l.closing.clear();
        l.season = season;
        Entry boss = addressed(person("青木", "一郎", "あおき", "いちろう"));
        boss.superior = superior;
        // A second recipient who could be printed without trouble. When the first is refused, the
        // file must still be missing, so one refusal holds back the others too.
        const Entry friendly = addressed(person("上田", "三郎", "うえだ", "さぶろう"));
        typeset::Renderer renderer(m_face);
        const QString path = m_dir->filePath(QStringLiteral("out.pdf"));
        const merge::Result result =
            merge::write(l, {boss, friendly}, merge::Output(output), path, renderer);
        QCOMPARE(result.refused, refused.isEmpty() ? QStringList() : QStringList{refused});
        QCOMPARE(result.status, refused.isEmpty() ? 0 : 1);
        // The directory is new for each row and nothing was written at this path before, so the
        // file's existence alone tells whether the job wrote it.
        QCOMPARE(QFile::exists(path), refused.isEmpty());
    }

    // A job dropped before it is finished, or one whose target is no PDF, writes nothing.
    void aJobIsWholeOrNothing_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("written");

        QTest::newRow("finished over a PDF") << QByteArray("%PDF-1.4\n") << true << true;
        // An empty file counts as a target that may be replaced, unlike the draft below, whose
        // contents are not a PDF.
        QTest::newRow("finished over an empty file") << QByteArray() << true << true;
        QTest::newRow("dropped unfinished") << QByteArray("%PDF-1.4\n") << false << false;
        QTest::newRow("a draft in the target's place")
            << QByteArray("{\"format\": \"tsuzuripo-letter\"}") << true << false;
    }
    void aJobIsWholeOrNothing()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, finished);
        QFETCH(bool, written);

        const QString path = m_dir->filePath(QStringLiteral("job.pdf"));
        writeFile(path, before);
        typeset::Settings settings;
        settings.face = m_face;
        const typeset::Document document = typeset::layOut(card(), settings);
        {
            // The inner block ends the job's life before the checks. In the unfinished row finish
            // is not called, so it is the job's destruction that must leave the target alone and
            // clear up.
            typeset::PdfJob job(path, QStringLiteral("題"));
            const bool added = job.add(document) && job.add(document);
            // Adding works in every row but the draft's. Dropped unfinished: written is false but
            // !finished is true, so both adds succeed. Draft: both are false, so an add is refused
            // before finish is reached.
            QCOMPARE(added, written || !finished);
            // finish returns the error text, and an empty one means the PDF is in place.
            if (finished)
                QCOMPARE(job.finish().isEmpty(), written);
            // The same document was added twice, so the pages of both have to be counted.
            if (written)
                QCOMPARE(job.pages(), 2 * int(document.pages.size()));
        }
        QCOMPARE(readFile(path) != before, written);
        QCOMPARE(besideTheBook(), QStringList{"job.pdf"});
    }

private:
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    // Matching on the start of the name also skips the side files that SQLite keeps next to an
    // open database.
    QStringList besideTheBook() const
    {
        QStringList files = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        files.removeIf([](const QString &name) { return name.startsWith(u"book.sqlite"); });
        return files;
    }

    // Members are destroyed in reverse order, so even without cleanup the book would go before the
    // directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<addressbook::Book> m_book;
    std::shared_ptr<const typeset::Face> m_face;
};

QTEST_MAIN(TestMerge)
#include "tst_merge.moc"
