// The pad's cards of the year: a 喪中はがき's notice fields, and the lists each card offers.
#include "letter/draft.h"
#include "letter/editor.h"
#include "pad/padwindow.h"
#include "pad/remembered.h"
#include "padtest.h"
#include "phrases/seasonal.h"
#include "phrases/seasons.h"
#include "typeset/typeset.h"

#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDate today(2027, 11, 20);

// The notice's fields, by object name, with their names for a screen reader.
const std::pair<const char *, QString> mourningFields[] = {
    {"mourningRelation", u"続柄"_s},
    {"mourningName", u"故人の名"_s},
    {"mourningMonth", u"亡くなった月"_s},
    {"mourningAge", u"享年"_s},
};

// What the list offers once the writer opens it: its rows beyond the table's are made then.
QStringList items(QComboBox *box)
{
    box->showPopup();
    box->hidePopup();
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

class PadCardKindsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<pad::Remembered> m_remembered;
    std::unique_ptr<pad::PadWindow> m_pad;

    template <typename T = QWidget> T *field(const char *name)
    {
        T *widget = m_pad->findChild<T *>(QLatin1StringView(name));
        if (!widget)
            qWarning("no %s", name);
        return widget;
    }
    QString preview()
    {
        auto *text = field<QPlainTextEdit>("preview");
        field<QTabWidget>("previews")->setCurrentWidget(text);
        return text->toPlainText();
    }
    // The caption the form shows beside a field.
    QLabel *captionOf(QWidget *widget)
    {
        for (QLabel *label : m_pad->findChildren<QLabel *>())
            if (label->buddy() == widget)
                return label;
        return nullptr;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString runtime = m_dir.filePath(u"runtime"_s);
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_remembered = std::make_unique<pad::Remembered>(m_dir.filePath(u"config/pad.conf"_s));
        m_pad = std::make_unique<pad::PadWindow>(
            *m_remembered, [] { return today; }, m_dir.filePath(u"state"_s),
            runtime + u"/tsuzuripo"_s);
        m_pad->show();
    }
    void cleanup()
    {
        m_pad.reset();
        m_remembered.reset();
    }

    // Shown only on a 喪中はがき, each named for a screen reader, with no mnemonic of its own.
    void theNoticeFieldsShowOnlyOnAMourningCard()
    {
        for (const auto &[name, accessible] : mourningFields) {
            auto *line = field<QLineEdit>(name);
            QVERIFY(line);
            QCOMPARE(line->accessibleName(), accessible);
            QVERIFY(!line->isVisibleTo(m_pad.get()));
            QLabel *caption = captionOf(line);
            QVERIFY(caption);
            QCOMPARE(caption->text(), accessible);
            QVERIFY(!caption->isVisibleTo(m_pad.get()));
        }
        for (const auto &[kind, shown] : {std::pair{u"喪中はがき"_s, true},
                                          {u"年賀状"_s, false},
                                          {u"喪中はがき"_s, true},
                                          {u"手紙"_s, false}}) {
            choose(field<QComboBox>("kind"), kind);
            for (const auto &[name, accessible] : mourningFields) {
                QCOMPARE(field(name)->isVisibleTo(m_pad.get()), shown);
                QCOMPARE(captionOf(field(name))->isVisibleTo(m_pad.get()), shown);
            }
        }
    }

    // Typed as the input method commits it: each field one step, the notice where the card's
    // text opens, kept in the draft and undone field by field.
    void theNoticeIsTypedAndUndoneFieldByField()
    {
        letter::Editor &editor = m_pad->editor();
        choose(field<QComboBox>("kind"), u"喪中はがき"_s);
        editor.setText(letter::Part::Season, QString());
        editor.setText(letter::Part::Greeting, QString());
        QUndoStack *history = editor.history();
        const int steps = history->count();
        const QStringList typed{u"祖母"_s, u"花子"_s, u"10"_s, u"92"_s};
        for (int i = 0; i < 4; ++i) {
            auto *line = field<QLineEdit>(mourningFields[i].first);
            line->setFocus();
            typeText(line, typed[i]);
            QCOMPARE(line->text(), typed[i]);
            QCOMPARE(history->count(), steps + i + 1);
        }
        QCOMPARE(editor.letter().mourning,
                 (letter::Mourning{typed[0], typed[1], typed[2], typed[3]}));
        QCOMPARE(preview(), u"　喪中につき年末年始のご挨拶を謹んでご遠慮申し上げます\n"
                            u"　本年10月に祖母　花子が92歳にて永眠いたしました\n"
                            u"\n"
                            u"令和9年11月"_s);
        QCOMPARE(field<QLabel>("dateText")->text(), u"令和9年11月"_s); // as the card is dated
        const QJsonObject draft = QJsonDocument::fromJson(letter::toJson(editor.letter())).object();
        QCOMPARE(draft.value(u"mourning_age"_s).toString(), u"92"_s);

        for (int i = 3; i >= 0; --i) {
            history->undo();
            QCOMPARE(field<QLineEdit>(mourningFields[i].first)->text(), QString());
            if (i > 0)
                QCOMPARE(field<QLineEdit>(mourningFields[i - 1].first)->text(), typed[i - 1]);
        }
        QVERIFY2(!preview().contains(u"喪中につき"_s), qPrintable(preview()));
    }

    void aCardsListsOfferOnlyItsRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");     // of the list
        QTest::addColumn<QString>("offered");  // a row it offers; empty: it offers none
        QTest::addColumn<QString>("notThere"); // a row it does not
        // clang-format off
        QTest::newRow("年賀状's 賀詞")         << u"年賀状"_s << u"season"_s << u"謹賀新年"_s << u"暑中お見舞い申し上げます"_s;
        QTest::newRow("年賀状, no letter's 時候") << u"年賀状"_s << u"season"_s << u"恭賀新年"_s << u"霜秋の候、"_s;
        QTest::newRow("年賀状's thanks")       << u"年賀状"_s << u"greeting"_s << u"昨年は大変お世話になり心より感謝申し上げます"_s << u"時下益々ご清祥のこととお慶び申し上げます。"_s;
        QTest::newRow("暑中見舞い's first line") << u"暑中見舞い"_s << u"season"_s << u"暑中お見舞い申し上げます"_s << u"謹賀新年"_s;
        QTest::newRow("暑中見舞い's closing")  << u"暑中見舞い"_s << u"closingWords"_s << u"暑さ厳しき折くれぐれもご自愛ください"_s << u"寒さ厳しき折くれぐれもご自愛ください"_s;
        QTest::newRow("喪中はがき: no 賀詞")    << u"喪中はがき"_s << u"season"_s << QString() << u"謹賀新年"_s;
        QTest::newRow("喪中はがき's closing")  << u"喪中はがき"_s << u"closingWords"_s << u"明年も変わらぬご厚誼のほどよろしくお願い申し上げます"_s << u"皆様のご健康とご多幸を心よりお祈り申し上げます"_s;
        // clang-format on
    }

    // Every row a card's list offers is one for that card, and a 手紙 gets its lists back whole.
    void aCardsListsOfferOnlyItsRows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, offered);
        QFETCH(QString, notThere);
        auto *box = field<QComboBox>(qPrintable(name));
        const QStringList asALetter = items(box);
        QVERIFY(!asALetter.isEmpty());
        const QString typed = box->currentText();

        choose(field<QComboBox>("kind"), kind);
        const QStringList onTheCard = items(box);
        QCOMPARE(onTheCard.isEmpty(), offered.isEmpty());
        if (!offered.isEmpty())
            QVERIFY2(onTheCard.contains(offered), qPrintable(onTheCard.join(u'|')));
        QVERIFY2(!onTheCard.contains(notThere), qPrintable(onTheCard.join(u'|')));
        const phrases::SeasonalPhrases seasonal = phrases::SeasonalPhrases::fromResources();
        const auto kindRow = std::find_if(letter::kinds().begin(), letter::kinds().end(),
                                          [&](const auto &row) { return row.name == kind; });
        QStringList forTheCard;
        for (const phrases::Greeting *row : seasonal.select({.kind = kindRow->kind}))
            forTheCard << row->phrase;
        for (const QString &row : onTheCard)
            QVERIFY2(forTheCard.contains(row), qPrintable(row));
        // What the field holds stays as it was.
        QCOMPARE(box->currentText(), typed);

        choose(field<QComboBox>("kind"), u"手紙"_s);
        QCOMPARE(items(box), asALetter);
        m_pad->editor().history()->undo();
        QCOMPARE(items(box), onTheCard);
    }

    // A name the face cannot set stops the notice's card from printing, as any part's would; on
    // another kind the fields are not set, so they stop nothing.
    void aNoticeTheFaceLacksIsRefused()
    {
        letter::Letter card;
        card.kind = letter::Kind::Mourning;
        card.mourning = {u"祖母"_s, u"花\uE000子"_s, u"10"_s, u"92"_s};
        typeset::Settings settings;
        settings.lines = 12;
        settings.cells = 30;
        QCOMPARE(typeset::layOut(card, settings).error,
                 u"故人の名（mourning_name）のU+E000は、書体にない文字なので組めません。"_s);
        card.kind = letter::Kind::NewYear;
        QCOMPARE(typeset::layOut(card, settings).error, QString());
    }

    // A card's list does not follow the date; a letter's 時候 does again once it is one.
    void aCardsListDoesNotFollowTheDate()
    {
        auto *season = field<QComboBox>("season");
        choose(field<QComboBox>("kind"), u"暑中見舞い"_s);
        const QStringList summer = items(season);
        m_pad->editor().setDate(QDate(2027, 2, 3));
        QCOMPARE(items(season), summer);
        choose(field<QComboBox>("kind"), u"手紙"_s);
        const QStringList february = items(season);
        QVERIFY(february.size() > int(std::size(phrases::seasons)));
        m_pad->editor().setDate(QDate(2027, 7, 20));
        QVERIFY(items(season) != february);
    }
};

QTEST_MAIN(PadCardKindsTest)
#include "tst_pad_cardkinds.moc"
