// The cards of the year at the pad: 手紙の種類, what a card leaves out, and the rules and
// season shown beside its fields.
#include "padtest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Drives the pad window as a writer would, choosing a kind of letter and typing into its fields,
// then reads the outcome back from the widgets, the preview, the editor's letter and its undo
// history. The window comes from the fixture: startPad runs before each test or data row and
// endPad after it, so the tests share m_pad but do not build on one another's steps. Tests with a
// _data twin take their kinds, texts and expected notes from its rows. Step counts are compared
// with one taken just before the action, so earlier history does not matter.
class PadCardsTest : public PadFixture {
    Q_OBJECT

private slots:
    void init() { startPad(); }
    void cleanup() { endPad(); }

    // 手紙の種類: named and labelled like every field, with a key of its own in the window.
    void theKindFieldIsLabelledWithAKeyOfItsOwn()
    {
        auto *kind = field<QComboBox>("kind");
        QVERIFY(kind);
        QCOMPARE(kind->accessibleName(), QStringLiteral("手紙の種類"));
        QStringList names;
        for (int i = 0; i < kind->count(); ++i)
            names << kind->itemText(i);
        QCOMPARE(names, (QStringList{u"手紙"_s, u"年賀状"_s, u"喪中はがき"_s, u"寒中見舞い"_s,
                                     u"余寒見舞い"_s, u"暑中見舞い"_s, u"残暑見舞い"_s}));
        QCOMPARE(kind->currentText(), u"手紙"_s);
        // The window's own mnemonics (labels, buttons and the menu bar), each used once.
        QStringList texts;
        // A label's mnemonic moves the focus through its buddy, so a label without one has no key
        // to clash and is left out.
        for (QLabel *label : m_pad->findChildren<QLabel *>())
            if (label->buddy())
                texts << label->text();
        for (QAbstractButton *button : m_pad->findChildren<QAbstractButton *>())
            texts << button->text();
        for (QAction *menu : m_pad->menuBar()->actions())
            texts << menu->text();
        // Groups the texts by their key in upper case, so &q and &Q would count as the same key.
        // 手紙の種類(&Q) lands under Q. A clash shows as a list longer than one, and the failure
        // message joins the texts that share the key.
        QHash<QChar, QStringList> byKey;
        static const QRegularExpression mnemonic(u"&([A-Za-z0-9])"_s);
        for (const QString &text : texts)
            for (const auto &match : mnemonic.globalMatch(text))
                byKey[match.captured(1).at(0).toUpper()] << text;
        for (const QChar key : {u'Q', u'O'})
            QVERIFY2(byKey.value(key).size() == 1, qPrintable(byKey.value(key).join(u" / ")));
        QCOMPARE(byKey.value(u'Q').constFirst(), u"手紙の種類(&Q)"_s);
        // The key press reaches the mnemonic, and the focus can move, once the window is active;
        // without this wait the Alt+Q check could fail by timing alone.
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        QTest::keyClick(m_pad.get(), Qt::Key_Q, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), kind);
    }

    // A card has no 頭語 or 結語: their fields rest, the letter leaves them out, and the kind
    // is one step of the history.
    void aCardLeavesOutTheOpeningAndClosing()
    {
        QUndoStack *history = m_pad->editor().history();
        const int steps = history->count();
        // The starting state the rest relies on: a letter opening with 拝啓, which must vanish on
        // the card and come back after the undos.
        QVERIFY(preview().startsWith(u"拝啓　"_s));
        choose(field<QComboBox>("kind"), u"年賀状"_s);
        QCOMPARE(m_pad->editor().letter().kind, letter::Kind::NewYear);
        QCOMPARE(history->count(), steps + 1);
        // A name ending in ? asks for the field's enabled state, and the bare name for its value,
        // as with opening below.
        QCOMPARE(shown(u"opening?"_s), u"disabled"_s);
        QCOMPARE(shown(u"closing?"_s), u"disabled"_s);
        QCOMPARE(shown(u"season?"_s), u"enabled"_s);
        QCOMPARE(shown(u"opening"_s), u"拝啓"_s);                  // kept for a letter again
        QCOMPARE(field<QLabel>("openingNote")->text(), QString()); // nor its note
        const QString card = preview();
        QVERIFY2(!card.contains(u"拝啓"_s) && !card.contains(u"敬具"_s), qPrintable(card));
        QVERIFY(!card.isEmpty());
        // 前略 leaves 時候 out of a letter, not of a card.
        choose(field<QComboBox>("opening"), u"前略"_s);
        // The opening was changed while its field rests on the card, and 時候 must stay enabled all
        // the same.
        QCOMPARE(shown(u"season?"_s), u"enabled"_s);

        // Two steps were made since the count was taken: the kind, then 前略. The first undo brings
        // 拝啓 back and the second makes the card a letter again, which is why the preview can open
        // with 拝啓 below.
        history->undo();
        history->undo();
        QCOMPARE(m_pad->editor().letter().kind, letter::Kind::Letter);
        QCOMPARE(shown(u"kind"_s), u"手紙"_s);
        QCOMPARE(shown(u"opening?"_s), u"enabled"_s);
        QVERIFY(!field<QLabel>("openingNote")->text().isEmpty());
        QVERIFY(preview().startsWith(u"拝啓　"_s));
    }

    void aCardsRulesShowBesideTheirFields_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name"); // of the field typed into
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note"); // what its note says; empty: none is shown
        QTest::newRow("年賀状: 去年 in 本文")
            << u"年賀状"_s << u"body"_s << u"去年は大変お世話になりました"_s
            << u"「去年」：「去」は年賀状では忌み言葉です。「昨年」か「旧年」と書きます。"_s;
        QTest::newRow("年賀状: a doubled greeting in 締めの言葉")
            << u"年賀状"_s << u"closingWords"_s << u"新年あけましておめでとうございます"_s
            << u"「新年あけまして」：「あけまして」が新年を言うので、「新年」と重なります。「あけまして」と書きます。"_s;
        // The text holds 。 twice but the expected note has a single line, so repeats of one mark
        // are not listed again.
        QTest::newRow("暑中見舞い: 句読点 in 本文, one line for both")
            << u"暑中見舞い"_s << u"body"_s << u"暑い日が続きます。お元気で。"_s
            << u"「。」：季節の便りには句読点を付けません。"_s;
        QTest::newRow("喪中はがき: おめでとう in 副文")
            << u"喪中はがき"_s << u"postscript"_s << u"ご結婚おめでとう"_s
            << u"「おめでとう」：喪中はがきには祝いの言葉を書きません。"_s;
        QTest::newRow("寒中見舞い: nothing wrong")
            << u"寒中見舞い"_s << u"body"_s << u"寒さ厳しき折ご自愛ください"_s << QString();
        // Both 去年 and 。 would be noted on a 年賀状; the same text in a 手紙 must raise nothing.
        QTest::newRow("手紙: no card's rule")
            << u"手紙"_s << u"body"_s << u"去年は大変お世話になりました。"_s << QString();
    }
    void aCardsRulesShowBesideTheirFields()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, note);
        choose(field<QComboBox>("kind"), kind);
        // The lookup is by type as well as name: body and postscript are found as plain text
        // boxes, while closingWords gives null here and is typed into as a combo box.
        if (auto *box = field<QPlainTextEdit>(qPrintable(name)))
            box->setPlainText(text);
        else
            typeInto(field<QComboBox>(qPrintable(name)), text);
        auto *shownNote = field<QLabel>(qPrintable(name + u"CardNote"_s));
        QVERIFY(shownNote);
        const bool card = kind != u"手紙"_s;
        // Visibility follows the kind and not the note: on the 寒中見舞い row the label is visible with
        // empty text.
        QCOMPARE(shownNote->isVisible(), card);
        QCOMPARE(shownNote->text(), card ? note : QString());
        // The date's 時候 ends in 、, which a card does not take either.
        auto *seasonNote = field<QLabel>("seasonCardNote");
        QCOMPARE(seasonNote->isVisible(), card);
        QCOMPARE(seasonNote->text().contains(u"句読点"_s), card);
        // The season field, which no row touches, still ends in 、, so there is something to remove
        // on every card row, even the one whose own text is faultless.
        QCOMPARE(field("removePunctuation")->isEnabled(), card);
    }

    // The offer beside 手紙の種類 takes every 句読点 out of the card at once, as one step.
    void removingThePunctuationIsOneStep()
    {
        choose(field<QComboBox>("kind"), u"寒中見舞い"_s);
        field<QPlainTextEdit>("body")->setPlainText(u"寒い日が続きます。\nお元気で、"_s);
        typeInto(field<QComboBox>("closingWords"), u"まずは、ご挨拶まで。"_s);
        // Taken after the typing and before the click, so it is the state that a single undo must
        // restore.
        const letter::Letter before = m_pad->editor().letter();
        // Needed for chopped(1) below, which stands for the season without its last character.
        QVERIFY(before.season.endsWith(u'、'));
        QUndoStack *history = m_pad->editor().history();
        const int steps = history->count();
        static_cast<QPushButton *>(field("removePunctuation"))->click();
        QCOMPARE(history->count(), steps + 1);
        // The line break stays; just the marks go, including the 、 in mid-sentence in the closing
        // words below.
        QCOMPARE(shown(u"body"_s), u"寒い日が続きます\nお元気で"_s);
        QCOMPARE(shown(u"closingWords"_s), u"まずはご挨拶まで"_s);
        QCOMPARE(shown(u"season"_s), before.season.chopped(1));
        QCOMPARE(m_pad->editor().letter().kind, letter::Kind::MidWinter);
        // With no mark left in the card the offer rests, and undoing brings both the marks and the
        // offer back.
        QVERIFY(!field("removePunctuation")->isEnabled());
        QCOMPARE(field<QLabel>("bodyCardNote")->text(), QString());
        QVERIFY(!preview().contains(u'、') && !preview().contains(u'。'));
        history->undo();
        QCOMPARE(m_pad->editor().letter(), before);
        QVERIFY(field("removePunctuation")->isEnabled());
    }

    void aCardOutOfItsSeasonSaysSoByTheDate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("note"); // empty: in season
        // This row and the next sit on either side of the season's end: 1月7日 still counts as in
        // season, 1月8日 does not.
        QTest::newRow("年賀状 on 1月7日") << u"年賀状"_s << QDate(2027, 1, 7) << QString();
        QTest::newRow("年賀状 on 1月8日")
            << u"年賀状"_s << QDate(2027, 1, 8) << u"年賀状の時期は1月1日から1月7日までです。"_s;
        // The first day is in season too: 2月4日 gives no note, and 2月3日 in the next row does.
        QTest::newRow("余寒見舞い on 立春 2026")
            << u"余寒見舞い"_s << QDate(2026, 2, 4) << QString();
        QTest::newRow("余寒見舞い the day before 立春 2026")
            << u"余寒見舞い"_s << QDate(2026, 2, 3)
            << u"余寒見舞いの時期は2月4日から2月28日までです。"_s;
        QTest::newRow("暑中見舞い in December")
            << u"暑中見舞い"_s << QDate(2026, 12, 20)
            << u"暑中見舞いの時期は7月7日から8月6日までです。"_s;
        QTest::newRow("手紙 has no season") << u"手紙"_s << QDate(2026, 8, 1) << QString();
    }
    void aCardOutOfItsSeasonSaysSoByTheDate()
    {
        QFETCH(QString, kind);
        QFETCH(QDate, date);
        QFETCH(QString, note);
        // The date is set while the kind is still 手紙, so the note must be worked out when the kind
        // changes, not just when the date does.
        field<QDateEdit>("date")->setDate(date);
        choose(field<QComboBox>("kind"), kind);
        auto *shownNote = field<QLabel>("dateCardNote");
        QCOMPARE(shownNote->text(), note);
        // A card in season keeps the label visible but empty; a 手紙 hides it.
        QCOMPARE(shownNote->isVisible(), kind != u"手紙"_s);
    }

    // はがき, the message side of a postcard: a letter longer than one card says so beside the
    // page count, and asks before it is printed or saved as a PDF.
    void aLetterPastOneCardSaysSoBeforePrinting_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("length");     // of 本文
        QTest::addColumn<QString>("button"); // of the pane
        QTest::addColumn<bool>("goOn");      // the answer to the question
        QTest::addColumn<bool>("asked");
        // Where asked is false no question comes up, so goOn has no effect on the row.
        QTest::newRow("はがき, one card: no question")
            << u"はがき"_s << 20 << u"print"_s << true << false;
        QTest::newRow("はがき, past one card, print: stopped")
            << u"はがき"_s << 400 << u"print"_s << false << true;
        QTest::newRow("はがき, past one card, print: goes on")
            << u"はがき"_s << 400 << u"print"_s << true << true;
        QTest::newRow("はがき, just past one card: two cards")
            << u"はがき"_s << 160 << u"print"_s << false << true;
        QTest::newRow("はがき, past one card, PDF: stopped")
            << u"はがき"_s << 400 << u"savePdf"_s << false << true;
        // The length runs to a second sheet, yet no question is due: it belongs to はがき and not to
        // the page count.
        QTest::newRow("B5, two sheets: no question")
            << u"B5"_s << 900 << u"print"_s << true << false;
    }
    void aLetterPastOneCardSaysSoBeforePrinting()
    {
        QFETCH(QString, paper);
        QFETCH(int, length);
        QFETCH(QString, button);
        QFETCH(bool, goOn);
        QFETCH(bool, asked);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        choose(field<QComboBox>("paper"), paper);
        field<QPlainTextEdit>("body")->setPlainText(QString(length, u'あ'));
        auto *count = field<QLabel>("pageCount");
        // The count is polled, as it may be updated some time after the text is set. A text with 枚
        // in it shows that a count has arrived.
        QTRY_VERIFY(count->text().contains(u"枚"_s));
        QTRY_COMPARE(count->text().contains(u"はがき1枚に収まりません"_s), asked);
        // The question answered as the row says; the dialog after it only seen and closed.
        QString question, dialog;
        // The checks after click() do not wait, so the dialogs have to be answered while it is
        // still running. The timer does that from inside their event loops, and must therefore
        // start before the click. It repeats because one click can bring up two in turn, the
        // question and then the dialog after it.
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // QMessageBox is itself a QDialog, so it is tested first; the other way round the
            // question would be rejected as if it were the later dialog.
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                question = box->objectName();
                box->button(goOn ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            } else if (auto *other = qobject_cast<QDialog *>(modal)) {
                // A dialog without an object name is recorded as "file", so that an empty string
                // can mean that none was seen.
                dialog = other->objectName().isEmpty() ? u"file"_s : other->objectName();
                other->reject();
            }
        });
        answer.start();
        field<QPushButton>(qPrintable(button))->click();
        QCOMPARE(question, asked ? u"overOneCard"_s : QString());
        // The dialog may be missing in one case: the question was asked and cancelled. With 400
        // characters on はがき, goOn false leaves it empty and goOn true must reach it, as must the
        // rows with no question.
        QCOMPARE(dialog.isEmpty(), asked && !goOn);
    }
};

QTEST_MAIN(PadCardsTest)
#include "tst_pad_cards.moc"
