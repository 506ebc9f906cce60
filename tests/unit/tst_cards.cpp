// The cards of the year: their seasons by the solar terms, and the rules the writer keeps.
#include "letter/cards.h"
#include "letter/editor.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using letter::Kind;
using letter::Standing;

// Checks which dates fall in a card's season, which words and marks the rule check reports, and
// how the greeting rule turns on the recipient. A slot with a _data partner runs once per row of
// that table: Qt Test fills the table first, and the slot fetches the columns by name, so the
// names and types must agree in both. The class has no fields, so the slots share no state and may
// run in any order. The last pair goes through letter::Editor and then asks the check directly.
class CardsTest : public QObject {
    Q_OBJECT
private slots:
    void seasons_data();
    void seasons();
    void seasonNoteNamesTheDays();
    void kindsRoundTripThroughTheDraft();
    void rules_data();
    void rules();
    void punctuationRemoved();
    void theRecipientsMarkChoosesTheGreetingRule_data();
    void theRecipientsMarkChoosesTheGreetingRule();
};

void CardsTest::seasons_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("inSeason");
    // clang-format off
    QTest::newRow("年賀状 on 元旦")                  << Kind::NewYear    << QDate(2027, 1, 1)  << true;
    QTest::newRow("年賀状 on the last of 松の内")     << Kind::NewYear    << QDate(2027, 1, 7)  << true;
    QTest::newRow("年賀状 after 松の内")              << Kind::NewYear    << QDate(2027, 1, 8)  << false;
    // 年賀状 ends on 1月7日 and 寒中見舞い begins on 1月8日, so the two seasons meet without a gap or an
    // overlap.
    QTest::newRow("寒中見舞い from 1月8日")           << Kind::MidWinter  << QDate(2027, 1, 8)  << true;
    QTest::newRow("寒中見舞い the day before 立春")   << Kind::MidWinter  << QDate(2026, 2, 3)  << true;
    QTest::newRow("寒中見舞い on 立春 2026")          << Kind::MidWinter  << QDate(2026, 2, 4)  << false;
    // 立春 is 3 February in 2025 but 4 February in 2026, so 2月3日 is out of season here and in season
    // two rows up. A fixed end date would fail one of them.
    QTest::newRow("寒中見舞い on 2月3日 2025, 立春")  << Kind::MidWinter  << QDate(2025, 2, 3)  << false;
    QTest::newRow("余寒見舞い on 立春 2025")          << Kind::LateWinter << QDate(2025, 2, 3)  << true;
    // 2028 is a leap year, so the season has to run to the last day of February and not stop at
    // the 28th.
    QTest::newRow("余寒見舞い on 2月29日")            << Kind::LateWinter << QDate(2028, 2, 29) << true;
    QTest::newRow("余寒見舞い in March")              << Kind::LateWinter << QDate(2028, 3, 1)  << false;
    QTest::newRow("暑中見舞い before 小暑 2024")      << Kind::MidSummer  << QDate(2024, 7, 5)  << false;
    QTest::newRow("暑中見舞い on 小暑 2024")          << Kind::MidSummer  << QDate(2024, 7, 6)  << true;
    QTest::newRow("暑中見舞い the day before 立秋")   << Kind::MidSummer  << QDate(2027, 8, 7)  << true;
    // 立秋 moves too: 8 August in 2027, and 7 August in 2026 for the next row.
    QTest::newRow("暑中見舞い on 立秋 2027")          << Kind::MidSummer  << QDate(2027, 8, 8)  << false;
    QTest::newRow("残暑見舞い on 立秋 2026")          << Kind::LateSummer << QDate(2026, 8, 7)  << true;
    QTest::newRow("残暑見舞い on 8月31日")            << Kind::LateSummer << QDate(2026, 8, 31) << true;
    QTest::newRow("残暑見舞い in September")          << Kind::LateSummer << QDate(2026, 9, 1)  << false;
    QTest::newRow("喪中はがき in mid-November")       << Kind::Mourning   << QDate(2026, 11, 15) << true;
    QTest::newRow("喪中はがき in early December")     << Kind::Mourning   << QDate(2026, 12, 10) << true;
    QTest::newRow("喪中はがき too late")              << Kind::Mourning   << QDate(2026, 12, 20) << false;
    // clang-format on
}

void CardsTest::seasons()
{
    QFETCH(Kind, kind);
    QFETCH(QDate, date);
    QFETCH(bool, inSeason);
    // The season is looked up for the date's own year, because its ends move with the solar terms.
    QCOMPARE(letter::seasonOf(kind, date.year()).contains(date), inSeason);
    // A note appears just when the date is out of season. A 年賀状 dated 20 December would break this
    // equality, since seasonNoteNamesTheDays expects no note for it, so the table has no such row.
    QCOMPARE(letter::seasonNote(kind, date).isEmpty(), inSeason);
}

void CardsTest::seasonNoteNamesTheDays()
{
    // 10 February is past the season. The last day named is 2月3日, the day before 立春 in 2026.
    QCOMPARE(letter::seasonNote(Kind::MidWinter, QDate(2026, 2, 10)),
             u"寒中見舞いの時期は1月8日から2月3日までです。"_s);
    QCOMPARE(letter::seasonNote(Kind::Letter, QDate(2026, 2, 10)), QString());
    // An invalid date gets no note, even for a kind that has a season.
    QCOMPARE(letter::seasonNote(Kind::NewYear, QDate()), QString());
    // Written in December, it is dated 元旦; earlier, it is early.
    QCOMPARE(letter::seasonNote(Kind::NewYear, QDate(2026, 12, 20)), QString());
    QCOMPARE(letter::seasonNote(Kind::NewYear, QDate(2026, 11, 30)),
             u"年賀状の時期は1月1日から1月7日までです。"_s);
}

void CardsTest::kindsRoundTripThroughTheDraft()
{
    // Draft values seen so far. Two kinds sharing one would leave kindFromDraftValue unable to
    // tell them apart.
    QSet<QString> seen;
    for (const letter::KindRow &row : letter::kinds()) {
        QCOMPARE(letter::kindFromDraftValue(row.draftValue), row.kind);
        QVERIFY(!seen.contains(row.draftValue.toString()));
        seen << row.draftValue.toString();
        QCOMPARE(row.card, row.kind != Kind::Letter);
    }
    // An unknown value gives no kind at all; it does not fall back to Kind::Letter.
    QCOMPARE(letter::kindFromDraftValue(u"postcard"), std::nullopt);
}

// A finding as the table shows it: the words found, and what to write instead.
using Found = QList<QPair<QString, QString>>;

void CardsTest::rules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("inMourning");
    QTest::addColumn<Standing>("recipient");
    QTest::addColumn<Found>("found");
    // Standing for the rows that do not test the greeting rule.
    const auto none = Standing::Unknown;
    // clang-format off
    QTest::newRow("a letter keeps its punctuation")     << u"拝啓、寒さ厳しき折。"_s << Kind::Letter << false << none << Found{};
    // An empty suggestion means the words are to be taken out with nothing in their place.
    QTest::newRow("a card takes none")                  << u"寒さ厳しき折、ご自愛ください。"_s << Kind::MidWinter << false << none
        << Found{{u"、"_s, {}}, {u"。"_s, {}}};
    // 去年 also begins with the unlucky 去. One finding is expected, so the longer match has to claim
    // the character first.
    QTest::newRow("去年 offers 昨年, and is not also 去")  << u"去年はお世話になりました"_s << Kind::NewYear << false << none
        << Found{{u"去年"_s, u"昨年"_s}};
    QTest::newRow("去る as a verb")                     << u"去りゆく年"_s << Kind::NewYear << false << none << Found{{u"去り"_s, {}}};
    // 失 alone must not match: 失礼 passes, while 失わ in the next row is reported together with its
    // kana ending.
    QTest::newRow("失礼 is not 失う")                   << u"年始のご挨拶を失礼いたします"_s << Kind::NewYear << false << none << Found{};
    QTest::newRow("失う conjugated")                    << u"健康を失わぬよう"_s << Kind::NewYear << false << none << Found{{u"失わ"_s, {}}};
    QTest::newRow("倒れ and 別れ")                      << u"倒れぬよう別れの"_s << Kind::NewYear << false << none
        << Found{{u"倒れ"_s, {}}, {u"別れ"_s, {}}};
    // The text holds both 去年 and 別れ, which are reported on a 年賀状; the kind alone silences them.
    QTest::newRow("unlucky words only on 年賀状")       << u"去年は別れの年でした"_s << Kind::MidWinter << false << none << Found{};
    QTest::newRow("新年あけまして")                     << u"新年あけましておめでとうございます"_s << Kind::NewYear << false << none
        << Found{{u"新年あけまして"_s, u"あけまして"_s}};
    QTest::newRow("一月一日元旦")                       << u"令和九年　一月一日元旦"_s << Kind::NewYear << false << none
        << Found{{u"一月一日元旦"_s, u"元旦"_s}};
    QTest::newRow("年賀 in a 喪中はがき")               << u"年賀のご挨拶をご遠慮申し上げます"_s << Kind::Mourning << false << none
        << Found{{u"年賀"_s, u"年始"_s}};
    QTest::newRow("おめでとう in a 喪中はがき")         << u"おめでとう"_s << Kind::Mourning << false << none << Found{{u"おめでとう"_s, {}}};
    // The same text is judged by the inMourning flag: one finding here, none when the flag is
    // false.
    QTest::newRow("おめでとう in 寒中見舞い in mourning") << u"ご結婚おめでとう"_s << Kind::MidWinter << true << none
        << Found{{u"おめでとう"_s, {}}};
    QTest::newRow("おめでとう in 寒中見舞い otherwise")  << u"ご結婚おめでとう"_s << Kind::MidWinter << false << none << Found{};
    QTest::newRow("賀正 to a superior")                 << u"賀正\n旧年中は"_s << Kind::NewYear << false << Standing::Superior
        << Found{{u"賀正"_s, u"謹賀新年"_s}};
    QTest::newRow("賀正 to a friend")                   << u"賀正\n旧年中は"_s << Kind::NewYear << false << Standing::Other << Found{};
    // 寿 inside 長寿 must not be taken for a greeting, or this text would be refused to a superior.
    QTest::newRow("寿 inside a word is no 賀詞")         << u"謹賀新年\nご長寿をお祈りします"_s << Kind::NewYear << false << Standing::Superior << Found{};
    QTest::newRow("謹賀新年 is for anyone")             << u"　謹賀新年　"_s << Kind::NewYear << false << Standing::Superior << Found{};
    // clang-format on
}

void CardsTest::rules()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(bool, inMourning);
    QFETCH(Standing, recipient);
    QFETCH(Found, found);
    Found actual;
    for (const letter::Finding &f : letter::check(text, {kind, inMourning, recipient})) {
        QVERIFY(!f.note.isEmpty());
        // Cutting the words out of the text by position and length tests both numbers: for
        // 去年はお世話に… they must be 0 and 2 to give 去年.
        actual << qMakePair(text.mid(f.position, f.length), f.suggestion);
    }
    // Lists compare in order, so a missing, extra or misplaced finding fails as well as a wrong
    // one.
    QCOMPARE(actual, found);
}

void CardsTest::punctuationRemoved()
{
    QCOMPARE(letter::withoutPunctuation(u"寒さ厳しき折、ご自愛ください。"),
             u"寒さ厳しき折ご自愛ください"_s);
}

// The two slots defined below still run, because moc takes the slots from the class declaration
// and not from where their bodies stand.
QTEST_GUILESS_MAIN(CardsTest)
#include "tst_cards.moc"

// The pad's note under a part and the merge's refusal both go by the letter's recipient: marked
// 目上 in the book, or not known to be.
void CardsTest::theRecipientsMarkChoosesTheGreetingRule_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("superior");
    QTest::addColumn<bool>("noted");
    QTest::newRow("a 年賀状 to a superior") << Kind::NewYear << true << true;
    QTest::newRow("a 年賀状 to one not marked") << Kind::NewYear << false << false;
    // The mark alone is not enough: 賀正 goes unreported on a card that is no 年賀状.
    QTest::newRow("a 寒中見舞い to a superior") << Kind::MidWinter << true << false;
}

void CardsTest::theRecipientsMarkChoosesTheGreetingRule()
{
    QFETCH(Kind, kind);
    QFETCH(bool, superior);
    QFETCH(bool, noted);
    // The editor gets its date from this function, so fixing it at 元旦 keeps the result the same on
    // whatever day the test runs.
    letter::Editor editor([] { return QDate(2027, 1, 1); });
    editor.setKind(kind);
    letter::Recipient recipient;
    recipient.name = u"山田　太郎"_s;
    recipient.superior = superior;
    editor.setRecipient(recipient);
    editor.setText(letter::Part::Season, u"賀正\n去年は"_s);
    const QString note = editor.cardRulesNote(letter::Part::Season);
    QCOMPARE(note.contains(u"「賀正」"_s), noted);
    QCOMPARE(note.contains(u"「去年」"_s), kind == Kind::NewYear); // the others stand either way

    // Only the rule a superior brings, for the merge to refuse by.
    const QList<letter::Finding> forSuperior =
        letter::checkForSuperior(u"賀正\n去年は", editor.letter().kind);
    // The check is given the text and the kind but not the mark, so the unmarked row also expects
    // 1 on a 年賀状. That 1 is 賀正; 去年 must not be counted.
    QCOMPARE(forSuperior.size(), kind == Kind::NewYear ? 1 : 0);
    if (!forSuperior.isEmpty())
        QCOMPARE(forSuperior.first().suggestion, u"謹賀新年"_s);
}
