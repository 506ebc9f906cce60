// The envelope's choices at the pad: 役職, 宛て方 with its household, 御家族様 and the address's
// numerals, each one step of the history, kept by the draft and the recovery copy, and set on
// the envelope the preview shows.
#include "letter/draft.h"
#include "pad/pagepreview.h"
#include "padtest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using Steps = std::function<void()>;
// Lets the data table below hold two pieces of code per row, one for the preparation and one for
// the step under test.
Q_DECLARE_METATYPE(Steps)

class PadEnvelopeOptionsTest : public PadFixture {
    Q_OBJECT

private slots:
    void init() { startPad(); }

    // The envelope shown before the sheets' first layout, which waits for the first frame: what
    // is typed then still reaches it.
    void aChangeBeforeTheFirstLayoutReachesTheShownEnvelope()
    {
        field<QTabWidget>("previews")->setCurrentWidget(field("envelopeScroll"));
        addressed();
        // An empty page count is the sign that no layout has run. A wait added above this line
        // could let the first layout happen and take away the case being tested.
        QVERIFY(field<QLabel>("pageCount")->text().isEmpty()); // not laid out yet
        auto *preview = field<pad::PagePreview>("envelopePreview");
        // First the layout has to arrive, then the name: typed before the layout, it must still be
        // on the envelope after it.
        QTRY_VERIFY(!field<QLabel>("pageCount")->text().isEmpty());
        QTRY_VERIFY2(preview->document().text.contains(QStringLiteral("山田")),
                     qPrintable(preview->document().text));
    }
    void cleanup() { endPad(); }

    // One action on a control, after what it needs: its letter, its step, its draft, its copy
    // and its envelope.
    void eachChoiceReachesTheEnvelope_data()
    {
        QTest::addColumn<Steps>("before"); // what the action needs, steps of their own
        QTest::addColumn<Steps>("action"); // the one step
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label"); // its accessible name
        QTest::addColumn<QString>("shown"); // what it shows after the action
        QTest::addColumn<QByteArray>("draft");
        QTest::addColumn<QString>("set"); // on the envelope after it, and not before
        // An empty lambda and not an empty std::function, because before() is called for every row
        // and calling an empty std::function throws.
        const Steps none = [] {};
        QTest::newRow("役職: above the name")
            << none << Steps([this] { commit("addresseeTitle", QStringLiteral("営業部長")); })
            << QStringLiteral("addresseeTitle") << QStringLiteral("宛先の役職")
            << QStringLiteral("営業部長") << QByteArray(R"("addressee_title": "営業部長")")
            << QStringLiteral("営業部長\n山田　太郎様");
        // 御中 takes the place of 様 after the name and does not follow it, so the expected text has
        // no 様.
        QTest::newRow("宛て方: 御中 for 様")
            << none << Steps([this] { choose(field<QComboBox>("addressing"), u"御中"_s); })
            << QStringLiteral("addressing") << QStringLiteral("宛て方") << QStringLiteral("御中")
            << QByteArray(R"("addressee_addressing": "onchu")") << QStringLiteral("山田　太郎御中");
        // The preparation picks 気付 first because the household's line is disabled until an
        // addressing that uses it is chosen. The envelope then reads 気付 after 田中, so 田中様方 appears
        // only through the step under test.
        QTest::newRow("宛て方: 様方, its household typed before")
            << Steps([this] {
                   choose(field<QComboBox>("addressing"), u"気付"_s);
                   commit("addresseeVia", QStringLiteral("田中"));
               })
            << Steps([this] { choose(field<QComboBox>("addressing"), u"様方"_s); })
            << QStringLiteral("addressing") << QStringLiteral("宛て方") << QStringLiteral("様方")
            << QByteArray(R"("addressee_addressing": "samakata")")
            << QStringLiteral("田中様方\n山田");
        QTest::newRow("気付: the place typed")
            << Steps([this] { choose(field<QComboBox>("addressing"), u"気付"_s); })
            << Steps([this] { commit("addresseeVia", QStringLiteral("ホテル丸の内")); })
            << QStringLiteral("addresseeVia") << QStringLiteral("様方・気付の宛先")
            << QStringLiteral("ホテル丸の内") << QByteArray(R"("addressee_via": "ホテル丸の内")")
            << QStringLiteral("ホテル丸の内気付\n山田");
        QTest::newRow("御家族様") << none << Steps([this] { click("family"); })
                                  << QStringLiteral("family") << QStringLiteral("御家族様")
                                  << QStringLiteral("on")
                                  << QByteArray(R"("addressee_family": true)")
                                  << QStringLiteral("山田　太郎様\n御家族様");
        // The label is taken from numeralStyles() and not written out, so the test follows a
        // change of wording. In this style 25番 becomes 二五番, digit by digit.
        QTest::newRow("番地の数字: 〇 style") << none << Steps([this] {
            choose(field<QComboBox>("numerals"), letter::numeralStyles()[2].name.toString());
        }) << QStringLiteral("numerals") << QStringLiteral("番地の数字")
                                              << letter::numeralStyles()[2].name.toString()
                                              << QByteArray(R"("address_numerals": "digits")")
                                              << QStringLiteral("一丁目二五番");
        // Here 101号室 becomes 百一号室: the number is written with its place value, not as three
        // digits.
        QTest::newRow("番地の数字: 十 style counts a room")
            << none << Steps([this] {
                   choose(field<QComboBox>("numerals"), letter::numeralStyles()[1].name.toString());
               })
            << QStringLiteral("numerals") << QStringLiteral("番地の数字")
            << letter::numeralStyles()[1].name.toString()
            << QByteArray(R"("address_numerals": "tens")") << QStringLiteral("百一号室");
        QTest::newRow("番地の「の」")
            << none << Steps([this] { click("hyphenNo"); }) << QStringLiteral("hyphenNo")
            << QStringLiteral("番地の「の」") << QStringLiteral("on")
            << QByteArray(R"("address_hyphen_no": true)") << QStringLiteral("二の一五の三");
    }
    void eachChoiceReachesTheEnvelope()
    {
        QFETCH(Steps, before);
        QFETCH(Steps, action);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QFETCH(QByteArray, draft);
        QFETCH(QString, set);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        QWidget *control = field(qPrintable(name));
        QVERIFY(control);
        QCOMPARE(control->accessibleName(), label);
        // Every letter of the window is another field's.
        const auto *form = qobject_cast<QFormLayout *>(control->parentWidget()->layout());
        QVERIFY(form);
        auto *caption = qobject_cast<QLabel *>(form->labelForField(control));
        QVERIFY(caption);
        QCOMPARE(caption->text(), label);

        // The sheets' first layout, which waits for the first frame, is past.
        QTRY_VERIFY(!field<QLabel>("pageCount")->text().isEmpty());
        addressed();
        before();
        auto *preview = field<pad::PagePreview>("envelopePreview");
        field<QTabWidget>("previews")->setCurrentWidget(field("envelopeScroll"));
        // Waits until the address has reached the preview. Without this, the check that the text
        // is not there yet could pass on an envelope still blank.
        QTRY_VERIFY(preview->document().text.contains(QStringLiteral("山田")));
        QVERIFY2(!preview->document().text.contains(set), qPrintable(preview->document().text));
        // A copy, since the editor's letter changes with the action and undo has to be compared
        // with the state from before it.
        const letter::Letter was = m_pad->editor().letter();
        QUndoStack *history = m_pad->editor().history();
        // Counted after addressed() and before(), whose edits make steps of their own, so that
        // only the action's is measured.
        const int steps = history->count();

        action();
        // this-> is needed because the fetched column shown hides the fixture's function.
        QCOMPARE(this->shown(name), shown);
        QCOMPARE(history->count(), steps + 1);
        const letter::Letter is = m_pad->editor().letter();
        QVERIFY(is != was);
        QTRY_VERIFY2(preview->document().text.contains(set), qPrintable(preview->document().text));
        QCOMPARE(preview->document().error, QString());

        // Undo must bring back the whole letter, not just this field, and the envelope must
        // follow. Redo must then restore the same letter, control and envelope.
        field<QAction>("undoAction")->trigger();
        QVERIFY(m_pad->editor().letter() == was);
        QTRY_VERIFY(!preview->document().text.contains(set));
        field<QAction>("redoAction")->trigger();
        QVERIFY(m_pad->editor().letter() == is);
        QCOMPARE(this->shown(name), shown);
        QTRY_VERIFY(preview->document().text.contains(set));

        // Restarting the timer at 0 makes it fire as soon as the event loop runs, so the test does
        // not wait out its usual interval.
        m_pad->findChild<QTimer *>(QStringLiteral("recoveryTimer"))->start(0);
        QTRY_VERIFY(recoveryCopyHas(draft));

        const QString path = m_dir.filePath(QStringLiteral("選択.json"));
        QVERIFY(m_pad->saveDraft(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.contains(draft), bytes.constData());
        m_pad->newLetter();
        // The options are back at their defaults before the draft is opened, so what the control
        // shows afterwards comes from the file.
        QVERIFY(m_pad->editor().letter().envelopeOptions == letter::EnvelopeOptions());
        QVERIFY(m_pad->openDraft(path));
        QCOMPARE(this->shown(name), shown);
        QVERIFY(m_pad->editor().letter().envelopeOptions == is.envelopeOptions);
        // The title is part of the recipient and not of the envelope options, so the comparison
        // above does not cover it.
        QCOMPARE(m_pad->editor().letter().recipient.title, is.recipient.title);
        QVERIFY(!m_pad->isWindowModified());
    }

    // The household's line takes keys only where the envelope sets it.
    void theHouseholdLineIsForItsAddressing_data()
    {
        QTest::addColumn<QString>("addressing");
        QTest::addColumn<QString>("via");
        QTest::newRow("敬称") << u"敬称"_s << u"disabled"_s;
        QTest::newRow("御中") << u"御中"_s << u"disabled"_s;
        QTest::newRow("様方") << u"様方"_s << u"enabled"_s;
        QTest::newRow("気付") << u"気付"_s << u"enabled"_s;
    }
    void theHouseholdLineIsForItsAddressing()
    {
        QFETCH(QString, addressing);
        QFETCH(QString, via);
        // With the question mark after the name, shown() tells whether the field is enabled
        // instead of what it holds.
        QCOMPARE(shown(u"addresseeVia?"_s), u"disabled"_s);
        // Choosing 様方 first enables the line, so 敬称 and 御中 have to disable it again and cannot
        // pass on the starting state alone.
        choose(field<QComboBox>("addressing"), u"様方"_s);
        choose(field<QComboBox>("addressing"), addressing);
        QCOMPARE(shown(u"addresseeVia?"_s), via);
        // What it holds stays for the next 様方, whatever the choice.
        m_pad->editor().setText(letter::Part::AddresseeVia, u"田中"_s);
        // The text was set through the editor because a disabled line takes no keys. It must show
        // even then, so that a later 様方 finds it.
        QCOMPARE(shown(u"addresseeVia"_s), u"田中"_s);
    }

private:
    void click(const char *name)
    {
        auto *box = field<QCheckBox>(name);
        // On failure QVERIFY returns from this helper before box is used, but the calling test
        // goes on.
        QVERIFY(box);
        box->click();
    }
    // A letter whose envelope has a name and numbers for every choice.
    void addressed()
    {
        commit("addressee", QStringLiteral("山田　太郎"));
        commit("honorific", QStringLiteral("様"));
        // Each line serves a row of the table: 1丁目25番 for the digit style, 2-15-3 for の, and 101号室
        // for the style that counts.
        commit("addresseeAddress",
               QStringLiteral("東京都千代田区丸の内1丁目25番\n大手町2-15-3\n丸の内ビル101号室"));
        commit("sender", QStringLiteral("鈴木一郎"));
    }
    bool recoveryCopyHas(const QByteArray &text)
    {
        const QDir dir(recoveryDir());
        // Any copy in the folder will do, so the name of the file does not matter. One that cannot
        // be opened is passed over, and the caller's QTRY_VERIFY looks again until its time is up.
        for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile copy(dir.filePath(name));
            if (copy.open(QIODevice::ReadOnly) && copy.readAll().contains(text))
                return true;
        }
        return false;
    }
};

QTEST_MAIN(PadEnvelopeOptionsTest)
#include "tst_pad_envelopeoptions.moc"
