// The pad's one history: each change a step, taken back and given again by the keys and the
// menu.
#include "letter/address.h"
#include "letter/draft.h"
#include "letter/parts.h"
#include "letter/rules.h"
#include "padtest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

using Steps = std::function<void()>;
// Lets a Steps value travel through the QVariant-like storage of a test table, from addColumn and
// operator<< to QFETCH. The macro specializes a Qt template, so it has to stand at global scope,
// outside the class.
Q_DECLARE_METATYPE(Steps)

class PadUndoTest : public PadFixture {
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each data row, not once per function, so no row sees
    // the letter or the history another row left.
    void init() { startPad(); }
    void cleanup() { endPad(); }

    // One Ctrl+Z takes back one step of the writer's, whatever the rules did with it; Ctrl+Y
    // does it again. Typing is one word or one conversion a step, never a paragraph.
    void undoAndRedoTakeBackOneStep_data()
    {
        // The table is filled before init() has run for any of its rows, so a row can't touch a
        // field yet. It holds a lambda instead, which looks its fields up only when the test body
        // calls it.
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("shown"); // the fields read
        QTest::addColumn<QStringList>("undone");
        // Compared twice, once right after the steps and again after Ctrl+Y, so a redo that
        // restores only part of a step fails.
        QTest::addColumn<QStringList>("redone");
        // Takes each lambda as a Steps parameter, which converts it: operator<< stores the type it
        // is given, and a bare lambda would not match the column's type.
        const auto row = [](const char *name, Steps steps, const QStringList &shown,
                            const QStringList &undone, const QStringList &redone) {
            QTest::newRow(name) << steps << shown << undone << redone;
        };
        const QStringList body{QStringLiteral("body")};
        // Three changes are made here: the conversion, the Return and the word. One undo leaves
        // 一段目 with its line break, so the Return must not be joined to the word after it.
        row("本文: the word typed after a paragraph, not the paragraph",
            [this] {
                commit("body", QStringLiteral("一段目"));
                QTest::keyClick(field("body"), Qt::Key_Return);
                keys("body", QStringLiteral("word"));
            },
            body, {QStringLiteral("一段目\n")}, {QStringLiteral("一段目\nword")});
        // The space belongs to the word it ends: the steps are "Dear " and "Sir", and undo leaves
        // the trailing space in the field.
        row("署名: the last of two words", [this] { keys("sender", QStringLiteral("Dear Sir")); },
            {QStringLiteral("sender")}, {QStringLiteral("Dear ")}, {QStringLiteral("Dear Sir")});
        // No space parts the two conversions, so the boundary has to come from each commit itself,
        // not from the text.
        row("宛名: the last of two conversions",
            [this] {
                commit("addressee", QStringLiteral("山田"));
                commit("addressee", QStringLiteral("太郎"));
            },
            {QStringLiteral("addressee")}, {QStringLiteral("山田")}, {QStringLiteral("山田太郎")});
        // By length alone a one-character commit looks like one more key. It must not join the
        // step of "ab", or undo would empty the field.
        row("本文: a one-character conversion after keys",
            [this] {
                keys("body", QStringLiteral("ab"));
                commit("body", QStringLiteral("字"));
            },
            body, {QStringLiteral("ab")}, {QStringLiteral("ab字")});
        // The same boundary from the other side: "cd" must open a new step instead of growing the
        // one that holds 字.
        row("本文: keys after a one-character conversion",
            [this] {
                commit("body", QStringLiteral("字"));
                keys("body", QStringLiteral("cd"));
            },
            body, {QStringLiteral("字")}, {QStringLiteral("字cd")});
        // Three Backspaces in a row make one step, apart from the typing before them. Undo
        // therefore brings back the whole of "def", not just its "d".
        row("署名: Backspace back to the end of a word",
            [this] {
                keys("sender", QStringLiteral("abc def"));
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(field<QLineEdit>("sender"), Qt::Key_Backspace);
            },
            {QStringLiteral("sender")}, {QStringLiteral("abc def")}, {QStringLiteral("abc ")});
        row("本文: a 本人の呼称 inserted at the caret",
            [this] {
                commit("body", QStringLiteral("はこのたび"));
                field<QPlainTextEdit>("body")->moveCursor(QTextCursor::Start);
                // The action is found by its text. Should the menu hold no 小生, nothing is
                // triggered and the first comparison in the test fails, so the row can't pass by
                // doing nothing.
                for (QAction *action : field<QToolButton>("selfReference")->menu()->actions())
                    if (action->text() == QStringLiteral("小生"))
                        action->trigger();
            },
            body, {QStringLiteral("はこのたび")}, {QStringLiteral("小生はこのたび")});
        // One pick changes three fields, and a single Ctrl+Z must restore them together. "season?"
        // reads whether the 時候 field is enabled, not its text.
        row("頭語: 前略, its 草々 and the preamble it leaves out",
            [this] { choose(field<QComboBox>("opening"), QStringLiteral("前略")); },
            {QStringLiteral("opening"), QStringLiteral("closing"), QStringLiteral("season?")},
            {QStringLiteral("拝啓"), QStringLiteral("敬具"), QStringLiteral("enabled")},
            {QStringLiteral("前略"), QStringLiteral("草々"), QStringLiteral("disabled")});
        // 謹啓 would bring 謹白 with it if the 結語 were still the pair's. Here 敬白 stands before and
        // after, and the undo takes back the pick without reaching the typing.
        row("頭語: 謹啓 after a 結語 typed by hand, which stays",
            [this] {
                typeInto(field<QComboBox>("closing"), QStringLiteral("敬白"));
                choose(field<QComboBox>("opening"), QStringLiteral("謹啓"));
            },
            {QStringLiteral("opening"), QStringLiteral("closing")},
            {QStringLiteral("拝啓"), QStringLiteral("敬白")},
            {QStringLiteral("謹啓"), QStringLiteral("敬白")});
        row("敬称: a pick",
            [this] { choose(field<QComboBox>("honorific"), QStringLiteral("先生")); },
            {QStringLiteral("honorific")}, {QString()}, {QStringLiteral("先生")});
        // Setting the date also replaces the proposed 時候. Both belong to the one step, so undo may
        // not leave 新春の候、 beside a date in December.
        row("日付, and the 時候 it proposes",
            [this] { field<QDateEdit>("date")->setDate(QDate(2027, 1, 7)); },
            {QStringLiteral("date"), QStringLiteral("season")},
            {QStringLiteral("2026-12-20"), QStringLiteral("師走の候、")},
            {QStringLiteral("2027-01-07"), QStringLiteral("新春の候、")});
        row("書き方", [this] { choose(field<QComboBox>("direction"), QStringLiteral("横書き")); },
            {QStringLiteral("direction")}, {QStringLiteral("縦書き")}, {QStringLiteral("横書き")});
        row("用紙", [this] { choose(field<QComboBox>("paper"), QStringLiteral("A4")); },
            {QStringLiteral("paper")}, {QStringLiteral("B5")}, {QStringLiteral("A4")});
        row("罫線", [this] { field<QCheckBox>("rules")->click(); }, {QStringLiteral("rules")},
            {QStringLiteral("on")}, {QStringLiteral("off")});
        // As in 本文, the Return is a step of its own: undoing the second conversion leaves the
        // empty second line.
        row("宛先の住所: the second line's conversion",
            [this] {
                commit("addresseeAddress", QStringLiteral("東京都千代田区"));
                QTest::keyClick(field("addresseeAddress"), Qt::Key_Return);
                commit("addresseeAddress", QStringLiteral("一ツ橋ビル"));
            },
            {QStringLiteral("addresseeAddress")}, {QStringLiteral("東京都千代田区\n")},
            {QStringLiteral("東京都千代田区\n一ツ橋ビル")});
        // The hyphen closes a step as a space does in other fields. Undo leaves "123-", an
        // unfinished code, and the letter has to follow that reading too.
        row("宛先の郵便番号: the digits after the hyphen, and what the letter reads of them",
            [this] { keys("addresseePostcode", QStringLiteral("123-4567")); },
            {QStringLiteral("addresseePostcode")}, {QStringLiteral("123-")},
            {QStringLiteral("123-4567")});
        row("差出人の住所 typed by keys: the last word",
            [this] { keys("senderAddress", QStringLiteral("Chiyoda Tokyo")); },
            {QStringLiteral("senderAddress")}, {QStringLiteral("Chiyoda ")},
            {QStringLiteral("Chiyoda Tokyo")});
        // Steps in different fields stay apart: undo puts the envelope back and leaves the address
        // typed just before it.
        row("封筒の種類: a pick of its own after the address typed",
            [this] {
                commit("addresseeAddress", QStringLiteral("東京都"));
                choose(field<QComboBox>("envelope"), QStringLiteral("はがき"));
            },
            {QStringLiteral("envelope"), QStringLiteral("addresseeAddress")},
            {QStringLiteral("長形3号"), QStringLiteral("東京都")},
            {QStringLiteral("はがき"), QStringLiteral("東京都")});
    }
    // Runs the row's steps, then one Ctrl+Z and one Ctrl+Y. After each key it compares the fields,
    // the preview and the letter, so that a step which restores the widgets but not the letter
    // behind them is caught.
    void undoAndRedoTakeBackOneStep()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, undone);
        QFETCH(QStringList, redone);
        // press() sends its keys to QApplication::focusWidget(), which is null while no window of
        // the application is active.
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        steps();
        const auto read = [&] {
            QStringList texts;
            // The fetched list hides the fixture's function of the same name, so the call needs
            // this->.
            for (const QString &name : shown)
                texts << this->shown(name);
            return texts;
        };
        QCOMPARE(read(), redone);
        // The key goes to whichever widget the steps left with the focus, as it would for the
        // writer. The row does not choose the target.
        const auto press = [](QKeyCombination keys) {
            QWidget *target = QApplication::focusWidget();
            QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
        };
        // The letter's postal codes are always what the fields read as.
        const auto postcodesRead = [this] {
            // The expected digits are read again from the field's text instead of being listed in
            // the table, so the check also holds for a half-typed code and for the rows that never
            // touch a postal code.
            const letter::Letter &l = m_pad->editor().letter();
            return l.recipient.postcode ==
                       letter::readPostcode(this->shown(QStringLiteral("addresseePostcode")))
                           .digits &&
                   l.senderPostcode ==
                       letter::readPostcode(this->shown(QStringLiteral("senderPostcode"))).digits;
        };
        QVERIFY(postcodesRead());
        press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(read(), undone);
        // The preview is compared with text made afresh from the letter, which shows a preview
        // left behind by an undo even when the fields themselves are right.
        QCOMPARE(preview(), letter::plainText(m_pad->editor().letter()));
        QVERIFY(postcodesRead());
        press(Qt::CTRL | Qt::Key_Y);
        QCOMPARE(read(), redone);
        QCOMPARE(preview(), letter::plainText(m_pad->editor().letter()));
        QVERIFY(postcodesRead());
    }

    // What undo and redo bring back includes whose 結語 it is: a pick afterwards follows the
    // rules of the letter as it is again.
    void aPickAfterUndoFollowsTheRulesOfWhatCameBack_data()
    {
        QTest::addColumn<Steps>("steps"); // before Ctrl+Z
        QTest::addColumn<bool>("redo");
        QTest::addColumn<QString>("closing"); // once 謹啓 is picked
        // A new letter's 結語 is 敬具, two characters, so two Backspaces at its end empty it.
        // end(false) moves the caret without selecting; a selection would be erased by the first
        // key alone.
        const auto erase = [this] {
            auto *line = field<QComboBox>("closing")->lineEdit();
            line->end(false);
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClick(line, Qt::Key_Backspace);
        };
        const auto own = [this] { typeInto(field<QComboBox>("closing"), QStringLiteral("敬白")); };
        // Redo leaves the field empty, and an empty 結語 counts as the pair's, so picking 謹啓 fills
        // in 謹白.
        QTest::newRow("結語 erased, undone and redone: empty, it is the pair's")
            << Steps(erase) << true << "謹白";
        // Undo brings back 敬具, and with it the fact that the pair supplied it. If only the text
        // returned and the field still counted as the writer's, the pick would leave 敬具 standing.
        QTest::newRow("結語 of the writer's own, undone: the pair's again")
            << Steps(own) << false << "謹白";
        // Redo must restore the ownership along with 敬白, or the pick would overwrite it with 謹白.
        QTest::newRow("結語 of the writer's own, undone and redone: it stays")
            << Steps(own) << true << "敬白";
    }
    // Uses the menu's actions instead of the keys, so no field needs the focus. The check lies in
    // the pick at the end, since whose 結語 it is can't be read from the field's text.
    void aPickAfterUndoFollowsTheRulesOfWhatCameBack()
    {
        QFETCH(Steps, steps);
        QFETCH(bool, redo);
        QFETCH(QString, closing);
        steps();
        field<QAction>("undoAction")->trigger();
        if (redo)
            field<QAction>("redoAction")->trigger();
        choose(field<QComboBox>("opening"), QStringLiteral("謹啓"));
        QCOMPARE(field<QComboBox>("closing")->currentText(), closing);
    }

    // Each part typed through the table is its own step of the history, is held where the table
    // says and goes into the draft under its key; undone, it alone goes back.
    void everyPartGoesThroughTheTable()
    {
        using namespace letter;
        Editor &editor = m_pad->editor();
        Letter mourning; // the one kind whose draft keeps every part
        mourning.kind = Kind::Mourning;
        // Loading gives the starting point for what follows: an empty history, whose count the
        // loop relies on, and the letter that must be back once every step is undone.
        editor.load(mourning);
        // The part's own name, so that two rows holding one member would show.
        const auto typed = [](const TextPart &part) {
            // A postal code gets the part's number padded to four digits, so number 7 gives
            // "100-0007". Other parts get their name and key on two lines.
            return part.kept == Kept::Postcode
                       ? QStringLiteral("100-%1").arg(int(part.part), 4, 10, QChar(u'0'))
                       : part.name.toString() + u'\n' + part.key;
        };
        // What the letter stores for the typed text: only the digits for a postal code, the text
        // unchanged for the other parts.
        const auto held = [&](const TextPart &part) {
            return part.kept == Kept::Postcode ? readPostcode(typed(part)).digits : typed(part);
        };
        for (const TextPart &part : textParts) {
            editor.setText(part.part, typed(part));
            QCOMPARE(editor.text(part.part), typed(part));
            QCOMPARE(part.of(editor.letter()), held(part));
            // This holds two rules at once: each setText adds exactly one step, and the table's
            // rows stand in the order of the Part values, counted from 0. The row with value 2
            // must leave a count of 3.
            QCOMPARE(editor.history()->count(), int(part.part) + 1);
        }
        // Guards the comparisons above: if the made-up codes did not read as postal codes, held()
        // would be empty and a part that was never stored would still match.
        QVERIFY(!readPostcode(typed(textPart(Part::SenderPostcode))).digits.isEmpty());

        const Letter filled = editor.letter();
        const QJsonObject written = QJsonDocument::fromJson(toJson(filled)).object();
        for (const TextPart &part : textParts)
            QCOMPARE(written.value(part.key).toString(), held(part));
        // Reads the whole draft back and compares it as a letter. A failed QCOMPARE leaves the
        // function, so the letter is dereferenced only after the read has reported no error.
        const DraftRead read = fromJson(toJson(filled));
        QCOMPARE(read.error, QString());
        QCOMPARE(*read.letter, filled);

        // Goes backwards because the last part set is the first undone. After each undo that part
        // must be empty while the row before it still holds its text, which shows that one step
        // went and no more.
        for (auto part = textParts.rbegin(); part != textParts.rend(); ++part) {
            editor.history()->undo();
            QCOMPARE(editor.text(part->part), QString());
            QCOMPARE(part->of(editor.letter()), QString());
            // The first row of the table has none before it; part + 1 would be rend() there and
            // must not be dereferenced.
            if (part != textParts.rend() - 1) {
                const TextPart &before = *(part + 1);
                QCOMPARE(editor.text(before.part), typed(before));
            }
        }
        QCOMPARE(editor.letter(), mourning);
        // Filled parts are written only when filled.
        const QJsonObject empty = QJsonDocument::fromJson(toJson(Letter())).object();
        // With an empty letter, only the parts marked Kept::Always have their key in the draft.
        // The others, and the joint names, leave no key at all, not an empty value.
        for (const TextPart &part : textParts)
            QCOMPARE(empty.contains(part.key), part.kept == Kept::Always);
        QVERIFY(!empty.contains(QStringLiteral("addressee_joint")));

        // 連名 is one step, and no more than three.
        const QList<JointName> four(4, {QStringLiteral("花子"), QStringLiteral("様")});
        // Four names go in, one over the limit. The first ones are kept and the last is dropped,
        // and the draft's array has to show the same cut.
        editor.setJointNames(four);
        QCOMPARE(editor.letter().recipient.joint, four.first(maxJointNames));
        QCOMPARE(QJsonDocument::fromJson(toJson(editor.letter()))
                     .object()
                     .value(QStringLiteral("addressee_joint"))
                     .toArray()
                     .size(),
                 maxJointNames);
        editor.history()->undo();
        QVERIFY(editor.letter().recipient.joint.isEmpty());
    }

    // Every part but the recipient's company and 部署, which no field shows yet, has a field
    // named as the part; what is typed there is that part, one step of the history.
    void everyShownPartHasItsField()
    {
        using letter::Part;
        // A part listed here is skipped altogether. Take it out once it gets a field, or that
        // field goes untested.
        const QList<Part> unshown{Part::AddresseeCompany, Part::AddresseeDepartment};
        letter::Editor &editor = m_pad->editor();
        editor.setAddressing(letter::Addressing::Samakata); // its household's field takes keys
        for (const letter::TextPart &part : letter::textParts) {
            if (unshown.contains(part.part))
                continue;
            QWidget *found = nullptr;
            // Matches the accessible name and also the widget's type, so that a label or container
            // sharing the name is not taken for the field.
            for (QWidget *widget : m_pad->findChildren<QWidget *>())
                if (widget->accessibleName() == part.name &&
                    (qobject_cast<QComboBox *>(widget) || qobject_cast<QLineEdit *>(widget) ||
                     qobject_cast<QPlainTextEdit *>(widget)))
                    found = widget;
            QVERIFY2(found, qPrintable(part.name.toString()));
            const QString before = editor.text(part.part);
            // Made from the part's own number or name, so the text differs from what the field
            // held before and the undo below has something to take back.
            const QString text = part.kept == letter::Kept::Postcode
                                     ? QStringLiteral("100-00%1").arg(int(part.part))
                                     : part.name.toString() + u'と';
            if (auto *box = qobject_cast<QComboBox *>(found)) {
                typeInto(box, text);
            } else {
                // Selecting everything makes the typed text replace what the field holds. The
                // replacement has to be one step, since a single undo must bring back the former
                // text.
                if (auto *line = qobject_cast<QLineEdit *>(found))
                    line->selectAll();
                else
                    static_cast<QPlainTextEdit *>(found)->selectAll();
                typeText(found, text);
            }
            // The messages name the part, because a failure inside this loop would otherwise not
            // tell which one it was.
            QVERIFY2(editor.text(part.part) == text, qPrintable(part.name.toString()));
            QVERIFY2(shown(found->objectName()) == text, qPrintable(part.name.toString()));
            field<QAction>("undoAction")->trigger();
            QVERIFY2(editor.text(part.part) == before, qPrintable(part.name.toString()));
            field<QAction>("redoAction")->trigger();
            QVERIFY2(shown(found->objectName()) == text, qPrintable(part.name.toString()));
        }
    }

    // A pick that changes only one character is still a step of its own: the key typed after
    // it is undone alone. The field first holds the row's text but its last character, which
    // ends no word, so that the pick puts back just that one and the key goes in after it.
    void aOneCharacterPickIsAStepOfItsOwn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("row"); // the row's text as the field takes it
        // 様 less its last character is the empty string, so this row starts from an empty field.
        QTest::newRow("敬称: 様 into an empty field") << "honorific"
                                                      << "様";
        QTest::newRow("敬称: 先生 after 先") << "honorific"
                                             << "先生";
        QTest::newRow("頭語: 拝啓 after 拝, by the pair rule") << "opening"
                                                               << "拝啓";
        QTest::newRow("結語: 敬具 after 敬") << "closing"
                                             << "敬具";
        QTest::newRow("起語: さて after さ, a row taken as its text") << "transition"
                                                                      << "さて";
    }
    // Walks three states, for example 先, 先生 and 先生x. The pick adds a single character, just as a
    // key does; if the two were joined, the first undo would go straight back to 先.
    void aOneCharacterPickIsAStepOfItsOwn()
    {
        QFETCH(QString, name);
        QFETCH(QString, row);
        auto *box = field<QComboBox>(qPrintable(name));
        QVERIFY(box);
        const QString before = row.chopped(1);
        typeInto(box, before);
        // Confirms the shortened text stayed as typed. If the field had completed it to the full
        // row, the pick would change nothing and add no step.
        QCOMPARE(box->currentText(), before);
        choose(box, row);
        QCOMPARE(box->currentText(), row);
        keys(qPrintable(name), QStringLiteral("x"));
        QCOMPARE(box->currentText(), row + u'x');
        field<QAction>("undoAction")->trigger();
        QCOMPARE(box->currentText(), row);
        field<QAction>("undoAction")->trigger();
        QCOMPARE(box->currentText(), before);
        field<QAction>("redoAction")->trigger();
        // Two redos, one for the pick and one for the key, mirror the two undos.
        field<QAction>("redoAction")->trigger();
        QCOMPARE(box->currentText(), row + u'x');
    }

    // The fields go before the editor they send to: a window destroyed while a word is being
    // converted in one of them ends without the word reaching an editor that is gone.
    void aWindowDestroyedDuringAConversionEndsCleanly_data()
    {
        // One row for each kind of field, since a line, a list and a text editor may each end a
        // conversion in their own way.
        QTest::addColumn<QString>("name");
        QTest::newRow("宛名, a line") << "addressee";
        QTest::newRow("頭語, a list") << "opening";
        QTest::newRow("本文, paragraphs") << "body";
        QTest::newRow("宛先の住所, lines") << "addresseeAddress";
        QTest::newRow("宛先の郵便番号") << "addresseePostcode";
    }
    void aWindowDestroyedDuringAConversionEndsCleanly()
    {
        QFETCH(QString, name);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        QWidget *widget = field(qPrintable(name));
        QVERIFY(widget);
        widget->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), widget);
        // The event carries only preedit text and commits nothing, so the word is still pending
        // when the window goes.
        QInputMethodEvent preedit(QStringLiteral("たなか"), {});
        QApplication::sendEvent(widget, &preedit);
        // m_pad owns the window and deletes it on reset; with the attribute off, a close can't
        // delete it as well.
        m_pad->setAttribute(Qt::WA_DeleteOnClose, false);
        // Destroys the window here, within the test body, so that anything a field sends on its
        // way out is sent under this row's name. From this line on, widget points to a deleted
        // object.
        m_pad.reset();
        // The next window works as the first did.
        makePad();
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        commit("addressee", QStringLiteral("山田"));
        QCOMPARE(m_pad->editor().letter().recipient.name, QStringLiteral("山田"));
    }

    // The keys reach the one history from every field, never a field's own undo.
    void theUndoKeysReachTheOneHistory_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<bool>("undoes"); // else it does again what the menu undid
        // The keys are spelled out instead of taken from QKeySequence::Redo, whose binding depends
        // on the platform.
        const QKeySequence undo(QStringLiteral("Ctrl+Z")), redo(QStringLiteral("Ctrl+Y")),
            shiftRedo(QStringLiteral("Ctrl+Shift+Z"));
        QTest::newRow("Ctrl+Z in 署名, which was typed in") << "sender" << undo << true;
        QTest::newRow("Ctrl+Z in 本文") << "body" << undo << true;
        QTest::newRow("Ctrl+Z in 頭語") << "opening" << undo << true;
        QTest::newRow("Ctrl+Z in 日付") << "date" << undo << true;
        QTest::newRow("Ctrl+Y in 署名") << "sender" << redo << false;
        QTest::newRow("Ctrl+Y in 頭語") << "opening" << redo << false;
        QTest::newRow("Ctrl+Shift+Z in 本文") << "body" << shiftRedo << false;
        QTest::newRow("Ctrl+Shift+Z in 署名") << "sender" << shiftRedo << false;
    }
    // Two steps are made, the typing in 署名 and then the pick of 前略. Whichever field has the focus,
    // the key must act on the pick, the latest step, and leave the typing alone.
    void theUndoKeysReachTheOneHistory()
    {
        QFETCH(QString, focused);
        QFETCH(QKeySequence, sequence);
        QFETCH(bool, undoes);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        // Typed in 署名, then a pick elsewhere: the field's own undo would take back the typing.
        keys("sender", QStringLiteral("ab"));
        choose(field<QComboBox>("opening"), QStringLiteral("前略"));
        // For the redo rows the menu first takes the pick back to 拝啓, so the key has 前略 to give
        // again.
        if (!undoes)
            field<QAction>("undoAction")->trigger();
        QWidget *widget = field(qPrintable(focused));
        widget->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), widget);
        QTest::keySequence(widget, sequence);
        QCOMPARE(field<QComboBox>("opening")->currentText(),
                 undoes ? QStringLiteral("拝啓") : QStringLiteral("前略"));
        // Tells the two histories apart: had Ctrl+Z reached the line edit's own undo, "ab" would
        // be gone and 前略 would still stand.
        QCOMPARE(field<QLineEdit>("sender")->text(), QStringLiteral("ab"));
        QCOMPARE(m_pad->editor().letter().opening, field<QComboBox>("opening")->currentText());
    }

    // The undo keys during a conversion leave the word to the input method: the word arrives
    // when it is committed and nothing typed before it is taken back or done again. Once it is
    // in, the keys reach the history again.
    void theUndoKeysLeaveAConversionAlone_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<bool>("undoneFirst"); // a step undone, so that the key could redo it
        const QKeySequence undo(QStringLiteral("Ctrl+Z")), redo(QStringLiteral("Ctrl+Y")),
            shiftRedo(QStringLiteral("Ctrl+Shift+Z"));
        QTest::newRow("Ctrl+Z in 本文") << "body" << undo << false;
        QTest::newRow("Ctrl+Z in 署名") << "sender" << undo << false;
        QTest::newRow("Ctrl+Z in 締めの言葉") << "closingWords" << undo << false;
        QTest::newRow("Ctrl+Z in 宛先の住所") << "addresseeAddress" << undo << false;
        QTest::newRow("Ctrl+Y in 本文") << "body" << redo << true;
        QTest::newRow("Ctrl+Shift+Z in 署名") << "sender" << shiftRedo << true;
    }
    // Each row first brings the field to 私は, then presses the key while たなか is still being
    // converted. The text after the commit shows whether the key touched the history.
    void theUndoKeysLeaveAConversionAlone()
    {
        QFETCH(QString, focused);
        QFETCH(QKeySequence, sequence);
        QFETCH(bool, undoneFirst);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        commit(qPrintable(focused), QStringLiteral("私は"));
        // Committing 拝 and undoing it leaves a step that could be redone. Without it the redo keys
        // would have nothing to do, and the rows would pass even if the keys did reach the
        // history.
        if (undoneFirst) {
            commit(qPrintable(focused), QStringLiteral("拝"));
            field<QAction>("undoAction")->trigger();
        }
        QWidget *widget = field(qPrintable(focused));
        widget->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), widget);
        QCOMPARE(shown(focused), QStringLiteral("私は"));

        QInputMethodEvent preedit(QStringLiteral("たなか"), {});
        QApplication::sendEvent(widget, &preedit);
        QTest::keySequence(widget, sequence);
        // Commits 田中, not the たなか shown during the conversion, so the result proves that the
        // committed word arrived and the pending one left nothing behind.
        typeText(widget, QStringLiteral("田中"));
        // Had Ctrl+Z acted, 私は would be missing; had a redo key acted, 拝 would stand before 田中.
        QCOMPARE(shown(focused), QStringLiteral("私は田中"));

        // The conversion is over, so the same key now takes back a step, and only the word just
        // committed.
        QTest::keySequence(widget, QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(shown(focused), QStringLiteral("私は"));
    }

    // 編集 holds the editing commands; saving marks the history clean, and undoing past it
    // leaves the letter unsaved again.
    void theEditMenuAndTheSavedPlace()
    {
        QMenu *edit = nullptr;
        // The menu is found by its full text, with the & that marks its mnemonic; changing either
        // breaks the lookup.
        for (QAction *action : m_pad->menuBar()->actions())
            if (action->text() == QStringLiteral("編集(&E)"))
                edit = action->menu();
        QVERIFY(edit);
        QStringList items;
        for (QAction *action : edit->actions())
            if (!action->isSeparator())
                items << action->text();
        // Compares the order as well as the names, with separators left out. A command added to or
        // moved within the menu has to be changed here too.
        QCOMPARE(items,
                 (QStringList{QStringLiteral("元に戻す(&U)"), QStringLiteral("やり直し(&R)"),
                              QStringLiteral("切り取り(&T)"), QStringLiteral("コピー(&C)"),
                              QStringLiteral("貼り付け(&P)"), QStringLiteral("すべて選択(&A)"),
                              QStringLiteral("手紙をコピー(&L)")}));
        auto *undo = field<QAction>("undoAction");
        auto *redo = field<QAction>("redoAction");
        QVERIFY(!undo->isEnabled()); // a new letter has nothing to take back
        QVERIFY(!redo->isEnabled());

        commit("sender", QStringLiteral("鈴木"));
        QVERIFY(undo->isEnabled());
        QVERIFY(m_pad->saveDraft(m_dir.filePath(QStringLiteral("a.json"))));
        // The history's clean mark and the window's modified flag are checked side by side, as
        // both have to follow the save and then the undo and redo across it.
        QVERIFY(m_pad->editor().history()->isClean());
        QVERIFY(!m_pad->isWindowModified());
        undo->trigger();
        QVERIFY(field<QLineEdit>("sender")->text().isEmpty());
        QVERIFY(m_pad->isWindowModified());
        redo->trigger();
        QVERIFY(!m_pad->isWindowModified());
        QVERIFY(m_pad->editor().history()->isClean());

        // 切り取り and 貼り付け act on the field with the focus, through the one history.
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        auto *sender = field<QLineEdit>("sender");
        // The editing actions work on the focused field, so they wait until 署名 really has the
        // focus. It holds 鈴木 again after the redo above.
        sender->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), sender);
        field<QAction>("selectAllAction")->trigger();
        field<QAction>("cutAction")->trigger();
        QVERIFY(m_pad->editor().letter().sender.isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("鈴木"));
        // Two pastes give 鈴木鈴木 in two steps. The first undo leaves 鈴木 and the second an empty
        // field, so pastes in a row are not joined as typed letters are.
        field<QAction>("pasteAction")->trigger();
        field<QAction>("pasteAction")->trigger();
        QCOMPARE(m_pad->editor().letter().sender, QStringLiteral("鈴木鈴木"));
        undo->trigger();
        QCOMPARE(sender->text(), QStringLiteral("鈴木"));
        undo->trigger();
        QVERIFY(sender->text().isEmpty());

        m_pad->editor().markSaved(); // nothing unsaved: the new letter asks nothing
        // The first commit and the cut are still in the history at this point, so Undo has steps
        // to take back until the new letter replaces them.
        m_pad->newLetter();
        QVERIFY(!undo->isEnabled()); // a new letter starts a new history
    }
};

// Supplies main() with an application object and runs the private slots as tests. The .moc include
// after it is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(PadUndoTest)
#include "tst_pad_undo.moc"
