// The pad's preview: the sheets it paints as the letter changes, its zoom, and the PDF it
// saves.
#include "letter/draft.h"
#include "pad/pagepreview.h"
#include "padtest.h"
#include "sampleletter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

// Drives a whole pad window through its named fields and checks what reaches the page preview, the
// draft file and the PDF. An edit is looked for in the editor's letter at once, while the
// preview's document comes later from the event loop, so the tests poll it with the QTRY macros
// before they read its pages. Draft and PDF files go under m_dir. Where a call is to raise a
// message box, an Answer is made before that call and read after it.
class PadPreviewTest : public PadFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row too, so a row does not go on with
    // the pad of the row before.
    void init() { startPad(); }
    void cleanup() { endPad(); }

    void layoutSettingsGoToTheLetterAndThePreview()
    {
        auto *pages = field<pad::PagePreview>("pagePreview");
        QTRY_COMPARE(pages->document().pages.size() > 0, true);
        QCOMPARE(pages->document().direction, letter::Direction::Vertical);
        QCOMPARE(pages->document().paper, letter::Paper::B5);
        choose(field<QComboBox>("direction"), QStringLiteral("横書き"));
        choose(field<QComboBox>("paper"), QStringLiteral("A4"));
        QCOMPARE(m_pad->editor().letter().direction, letter::Direction::Horizontal);
        QCOMPARE(m_pad->editor().letter().paper, letter::Paper::A4);
        QVERIFY(m_pad->isWindowModified());
        // The wait is for the direction only. The paper is compared at once after it, so the
        // layout that brings the one choice has to bring the other as well.
        QTRY_COMPARE(pages->document().direction, letter::Direction::Horizontal);
        QCOMPARE(pages->document().paper, letter::Paper::A4);

        const QString path = m_dir.filePath(QStringLiteral("yoko.json"));
        QVERIFY(m_pad->saveDraft(path));
        m_pad->newLetter();
        QCOMPARE(field<QComboBox>("direction")->currentText(), QStringLiteral("横書き")); // kept
        // newLetter() keeps the layout, so both fields are moved off the saved values first;
        // otherwise 横書き and A4 would be there even if openDraft() had set nothing.
        choose(field<QComboBox>("direction"), QStringLiteral("縦書き"));
        choose(field<QComboBox>("paper"), QStringLiteral("B5"));
        QVERIFY(m_pad->openDraft(path));
        QCOMPARE(field<QComboBox>("direction")->currentText(), QStringLiteral("横書き"));
        QCOMPARE(field<QComboBox>("paper")->currentText(), QStringLiteral("A4"));
    }

    // 罫線 is the letter's: off, the sheets have none, the draft keeps it, and Ctrl+Z brings
    // them back. A draft's rules are true or false, nothing else.
    void rulesOffLeaveTheSheetsBare()
    {
        auto *pages = field<pad::PagePreview>("pagePreview");
        auto *rules = field<QCheckBox>("rules");
        // constFirst() needs a page to return, so the first layout is awaited before any sheet is
        // looked at.
        QTRY_VERIFY(!pages->document().pages.isEmpty());
        QVERIFY(rules->isChecked());
        QVERIFY(!pages->document().pages.constFirst().rules.isEmpty());
        rules->click();
        QVERIFY(!m_pad->editor().letter().rules);
        QVERIFY(m_pad->isWindowModified());
        QTRY_VERIFY(pages->document().pages.constFirst().rules.isEmpty());

        const QString path = m_dir.filePath(QStringLiteral("罫線なし.json"));
        QVERIFY(m_pad->saveDraft(path));
        QCOMPARE(letter::readDraft(path).letter->rules, false);
        m_pad->newLetter();
        rules->click(); // the new letter has the writer's last choice: off; now on
        QVERIFY(m_pad->editor().letter().rules);
        QTRY_VERIFY(!pages->document().pages.constFirst().rules.isEmpty());
        QVERIFY(m_pad->openDraft(path));
        QVERIFY(!rules->isChecked());
        QTRY_VERIFY(pages->document().pages.constFirst().rules.isEmpty());

        // The checkbox has no undo of its own, so Ctrl+Z has to be taken up by the window, and Qt
        // matches shortcuts only in the active one.
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        rules->click();
        QTRY_VERIFY(!pages->document().pages.constFirst().rules.isEmpty());
        QTest::keyClick(rules, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!rules->isChecked());
        QVERIFY(!m_pad->isWindowModified()); // back to what the draft holds
        QTRY_VERIFY(pages->document().pages.constFirst().rules.isEmpty());

        const QString bad = m_dir.filePath(QStringLiteral("bad.json"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The rest of the draft is as it should be; only rules is wrong, a string that spells
        // false in place of the JSON value false.
        file.write(R"({"format": "tsuzuripo-letter", "version": 1, "rules": "false"})");
        file.close();
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        QVERIFY(!m_pad->openDraft(bad));
        QCOMPARE(answer->name(), QStringLiteral("openError"));
        QVERIFY(answer->text().contains(QStringLiteral("rules")));
    }

    void thePagesFollowTheTyping()
    {
        auto *pages = field<pad::PagePreview>("pagePreview");
        QTRY_VERIFY(!pages->document().pages.isEmpty());
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        QTRY_VERIFY(pages->document().text.contains(QStringLiteral("鈴木一郎")));
        // 前略 goes straight to the matter, so the season's greeting may not stand in the letter
        // with it.
        choose(field<QComboBox>("opening"), QStringLiteral("前略"));
        QTRY_VERIFY(!pages->document().text.contains(QStringLiteral("師走の候")));
        // The vertical date in kanji: the preview shows the engine's setting, not the plain text.
        QVERIFY(pages->document().text.contains(QStringLiteral("令和八年十二月二十日")));
        QCOMPARE(field<QLabel>("pageCount")->text(), QStringLiteral("1 枚"));
        // A body too long for one sheet goes on to the next, and the count says so.
        QString body;
        // One round adds 16 characters, 15 and the line break, so the loop ends after 94 rounds
        // with 1504.
        while (body.size() < 1500)
            body += QStringLiteral("先日は大変お世話になりました。\n");
        field<QPlainTextEdit>("body")->setPlainText(body);
        QTRY_VERIFY(pages->document().pages.size() > 1);
        // Compared without a wait: the label has to be up to date as soon as the preview has its
        // new pages.
        QCOMPARE(field<QLabel>("pageCount")->text(),
                 QStringLiteral("%1 枚").arg(pages->document().pages.size()));
    }

    // While the writer types, the preview shows the sheet the change is on.
    void thePreviewShowsTheSheetBeingWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fromTheEnd"); // the view starts at the last sheet, else the first
        QTest::addColumn<bool>("lastSheet");  // the sheet to be shown
        QTest::newRow("本文's head, seen from the last sheet")
            << QStringLiteral("body") << true << false;
        QTest::newRow("副文, seen from the first sheet")
            << QStringLiteral("postscript") << false << true;
    }
    // The view is put where the wanted sheet is out of sight, then one change is typed on that
    // sheet, and the preview has to scroll there by itself.
    void thePreviewShowsTheSheetBeingWritten()
    {
        QFETCH(QString, name);
        QFETCH(bool, fromTheEnd);
        QFETCH(bool, lastSheet);
        m_pad->resize(1024, 700);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        m_pad->editor().load(sampleLetter(letter::Direction::Vertical,
                                          QStringLiteral("先日は大変お世話になりました。"), 2500));
        auto *pages = field<pad::PagePreview>("pagePreview");
        auto *scroll = field<QScrollArea>("pageScroll");
        // With three sheets or more the first and the last are not neighbours, so one can be off
        // the screen while the other is on it.
        QTRY_VERIFY(pages->document().pages.size() >= 3);
        const int last = int(pages->document().pages.size()) - 1;
        // The document can arrive before the scroll area has taken on the size of the new pages.
        // Until then maximum() is too small, and setValue() would be cut off at it.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > pages->pageArea(last).top() / 2);
        auto *bar = scroll->verticalScrollBar();
        bar->setValue(fromTheEnd ? bar->maximum() : 0);
        // pos() is where the pages lie in the viewport, so its negative is the viewport's corner
        // in the pages' own coordinates: scrolled down by 300, pos() is (0, -300) and the visible
        // part starts at (0, 300). A sheet counts as seen when any part of it shows.
        const auto seen = [&](int page) {
            return QRect(-pages->pos(), scroll->viewport()->size())
                .intersects(pages->pageArea(page));
        };
        const int wanted = lastSheet ? last : 0;
        // Were the sheet in view already, the wait at the end would pass without any scrolling.
        QVERIFY(!seen(wanted));
        QWidget *typed = m_pad->findChild<QWidget *>(name);
        if (auto *body = qobject_cast<QPlainTextEdit *>(typed)) {
            // The text goes in at the cursor, so the cursor is put at the start for the change to
            // fall on the first sheet.
            body->moveCursor(QTextCursor::Start);
            typeText(body, QStringLiteral("拝啓"));
        } else {
            typeInto(qobject_cast<QComboBox *>(typed), QStringLiteral("追伸　お元気で。"));
        }
        QTRY_VERIFY(seen(wanted));
    }

    // The keys and the wheel that zoom the page preview; Ctrl+0 shows the whole sheet.
    void thePreviewZooms_data()
    {
        QTest::addColumn<QString>("keys"); // empty: Ctrl+wheel up
        QTest::addColumn<int>("change");   // of the page's width: -1 narrower, 1 wider
        QTest::newRow("Ctrl++") << QStringLiteral("Ctrl++") << 1;
        QTest::newRow("Ctrl+-") << QStringLiteral("Ctrl+-") << -1;
        QTest::newRow("Ctrl+wheel up") << QString() << 1;
        // The sheet starts taller than the view, so fitting the whole of it makes it narrower.
        QTest::newRow("Ctrl+0: the whole sheet") << QStringLiteral("Ctrl+0") << -1;
    }
    void thePreviewZooms()
    {
        QFETCH(QString, keys);
        QFETCH(int, change);
        // The window is kept low so that a sheet does not fit in its height, which the Ctrl+0 row
        // relies on.
        m_pad->resize(1024, 500);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        auto *pages = field<pad::PagePreview>("pagePreview");
        auto *scroll = field<QScrollArea>("pageScroll");
        QTRY_VERIFY(pages->document().pages.size() > 0 && pages->width() > 0);
        const QRect before = pages->pageArea(0);
        QVERIFY2(before.height() > scroll->viewport()->height(), "the sheet starts taller");
        if (keys.isEmpty()) {
            // An angle delta of 120 is one notch of a common wheel, and positive is away from the
            // user. The event goes straight to the pages with Ctrl held, and no key is pressed.
            QWheelEvent wheel(QPointF(10, 10), pages->mapToGlobal(QPointF(10, 10)), {}, {0, 120},
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pages, &wheel);
        } else {
            QTest::keySequence(m_pad.get(), QKeySequence(keys));
        }
        QTRY_COMPARE(pages->pageArea(0).width() > before.width(), change > 0);
        // For the rows with -1 the comparison above also holds while the width is unchanged, so
        // this line is what tells narrower from not zoomed at all.
        QVERIFY(pages->pageArea(0).width() != before.width());
        if (keys == QStringLiteral("Ctrl+0")) {
            // Moved by pos(), the sheet's area is in the viewport's coordinates, and the whole of
            // it has to lie inside.
            QTRY_VERIFY(
                scroll->viewport()->rect().contains(pages->pageArea(0).translated(pages->pos())));
        }
    }

    void savePdfWritesThePreviewedLetter()
    {
        const QString path = m_dir.filePath(QStringLiteral("letter.pdf"));
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        QVERIFY(m_pad->savePdfTo(path));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file begins with these five bytes, so they tell that a PDF was written and not,
        // say, a draft.
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(m_pad->isWindowModified()); // a PDF is no saved draft
        QVERIFY(m_pad->draftPath().isEmpty());
    }

    void aFailedPdfSaysSoAndChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // of a file already there
        QTest::newRow("a folder that is missing")
            << QStringLiteral("no/such/folder/letter.pdf") << QByteArray();
        QTest::newRow("a draft in the PDF's place")
            << QStringLiteral("letter.pdf")
            << QByteArray(R"({"format": "tsuzuripo-letter", "version": 1})");
    }
    // The same path is read before and after in effect: whatever stood there, a draft or nothing,
    // has to be there still when savePdfTo() has returned false.
    void aFailedPdfSaysSoAndChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(name);
        if (!content.isEmpty()) {
            // The QFile ends with this block, which flushes and closes it, so savePdfTo() meets
            // the complete draft on the disk.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        QVERIFY(!m_pad->savePdfTo(path));
        QCOMPARE(answer->name(), QStringLiteral("pdfError"));
        QVERIFY(answer->text().contains(QStringLiteral("letter.pdf")));
        QFile after(path);
        // In the missing folder open() fails and gives an empty array, which equals that row's
        // empty content; in the other row the draft has to come back byte for byte.
        QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), content);
    }
};

// The test class is declared in a .cpp file, so its moc output is included here, after the class.
QTEST_MAIN(PadPreviewTest)
#include "tst_pad_preview.moc"
