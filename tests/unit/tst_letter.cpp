// The letter pad's model: the writer's rules, the plain text, the draft file and the editor.
#include "filebytes.h"
#include "letter/draft.h"
#include "letter/editor.h"
#include "letter/jsonstrict.h"
#include "letter/mourning.h"
#include "letter/order.h"
#include "letter/parts.h"
#include "letter/rules.h"
#include "phrases/closingwords.h"
#include "phrases/greetings.h"
#include "phrases/honorifics.h"
#include "phrases/openings.h"
#include "phrases/postscripts.h"
#include "phrases/seasons.h"
#include "phrases/selfreference.h"
#include "phrases/transitions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace letter;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(letter::Letter)
Q_DECLARE_METATYPE(letter::Kind)

namespace {

const QDate writingDay(2026, 12, 20);

// A letter with every part, as the issue's example shows it.
Letter wholeLetter()
{
    Letter letter;
    letter.opening = u"拝啓"_s;
    letter.season = u"師走の候、"_s;
    letter.greeting = u"時下益々ご清祥のこととお慶び申し上げます。"_s;
    letter.transition = u"さて"_s;
    letter.body = u"先日はありがとうございました。\n次の会は一月です。"_s;
    letter.closingWords = u"まずはご挨拶まで。"_s;
    letter.closing = u"敬具"_s;
    letter.date = writingDay;
    letter.sender = u"山田太郎"_s;
    letter.recipient.name = u"田中一郎"_s;
    letter.recipient.honorific = u"様"_s;
    letter.postscript = u"追伸　寒さにお気をつけください。"_s;
    return letter;
}

// Editor steps as the table rows write them: "entry:3" chooses an entry of 頭語と結語 for 頭語,
// "closingEntry:3" for 結語, "opening:…"/"closing:…" type into the field, "new" starts again.
void apply(Editor &editor, const QStringList &steps)
{
    for (const QString &step : steps) {
        const QString value = step.section(u':', 1);
        if (step.startsWith(u"entry:"))
            editor.chooseOpeningEntry(value.toInt());
        else if (step.startsWith(u"closingEntry:"))
            editor.chooseClosingEntry(value.toInt());
        else if (step.startsWith(u"opening:"))
            editor.setOpening(value);
        else if (step.startsWith(u"closing:"))
            editor.setClosing(value);
        else if (step == u"new")
            editor.newLetter();
        else
            QFAIL(qPrintable(u"unknown step "_s + step));
    }
}

QByteArray draft(const QByteArray &members)
{
    return R"({"format": "tsuzuripo-letter", "version": 1)" +
           (members.isEmpty() ? QByteArray() : ", " + members) + "}";
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class LetterTest : public QObject {
    Q_OBJECT
private slots:
    void openingEntrySplits_data();
    void openingEntrySplits();
    void pairRule_data();
    void pairRule();
    void preambleRule_data();
    void preambleRule();
    void leftOutPartsAreEmptiedAndNothingElse();
    void aCardHasNoOpeningOrClosing_data();
    void aCardHasNoOpeningOrClosing();
    void seasonByDate_data();
    void seasonByDate();
    void seasonFollowsTheDateUntilPicked_data();
    void seasonFollowsTheDateUntilPicked();
    void honorificDropsTheBlanks_data();
    void honorificDropsTheBlanks();
    void dateTextIsTheDateWindows_data();
    void dateTextIsTheDateWindows();
    void aCardIsDatedByItsKind_data();
    void aCardIsDatedByItsKind();
    void mourningNoticeFromItsFields_data();
    void mourningNoticeFromItsFields();
    void mourningNoticeOpensTheText();
    void mourningKeysOnlyOnAMourningCard();
    void plainTextJoins_data();
    void plainTextJoins();
    void piecesInLetterOrder();
    void newLetter();
    void changedOncePerEditAndModifiedTracked();
    void notesOfTheChosenEntries();

    void draftRoundTrip_data();
    void draftRoundTrip();
    void draftDefaultsAndUnknownKeys();
    void badDraftIsRefused_data();
    void badDraftIsRefused();
    void strictDraftNearMisses_data();
    void strictDraftNearMisses();
    void draftSizeLimit();
    void draftFitAgreesWithTheDraft_data();
    void draftFitAgreesWithTheDraft();
    void readDraftFiles_data();
    void readDraftFiles();
    void writeDraftRoundTripAndPermissions();
    void writeDraftRefusesWhatCouldNotBeReopened();
    void failedWriteLeavesTheOldFileWhole();
    void unwritableFolderLeavesTheOldFileWhole();
};

void LetterTest::openingEntrySplits_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("opening"); // "-": null, the entry does not set it
    QTest::addColumn<QString>("closing");
    QTest::newRow("pair") << u"拝啓・・・敬具"_s << u"拝啓"_s << u"敬具"_s;
    QTest::newRow("pair with a long closing")
        << u"再啓・・・失礼いたしました。"_s << u"再啓"_s << u"失礼いたしました。"_s;
    QTest::newRow("opening sentence without pair")
        << u"取り急ぎ申し上げます。"_s << u"取り急ぎ申し上げます。"_s << u"-"_s;
    QTest::newRow("reply opening without pair")
        << u"お手紙拝見させていただきました。"_s << u"お手紙拝見させていただきました。"_s << u"-"_s;
    QTest::newRow("かしこ closes") << u"かしこ"_s << u"-"_s << u"かしこ"_s;
    QTest::newRow("not in the table") << u"謹んで"_s << u"謹んで"_s << u"-"_s;
}

void LetterTest::openingEntrySplits()
{
    QFETCH(QString, phrase);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    const OpeningPair pair = splitOpeningEntry(phrase);
    QCOMPARE(pair.opening.isNull(), opening == u"-");
    QCOMPARE(pair.closing.isNull(), closing == u"-");
    if (opening != u"-")
        QCOMPARE(pair.opening, opening);
    if (closing != u"-")
        QCOMPARE(pair.closing, closing);
}

void LetterTest::pairRule_data()
{
    // Entries of 頭語と結語: 1 謹啓・・・謹白, 3 前略・・・草々, 5 取り急ぎ申し上げます。, 10
    // かしこ.
    QTest::addColumn<std::optional<Letter>>("draft"); // loaded first, else a new letter
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("closing");
    const std::optional<Letter> fresh;
    Letter ownClosing;
    ownClosing.opening = u"拝啓"_s;
    ownClosing.closing = u"敬白"_s;
    Letter pairedClosing;
    pairedClosing.opening = u"拝啓"_s;
    pairedClosing.closing = u"敬具"_s;

    QTest::newRow("pair fills both")
        << fresh << QStringList{u"entry:1"_s} << u"謹啓"_s << u"謹白"_s;
    QTest::newRow("second pair replaces the first")
        << fresh << QStringList{u"entry:3"_s, u"entry:1"_s} << u"謹啓"_s << u"謹白"_s;
    QTest::newRow("closing changed by hand stays")
        << fresh << QStringList{u"closing:敬白"_s, u"entry:3"_s} << u"前略"_s << u"敬白"_s;
    QTest::newRow("closing typed as it was is no change of hand")
        << fresh << QStringList{u"closing:敬具"_s, u"entry:3"_s} << u"前略"_s << u"草々"_s;
    QTest::newRow("closing chosen in its own field stays")
        << fresh << QStringList{u"closingEntry:1"_s, u"entry:3"_s} << u"前略"_s << u"謹白"_s;
    QTest::newRow("entry without closing leaves the closing field")
        << fresh << QStringList{u"closingEntry:5"_s} << u"拝啓"_s << u"敬具"_s;
    QTest::newRow("emptied closing is filled again")
        << fresh << QStringList{u"closing:敬白"_s, u"closing:"_s, u"entry:3"_s} << u"前略"_s
        << u"草々"_s;
    QTest::newRow("かしこ closes the opening as it is")
        << fresh << QStringList{u"entry:10"_s} << u"拝啓"_s << u"かしこ"_s;
    QTest::newRow("かしこ stays when a pair is chosen")
        << fresh << QStringList{u"entry:10"_s, u"entry:1"_s} << u"謹啓"_s << u"かしこ"_s;
    QTest::newRow("かしこ replaces a closing typed by hand")
        << fresh << QStringList{u"closing:敬白"_s, u"entry:10"_s} << u"拝啓"_s << u"かしこ"_s;
    QTest::newRow("opening without pair leaves the closing")
        << fresh << QStringList{u"entry:5"_s} << u"取り急ぎ申し上げます。"_s << u"敬具"_s;
    QTest::newRow("typed opening leaves the closing")
        << fresh << QStringList{u"opening:前略"_s} << u"前略"_s << u"敬具"_s;
    QTest::newRow("position outside the table does nothing")
        << fresh << QStringList{u"entry:11"_s, u"entry:-1"_s} << u"拝啓"_s << u"敬具"_s;
    QTest::newRow("new letter forgets the hand")
        << fresh << QStringList{u"closing:敬白"_s, u"new"_s, u"entry:3"_s} << u"前略"_s
        << u"草々"_s;
    QTest::newRow("draft's own closing stays")
        << std::optional(ownClosing) << QStringList{u"entry:3"_s} << u"前略"_s << u"敬白"_s;
    QTest::newRow("draft's paired closing follows")
        << std::optional(pairedClosing) << QStringList{u"entry:3"_s} << u"前略"_s << u"草々"_s;
}

void LetterTest::pairRule()
{
    QFETCH(std::optional<Letter>, draft);
    QFETCH(QStringList, steps);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    Editor editor([] { return writingDay; });
    if (draft)
        editor.load(*draft);
    apply(editor, steps);
    QCOMPARE(editor.letter().opening, opening);
    QCOMPARE(editor.letter().closing, closing);
}

void LetterTest::preambleRule_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<bool>("leftOut");
    QTest::newRow("前略") << u"前略"_s << true;
    QTest::newRow("急啓") << u"急啓"_s << true;
    QTest::newRow("取り急ぎ申し上げます。") << u"取り急ぎ申し上げます。"_s << true;
    QTest::newRow("typed with blanks") << u"　前略 "_s << true;
    QTest::newRow("拝啓") << u"拝啓"_s << false;
    QTest::newRow("謹啓") << u"謹啓"_s << false;
    QTest::newRow("no opening") << QString() << false;
    QTest::newRow("the entry's phrase is no opening") << u"前略・・・草々"_s << false;
    QTest::newRow("part of the sentence") << u"取り急ぎ"_s << false;
}

void LetterTest::preambleRule()
{
    QFETCH(QString, opening);
    QFETCH(bool, leftOut);
    QCOMPARE(leavesOutPreamble(opening), leftOut);

    Letter letter = wholeLetter();
    letter.opening = opening;
    const QString text = plainText(letter);
    QCOMPARE(text.contains(letter.season), !leftOut);
    QCOMPARE(text.contains(letter.greeting), !leftOut);

    Editor editor([] { return writingDay; });
    editor.setOpening(opening);
    QCOMPARE(editor.preambleLeftOut(), leftOut);
    QCOMPARE(editor.letter().season, u"師走の候、"_s); // the field keeps its text
}

void LetterTest::leftOutPartsAreEmptiedAndNothingElse()
{
    Letter letter = wholeLetter();
    QCOMPARE(asWritten(letter), letter);

    letter.opening = u"急啓"_s;
    letter.direction = Direction::Horizontal;
    letter.paper = Paper::A4;
    Letter expected = letter;
    expected.season.clear();
    expected.greeting.clear();
    QCOMPARE(asWritten(letter), expected);
}

void LetterTest::aCardHasNoOpeningOrClosing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("text"); // plainText's first line
    for (const KindRow &row : kinds()) {
        // A card's first line stands alone, 初めの挨拶 on the next.
        const QString first = row.card
                                  ? u"師走の候、"_s
                                  : u"拝啓　師走の候、時下益々ご清祥のこととお慶び申し上げます。"_s;
        QTest::newRow(qPrintable(row.name.toString())) << row.kind << u"拝啓"_s << first;
    }
    // A card's 頭語 is not written, so it leaves nothing out either.
    QTest::newRow("年賀状 under 前略") << Kind::NewYear << u"前略"_s << u"師走の候、"_s;
    QTest::newRow("手紙 under 前略") << Kind::Letter << u"前略"_s << u"前略"_s;
}

void LetterTest::aCardHasNoOpeningOrClosing()
{
    QFETCH(Kind, kind);
    QFETCH(QString, opening);
    QFETCH(QString, text);
    Letter letter = wholeLetter();
    letter.kind = kind;
    letter.opening = opening;
    const Letter written = asWritten(letter);
    const bool card = kindRow(kind).card;
    QCOMPARE(written.opening.isEmpty(), card);
    QCOMPARE(written.closing.isEmpty(), card);
    QCOMPARE(written.body, letter.body);
    QCOMPARE(written.kind, kind);
    const QStringList lines = plainText(letter).split(u'\n');
    QCOMPARE(lines.first(), text);
    if (card)
        QCOMPARE(lines.value(1), letter.greeting);
    QCOMPARE(lines.contains(u"敬具"_s), !card);

    Editor editor([] { return writingDay; });
    editor.load(letter);
    QCOMPARE(editor.preambleLeftOut(), !card && opening == u"前略"_s);
    QCOMPARE(editor.isCard(), card);
}

void LetterTest::seasonByDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("label"); // of the 時候 entry
    QTest::addColumn<QString>("phrase");
    QTest::newRow("1 Jan") << QDate(2027, 1, 1) << u"松七日"_s << u"新春の候、"_s;
    QTest::newRow("7 Jan") << QDate(2027, 1, 7) << u"松七日"_s << u"新春の候、"_s;
    QTest::newRow("8 Jan") << QDate(2027, 1, 8) << u"1月"_s << u"厳寒の候、"_s;
    QTest::newRow("31 Jan") << QDate(2027, 1, 31) << u"1月"_s << u"厳寒の候、"_s;
    QTest::newRow("29 Feb") << QDate(2028, 2, 29) << u"2月"_s << u"立春の候、"_s;
    QTest::newRow("1 Dec") << QDate(2026, 12, 1) << u"12月"_s << u"師走の候、"_s;
    QTest::newRow("20 Dec") << QDate(2026, 12, 20) << u"12月"_s << u"師走の候、"_s;
    QTest::newRow("21 Dec") << QDate(2026, 12, 21) << u"年の暮れ"_s << u"歳末のみぎり、"_s;
    QTest::newRow("31 Dec") << QDate(2026, 12, 31) << u"年の暮れ"_s << u"歳末のみぎり、"_s;
    QTest::newRow("no date") << QDate() << QString() << QString();
}

void LetterTest::seasonByDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, label);
    QFETCH(QString, phrase);
    const int position = seasonPositionFor(date);
    QCOMPARE(position < 0 ? QString() : phrases::seasons[position].label.toString(), label);
    QCOMPARE(seasonFor(date), phrase);
}

void LetterTest::seasonFollowsTheDateUntilPicked_data()
{
    QTest::addColumn<std::optional<Letter>>("draft"); // loaded first, else a new letter
    QTest::addColumn<int>("entry");                   // of 時候, chosen first; -1 none
    QTest::addColumn<QString>("typed");               // then typed into 時候; null none
    QTest::addColumn<QDate>("date");                  // then set
    QTest::addColumn<QString>("season");
    QTest::addColumn<bool>("follows");
    const std::optional<Letter> fresh;
    const QDate yearEnd(2026, 12, 28);
    Letter ownSeason;
    ownSeason.date = writingDay;
    ownSeason.season = u"初冬の候、"_s;
    Letter proposedSeason;
    proposedSeason.date = writingDay;
    proposedSeason.season = u"師走の候、"_s;
    Letter noDate;

    QTest::newRow("date proposes")
        << fresh << -1 << QString() << yearEnd << u"歳末のみぎり、"_s << true;
    QTest::newRow("picked entry stays")
        << fresh << 3 << QString() << yearEnd << u"早春の候、"_s << false;
    QTest::newRow("picking the proposal keeps following")
        << fresh << 12 << QString() << yearEnd << u"歳末のみぎり、"_s << true;
    QTest::newRow("typed season stays")
        << fresh << -1 << u"初冬の候、"_s << yearEnd << u"初冬の候、"_s << false;
    QTest::newRow("emptied season stays empty")
        << fresh << -1 << u""_s << yearEnd << QString() << false;
    QTest::newRow("no date takes the proposal away")
        << fresh << -1 << QString() << QDate() << QString() << true;
    QTest::newRow("draft's own season stays")
        << std::optional(ownSeason) << -1 << QString() << yearEnd << u"初冬の候、"_s << false;
    QTest::newRow("draft's proposed season follows")
        << std::optional(proposedSeason) << -1 << QString() << yearEnd << u"歳末のみぎり、"_s
        << true;
    QTest::newRow("draft without date or season gets one")
        << std::optional(noDate) << -1 << QString() << yearEnd << u"歳末のみぎり、"_s << true;
}

void LetterTest::seasonFollowsTheDateUntilPicked()
{
    QFETCH(std::optional<Letter>, draft);
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(QString, season);
    QFETCH(bool, follows);
    Editor editor([] { return writingDay; });
    if (draft)
        editor.load(*draft);
    if (entry >= 0)
        editor.chooseSeasonEntry(entry);
    if (!typed.isNull())
        editor.setSeason(typed);
    editor.setDate(date);
    QCOMPARE(editor.letter().date, date);
    QCOMPARE(editor.letter().season, season);
    QCOMPARE(editor.seasonFollowsDate(), follows);
}

void LetterTest::honorificDropsTheBlanks_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("honorific");
    // Each entry's label is its honorific; the blanks before it differ from row to row.
    for (const phrases::Entry &entry : phrases::honorifics)
        QTest::addRow("%s", qPrintable(entry.label.toString()))
            << entry.phrase.toString() << entry.label.toString();
    QTest::newRow("only the leading blanks") << u" 　様 "_s << u"様 "_s;
    QTest::newRow("no blanks") << u"様"_s << u"様"_s;
}

void LetterTest::honorificDropsTheBlanks()
{
    QFETCH(QString, phrase);
    QFETCH(QString, honorific);
    QCOMPARE(honorificFromPhrase(phrase), honorific);
}

void LetterTest::dateTextIsTheDateWindows_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("today's example") << writingDay << u"令和8年12月20日"_s;
    QTest::newRow("first year as 1") << QDate(2019, 5, 1) << u"令和1年5月1日"_s;
    QTest::newRow("the day before") << QDate(2019, 4, 30) << u"平成31年4月30日"_s;
    QTest::newRow("no date") << QDate() << QString();
}

void LetterTest::dateTextIsTheDateWindows()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(dateText(date), text);
}

void LetterTest::aCardIsDatedByItsKind_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("kanji");
    // clang-format off
    QTest::newRow("手紙 in full")        << Kind::Letter << QDate(2027, 1, 1) << u"令和9年1月1日"_s << u"令和九年一月一日"_s;
    QTest::newRow("年賀状 on 元旦")      << Kind::NewYear << QDate(2027, 1, 1) << u"令和9年　元旦"_s << u"令和九年　元旦"_s;
    QTest::newRow("年賀状 of 1月5日")    << Kind::NewYear << QDate(2027, 1, 5) << u"令和9年　元旦"_s << u"令和九年　元旦"_s;
    QTest::newRow("年賀状 written in December") << Kind::NewYear << QDate(2026, 12, 20) << u"令和9年　元旦"_s << u"令和九年　元旦"_s;
    QTest::newRow("年賀状 for an era's last 元旦") << Kind::NewYear << QDate(2018, 12, 25) << u"平成31年　元旦"_s << u"平成三十一年　元旦"_s;
    QTest::newRow("年賀状 out of season")  << Kind::NewYear << QDate(2027, 3, 3) << u"令和9年　元旦"_s << u"令和九年　元旦"_s;
    QTest::newRow("喪中はがき in December") << Kind::Mourning << QDate(2026, 12, 1) << u"令和8年12月"_s << u"令和八年十二月"_s;
    QTest::newRow("年賀状 of 2019 written in 令和")<< Kind::NewYear << QDate(2019, 5, 1) << u"平成31年　元旦"_s << u"平成三十一年　元旦"_s;
    QTest::newRow("喪中はがき")          << Kind::Mourning << QDate(2027, 11, 20) << u"令和9年11月"_s << u"令和九年十一月"_s;
    QTest::newRow("寒中見舞い")          << Kind::MidWinter << QDate(2027, 1, 15) << u"令和9年1月"_s << u"令和九年一月"_s;
    QTest::newRow("暑中見舞い in 平成")  << Kind::MidSummer << QDate(2018, 7, 20) << u"平成30年7月"_s << u"平成三十年七月"_s;
    QTest::newRow("残暑見舞い, era's eve") << Kind::LateSummer << QDate(2019, 4, 30) << u"平成31年4月"_s << u"平成三十一年四月"_s;
    QTest::newRow("a card without a date") << Kind::LateWinter << QDate() << QString() << QString();
    QTest::newRow("年賀状 without a date") << Kind::NewYear << QDate() << QString() << QString();
    // clang-format on
}

// The page, the PDF and the plain text all take the date from here.
void LetterTest::aCardIsDatedByItsKind()
{
    QFETCH(Kind, kind);
    QFETCH(QDate, date);
    QFETCH(QString, digits);
    QFETCH(QString, kanji);
    Letter letter;
    letter.kind = kind;
    letter.date = date;
    QCOMPARE(dateText(letter), digits);
    QCOMPARE(dateText(letter, DateForm::Kanji), kanji);
    const QList<Piece> pieces = piecesOf(letter, DateForm::Kanji);
    const auto dated = std::find_if(pieces.begin(), pieces.end(),
                                    [](const Piece &piece) { return piece.role == Role::Date; });
    QCOMPARE(dated == pieces.end() ? QString() : dated->text, kanji);
    QCOMPARE(plainText(letter).contains(digits), true);
}

void LetterTest::mourningNoticeFromItsFields_data()
{
    QTest::addColumn<QStringList>("fields"); // 続柄, 名前, 月, 享年
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QStringList>("notice");
    const QString declining = u"喪中につき年末年始のご挨拶を謹んでご遠慮申し上げます"_s;
    // clang-format off
    QTest::newRow("all, vertical")      << QStringList{u"祖母"_s, u"花子"_s, u"10"_s, u"92"_s} << true
                                        << QStringList{declining, u"本年十月に祖母　花子が九十二歳にて永眠いたしました"_s};
    QTest::newRow("all, horizontal")    << QStringList{u"祖母"_s, u"花子"_s, u"10"_s, u"92"_s} << false
                                        << QStringList{declining, u"本年10月に祖母　花子が92歳にて永眠いたしました"_s};
    QTest::newRow("full-width digits")  << QStringList{u"父"_s, u"一郎"_s, u"１１"_s, u"１０１"_s} << true
                                        << QStringList{declining, u"本年十一月に父　一郎が百一歳にて永眠いたしました"_s};
    QTest::newRow("kanji as typed")     << QStringList{u"祖父"_s, u"太郎"_s, u"三月"_s, u"享年八十八"_s} << true
                                        << QStringList{declining, u"本年三月に祖父　太郎が八十八歳にて永眠いたしました"_s};
    QTest::newRow("歳 typed too")       << QStringList{u"母"_s, u"和子"_s, u"5月"_s, u"110歳"_s} << true
                                        << QStringList{declining, u"本年五月に母　和子が百十歳にて永眠いたしました"_s};
    QTest::newRow("a thousand and more") << QStringList{u"祖母"_s, u"花子"_s, u""_s, u"1203"_s} << true
                                        << QStringList{declining, u"本年祖母　花子が千二百三歳にて永眠いたしました"_s};
    QTest::newRow("no month")           << QStringList{u"祖母"_s, u"花子"_s, u""_s, u"92"_s} << false
                                        << QStringList{declining, u"本年祖母　花子が92歳にて永眠いたしました"_s};
    QTest::newRow("no age")             << QStringList{u"祖母"_s, u"花子"_s, u"10"_s, u""_s} << false
                                        << QStringList{declining, u"本年10月に祖母　花子が永眠いたしました"_s};
    QTest::newRow("the name alone")     << QStringList{u""_s, u"山田　花子"_s, u""_s, u""_s} << false
                                        << QStringList{declining, u"本年山田　花子が永眠いたしました"_s};
    QTest::newRow("blanks around")      << QStringList{u"　祖母 "_s, u" 花子　"_s, u" 10 "_s, u"　92"_s} << false
                                        << QStringList{declining, u"本年10月に祖母　花子が92歳にて永眠いたしました"_s};
    QTest::newRow("no one named")       << QStringList{u""_s, u""_s, u"10"_s, u"92"_s} << false
                                        << QStringList{declining};
    QTest::newRow("nothing filled")     << QStringList{u""_s, u" "_s, u""_s, u""_s} << true << QStringList{};
    // clang-format on
}

void LetterTest::mourningNoticeFromItsFields()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, vertical);
    QFETCH(QStringList, notice);
    Letter letter;
    letter.kind = Kind::Mourning;
    letter.mourning = {fields[0], fields[1], fields[2], fields[3]};
    const DateForm form = vertical ? DateForm::Kanji : DateForm::Digits;
    QCOMPARE(mourningNotice(letter, form), notice);
    for (const QString &sentence : notice)
        QVERIFY2(check(sentence, {.kind = Kind::Mourning}).isEmpty(), qPrintable(sentence));
    // Another kind keeps the fields and sets none of them.
    letter.kind = Kind::MidWinter;
    QCOMPARE(mourningNotice(letter, form), QStringList());
}

// Where a card's 本文 opens: after what the writer put before it, before 起語 and 本文.
void LetterTest::mourningNoticeOpensTheText()
{
    Letter letter;
    letter.kind = Kind::Mourning;
    letter.season = u"喪中お見舞い"_s;
    letter.transition = u"なお"_s;
    letter.body = u"本年中に賜りましたご厚情に深く感謝申し上げます"_s;
    letter.mourning = {u"祖母"_s, u"花子"_s, u"10"_s, u"92"_s};
    letter.date = QDate(2027, 11, 20);
    QCOMPARE(plainText(letter), u"喪中お見舞い\n"
                                u"　喪中につき年末年始のご挨拶を謹んでご遠慮申し上げます\n"
                                u"　本年10月に祖母　花子が92歳にて永眠いたしました\n"
                                u"　なお　本年中に賜りましたご厚情に深く感謝申し上げます\n"
                                u"\n"
                                u"令和9年11月"_s);
}

// Written only for a 喪中はがき and only when filled; read strictly, and only for one.
void LetterTest::mourningKeysOnlyOnAMourningCard()
{
    const QStringList keys{u"mourning_relation"_s, u"mourning_name"_s, u"mourning_month"_s,
                           u"mourning_age"_s};
    Letter letter;
    letter.kind = Kind::Mourning;
    letter.mourning = {u"祖母"_s, u"花子"_s, u"十月"_s, u""_s};
    const QJsonObject written = QJsonDocument::fromJson(toJson(letter)).object();
    QCOMPARE(written.value(keys[0]).toString(), u"祖母"_s);
    QCOMPARE(written.value(keys[2]).toString(), u"十月"_s);
    QVERIFY(!written.contains(keys[3])); // empty
    const DraftRead read = fromJson(toJson(letter));
    QVERIFY2(read.letter, qPrintable(read.error));
    QCOMPARE(read.letter->mourning, letter.mourning);

    for (const KindRow &row : kinds()) {
        if (row.kind == Kind::Mourning)
            continue;
        letter.kind = row.kind;
        const QJsonObject other = QJsonDocument::fromJson(toJson(letter)).object();
        for (const QString &key : keys)
            QVERIFY2(!other.contains(key), qPrintable(row.name.toString() + key));
    }
    // A hand-written key on another kind is not kept, and would not be written back.
    QJsonObject hand = written;
    hand.remove(u"kind"_s);
    const DraftRead plain = fromJson(QJsonDocument(hand).toJson());
    QVERIFY2(plain.letter, qPrintable(plain.error));
    QCOMPARE(plain.letter->mourning, Mourning());
    for (const QString &key : keys) {
        QJsonObject bad = written;
        bad.insert(key, 92);
        const DraftRead refused = fromJson(QJsonDocument(bad).toJson());
        QVERIFY(!refused.letter);
        QVERIFY2(refused.error.contains(key), qPrintable(refused.error));
    }
}

void LetterTest::plainTextJoins_data()
{
    QTest::addColumn<Letter>("letter");
    QTest::addColumn<QString>("text");
    const Letter whole = wholeLetter();
    QTest::newRow("whole letter") << whole
                                  << u"拝啓　師走の候、時下益々ご清祥のこととお慶び申し上げます。\n"
                                     "　さて、先日はありがとうございました。\n"
                                     "　次の会は一月です。\n"
                                     "　まずはご挨拶まで。\n"
                                     "敬具\n"
                                     "\n"
                                     "令和8年12月20日\n"
                                     "山田太郎\n"
                                     "田中一郎様\n"
                                     "\n"
                                     "追伸　寒さにお気をつけください。"_s;
    QTest::newRow("nothing") << Letter() << QString();

    Letter l;
    l.opening = u"拝啓"_s;
    QTest::newRow("opening alone") << l << u"拝啓"_s;
    l.greeting = u"時下益々ご清祥のこととお慶び申し上げます。"_s;
    QTest::newRow("greeting after opening without season")
        << l << u"拝啓　時下益々ご清祥のこととお慶び申し上げます。"_s;
    l = whole;
    l.opening.clear();
    l.transition.clear();
    l.body.clear();
    l.closingWords.clear();
    l.closing.clear();
    l.sender.clear();
    l.recipient.name.clear();
    l.recipient.honorific.clear();
    l.postscript.clear();
    l.date = QDate();
    QTest::newRow("season without opening, no blank")
        << l << u"師走の候、時下益々ご清祥のこととお慶び申し上げます。"_s;
    l = whole;
    l.opening = u"前略"_s;
    l.closing = u"草々"_s;
    l.body.clear();
    l.closingWords.clear();
    l.postscript.clear();
    QTest::newRow("left-out preamble, transition without body")
        << l << u"前略\n　さて、\n草々\n\n令和8年12月20日\n山田太郎\n田中一郎様"_s;

    // 連名 one a line under 宛名, a given name alone under its given name. The rest of the letter
    // is the whole letter's, as the first row has it.
    const auto withAddressee = [&whole](const QString &lines) {
        return plainText(whole).replace(u"田中一郎様"_s, lines);
    };
    l = whole;
    l.recipient.name = u"田中　一郎"_s;
    l.recipient.joint = {{u"花子"_s, u"様"_s}, {u" 次郎 "_s, QString()}, {u"桃"_s, u"ちゃん"_s}};
    QTest::newRow("連名 under the given name, 様 when none")
        << l << withAddressee(u"田中　一郎様\n　　　花子様\n　　　次郎様\n　　　桃ちゃん"_s);
    l.recipient.joint = {{u"佐藤　花子"_s, u"先生"_s}};
    QTest::newRow("連名 with a surname of its own, at the head")
        << l << withAddressee(u"田中　一郎様\n佐藤　花子先生"_s);
    l.recipient.name = u"𠮷田 一郎"_s;
    l.recipient.joint = {{u"花子"_s, u"様"_s}};
    QTest::newRow("連名 under a surname of a character beyond the BMP")
        << l << withAddressee(u"𠮷田 一郎様\n　　　花子様"_s);
    l.recipient.name = u"田中一郎"_s;
    QTest::newRow("連名 beside a 宛名 with no blank, at the head")
        << l << withAddressee(u"田中一郎様\n花子様"_s);
    l.recipient.joint = {
        {u"　"_s, u"様"_s}, {u"花子"_s, u"様"_s}, {u"次郎"_s, u"様"_s}, {u"三郎"_s, u"様"_s}};
    QTest::newRow("連名: an empty one left out, no more than three")
        << l << withAddressee(u"田中一郎様\n花子様\n次郎様"_s);

    Letter t;
    t.body = u"用件です。"_s;
    for (const auto &[name, transition, line] :
         {std::tuple{"transition takes 、", u"ところで"_s, u"　ところで、用件です。"_s},
          std::tuple{"transition ending in 、", u"尚、"_s, u"　尚、用件です。"_s},
          std::tuple{"transition ending in 。", u"本題です。"_s, u"　本題です。用件です。"_s},
          std::tuple{"transition with blanks", u" さて　"_s, u"　さて、用件です。"_s},
          std::tuple{"no transition", QString(), u"　用件です。"_s}}) {
        t.transition = transition;
        QTest::newRow(name) << t << line;
    }

    t.kind = Kind::MidSummer;
    t.transition = u"さて"_s;
    t.body = u"先日はありがとうございました"_s;
    QTest::newRow("a card's transition is set off by a blank, not 、")
        << t << u"　さて　先日はありがとうございました"_s;
    t.transition = u"さて、"_s;
    QTest::newRow("a card's transition keeps the 、 typed, for the rule to find")
        << t << u"　さて、先日はありがとうございました"_s;

    Letter b;
    b.body = u"\n一段目。  \r\n\r\n　二段目は字下げ済み。\r　\n三段目。\n\n"_s;
    QTest::newRow("paragraphs: blank lines dropped, blanks trimmed, CR LF and CR")
        << b << u"　一段目。\n　二段目は字下げ済み。\n　三段目。"_s;

    Letter c;
    c.closingWords = u"まずはご挨拶まで。"_s;
    c.closing = u"敬具"_s;
    QTest::newRow("closing words indented, closing not") << c << u"　まずはご挨拶まで。\n敬具"_s;

    Letter p;
    p.date = writingDay;
    p.sender = u"山田太郎"_s;
    QTest::newRow("post-matter alone has no blank before it")
        << p << u"令和8年12月20日\n山田太郎"_s;
    p = Letter();
    p.recipient.name = u"田中一郎"_s;
    p.recipient.honorific = u"先生"_s;
    QTest::newRow("honorific right after the name") << p << u"田中一郎先生"_s;
    p.recipient.name.clear();
    QTest::newRow("honorific without name still shows") << p << u"先生"_s;

    Letter s = whole;
    s.date = QDate();
    s.sender.clear();
    s.recipient.name.clear();
    s.recipient.honorific.clear();
    QTest::newRow("postscript without post-matter: one blank")
        << s
        << u"拝啓　師走の候、時下益々ご清祥のこととお慶び申し上げます。\n"
           "　さて、先日はありがとうございました。\n"
           "　次の会は一月です。\n"
           "　まずはご挨拶まで。\n"
           "敬具\n"
           "\n"
           "追伸　寒さにお気をつけください。"_s;
    s = Letter();
    s.postscript = u"追伸"_s;
    QTest::newRow("postscript alone") << s << u"追伸"_s;
    s.postscript = u"　 "_s;
    s.sender = u" "_s;
    s.opening = u"\u3000"_s;
    QTest::newRow("blank parts are empty") << s << QString();
}

void LetterTest::plainTextJoins()
{
    QFETCH(Letter, letter);
    QFETCH(QString, text);
    QCOMPARE(plainText(letter), text);
}

// The one order the plain text and the page both set: what is joined, what is left out, and
// the date in either form.
void LetterTest::piecesInLetterOrder()
{
    const QList<Piece> whole{
        {Role::Preamble, u"拝啓　師走の候、時下益々ご清祥のこととお慶び申し上げます。"_s},
        {Role::Paragraph, u"さて、先日はありがとうございました。"_s},
        {Role::Paragraph, u"次の会は一月です。"_s},
        {Role::ClosingWords, u"まずはご挨拶まで。"_s},
        {Role::Closing, u"敬具"_s},
        {Role::Date, u"令和8年12月20日"_s},
        {Role::Sender, u"山田太郎"_s},
        {Role::Addressee, u"田中一郎様"_s},
        {Role::Postscript, u"追伸　寒さにお気をつけください。"_s},
    };
    QCOMPARE(piecesOf(wholeLetter()), whole);

    QList<Piece> kanji = whole;
    kanji[5].text = u"令和八年十二月二十日"_s;
    QCOMPARE(piecesOf(wholeLetter(), DateForm::Kanji), kanji);

    Letter brief = wholeLetter();
    brief.opening = u" 前略"_s;
    brief.body = u"\n\n"_s;
    brief.closingWords.clear();
    brief.sender = u"\u3000"_s;
    QCOMPARE(piecesOf(brief), (QList<Piece>{{Role::Preamble, u"前略"_s},
                                            {Role::Paragraph, u"さて、"_s},
                                            {Role::Closing, u"敬具"_s},
                                            {Role::Date, u"令和8年12月20日"_s},
                                            {Role::Addressee, u"田中一郎様"_s},
                                            whole.last()}));
}

void LetterTest::newLetter()
{
    QDate today = writingDay;
    Editor editor([&today] { return today; });
    Letter expected;
    expected.opening = u"拝啓"_s;
    expected.closing = u"敬具"_s;
    expected.date = writingDay;
    expected.season = u"師走の候、"_s;
    QCOMPARE(editor.letter(), expected);
    QVERIFY(!editor.isModified());

    // The clock is read at each new letter, not once.
    editor.setBody(u"本文"_s);
    today = QDate(2027, 1, 3);
    editor.newLetter();
    QCOMPARE(editor.letter().date, today);
    QCOMPARE(editor.letter().season, u"新春の候、"_s);
    QCOMPARE(editor.letter().body, QString());
    QVERIFY(!editor.isModified());
}

void LetterTest::changedOncePerEditAndModifiedTracked()
{
    Editor editor([] { return writingDay; });
    QSignalSpy changed(&editor, &Editor::changed);
    QSignalSpy modified(&editor, &Editor::modifiedChanged);

    editor.chooseOpeningEntry(3); // two fields, one change
    QCOMPARE(changed.count(), 1);
    QVERIFY(editor.isModified());
    QCOMPARE(modified.count(), 1);

    // The window echoing what it was given is no change.
    editor.setOpening(editor.letter().opening);
    editor.chooseOpeningEntry(3);
    editor.setDate(writingDay);
    editor.setPaper(Paper::B5);
    QCOMPARE(changed.count(), 1);

    editor.markSaved();
    QVERIFY(!editor.isModified());
    editor.setDate(QDate(2026, 12, 24)); // the date and its 時候, one change
    QCOMPARE(changed.count(), 2);
    QCOMPARE(editor.letter().season, u"歳末のみぎり、"_s);
    QVERIFY(editor.isModified());

    // A date a draft could not hold is refused.
    editor.setDate(QDate(10000, 1, 1));
    QCOMPARE(editor.letter().date, QDate(2026, 12, 24));
    editor.setDate(QDate(1872, 12, 31));
    QCOMPARE(editor.letter().date, QDate(2026, 12, 24));
    QCOMPARE(changed.count(), 2);

    editor.setDirection(Direction::Horizontal);
    QCOMPARE(changed.count(), 3);

    // Loading the same letter still tells the window to show it afresh.
    editor.load(editor.letter());
    QCOMPARE(changed.count(), 4);
    QVERIFY(!editor.isModified());
}

void LetterTest::notesOfTheChosenEntries()
{
    Editor editor([] { return writingDay; });
    const auto note = [](phrases::Table table, int position) {
        return table[position].note.toString();
    };
    QCOMPARE(editor.openingNote(), note(phrases::openingsAndClosings, 0));
    QCOMPARE(editor.closingNote(), note(phrases::openingsAndClosings, 0));
    QCOMPARE(editor.seasonNote(), note(phrases::seasons, 12));
    QCOMPARE(editor.honorificNote(), QString());

    editor.chooseOpeningEntry(3); // 前略: its note says why the preamble is left out
    QVERIFY(editor.preambleLeftOut());
    QCOMPARE(editor.openingNote(), note(phrases::openingsAndClosings, 3));
    editor.chooseOpeningEntry(10);
    QCOMPARE(editor.closingNote(), note(phrases::openingsAndClosings, 10));
    editor.chooseHonorificEntry(7);
    QCOMPARE(editor.letter().recipient.honorific, u"大人"_s);
    QCOMPARE(editor.honorificNote(), note(phrases::honorifics, 7));

    editor.setSeason(u"初冬の候、"_s);
    QCOMPARE(editor.seasonNote(), QString());
    editor.setOpening(u"謹んで"_s);
    QCOMPARE(editor.openingNote(), QString());
}

void LetterTest::draftRoundTrip_data()
{
    QTest::addColumn<Letter>("letter");
    Letter whole = wholeLetter();
    whole.body = u"一行目\n\n\t「引用」と \"quote\" と \\ と 𠮷野家\n"_s;
    whole.direction = Direction::Horizontal;
    whole.paper = Paper::A4;
    QTest::newRow("every part, horizontal on A4") << whole;
    QTest::newRow("new letter") << Editor([] { return writingDay; }).letter();
    QTest::newRow("empty, no date") << Letter();
    Letter first;
    first.date = firstDate();
    first.sender = u"  blanks kept  "_s;
    QTest::newRow("first day of the solar calendar, blanks kept") << first;
    Letter last;
    last.date = QDate(9999, 12, 31);
    last.body = u"\u0000\u001F\u007F\u2028\uFEFF"_s; // written as escapes or as they are
    QTest::newRow("last day, control characters in the text") << last;
    Letter joint = wholeLetter();
    joint.recipient.name = u"山田　太郎"_s;
    joint.recipient.joint = {{u"花子"_s, u"様"_s}};
    QTest::newRow("one 連名") << joint;
    joint.recipient.joint = {{u"花子"_s, u"様"_s}, {u"一郎"_s, u"くん"_s}, {u"𠮷子"_s, QString()}};
    joint.recipient.company = u"株式会社山田商事"_s;
    joint.recipient.department = u"営業部\n第一課"_s;
    joint.recipient.title = u"課長"_s;
    QTest::newRow("three 連名, one without 敬称; company, two lines of 部署 and 役職") << joint;
    joint.recipient.superior = true;
    QTest::newRow("a recipient marked 目上") << joint;
    for (const KindRow &row : kinds()) {
        Letter card = wholeLetter();
        card.kind = row.kind;
        QTest::newRow(qPrintable(u"kind "_s + row.name.toString())) << card;
    }
}

void LetterTest::draftRoundTrip()
{
    QFETCH(Letter, letter);
    const DraftRead read = fromJson(toJson(letter));
    QCOMPARE(read.error, QString());
    QVERIFY(read.letter);
    QCOMPARE(*read.letter, letter);
}

void LetterTest::draftDefaultsAndUnknownKeys()
{
    const QJsonObject written = QJsonDocument::fromJson(toJson(wholeLetter())).object();
    QCOMPARE(written.value(u"format"_s).toString(), u"tsuzuripo-letter"_s);
    QCOMPARE(written.value(u"version"_s).toInt(), 1);
    QCOMPARE(written.value(u"date"_s).toString(), u"2026-12-20"_s);
    QCOMPARE(written.value(u"layout"_s).toString(), u"vertical"_s);
    QCOMPARE(written.value(u"paper"_s).toString(), u"B5"_s);
    QVERIFY(!written.contains(u"kind"_s)); // a letter's draft is what it was before kinds
    QVERIFY(!written.contains(u"addressee_superior"_s));
    Letter toSuperior = wholeLetter();
    toSuperior.recipient.superior = true;
    QCOMPARE(QJsonDocument::fromJson(toJson(toSuperior)).object().value(u"addressee_superior"_s),
             true);
    Letter card = wholeLetter();
    card.kind = Kind::MidSummer;
    QCOMPARE(QJsonDocument::fromJson(toJson(card)).object().value(u"kind"_s), u"mid-summer"_s);
    QCOMPARE(written.value(u"closing_words"_s).toString(), u"まずはご挨拶まで。"_s);
    QCOMPARE(QJsonDocument::fromJson(toJson(Letter())).object().value(u"date"_s), u""_s);

    // Missing keys are empty parts, missing settings the defaults; later keys are ignored.
    DraftRead read = fromJson(draft(R"("body": "本文", "stamp": {"x": 1}, "margin": 3)"));
    QVERIFY2(read.letter, qPrintable(read.error));
    Letter expected;
    expected.body = u"本文"_s;
    QCOMPARE(*read.letter, expected);

    // A byte-order mark, as some editors write, is no fault.
    read = fromJson("\xEF\xBB\xBF" + draft(R"("opening": "拝啓", "date": "")"));
    QVERIFY2(read.letter, qPrintable(read.error));
    QCOMPARE(read.letter->opening, u"拝啓"_s);
    QVERIFY(!read.letter->date.isValid());
}

void LetterTest::badDraftIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // a word the message must contain

    QTest::newRow("empty file") << QByteArray() << u"JSON"_s;
    QTest::newRow("not JSON") << QByteArray("拝啓") << u"JSON"_s;
    QTest::newRow("text after the object") << draft({}) + " 敬具" << u"JSON"_s;
    QTest::newRow("cut short") << draft(R"("body": "本文)") << u"JSON"_s;
    QTest::newRow("an array") << QByteArray(R"([{"format": "tsuzuripo-letter"}])")
                              << u"オブジェクト"_s;
    QTest::newRow("a bare string") << QByteArray(R"("tsuzuripo-letter")") << u"JSON"_s;

    // 連名: a list of up to three objects of a name and a 敬称, each refusal saying where.
    QTest::newRow("連名 not a list")
        << draft(R"("addressee_joint": {"name": "花子"})") << u"連名（addressee_joint）"_s;
    QTest::newRow("four 連名")
        << draft(R"("addressee_joint": [{"name": "一"}, {"name": "二"}, {"name": "三"},
                                         {"name": "四"}])")
        << u"3人まで"_s;
    QTest::newRow("a 連名 that is a string")
        << draft(R"("addressee_joint": [{"name": "花子"}, "一郎"])") << u"2人目がオブジェクト"_s;
    QTest::newRow("a 連名 with a key of its own")
        << draft(R"("addressee_joint": [{"name": "花子", "kana": "はなこ"}])")
        << u"1人目に知らないキー「kana」"_s;
    QTest::newRow("a 連名's name not a string")
        << draft(R"("addressee_joint": [{"name": ["花子"]}])") << u"1人目の名前（name）"_s;
    QTest::newRow("a 連名's 敬称 not a string")
        << draft(R"("addressee_joint": [{"name": "花子"}, {"name": "一郎", "honorific": null}])")
        << u"2人目の敬称（honorific）"_s;
    QTest::newRow("a 連名's name a lone surrogate")
        << draft(R"("addressee_joint": [{"name": "\ud800"}])") << u"1人目の名前（name）"_s;
    QTest::newRow("a 連名 twice in one object")
        << draft(R"("addressee_joint": [{"name": "花子", "name": "一郎"}])") << u"二度"_s;
    QTest::newRow("the recipient's company not a string")
        << draft(R"("addressee_company": 1)") << u"宛先の会社名（addressee_company）"_s;

    QTest::newRow("no format") << QByteArray(R"({"version": 1})") << u"format"_s;
    QTest::newRow("other format") << QByteArray(R"({"format": "tsuzuripo-letters", "version": 1})")
                                  << u"format"_s;
    QTest::newRow("format not a string")
        << QByteArray(R"({"format": 1, "version": 1})") << u"format"_s;
    QTest::newRow("no version") << QByteArray(R"({"format": "tsuzuripo-letter"})") << u"version"_s;
    QTest::newRow("later version")
        << QByteArray(R"({"format": "tsuzuripo-letter", "version": 2})") << u"version"_s;
    QTest::newRow("version as a string")
        << QByteArray(R"({"format": "tsuzuripo-letter", "version": "1"})") << u"version"_s;
    QTest::newRow("version 1.5") << QByteArray(R"({"format": "tsuzuripo-letter", "version": 1.5})")
                                 << u"version"_s;

    QTest::newRow("null part") << draft(R"("opening": null)") << u"頭語（opening）"_s;
    QTest::newRow("number part") << draft(R"("body": 42)") << u"本文（body）"_s;
    QTest::newRow("array part") << draft(R"("honorific": ["様"])") << u"敬称（honorific）"_s;
    QTest::newRow("object part") << draft(R"("closing_words": {})") << u"締めの言葉"_s;
    QTest::newRow("date as a number") << draft(R"("date": 20261220)") << u"日付（date）"_s;
    QTest::newRow("layout as a bool") << draft(R"("layout": true)") << u"layout"_s;

    QTest::newRow("30 February") << draft(R"("date": "2026-02-30")") << u"存在しない"_s;
    QTest::newRow("29 February of a common year")
        << draft(R"("date": "2027-02-29")") << u"存在しない"_s;
    QTest::newRow("month 13") << draft(R"("date": "2026-13-01")") << u"存在しない"_s;
    QTest::newRow("year 0") << draft(R"("date": "0000-01-01")") << u"存在しない"_s;
    QTest::newRow("date without leading zeros")
        << draft(R"("date": "2026-2-3")") << u"YYYY-MM-DD"_s;
    QTest::newRow("date with a time")
        << draft(R"("date": "2026-12-20T10:00:00")") << u"YYYY-MM-DD"_s;
    QTest::newRow("date in full-width digits")
        << draft(R"("date": "２０２６-１２-２０")") << u"YYYY-MM-DD"_s;
    QTest::newRow("date in the era form")
        << draft(R"("date": "令和8年12月20日")") << u"YYYY-MM-DD"_s;
    QTest::newRow("date with a blank") << draft(R"("date": " 2026-12-20")") << u"YYYY-MM-DD"_s;

    QTest::newRow("stray byte") << draft("\"body\": \"\xFF\"") << u"UTF-8"_s;
    QTest::newRow("Shift_JIS text") << draft("\"body\": \"\x94\x71\x8C\x5B\"") << u"UTF-8"_s;
    QTest::newRow("overlong slash") << draft("\"body\": \"\xC0\xAF\"") << u"UTF-8"_s;
    QTest::newRow("encoded surrogate") << draft("\"body\": \"\xED\xA0\x80\"") << u"UTF-8"_s;
    QTest::newRow("sequence cut at the end") << draft(R"("body": "a")") + "\xE3\x81" << u"UTF-8"_s;
    QTest::newRow("lone surrogate escape") << draft(R"("sender": "\ud800")") << u"署名（sender）"_s;

    QTest::newRow("unknown layout") << draft(R"("layout": "diagonal")") << u"layout"_s;
    QTest::newRow("layout in capitals") << draft(R"("layout": "Vertical")") << u"layout"_s;
    QTest::newRow("empty layout") << draft(R"("layout": "")") << u"layout"_s;
    QTest::newRow("unknown paper") << draft(R"("paper": "B4")") << u"paper"_s;
    QTest::newRow("paper in small letters") << draft(R"("paper": "a4")") << u"paper"_s;
    QTest::newRow("unknown kind") << draft(R"("kind": "christmas")") << u"手紙の種類（kind）"_s;
    QTest::newRow("kind by its Japanese name") << draft(R"("kind": "年賀状")") << u"\"new-year\""_s;
    QTest::newRow("kind as a number") << draft(R"("kind": 1)") << u"手紙の種類（kind）"_s;
    QTest::newRow("empty kind") << draft(R"("kind": "")") << u"kind"_s;
    QTest::newRow("目上 as a string")
        << draft(R"("addressee_superior": "true")") << u"宛先が目上（addressee_superior）"_s;
    QTest::newRow("目上 as a number")
        << draft(R"("addressee_superior": 1)") << u"addressee_superior"_s;

    QByteArray large = draft(R"("body": ")" + QByteArray(maxDraftBytes, 'x') + R"(")");
    QTest::newRow("over 1 MiB") << large << u"1 MiB"_s;

    QTest::newRow("date with a final line feed")
        << draft(R"("date": "2026-12-20\n")") << u"YYYY-MM-DD"_s;
    QTest::newRow("date with a final raw line feed")
        << draft("\"date\": \"2026-12-20\n\"") << u"JSON"_s;
    QTest::newRow("day before the solar calendar")
        << draft(R"("date": "1872-12-31")") << u"1873年1月1日"_s;
    QTest::newRow("year 1") << draft(R"("date": "0001-01-01")") << u"1873年1月1日"_s;
    QTest::newRow("five-digit year") << draft(R"("date": "10000-01-01")") << u"YYYY-MM-DD"_s;

    // Not RFC 8259 JSON: the message names the first byte that is wrong, counted from 1.
    const auto at = [](qsizetype index) {
        return u"JSONとして読めません（%1バイト目）"_s.arg(index + 1);
    };
    const auto row = [&](const char *name, const QByteArray &bytes, qsizetype index) {
        QTest::newRow(name) << bytes << at(index);
    };
    QByteArray bad = draft(R"("body": "本文",)");
    row("trailing comma", bad, bad.size() - 1);
    bad = draft(R"("stamp": [1, 2,])");
    row("trailing comma in an array", bad, bad.indexOf(']'));
    bad = draft(R"("stamp": {"x": 1 ,})");
    row("trailing comma in an inner object", bad, bad.indexOf('}'));
    bad = draft(R"("stamp": [1,,2])");
    row("empty array element", bad, bad.indexOf(",,") + 1);
    bad = R"({"format": "tsuzuripo-letter", , "version": 1})";
    row("empty member", bad, bad.indexOf(", ,") + 2);
    for (const char control : {'\0', '\t', '\n', '\r', '\x1F'}) {
        bad = draft(QByteArray("\"body\": \"a") + control + "b\"");
        QTest::addRow("raw control character 0x%02X in a string", control)
            << bad << at(bad.lastIndexOf('b') - 1);
    }
    bad = draft(QByteArray("\"a\tb\": 1"));
    row("raw tab in a key", bad, bad.indexOf('\t'));
    bad = R"({"format": "tsuzuripo-letter", "version": 1.})";
    row("version 1.", bad, bad.indexOf('}'));
    const struct {
        const char *number;
        int index; // of the first wrong byte within the number, -1 for the byte after it
    } numbers[] = {{"1.", -1},   {"01", 1},   {"-01", 2},      {".5", 0},        {"1e", -1},
                   {"1e+", -1},  {"1.e5", 2}, {"+1", 0},       {"-", -1},        {"0x10", 1},
                   {"1_000", 1}, {"NaN", 0},  {"Infinity", 0}, {"-Infinity", 1}, {"１", 0}};
    for (const auto &number : numbers) {
        bad = draft(R"("stamp": )" + QByteArray(number.number));
        const qsizetype start = bad.indexOf(number.number, bad.indexOf("stamp"));
        QTest::addRow("number %s", number.number)
            << bad << at(number.index < 0 ? bad.size() - 1 : start + number.index);
    }
    bad = "\xEF\xBB\xBF\xEF\xBB\xBF" + draft({});
    row("two byte-order marks", bad, 3);
    bad = draft({}) + "\xEF\xBB\xBF";
    row("byte-order mark at the end", bad, bad.size() - 3);
    bad = R"({'format': 'tsuzuripo-letter', 'version': 1})";
    row("single quotes", bad, 1);
    bad = R"({format: "tsuzuripo-letter", version: 1})";
    row("key without quotes", bad, 1);
    bad = draft(R"("body": "本文" // 注)");
    row("line comment", bad, bad.indexOf('/'));
    bad = draft(R"(/* 注 */ "body": "本文")");
    row("block comment", bad, bad.indexOf('/'));
    bad = draft(R"("stamp": True)");
    row("literal in capitals", bad, bad.indexOf('T'));
    bad = draft(R"("stamp": nul)");
    row("literal cut short", bad, bad.size() - 1);
    bad = draft(R"("stamp": undefined)");
    row("undefined", bad, bad.indexOf("undefined"));
    bad = draft(R"("body": "\x41")");
    row("unknown escape", bad, bad.indexOf('x'));
    bad = draft(R"("body": "\u12")");
    row("short unicode escape", bad, bad.indexOf(R"(12")") + 2);
    bad = draft(R"("body": "\U0041")");
    row("unicode escape in capitals", bad, bad.indexOf('U'));
    bad = draft("\"body\":\f\"本文\"");
    row("form feed between tokens", bad, bad.indexOf('\f'));
    bad = draft("\"body\":\xC2\xA0\"本文\"");
    row("no-break space between tokens", bad, bad.indexOf('\xC2'));
    bad = draft("\"body\":\xE3\x80\x80\"本文\"");
    row("ideographic space between tokens", bad, bad.indexOf('\xE3'));
    bad = draft({}) + draft({});
    row("two objects", bad, bad.indexOf("}{") + 1);

    // Valid JSON, but no double holds them.
    for (const char *number : {"1e400", "-1e400", "1e-400"})
        QTest::addRow("number %s", number)
            << draft(R"("stamp": )" + QByteArray(number)) << u"読めない大きさの数"_s;

    QTest::newRow("a key twice") << draft(R"("body": "一", "sender": "", "body": "二")")
                                 << u"キー「body」が二度あります"_s;
    QTest::newRow("format twice")
        << QByteArray(R"({"format": "x", "format": "tsuzuripo-letter", "version": 1})")
        << u"キー「format」"_s;
    QTest::newRow("a key twice, once escaped")
        << draft(R"("body": "一", "\u0062ody": "二")") << u"キー「body」"_s;
    QTest::newRow("a key twice in an inner object")
        << draft(R"("stamp": [{"x": 1, "x": 2}])") << u"キー「x」"_s;
    QTest::newRow("a key with a line break twice")
        << draft(R"("a\nb": 1, "a\nb": 2)") << u"同じキーが二度あります"_s;
    bad = draft(R"("body": "一", "body": "二")");
    QTest::newRow("a key twice, the second named")
        << bad << u"（%1バイト目）"_s.arg(bad.lastIndexOf(R"("body")") + 1);

    const QByteArray deep(json::maxDepth, '[');
    QTest::newRow("nested deeper than the limit")
        << draft(R"("stamp": )" + deep + QByteArray(json::maxDepth, ']')) << u"入れ子"_s;
    QTest::newRow("100,000 open brackets")
        << draft(R"("stamp": )" + QByteArray(100'000, '[')) << u"入れ子"_s;
}

void LetterTest::badDraftIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const DraftRead read = fromJson(bytes);
    QVERIFY(!read.letter);
    QVERIFY2(read.error.contains(reason), qPrintable(read.error));
    QVERIFY(!read.error.contains(u'\n'));

    // From a file, the same refusal, and the file stays as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bad.json"_s);
    QVERIFY(writeFile(path, bytes));
    QCOMPARE(readDraft(path).error, read.error);
    QCOMPARE(readFile(path), bytes);
}

void LetterTest::strictDraftNearMisses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("body");

    // JSON numbers have no type: these all are the number 1.
    for (const char *one : {"1.0", "1e0", "10E-1", "0.1e+1", "100e-2"})
        QTest::addRow("version %s", one)
            << QByteArray(R"({"format": "tsuzuripo-letter", "version": )") + one + "}" << QString();
    QTest::newRow("numbers RFC 8259 allows")
        << draft(R"("stamp": [0, -0, -0.5, 1E+2, 2e-300, 123456789012345678901234567890])")
        << QString();
    QTest::newRow("every blank RFC 8259 allows")
        << QByteArray(" \t\r\n{\r\n\t\"format\" :\t\"tsuzuripo-letter\" ,\n\"version\":1,"
                      "\"body\"\n:\n\"本文\"\n}\r\n \t")
        << u"本文"_s;
    QTest::newRow("escapes") << draft(R"("body": "\"\\\/\b\f\n\r\t\u00e9\u00C9\ud842\udfb7")")
                             << u"\"\\/\b\f\n\r\t\u00E9\u00C9𠮷"_s;
    QTest::newRow("raw DEL, line separator and byte-order mark inside a string")
        << draft("\"body\": \"\x7F\xE2\x80\xA8\xEF\xBB\xBF\"") << u"\u007F\u2028\uFEFF"_s;
    QTest::newRow("one key in two objects, keys of another case")
        << draft(R"("stamp": {"x": 1}, "mark": {"x": 1}, "Body": 1, "BODY": 2, "body": "本文")")
        << u"本文"_s;
    QTest::newRow("empty key") << draft(R"("": 1, "body": "本文")") << u"本文"_s;
    QTest::newRow("nested to the limit")
        << draft(R"("stamp": )" + QByteArray(json::maxDepth - 1, '[') +
                 QByteArray(json::maxDepth - 1, ']'))
        << QString();
}

void LetterTest::strictDraftNearMisses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, body);
    const DraftRead read = fromJson(bytes);
    QVERIFY2(read.letter, qPrintable(read.error));
    QCOMPARE(read.letter->body, body);
}

void LetterTest::draftSizeLimit()
{
    // Exactly 1 MiB is read; one byte more is not.
    QByteArray bytes = draft(R"("body": "本文")");
    bytes.append(QByteArray(maxDraftBytes - bytes.size(), ' '));
    QCOMPARE(bytes.size(), maxDraftBytes);
    QVERIFY(fromJson(bytes).letter);
    bytes.append(' ');
    QVERIFY(!fromJson(bytes).letter);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"large.json"_s);
    QVERIFY(writeFile(path, bytes));
    QVERIFY(readDraft(path).error.contains(u"1 MiB"));
    bytes.chop(1);
    QVERIFY(writeFile(path, bytes));
    QVERIFY(readDraft(path).letter);
}

void LetterTest::draftFitAgreesWithTheDraft_data()
{
    QTest::addColumn<QString>("unit"); // repeated until the draft crosses the limit
    QTest::addColumn<bool>("everyPart");
    QTest::newRow("kana in 本文") << u"あ"_s << false;
    QTest::newRow("ASCII in 本文") << u"x"_s << false;
    QTest::newRow("quotes in 本文") << u"\""_s << false;
    QTest::newRow("control characters in 本文, six bytes each") << u"\x01"_s << false;
    QTest::newRow("beyond the BMP in 本文") << u"𠮷"_s << false;
    QTest::newRow("control characters in every part") << u"\x01"_s << true;
    QTest::newRow("kana in every part") << u"あ"_s << true;
}

// Whether a letter fits is told without writing it out when it is far below the limit; at the
// limit itself the answer must be the draft's own, whatever the characters.
void LetterTest::draftFitAgreesWithTheDraft()
{
    QFETCH(QString, unit);
    QFETCH(bool, everyPart);
    const auto lettered = [&](qsizetype n) {
        Letter letter = wholeLetter();
        const QString text = unit.repeated(n);
        if (!everyPart) {
            letter.body = text;
            return letter;
        }
        for (const TextPart &part : textParts)
            part.of(letter) = text;
        letter.recipient.joint = QList<JointName>(maxJointNames, {text, text});
        return letter;
    };
    qsizetype border = 0; // the most units that fit
    for (qsizetype over = maxDraftBytes; over - border > 1;) {
        const qsizetype n = (border + over) / 2;
        (savedDraft(lettered(n)).size() <= maxDraftBytes ? border : over) = n;
    }
    QVERIFY(savedDraft(lettered(border)).size() <= maxDraftBytes);
    QVERIFY(savedDraft(lettered(border + 1)).size() > maxDraftBytes);
    for (const qsizetype n : {qsizetype(0), border / 2, border - 1, border, border + 1}) {
        const Letter letter = lettered(n);
        QCOMPARE(fitsInDraft(letter), savedDraft(letter).size() <= maxDraftBytes);
    }
}

void LetterTest::readDraftFiles_data()
{
    QTest::addColumn<QString>("path"); // inside a fresh folder with ok.json when relative
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << u"missing.json"_s << u"見つかりません"_s;
    QTest::newRow("folder") << u"."_s << u"フォルダー"_s;
    // A device that never ends is not read at all.
    QTest::newRow("endless device") << u"/dev/zero"_s << u"通常のファイル"_s;
}

void LetterTest::readDraftFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const DraftRead read = readDraft(path.startsWith(u'/') ? path : dir.filePath(path));
    QVERIFY(!read.letter);
    QVERIFY2(read.error.contains(reason), qPrintable(read.error));
}

void LetterTest::writeDraftRoundTripAndPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"letter.json"_s);
    const Letter letter = wholeLetter();
    QCOMPARE(writeDraft(letter, path), QString());
    const DraftRead read = readDraft(path);
    QVERIFY2(read.letter, qPrintable(read.error));
    QCOMPARE(*read.letter, letter);

    const QString recovery = dir.filePath(u"recovery.json"_s);
    QCOMPARE(writeDraft(letter, recovery, QFileDevice::ReadOwner | QFileDevice::WriteOwner),
             QString());
    QCOMPARE(QFile::permissions(recovery), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser);

    QVERIFY(!writeDraft(letter, dir.filePath(u"no/such/folder/letter.json"_s)).isEmpty());
}

void LetterTest::writeDraftRefusesWhatCouldNotBeReopened()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"letter.json"_s);
    QCOMPARE(writeDraft(wholeLetter(), path), QString());
    const QByteArray old = readFile(path);

    Letter large = wholeLetter();
    large.body = QString(maxDraftBytes, u'x');
    const QString error = writeDraft(large, path);
    QVERIFY(error.contains(u"1 MiB"));
    QVERIFY(!error.contains(u'\n'));
    QCOMPARE(readFile(path), old);
}

void LetterTest::failedWriteLeavesTheOldFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"letter.json"_s);
    QCOMPARE(writeDraft(wholeLetter(), path), QString());
    const QByteArray old = readFile(path);

    // The disk fills up halfway: a file size limit makes the write fail, even for root.
    Letter longer = wholeLetter();
    longer.body = QString(64 * 1024, u'あ');
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const QString error = writeDraft(longer, path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains(u'\n'));
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"letter.json"_s});
}

void LetterTest::unwritableFolderLeavesTheOldFileWhole()
{
    if (geteuid() == 0)
        QSKIP("root writes to any folder");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"letter.json"_s);
    QCOMPARE(writeDraft(wholeLetter(), path), QString());
    const QByteArray old = readFile(path);

    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    Letter changed = wholeLetter();
    changed.body = u"書き直し"_s;
    const QString error = writeDraft(changed, path);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(path), old);
}

QTEST_GUILESS_MAIN(LetterTest)
#include "tst_letter.moc"
