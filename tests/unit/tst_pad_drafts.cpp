// The pad's drafts: the copy, saving and opening, the unsaved-changes question, and what a
// restart keeps.
#include "letter/draft.h"
#include "notafile.h"
#include "padtest.h"
#include "phrases/greetings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

// Drives the pad through its own widgets and checks what reaches the clipboard, the disk, the
// window's title and the menu of recent drafts. Qt Test calls init and cleanup around each test
// and each data row, so every case gets a pad started for it. Where a step opens a modal box or
// dialog, the Answer or the timer that closes it is set up first, because the call that opens it
// does not return until it is closed. Error boxes and the unsaved-changes question are told apart
// by the name that Answer reports.
class PadDraftsTest : public PadFixture {
    Q_OBJECT

private slots:
    void init() { startPad(); }
    void cleanup() { endPad(); }

    void copyPutsExactlyTheLetterAsPlainText()
    {
        choose(field<QComboBox>("greeting"), phrases::greetings[0].phrase.toString());
        choose(field<QComboBox>("transition"), QStringLiteral("さて"));
        typeText(field<QPlainTextEdit>("body"), QStringLiteral("一段目"));
        // Return splits the body into two paragraphs, which the expected text shows as two lines,
        // each indented by one full-width space.
        QTest::keyClick(field<QPlainTextEdit>("body"), Qt::Key_Return);
        typeText(field<QPlainTextEdit>("body"), QStringLiteral("二段目"));
        choose(field<QComboBox>("closingWords"), QStringLiteral("まずはご挨拶まで。"));
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        typeText(field<QLineEdit>("addressee"), QStringLiteral("山田太郎"));
        choose(field<QComboBox>("honorific"), QStringLiteral("様"));
        // The steps above set neither 拝啓, 敬具 nor the date, so these come from the state the pad
        // starts in. The transition runs into the first paragraph: さて and 一段目 share one line with
        // 、 between them, while 二段目 gets its own.
        const QString expected =
            QStringLiteral("拝啓　師走の候、時下益々ご清祥のこととお慶び申し上げます。\n"
                           "　さて、一段目\n　二段目\n　まずはご挨拶まで。\n敬具\n\n"
                           "令和8年12月20日\n鈴木一郎\n山田太郎様");
        QCOMPARE(preview(), expected);

        QTest::mouseClick(field<QPushButton>("copyLetter"), Qt::LeftButton);
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        // The whole list is compared, so an HTML or rich text form offered beside the plain one
        // would fail here even with the right text.
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(data->text(), expected);

        // Emptied so that the text the button left cannot pass for the shortcut's work.
        QApplication::clipboard()->clear();
        // Qt matches shortcuts only for the active window, so without this wait the keys could be
        // lost.
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        QTest::keyClick(m_pad.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    void draftRoundTrip()
    {
        const QString path = m_dir.filePath(QStringLiteral("手紙.json"));
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        choose(field<QComboBox>("opening"), QStringLiteral("前略"));
        QVERIFY(m_pad->isWindowModified());
        QVERIFY(m_pad->saveDraft(path));
        QVERIFY(!m_pad->isWindowModified());
        QCOMPARE(m_pad->windowFilePath(), path);
        // [*] is Qt's placeholder for the modified mark. windowTitle() returns it as it was set,
        // so it stands in the title whether or not anything is unsaved.
        QCOMPARE(m_pad->windowTitle(), QStringLiteral("手紙.json[*]"));
        // A copy taken before newLetter() changes the editor, to be compared with what the file
        // gives back.
        const letter::Letter saved = m_pad->editor().letter();

        m_pad->newLetter(); // nothing unsaved: no question
        QCOMPARE(field<QLineEdit>("sender")->text(), QStringLiteral("鈴木一郎")); // the writer's
        QCOMPARE(m_pad->windowTitle(), QStringLiteral("無題[*]"));
        QVERIFY(m_pad->openDraft(path));
        QCOMPARE(m_pad->editor().letter(), saved);
        QCOMPARE(field<QLineEdit>("sender")->text(), QStringLiteral("鈴木一郎"));
        // Only 前略 was chosen above. Its closing 草々 and the disabled season follow from it, so
        // opening a draft has to bring the dependent controls into line and not just fill in the
        // fields.
        QCOMPARE(field<QComboBox>("closing")->currentText(), QStringLiteral("草々"));
        QVERIFY(!field<QComboBox>("season")->isEnabled());
        QVERIFY(!m_pad->isWindowModified());
        // Typing back what the draft holds leaves nothing unsaved.
        QTest::keyClick(field<QLineEdit>("sender"), Qt::Key_A);
        // One key makes the sender differ from the saved draft and Backspace makes it equal again,
        // so the flag must be able to fall without a save.
        QVERIFY(m_pad->isWindowModified());
        QTest::keyClick(field<QLineEdit>("sender"), Qt::Key_Backspace);
        QVERIFY(!m_pad->isWindowModified());
    }

    // The keys the menu shows open the dialog they name.
    void fileKeysOpenTheirDialog_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("mode");
        QTest::newRow("Ctrl+Shift+S: 名前を付けて保存")
            << QKeySequence(QStringLiteral("Ctrl+Shift+S")) << QStringLiteral("saveAsAction")
            << int(QFileDialog::AcceptSave);
        // The empty action name skips the shortcut comparison for this row. The keys are still
        // pressed and the dialog's mode is still checked.
        QTest::newRow("Ctrl+O: 開く")
            << QKeySequence(QStringLiteral("Ctrl+O")) << QString() << int(QFileDialog::AcceptOpen);
    }
    void fileKeysOpenTheirDialog()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, action);
        QFETCH(int, mode);
        if (!action.isEmpty())
            QCOMPARE(field<QAction>(qPrintable(action))->shortcut(), keys);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        // Neither accept mode has the value -1, so if no dialog appears the comparison at the end
        // fails.
        int seen = -1;
        // The dialog runs its own event loop inside keySequence(), so nothing after that call
        // could close it. The timer fires within that loop and rejects the dialog from there; a
        // repeating one is used because the moment the dialog appears is not known.
        QTimer cancel;
        cancel.setInterval(5);
        connect(&cancel, &QTimer::timeout, [&seen] {
            // The cast gives null while no modal widget is up or another kind is, so those ticks
            // do nothing.
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                seen = int(dialog->acceptMode());
                dialog->reject();
            }
        });
        cancel.start();
        QTest::keySequence(m_pad.get(), keys);
        QCOMPARE(seen, mode);
        QVERIFY(!m_pad->isWindowModified()); // cancelled: nothing saved, nothing changed
    }

    // Below the preview, 印刷… and PDFに保存… mean what the shown tab shows.
    void thePaneButtonsFollowTheShownTab_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("便箋: PDFに保存")
            << QStringLiteral("便箋") << QStringLiteral("savePdf") << QStringLiteral("PDFに保存");
        QTest::newRow("封筒: PDFに保存") << QStringLiteral("封筒") << QStringLiteral("savePdf")
                                         << QStringLiteral("封筒をPDFに保存");
        QTest::newRow("便箋: 印刷")
            << QStringLiteral("便箋") << QStringLiteral("print") << QStringLiteral("印刷");
        QTest::newRow("封筒: 印刷")
            << QStringLiteral("封筒") << QStringLiteral("print") << QStringLiteral("封筒を印刷");
    }
    void thePaneButtonsFollowTheShownTab()
    {
        QFETCH(QString, tab);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        auto *tabs = m_pad->findChild<QTabWidget *>();
        QVERIFY(tabs);
        // A name that matches no tab leaves the current one as it was, and the comparison after
        // the loop then fails.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == tab)
                tabs->setCurrentIndex(i);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), tab);
        QString seen;
        QTimer cancel;
        cancel.setInterval(5);
        connect(&cancel, &QTimer::timeout, [&seen] {
            // Cast to QDialog, not to a narrower class, because the rows open both file and print
            // dialogs. The window title tells which one came and for which tab.
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen = dialog->windowTitle();
                dialog->reject();
            }
        });
        cancel.start();
        field<QPushButton>(qPrintable(button))->click();
        QCOMPARE(seen, title);
    }

    void aBadDraftIsRefusedAndChangesNothing()
    {
        const QString bad = m_dir.filePath(QStringLiteral("bad.json"));
        // Well-formed JSON whose date does not exist, since February has no 30th. The refusal
        // therefore has to come from checking the value, not from parsing.
        const QByteArray content =
            R"({"format": "tsuzuripo-letter", "version": 1, "date": "2026-02-30"})";
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the bytes to disk before the pad reads the file by its path.
        file.close();
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        const letter::Letter before = m_pad->editor().letter();

        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        QVERIFY(!m_pad->openDraft(bad));
        // The sender typed above is unsaved, yet the box reported is the error and not the
        // unsaved-changes question.
        QCOMPARE(answer->name(), QStringLiteral("openError"));
        QVERIFY(answer->text().contains(QStringLiteral("bad.json")));
        QCOMPARE(m_pad->editor().letter(), before);
        QCOMPARE(field<QLineEdit>("sender")->text(), QStringLiteral("鈴木"));
        // Had the refused file become the draft's path, a later save could go over it.
        QVERIFY(m_pad->draftPath().isEmpty());
        QVERIFY(m_pad->isWindowModified());
        QFile again(bad);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), content);
    }

    void aFailedSaveKeepsTheChanges_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder that is missing") << QStringLiteral("no/such/folder/a.json");
        QTest::newRow("a folder") << QStringLiteral("folder");
        // Opened for writing, it would wait for a reader for ever.
        QTest::newRow("a FIFO") << QStringLiteral("fifo");
    }
    void aFailedSaveKeepsTheChanges()
    {
        QFETCH(QString, target);
        const QString path = m_dir.filePath(target);
        // The folder and the FIFO must be in place before the save is tried. The row with the
        // missing folder creates nothing, as the absence is its case.
        if (target == u"folder")
            QVERIFY(QDir().mkdir(path));
        if (target == u"fifo")
            QVERIFY(NotAFile(target, path).made());
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        QVERIFY(!m_pad->saveDraft(path));
        QCOMPARE(answer->name(), QStringLiteral("saveError"));
        QVERIFY(m_pad->isWindowModified());
        // The pad had no path before, and a save that failed must not give it one, or the window
        // would name a file that was never written.
        QVERIFY(m_pad->draftPath().isEmpty());
    }

    void closingWithUnsavedChangesAsks_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << int(QMessageBox::Save) << true << true;
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    }
    void closingWithUnsavedChangesAsks()
    {
        QFETCH(int, button);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        const QString path = m_dir.filePath(QStringLiteral("draft.json"));
        // Saved once with the sender still empty. This gives the question a file name to show and
        // leaves a known state on disk to compare with.
        QVERIFY(m_pad->saveDraft(path));
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));

        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::StandardButton(button)));
        // close() returns false when the window refuses to close, which is what Cancel must lead
        // to.
        QCOMPARE(m_pad->close(), closed);
        QCOMPARE(answer->name(), QStringLiteral("unsavedQuestion"));
        QVERIFY(answer->text().contains(QStringLiteral("draft.json")));
        QCOMPARE(m_pad->isVisible(), !closed);
        // Read from disk and not from the pad: only Save may have put 鈴木 there. After Discard and
        // Cancel the file still holds the empty sender of the first save.
        QCOMPARE(letter::readDraft(path).letter->sender,
                 saved ? QStringLiteral("鈴木") : QString());
    }

    void newLetterAsksFirstToo()
    {
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Cancel));
        m_pad->newLetter();
        QCOMPARE(answer->name(), QStringLiteral("unsavedQuestion"));
        QCOMPARE(field<QLineEdit>("sender")->text(), QStringLiteral("鈴木"));
        // The second Answer is made before reset() deletes the first, so both exist for a moment.
        answer.reset(Answer::with(QMessageBox::Discard));
        m_pad->newLetter();
        // In draftRoundTrip a new letter keeps the sender, which had been saved. Here the name was
        // discarded without a save, so the field comes up empty.
        QVERIFY(field<QLineEdit>("sender")->text().isEmpty());
        QVERIFY(!m_pad->isWindowModified());
    }

    // Built again with the same configuration, the pad starts as the writer left it.
    void whatTheWriterChoseSurvivesARestart()
    {
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        // Within the offscreen screen (800 × 600): a newer Qt fits a restored window to it.
        m_pad->resize(760, 560);
        auto *direction = field<QComboBox>("direction");
        direction->setCurrentIndex(int(letter::Direction::Horizontal));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it to act as the writer would.
        emit direction->activated(direction->currentIndex());
        auto *paper = field<QComboBox>("paper");
        paper->setCurrentIndex(int(letter::Paper::A4));
        emit paper->activated(paper->currentIndex());
        field<QCheckBox>("rules")->click();
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        typeText(field("senderPostcode"), QStringLiteral("１００－０００１"));
        typeText(field("senderAddress"), QStringLiteral("東京都千代田区\n千代田1-1"));
        const QString folder = m_dir.filePath(QStringLiteral("手紙"));
        QVERIFY(QDir().mkpath(folder));
        // Saved before any addressee is typed. The end of the test relies on this: opening 一.json
        // again must show an empty recipient.
        QVERIFY(m_pad->saveDraft(folder + QStringLiteral("/一.json")));
        typeText(field<QLineEdit>("addressee"), QStringLiteral("山田"));
        typeText(field("addresseePostcode"), QStringLiteral("5300001"));
        typeText(field("addresseeAddress"), QStringLiteral("大阪市北区梅田1-1"));
        QVERIFY(m_pad->saveDraft(folder + QStringLiteral("/二.json")));
        QVERIFY(m_pad->close());

        // direction and paper belong to the first pad, so from here on each control is looked up
        // again.
        makePad();
        QVERIFY(QTest::qWaitForWindowExposed(m_pad.get()));
        QCOMPARE(m_pad->size(), QSize(760, 560));
        const letter::Letter &l = m_pad->editor().letter();
        QCOMPARE(l.direction, letter::Direction::Horizontal);
        QCOMPARE(l.paper, letter::Paper::A4);
        QCOMPARE(field<QComboBox>("direction")->currentIndex(), 1);
        QVERIFY(!field<QCheckBox>("rules")->isChecked());
        QCOMPARE(l.sender, QStringLiteral("鈴木一郎"));
        // The writer's own postal code and address, as the draft keeps them.
        QCOMPARE(l.senderPostcode, QStringLiteral("1000001"));
        QCOMPARE(shown(QStringLiteral("senderPostcode")), QStringLiteral("1000001"));
        QCOMPARE(l.senderAddress, QStringLiteral("東京都千代田区\n千代田1-1"));
        QCOMPARE(shown(QStringLiteral("senderAddress")), l.senderAddress);
        // Only the writer's own name and address are theirs to keep.
        QVERIFY(l.recipient.name.isEmpty());
        QVERIFY(l.recipient.postcode.isEmpty());
        QVERIFY(l.recipient.address.isEmpty());
        QVERIFY(!m_pad->isWindowModified());
        auto *recent = field<QMenu>("recentMenu");
        // The menu is never popped up here, so the signal that showing it would send is emitted by
        // hand before its actions are read.
        emit recent->aboutToShow();
        // This local hides the fixture's shown(), which is called above; below this line the plain
        // name means the list.
        QStringList shown;
        for (QAction *action : recent->actions())
            shown << action->text();
        // The last draft saved comes first. The & makes the number before each name its access
        // key.
        QCOMPARE(shown, (QStringList{QStringLiteral("&1 二.json"), QStringLiteral("&2 一.json")}));
        recent->actions().at(1)->trigger();
        QCOMPARE(m_pad->draftPath(), folder + QStringLiteral("/一.json"));
        QVERIFY(m_pad->editor().letter().recipient.name.isEmpty());
    }

    // The recent drafts: the last one first, each once, at most eight; a draft that is gone is
    // told and leaves the list.
    void theRecentDraftsKeepTheLastEight()
    {
        QStringList paths;
        for (int i = 1; i <= 10; ++i) {
            // Prepending keeps the newest first, so after the loop the list runs from 10.json down
            // to 1.json.
            paths.prepend(m_dir.filePath(QStringLiteral("%1.json").arg(i)));
            QVERIFY(m_pad->saveDraft(paths.constFirst()));
        }
        // Index 3 is 7.json. Opening it must move it to the front of the menu, not list it twice.
        QVERIFY(m_pad->openDraft(paths.at(3)));
        auto *recent = field<QMenu>("recentMenu");
        const auto shown = [recent] {
            emit recent->aboutToShow();
            QStringList list;
            for (QAction *action : recent->actions())
                list << action->toolTip();
            return list;
        };
        // The first eight are 10 down to 3. Moving index 3 to the front gives 7, 10, 9, 8, 6, 5,
        // 4, 3, so 2.json and 1.json have dropped off.
        QStringList expected = paths.mid(0, 8);
        expected.move(3, 0);
        QCOMPARE(shown(), expected);
        // Index 1 is now 10.json, both in this list and in the menu that shown() has just
        // refreshed, so the action triggered below is the one for the deleted file.
        QVERIFY(QFile::remove(expected.at(1)));
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        recent->actions().at(1)->trigger();
        QCOMPARE(answer->name(), QStringLiteral("openError"));
        // Seven entries remain: a draft that dropped off earlier does not come back to fill the
        // gap.
        expected.removeAt(1);
        QCOMPARE(shown(), expected);
    }
};

// Widgets need a QApplication, which this main creates. The class with Q_OBJECT lives in a .cpp,
// so the code moc generates for it is included after it.
QTEST_MAIN(PadDraftsTest)
#include "tst_pad_drafts.moc"
