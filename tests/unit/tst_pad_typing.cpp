// Writing at the pad: a conversion of the input method as the focus moves, and how the text
// editors wrap and show what is typed.
#include "padtest.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

class PadTypingTest : public PadFixture {
    Q_OBJECT

private slots:
    void init() { startPad(); }
    void cleanup() { endPad(); }

    // Only the date turns an input method away: its full-width digits are no date.
    void onlyTheDateTakesNoInputMethod_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("date") << QStringLiteral("date") << false;
        QTest::newRow("sender") << QStringLiteral("sender") << true;
        QTest::newRow("body") << QStringLiteral("body") << true;
        QTest::newRow("opening") << QStringLiteral("opening") << true;
    }
    void onlyTheDateTakesNoInputMethod()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QWidget *widget = m_pad->findChild<QWidget *>(name);
        QVERIFY(widget);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        widget->setFocus();
        QTRY_COMPARE(QGuiApplication::focusObject(), widget);
        // What Qt asks the focused field before it lets an input method at the keys.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(widget, &query);
        QCOMPARE(query.value(Qt::ImEnabled).toBool(), enabled);
    }

    // A word still being converted, then a click or a focus move: the word is entered once,
    // where it was typed, and the copy ibus commits after Qt's reset goes nowhere. A word
    // typed afterwards is the writer's and is kept.
    void aMoveDuringAConversionLeavesTheWordOnce_data()
    {
        QTest::addColumn<QString>("typedIn");
        QTest::addColumn<QString>("before"); // committed text already in the field
        QTest::addColumn<QString>("movedTo");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("typedHolds");
        QTest::addColumn<QString>("movedToHolds");
        QTest::addColumn<QString>("thenHolds"); // once the same word is typed there again
        const QString word = QStringLiteral("たなか"), none;
        // clang-format off
        QTest::newRow("署名, a click in 宛名")  << "sender"  << none << "addressee" << true  << word << none << word;
        QTest::newRow("署名, Tab to 宛名")      << "sender"  << none << "addressee" << false << word << none << word;
        QTest::newRow("頭語, a click in 署名")  << "opening" << none << "sender"    << true  << word << none << word;
        QTest::newRow("本文, a click before it") << "body"   << "私は" << "body"    << true
                                                << "私はたなか" << "私はたなか" << "たなか私はたなか";
        // clang-format on
    }
    void aMoveDuringAConversionLeavesTheWordOnce()
    {
        QFETCH(QString, typedIn);
        QFETCH(QString, before);
        QFETCH(QString, movedTo);
        QFETCH(bool, byClick);
        QFETCH(QString, typedHolds);
        QFETCH(QString, movedToHolds);
        QFETCH(QString, thenHolds);
        const auto text = [](QWidget *w) {
            if (auto *box = qobject_cast<QComboBox *>(w))
                return box->lineEdit()->text();
            if (auto *line = qobject_cast<QLineEdit *>(w))
                return line->text();
            return qobject_cast<QPlainTextEdit *>(w)->toPlainText();
        };
        QWidget *typed = m_pad->findChild<QWidget *>(typedIn);
        QWidget *moved = m_pad->findChild<QWidget *>(movedTo);
        QVERIFY(typed && moved);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        typed->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), typed);
        if (auto *box = qobject_cast<QComboBox *>(typed))
            box->lineEdit()->clear();
        if (!before.isEmpty())
            typeText(typed, before);

        const QString word = QStringLiteral("たなか");
        QInputMethodEvent preedit(word, {});
        QApplication::sendEvent(typed, &preedit);
        if (byClick) {
            auto *area = qobject_cast<QPlainTextEdit *>(moved);
            QWidget *target = area ? area->viewport() : moved;
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            moved->setFocus(Qt::TabFocusReason);
        }
        QTRY_COMPARE(QApplication::focusWidget(), moved);
        typeText(moved, word); // what ibus sends after the reset
        QCOMPARE(text(typed), typedHolds);
        QCOMPARE(text(moved), movedToHolds);
        QCOMPARE(preview().count(word), 1);

        QInputMethodEvent again(word, {});
        QApplication::sendEvent(moved, &again);
        typeText(moved, word);
        QCOMPARE(text(moved), thenHolds);
    }

    // A run with no break opportunity (a pasted line of letters) breaks at the editor's edge:
    // laid out as one line as long as the run, or by Qt's search for a word's end at every line,
    // it would hold up every keystroke. Words still wrap whole, and do again once the run is gone.
    void aLongRunWrapsInEveryTextEditor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("run");
        const QString letters(20000, u'a');
        QTest::newRow("本文, letters") << "body" << letters;
        QTest::newRow("本文, digits") << "body" << QString(20000, u'1');
        QTest::newRow("本文, letters after a paragraph")
            << "body" << QStringLiteral("拝啓\n") + letters;
        QTest::newRow("宛先の住所") << "addresseeAddress" << letters;
        QTest::newRow("差出人の住所") << "senderAddress" << letters;
        QTest::newRow("貼り付ける文面") << "preview" << letters;
    }
    void aLongRunWrapsInEveryTextEditor()
    {
        QFETCH(QString, name);
        QFETCH(QString, run);
        QVERIFY(QTest::qWaitForWindowExposed(m_pad.get()));
        auto *edit = field<QPlainTextEdit>(qPrintable(name));
        if (name == u"preview")
            field<QTabWidget>("previews")->setCurrentWidget(edit);
        const auto lines = [edit] {
            QCoreApplication::processEvents();
            return edit->document()->lastBlock().layout()->lineCount();
        };
        const auto wrapsAtWords = [edit] {
            const QTextBlock block = edit->document()->lastBlock();
            for (int i = 0; i + 1 < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                if (block.text().at(line.textStart() + line.textLength() - 1) != u' ')
                    return false;
            }
            return true;
        };
        QString words;
        while (words.size() < 2000)
            words += QStringLiteral("Midtown Tower ");
        edit->setPlainText(words);
        QTRY_VERIFY(lines() > 1);
        QVERIFY(wrapsAtWords());

        edit->setPlainText(run);
        QTRY_VERIFY(lines() > 1);
        // Not by Qt's fallback, which looks for a word's end through the whole run at each line.
        QCOMPARE(edit->wordWrapMode(), QTextOption::WrapAnywhere);
        QVERIFY(edit->document()->lastBlock().layout()->lineAt(0).naturalTextWidth() <=
                edit->viewport()->width());

        edit->setPlainText(words);
        QTRY_VERIFY(lines() > 1);
        QVERIFY(wrapsAtWords());
    }

    // 本文 grows with its text into the room the window has: a paragraph of fifteen lines is in
    // view whole in the pad's own size, more in a taller window, and eight lines in a short one.
    void theBodyShowsAWholeParagraph_data()
    {
        QTest::addColumn<int>("height"); // of the window; 0: the pad's own
        QTest::addColumn<int>("lines");  // of the paragraph seen whole
        QTest::newRow("the pad's own size") << 0 << 15;
        QTest::newRow("a tall window") << 1200 << 25;
        QTest::newRow("a short window") << 250 << 8;
    }
    void theBodyShowsAWholeParagraph()
    {
        QFETCH(int, height);
        QFETCH(int, lines);
        if (height)
            m_pad->resize(m_pad->width(), height);
        QVERIFY(QTest::qWaitForWindowExposed(m_pad.get()));
        auto *body = field<QPlainTextEdit>("body");
        const auto *fields = field<QScrollArea>("fields");
        QString paragraph;
        const int perLine =
            body->viewport()->width() / body->fontMetrics().horizontalAdvance(u'字');
        for (int i = 0; i < lines * perLine - 1; ++i)
            paragraph += u'字';
        commit("body", paragraph);
        QCoreApplication::processEvents();
        const QTextBlock block = body->document()->firstBlock();
        QTRY_VERIFY(block.layout()->lineCount() >= lines);
        // The face's advances differ by locale: the paragraph may be a line or two longer.
        QTRY_VERIFY2(
            block.layout()->lineAt(lines - 1).rect().bottom() <= body->viewport()->height(),
            qPrintable(
                QStringLiteral("%1 lines in %2 px").arg(lines).arg(body->viewport()->height())));
        // And the field itself is in the fields' view whole, scrolled to.
        QVERIFY(body->height() <= fields->viewport()->height());
    }
};

QTEST_MAIN(PadTypingTest)
#include "tst_pad_typing.moc"
