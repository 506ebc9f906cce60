// The envelope and the postcard: the postal-code reader, the kanji numerals of address lines, the
// kinds, the postal-code frames' place on each, and the draft's keys for them.
#include "letter/address.h"
#include "letter/draft.h"
#include "letter/envelope.h"

#include <QtTest>

using namespace letter;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(letter::Envelope)
Q_DECLARE_METATYPE(letter::EnvelopeOptions)

namespace {

// Every hyphen a writer's number may carry, with the name its row goes by.
const QList<std::pair<char16_t, const char *>> hyphens{
    {u'-', "ASCII hyphen-minus"},
    {u'\u2010', "hyphen U+2010"},
    {u'\u2011', "non-breaking hyphen U+2011"},
    {u'\u2012', "figure dash U+2012"},
    {u'\u2013', "en dash U+2013"},
    {u'\u2014', "em dash U+2014"},
    {u'\u2015', "horizontal bar U+2015 (Shift_JIS ―)"},
    {u'\u2212', "minus sign U+2212"},
    {u'\uFF0D', "full-width hyphen-minus U+FF0D"},
    {u'\u30FC', "prolonged sound mark U+30FC (kana mode's minus key)"},
    {u'\uFF70', "half-width prolonged sound mark U+FF70"},
};

bool near(qreal a, qreal b)
{
    return qAbs(a - b) < 1e-9;
}

QByteArray draft(const QByteArray &keys)
{
    QByteArray bytes = R"({"format": "tsuzuripo-letter", "version": 1, "body": "本文")";
    if (!keys.isEmpty())
        bytes += ", " + keys;
    return bytes + "}";
}

// A draft of `keys`, refused in one line that says `errorHas`, or read when that is empty; a
// failure is the test's, and leaves no letter.
DraftRead readKeys(const QByteArray &keys, const QString &errorHas)
{
    DraftRead read = fromJson(draft(keys));
    if (!errorHas.isEmpty()) {
        if (read.letter)
            QTest::qFail("read, where it should be refused", __FILE__, __LINE__);
        else if (!read.error.contains(errorHas) || read.error.contains(u'\n'))
            QTest::qFail(qPrintable(read.error), __FILE__, __LINE__);
        return {std::nullopt, read.error};
    }
    if (!read.letter)
        QTest::qFail(qPrintable(read.error), __FILE__, __LINE__);
    return read;
}

const QStringList envelopeKeys{u"addressee_postcode"_s, u"addressee_address"_s,
                               u"sender_postcode"_s, u"sender_address"_s, u"envelope"_s};

} // namespace

class TestEnvelope : public QObject {
    Q_OBJECT

private slots:
    void postcodeRead_data();
    void postcodeRead();
    void postcodeErrorNamesTheField();
    void kanjiNumerals_data();
    void kanjiNumerals();
    void companyLines_data();
    void companyLines();
    void kinds_data();
    void kinds();
    void unknownDraftValues();
    void frames_data();
    void frames();
    void draftKeys_data();
    void draftKeys();
    void draftKeysRoundTrip();
    void draftWithoutThemStaysTheSame();
    void optionKeys_data();
    void optionKeys();
    void optionKeysRoundTrip_data();
    void optionKeysRoundTrip();
};

void TestEnvelope::postcodeRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");   // empty when refused or blank
    QTest::addColumn<QString>("errorHas"); // empty when accepted

    QTest::newRow("seven ASCII digits") << u"1234567"_s << u"1234567"_s << QString();
    QTest::newRow("leading zeros kept") << u"060-0001"_s << u"0600001"_s << QString();
    QTest::newRow("full-width digits and hyphen")
        << u"１２３－４５６７"_s << u"1234567"_s << QString();
    QTest::newRow("full-width digits without hyphen")
        << u"１２３４５６７"_s << u"1234567"_s << QString();
    QTest::newRow("ASCII and full-width digits mixed")
        << u"123－４５６７"_s << u"1234567"_s << QString();
    QTest::newRow("ASCII and ideographic blanks around")
        << u"　 123-4567 \t　"_s << u"1234567"_s << QString();
    for (const auto &[hyphen, name] : hyphens)
        QTest::addRow("accepted: %s", name)
            << u"123"_s + QChar(hyphen) + u"4567"_s << u"1234567"_s << QString();
    QTest::newRow("blank text is no postal code") << u" 　"_s << QString() << QString();

    QTest::newRow("six digits") << u"123456"_s << QString() << u"6桁"_s;
    QTest::newRow("eight digits") << u"12345678"_s << QString() << u"8桁"_s;
    QTest::newRow("six digits with the hyphen") << u"123-456"_s << QString() << u"6桁"_s;
    QTest::newRow("hyphen after the second digit")
        << u"12-34567"_s << QString() << u"3桁目と4桁目"_s;
    QTest::newRow("hyphen after the fourth digit")
        << u"1234－567"_s << QString() << u"3桁目と4桁目"_s;
    QTest::newRow("two hyphens") << u"123--4567"_s << QString() << u"3桁目と4桁目"_s;
    QTest::newRow("leading hyphen") << u"-1234567"_s << QString() << u"3桁目と4桁目"_s;
    QTest::newRow("trailing hyphen") << u"1234567-"_s << QString() << u"3桁目と4桁目"_s;
    QTest::newRow("postal mark") << u"〒123-4567"_s << QString() << u"〒を付けず"_s;
    QTest::newRow("postal mark and a blank")
        << u"〒 １２３４５６７"_s << QString() << u"〒を付けず"_s;
    QTest::newRow("Latin letter") << u"123-45a7"_s << QString() << u"（「a」）"_s;
    QTest::newRow("kanji numerals") << u"一二三四五六七"_s << QString() << u"（「一」）"_s;
    QTest::newRow("wave dash is no hyphen") << u"123～4567"_s << QString() << u"（「～」）"_s;
    QTest::newRow("Arabic-Indic digits") << u"١٢٣٤٥٦٧"_s << QString() << u"（「١」）"_s;
    QTest::newRow("blank inside") << u"123 4567"_s << QString() << u"（空白）"_s;
    QTest::newRow("line break inside") << u"123\n4567"_s << QString() << u"（空白）"_s;
    QTest::newRow("control character") << u"123\u00074567"_s << QString() << u"（U+0007）"_s;
    QTest::newRow("character outside the BMP shown whole")
        << u"123😀4567"_s << QString() << u"（「😀」）"_s;
    QTest::newRow("junk") << u"tel:03-1234-5678"_s << QString() << u"（「t」）"_s;
}

void TestEnvelope::postcodeRead()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QFETCH(QString, errorHas);

    const PostcodeRead read = readPostcode(text);
    QCOMPARE(read.digits, digits);
    if (errorHas.isEmpty()) {
        QCOMPARE(read.error, QString());
    } else {
        QVERIFY2(read.error.contains(errorHas), qPrintable(read.error));
        QVERIFY2(read.error.startsWith(u"郵便番号"), qPrintable(read.error));
        QVERIFY2(!read.error.contains(u'\n') && !read.error.contains(u'\r'),
                 qPrintable(read.error));
    }
}

void TestEnvelope::postcodeErrorNamesTheField()
{
    const QString label = u"宛先の郵便番号（addressee_postcode）"_s;
    for (const QString &text : {u"123456"_s, u"12-34567"_s, u"〒1234567"_s, u"x"_s}) {
        const QString error = readPostcode(text, label).error;
        QVERIFY2(error.startsWith(label), qPrintable(error));
    }
}

void TestEnvelope::kanjiNumerals_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("style"); // NumeralStyle
    QTest::addColumn<bool>("no");   // 1-2-3 as 一の二の三
    QTest::addColumn<QString>("set");
    const auto row = [](const char *name, const QString &line, const QString &set,
                        NumeralStyle style = NumeralStyle::ByUnit, bool no = false) {
        QTest::newRow(name) << line << int(style) << no << set;
    };

    row("a year-like number, digit by digit", u"2010"_s, u"二〇一〇"_s);
    row("leading zeros, digit by digit", u"0123456789"_s, u"〇一二三四五六七八九"_s);
    row("full-width digits", u"５６７８９０"_s, u"五六七八九〇"_s);
    row("丁目, 番地 and 号 counted", u"港区芝公園4丁目2番地8号"_s, u"港区芝公園四丁目二番地八号"_s);
    row("二十五番", u"25番"_s, u"二十五番"_s);
    row("十丁目 without 一", u"10丁目"_s, u"十丁目"_s);
    row("十二階", u"12階"_s, u"十二階"_s);
    row("百五号", u"105号"_s, u"百五号"_s);
    row("千五百番地", u"1500番地"_s, u"千五百番地"_s);
    row("二千三百四十五番", u"２３４５番"_s, u"二千三百四十五番"_s);
    row("F after a number as 階", u"東京ミッドタウン23F"_s, u"東京ミッドタウン二十三階"_s);
    row("Ｆ after a number as 階", u"梅田ビル１２Ｆ"_s, u"梅田ビル十二階"_s);
    row("F beginning a word kept", u"3Fuji"_s, u"三Ｆｕｊｉ"_s);
    row("a room of three digits, digit by digit", u"桜ハイツ101号室"_s, u"桜ハイツ一〇一号室"_s);
    row("a room of two digits counted", u"12号室"_s, u"十二号室"_s);
    row("a bare number of three digits, digit by digit", u"丸の内ビル501"_s, u"丸の内ビル五〇一"_s);
    row("zero alone", u"0番"_s, u"〇番"_s);
    row("a leading zero before 番, digit by digit", u"05番"_s, u"〇五番"_s);
    row("five digits before 番, digit by digit", u"12345番"_s, u"一二三四五番"_s);
    row("typed 1-2-3 stays as typed, strokes turned", u"千代田区1-2-3"_s, u"千代田区一‐二‐三"_s);
    row("typed 2-15-3 digit by digit", u"2-15-3"_s, u"二‐一五‐三"_s);
    row("丁目 then 2-3", u"丸の内1丁目2-3"_s, u"丸の内一丁目二‐三"_s);
    for (const auto &[hyphen, name] : hyphens)
        QTest::addRow("between digits: %s", name)
            << u"12"_s + QChar(hyphen) + u"3"_s << int(NumeralStyle::ByUnit) << false
            << u"一二‐三"_s;
    row("hyphen between full-width digits", u"１－２"_s, u"一‐二"_s);
    row("hyphen between ASCII and full-width digits", u"1ー２"_s, u"一‐二"_s);
    row("a room with a letter", u"3-5 コーポ森 2-B"_s, u"三‐五 コーポ森 二‐Ｂ"_s);
    row("a letter before a number", u"A-2棟"_s, u"Ａ‐二棟"_s);
    row("Latin letters in full width", u"コーポA棟 b"_s, u"コーポＡ棟 ｂ"_s);
    row("B1F", u"B1F"_s, u"Ｂ一階"_s);
    row("hyphen between letters kept", u"A-B"_s, u"Ａ-Ｂ"_s);
    row("long vowel mark of a word kept", u"センター1ー2"_s, u"センター一‐二"_s);
    row("hyphen at either end kept", u"-5-"_s, u"-五-"_s);
    row("doubled hyphen kept", u"1--2"_s, u"一--二"_s);
    row("hyphen after a kanji numeral kept", u"一-2"_s, u"一-二"_s);
    row("blanks and text without digits kept", u"東京都　千代田区 丸の内"_s,
        u"東京都　千代田区 丸の内"_s);
    row("circled digit kept", u"①"_s, u"①"_s);
    row("empty line", QString(), QString());

    row("十 style chosen: a room counted", u"101号室"_s, u"百一号室"_s, NumeralStyle::Tens);
    row("十 style chosen: typed 2-15-3", u"2-15-3"_s, u"二‐十五‐三"_s, NumeralStyle::Tens);
    row("〇 style chosen: 二五番", u"25番"_s, u"二五番"_s, NumeralStyle::Digits);
    row("〇 style chosen: 一二階", u"12F"_s, u"一二階"_s, NumeralStyle::Digits);
    row("の chosen", u"1-2-3"_s, u"一の二の三"_s, NumeralStyle::ByUnit, true);
    row("の chosen, a letter too", u"2-B"_s, u"二のＢ"_s, NumeralStyle::ByUnit, true);
}

void TestEnvelope::kanjiNumerals()
{
    QFETCH(QString, line);
    QFETCH(int, style);
    QFETCH(bool, no);
    QFETCH(QString, set);
    QCOMPARE(letter::kanjiNumerals(line, {NumeralStyle(style), no}), set);
}

void TestEnvelope::companyLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("writtenOut");

    const auto row = [](const char *name, const QString &line, bool company, const QString &full) {
        QTest::newRow(name) << line << company << full;
    };
    row("株式会社 before", u"株式会社山田商事"_s, true, u"株式会社山田商事"_s);
    row("株式会社 after", u"山田商事株式会社"_s, true, u"山田商事株式会社"_s);
    row("有限会社", u"有限会社田中工務店"_s, true, u"有限会社田中工務店"_s);
    row("合同会社", u"合同会社ミライ"_s, true, u"合同会社ミライ"_s);
    row("一般社団法人", u"一般社団法人日本手紙協会"_s, true, u"一般社団法人日本手紙協会"_s);
    row("社会福祉法人", u"社会福祉法人さくら会"_s, true, u"社会福祉法人さくら会"_s);
    row("学校法人", u"学校法人青葉学園"_s, true, u"学校法人青葉学園"_s);
    row("医療法人", u"医療法人社団健生会"_s, true, u"医療法人社団健生会"_s);
    row("特定非営利活動法人", u"特定非営利活動法人こども文庫"_s, true,
        u"特定非営利活動法人こども文庫"_s);
    row("㈱ written out", u"㈱山田商事"_s, true, u"株式会社山田商事"_s);
    row("（株） written out", u"山田商事（株）"_s, true, u"山田商事株式会社"_s);
    row("(株) in ASCII brackets", u"(株)山田商事"_s, true, u"株式会社山田商事"_s);
    row("㈲ and （有）", u"㈲田中（有）"_s, true, u"有限会社田中有限会社"_s);
    row("（同）", u"（同）ミライ"_s, true, u"合同会社ミライ"_s);
    row("㈶", u"㈶日本文化財団"_s, true, u"財団法人日本文化財団"_s);
    row("a building without digits", u"グランドメゾン南青山"_s, false, u"グランドメゾン南青山"_s);
    row("a building by the river", u"リバーサイド桜木町"_s, false, u"リバーサイド桜木町"_s);
    row("a floor", u"東京ミッドタウン23階"_s, false, u"東京ミッドタウン23階"_s);
    row("a department alone", u"営業部"_s, false, u"営業部"_s);
    row("a trade name alone", u"山田商事"_s, false, u"山田商事"_s);
    row("株 unbracketed is a word", u"株田ビル"_s, false, u"株田ビル"_s);
}

void TestEnvelope::companyLines()
{
    QFETCH(QString, line);
    QFETCH(bool, company);
    QFETCH(QString, writtenOut);
    QCOMPARE(isCompanyLine(line), company);
    QCOMPARE(companyWrittenOut(line), writtenOut);
}

void TestEnvelope::kinds_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<QString>("draftValue");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("hasBack");

    QTest::newRow("長形3号") << Envelope::Chou3 << u"chou3"_s << u"長形3号"_s << QSizeF(120, 235)
                             << true;
    QTest::newRow("長形4号") << Envelope::Chou4 << u"chou4"_s << u"長形4号"_s << QSizeF(90, 205)
                             << true;
    QTest::newRow("はがき") << Envelope::Hagaki << u"hagaki"_s << u"はがき"_s << QSizeF(100, 148)
                            << false;
}

void TestEnvelope::kinds()
{
    QFETCH(Envelope, envelope);
    QFETCH(QString, draftValue);
    QFETCH(QString, name);
    QFETCH(QSizeF, size);
    QFETCH(bool, hasBack);

    QCOMPARE(envelopeFromDraftValue(draftValue), envelope);
    const EnvelopeKind &kind = envelopeKind(envelope);
    QCOMPARE(kind.envelope, envelope);
    QCOMPARE(kind.draftValue.toString(), draftValue);
    QCOMPARE(kind.name.toString(), name);
    QCOMPARE(kind.size, size);
    QCOMPARE(kind.hasBack, hasBack);
    QCOMPARE(std::count_if(envelopeKinds().begin(), envelopeKinds().end(),
                           [envelope](const EnvelopeKind &k) { return k.envelope == envelope; }),
             1);
}

void TestEnvelope::unknownDraftValues()
{
    QCOMPARE(defaultEnvelope, Envelope::Chou3);
    for (const QString &value : {u""_s, u"Chou3"_s, u" chou3"_s, u"長形3号"_s, u"chou2"_s})
        QVERIFY2(!envelopeFromDraftValue(value), qPrintable(value));
}

void TestEnvelope::frames_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::newRow("長形3号") << Envelope::Chou3;
    QTest::newRow("長形4号") << Envelope::Chou4;
    QTest::newRow("はがき") << Envelope::Hagaki;
}

void TestEnvelope::frames()
{
    QFETCH(Envelope, envelope);
    const QSizeF side = envelopeKind(envelope).size;
    const PostcodeFrames frames = postcodeFrames(envelope);
    const auto &boxes = frames.boxes;

    // The post's line widths: 0.4–0.6 mm above, 0.2–0.4 mm below.
    QVERIFY(frames.upperLine >= 0.4 && frames.upperLine <= 0.6);
    QVERIFY(frames.lowerLine >= 0.2 && frames.lowerLine <= 0.4);
    const auto lineOf = [&frames](std::size_t box) {
        return box < 3 ? frames.upperLine : frames.lowerLine;
    };

    const qreal gaps[] = {1.3, 1.3, 1.9, 1.1, 1.1, 1.1};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QString box = u"box %1"_s.arg(i + 1);
        QVERIFY2(near(boxes[i].width(), 5.7) && near(boxes[i].height(), 8.0), qPrintable(box));
        QVERIFY2(near(boxes[i].top(), 12.0), qPrintable(box));
        if (i > 0)
            QVERIFY2(near(boxes[i].left() - boxes[i - 1].right(), gaps[i - 1]),
                     qPrintable(u"gap before box %1"_s.arg(i + 1)));
    }
    QVERIFY(near(boxes[6].right() - boxes[0].left(), 47.7));
    QVERIFY(near(side.width() - boxes[6].right(), 8.0));

    // The hyphen: level, halfway down the boxes, clear of the lines either side.
    QVERIFY(near(frames.hyphen.y1(), 16.0) && near(frames.hyphen.y2(), 16.0));
    const qreal hyphenLeft = std::min(frames.hyphen.x1(), frames.hyphen.x2());
    const qreal hyphenRight = std::max(frames.hyphen.x1(), frames.hyphen.x2());
    QVERIFY(hyphenRight - hyphenLeft > 0.5);
    QVERIFY(hyphenLeft > boxes[2].right() + frames.upperLine);
    QVERIFY(hyphenRight < boxes[3].left() - frames.lowerLine);

    // The stamp's corner: from the top left down to 40 mm and across to the drawn frames, which
    // touch it nowhere.
    QCOMPARE(frames.stampCorner.topLeft(), QPointF(0, 0));
    QVERIFY(near(frames.stampCorner.bottom(), 40.0));
    QVERIFY(near(frames.stampCorner.right(), boxes[0].left() - frames.upperLine));
    const QRectF page({0, 0}, side);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const qreal w = lineOf(i);
        const QRectF drawn = boxes[i].adjusted(-w, -w, w, w);
        QVERIFY2(!drawn.intersects(frames.stampCorner), qPrintable(u"box %1"_s.arg(i + 1)));
        QVERIFY2(page.contains(drawn), qPrintable(u"box %1"_s.arg(i + 1)));
    }
}

void TestEnvelope::draftKeys_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("addresseePostcode");
    QTest::addColumn<QString>("addresseeAddress");
    QTest::addColumn<QString>("senderPostcode");
    QTest::addColumn<QString>("senderAddress");
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<QString>("errorHas"); // empty when accepted

    const auto accepted = [](const char *name, const QByteArray &keys, const QString &to,
                             const QString &toAddress, const QString &from,
                             const QString &fromAddress, Envelope envelope) {
        QTest::newRow(name) << keys << to << toAddress << from << fromAddress << envelope
                            << QString();
    };
    const auto refused = [](const char *name, const QByteArray &keys, const QString &errorHas) {
        QTest::newRow(name) << keys << QString() << QString() << QString() << QString()
                            << defaultEnvelope << errorHas;
    };
    accepted("none of the keys: no address, 長形3号", {}, {}, {}, {}, {}, Envelope::Chou3);
    accepted(
        "every key",
        R"("addressee_postcode": "100-0005", "addressee_address": "東京都千代田区丸の内1-2-3\n丸の内ビル5階\n株式会社山田商事\n営業部", )"
        R"("sender_postcode": "0600001", "sender_address": "札幌市中央区北1条西2丁目", "envelope": "chou4")",
        u"1000005"_s, u"東京都千代田区丸の内1-2-3\n丸の内ビル5階\n株式会社山田商事\n営業部"_s,
        u"0600001"_s, u"札幌市中央区北1条西2丁目"_s, Envelope::Chou4);
    accepted("full-width postal code kept as its digits",
             R"("addressee_postcode": "１２３－４５６７")", u"1234567"_s, {}, {}, {},
             Envelope::Chou3);
    accepted("blank postal code is none", R"("sender_postcode": " ")", {}, {}, {}, {},
             Envelope::Chou3);
    accepted("postcard", R"("envelope": "hagaki")", {}, {}, {}, {}, Envelope::Hagaki);
    accepted("長形3号 named", R"("envelope": "chou3")", {}, {}, {}, {}, Envelope::Chou3);

    refused("addressee postal code of six digits", R"("addressee_postcode": "123456")",
            u"宛先の郵便番号（addressee_postcode）は数字7桁です"_s);
    refused("sender postal code with 〒", R"("sender_postcode": "〒123-4567")",
            u"差出人の郵便番号（sender_postcode）には〒を付けず"_s);
    refused("postal code with a letter", R"("addressee_postcode": "123-45a7")",
            u"addressee_postcode）に数字とハイフンのほかの文字（「a」）"_s);
    refused("postal code hyphen misplaced", R"("sender_postcode": "1234-567")",
            u"sender_postcode）のハイフン"_s);
    refused("postal code as a number", R"("addressee_postcode": 1234567)",
            u"宛先の郵便番号（addressee_postcode）の値が文字列ではありません"_s);
    refused("address as an array of lines", R"("addressee_address": ["東京都", "千代田区"])",
            u"宛先の住所（addressee_address）の値が文字列ではありません"_s);
    refused("sender address with a lone surrogate", R"("sender_address": "\udc00")",
            u"差出人の住所（sender_address）に文字として読めない値"_s);
    refused("unknown envelope", R"("envelope": "chou2")",
            u"封筒（envelope）は\"chou3\"か\"chou4\"か\"hagaki\"でなければなりません"_s);
    refused("envelope by its Japanese name", R"("envelope": "長形3号")", u"封筒（envelope）"_s);
    refused("envelope in capitals", R"("envelope": "Chou3")", u"封筒（envelope）"_s);
    refused("envelope as null", R"("envelope": null)", u"封筒（envelope）の値が文字列"_s);
}

void TestEnvelope::draftKeys()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, addresseePostcode);
    QFETCH(QString, addresseeAddress);
    QFETCH(QString, senderPostcode);
    QFETCH(QString, senderAddress);
    QFETCH(Envelope, envelope);
    QFETCH(QString, errorHas);

    const DraftRead read = readKeys(keys, errorHas);
    if (!read.letter)
        return;
    QCOMPARE(read.letter->recipient.postcode, addresseePostcode);
    QCOMPARE(read.letter->recipient.address, addresseeAddress);
    QCOMPARE(read.letter->senderPostcode, senderPostcode);
    QCOMPARE(read.letter->senderAddress, senderAddress);
    QCOMPARE(read.letter->envelope, envelope);
    QCOMPARE(read.letter->body, u"本文"_s);
}

void TestEnvelope::draftKeysRoundTrip()
{
    Letter letter;
    letter.recipient.name = u"山田太郎"_s;
    letter.recipient.postcode = u"1000005"_s;
    letter.recipient.address = u"東京都千代田区丸の内1-2-3\n株式会社山田商事"_s;
    letter.senderPostcode = u"0600001"_s;
    letter.senderAddress = u"札幌市中央区北1条西2丁目"_s;
    for (const EnvelopeKind &kind : envelopeKinds()) {
        letter.envelope = kind.envelope;
        const QByteArray bytes = toJson(letter);
        const DraftRead read = fromJson(bytes);
        QVERIFY2(read.letter, qPrintable(read.error));
        QVERIFY(*read.letter == letter);
        QCOMPARE(toJson(*read.letter), bytes);
        // The default envelope is the one key of them a letter with an address may leave out.
        for (const QString &key : envelopeKeys)
            QCOMPARE(bytes.contains(u"\"%1\":"_s.arg(key).toUtf8()),
                     key != u"envelope" || kind.envelope != defaultEnvelope);
    }
}

void TestEnvelope::draftWithoutThemStaysTheSame()
{
    // As written by the version before the envelope.
    const QByteArray before = R"({
    "addressee": "山田太郎",
    "body": "本文",
    "closing": "敬具",
    "closing_words": "",
    "date": "2026-12-20",
    "format": "tsuzuripo-letter",
    "greeting": "",
    "honorific": "様",
    "layout": "vertical",
    "opening": "拝啓",
    "paper": "B5",
    "postscript": "",
    "season": "",
    "sender": "鈴木一郎",
    "transition": "",
    "version": 1
}
)";
    const DraftRead read = fromJson(before);
    QVERIFY2(read.letter, qPrintable(read.error));
    QCOMPARE(toJson(*read.letter), before);
    QCOMPARE(read.letter->envelope, defaultEnvelope);
    QVERIFY(read.letter->recipient.address.isEmpty() && read.letter->senderPostcode.isEmpty());
}

void TestEnvelope::optionKeys_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("addressing");
    QTest::addColumn<QString>("via");
    QTest::addColumn<bool>("family");
    QTest::addColumn<int>("numerals");
    QTest::addColumn<bool>("no");
    QTest::addColumn<QString>("errorHas"); // empty when accepted

    const auto accepted = [](const char *name, const QByteArray &keys, const QString &title,
                             Addressing addressing, const QString &via, bool family,
                             NumeralStyle numerals, bool no) {
        QTest::newRow(name) << keys << title << int(addressing) << via << family << int(numerals)
                            << no << QString();
    };
    const auto refused = [](const char *name, const QByteArray &keys, const QString &errorHas) {
        QTest::newRow(name) << keys << QString() << 0 << QString() << false << 0 << false
                            << errorHas;
    };
    accepted("none: 敬称, no household, numerals by their unit", {}, {}, Addressing::Honorific, {},
             false, NumeralStyle::ByUnit, false);
    accepted("every key",
             R"("addressee_title": "営業部長", "addressee_addressing": "kizuke", )"
             R"("addressee_via": "ホテル丸の内", "addressee_family": true, )"
             R"("address_numerals": "digits", "address_hyphen_no": true)",
             u"営業部長"_s, Addressing::Kizuke, u"ホテル丸の内"_s, true, NumeralStyle::Digits,
             true);
    accepted("御中", R"("addressee_addressing": "onchu")", {}, Addressing::Onchu, {}, false,
             NumeralStyle::ByUnit, false);
    accepted("様方 with its household",
             R"("addressee_addressing": "samakata", "addressee_via": "田中")", {},
             Addressing::Samakata, u"田中"_s, false, NumeralStyle::ByUnit, false);
    accepted("敬称 named", R"("addressee_addressing": "honorific")", {}, Addressing::Honorific, {},
             false, NumeralStyle::ByUnit, false);
    accepted("十 style", R"("address_numerals": "tens")", {}, Addressing::Honorific, {}, false,
             NumeralStyle::Tens, false);
    accepted("false flags", R"("addressee_family": false, "address_hyphen_no": false)", {},
             Addressing::Honorific, {}, false, NumeralStyle::ByUnit, false);

    refused(
        "unknown 宛て方", R"("addressee_addressing": "dono")",
        u"宛て方（addressee_addressing）は\"honorific\"か\"onchu\"か\"samakata\"か\"kizuke\"でなければなりません"_s);
    refused("宛て方 by its Japanese name", R"("addressee_addressing": "様方")",
            u"宛て方（addressee_addressing）"_s);
    refused("宛て方 as a number", R"("addressee_addressing": 2)",
            u"宛て方（addressee_addressing）の値が文字列ではありません"_s);
    refused("御家族様 as a string", R"("addressee_family": "true")",
            u"御家族様（addressee_family）はtrueかfalse"_s);
    refused("御家族様 as 1", R"("addressee_family": 1)", u"御家族様（addressee_family）"_s);
    refused("unknown numerals", R"("address_numerals": "kanji")",
            u"番地の数字（address_numerals）は\"by_unit\"か\"tens\"か\"digits\""_s);
    refused("の as null", R"("address_hyphen_no": null)",
            u"番地の「の」（address_hyphen_no）はtrueかfalse"_s);
    refused("household as a list", R"("addressee_via": ["田中"])",
            u"様方・気付の宛先（addressee_via）の値が文字列ではありません"_s);
    refused("役職 as a number", R"("addressee_title": 1)",
            u"宛先の役職（addressee_title）の値が文字列ではありません"_s);
}

void TestEnvelope::optionKeys()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, title);
    QFETCH(int, addressing);
    QFETCH(QString, via);
    QFETCH(bool, family);
    QFETCH(int, numerals);
    QFETCH(bool, no);
    QFETCH(QString, errorHas);

    const DraftRead read = readKeys(keys, errorHas);
    if (!read.letter)
        return;
    const EnvelopeOptions &options = read.letter->envelopeOptions;
    QCOMPARE(read.letter->recipient.title, title);
    QCOMPARE(int(options.addressing), addressing);
    QCOMPARE(options.via, via);
    QCOMPARE(options.family, family);
    QCOMPARE(int(options.numerals.style), numerals);
    QCOMPARE(options.numerals.hyphenAsNo, no);
}

// Each choice reads back as written, and only a choice off its default writes its key: a letter
// that makes none is written as before them.
void TestEnvelope::optionKeysRoundTrip_data()
{
    QTest::addColumn<EnvelopeOptions>("options");
    QTest::addColumn<QStringList>("written"); // of the options' keys
    const auto with = [](auto change) {
        EnvelopeOptions options;
        change(options);
        return options;
    };
    QTest::newRow("defaults: none") << EnvelopeOptions() << QStringList();
    for (const AddressingRow &row : addressings())
        QTest::newRow(row.draftValue.toLatin1())
            << with([&](EnvelopeOptions &o) { o.addressing = row.addressing; })
            << (row.addressing == Addressing::Honorific ? QStringList()
                                                        : QStringList{u"addressee_addressing"_s});
    for (const NumeralStyleRow &row : numeralStyles())
        QTest::newRow(row.draftValue.toLatin1())
            << with([&](EnvelopeOptions &o) { o.numerals.style = row.style; })
            << (row.style == NumeralStyle::ByUnit ? QStringList()
                                                  : QStringList{u"address_numerals"_s});
    QTest::newRow("御家族様") << with([](EnvelopeOptions &o) { o.family = true; })
                              << QStringList{u"addressee_family"_s};
    QTest::newRow("の") << with([](EnvelopeOptions &o) { o.numerals.hyphenAsNo = true; })
                        << QStringList{u"address_hyphen_no"_s};
    QTest::newRow("a household kept under 敬称 too")
        << with([](EnvelopeOptions &o) { o.via = u"田中"_s; }) << QStringList{u"addressee_via"_s};
}

void TestEnvelope::optionKeysRoundTrip()
{
    QFETCH(EnvelopeOptions, options);
    QFETCH(QStringList, written);
    Letter letter;
    letter.recipient.name = u"山田太郎"_s;
    letter.envelopeOptions = options;
    const QByteArray bytes = toJson(letter);
    const DraftRead read = fromJson(bytes);
    QVERIFY2(read.letter, qPrintable(read.error));
    QVERIFY(read.letter->envelopeOptions == options);
    QCOMPARE(toJson(*read.letter), bytes);
    for (const QString &key : {u"addressee_addressing"_s, u"addressee_via"_s, u"addressee_family"_s,
                               u"address_numerals"_s, u"address_hyphen_no"_s})
        QVERIFY2(bytes.contains(u"\"%1\":"_s.arg(key).toUtf8()) == written.contains(key),
                 bytes.constData());
}

QTEST_GUILESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"
