// The envelope at the pad: its fields, the tab that shows each side, and its print and PDF.
#include "letter/draft.h"
#include "pad/pagepreview.h"
#include "padtest.h"
#include "typeset/paint.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using Steps = std::function<void()>;
// Makes std::function a type that a data column can hold, so that a row can carry the code to run.
Q_DECLARE_METATYPE(Steps)

class PadEnvelopeTest : public PadFixture {
    Q_OBJECT

private slots:
    void init() { startPad(); }
    void cleanup() { endPad(); }

    // What the envelope's fields send the letter, and what its draft keeps of them.
    void theEnvelopeFieldsSetTheLetter_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("name");     // the field
        QTest::addColumn<QString>("typed");    // what it shows
        QTest::addColumn<QString>("reopened"); // what it shows of the saved draft
        QTest::addColumn<QByteArray>("draft"); // what the draft holds
        // Qt Test calls a _data function before init has built the pad for a row. The steps are
        // therefore lambdas that look up their field when run; a widget fetched here would not
        // belong to the row's pad. This row types full-width characters, which the field goes on
        // showing, while the draft and the reopened field have 1234567.
        QTest::newRow("宛先の郵便番号: full-width digits and minus, kept as the digits")
            << Steps([this] { commit("addresseePostcode", QStringLiteral("１２３－４５６７")); })
            << QStringLiteral("addresseePostcode") << QStringLiteral("１２３－４５６７")
            << QStringLiteral("1234567") << QByteArray(R"("addressee_postcode": "1234567")");
        QTest::newRow("差出人の郵便番号: keys without a hyphen")
            << Steps([this] { keys("senderPostcode", QStringLiteral("9876543")); })
            << QStringLiteral("senderPostcode") << QStringLiteral("9876543")
            << QStringLiteral("9876543") << QByteArray(R"("sender_postcode": "9876543")");
        // In the raw string, \n is a backslash and an n, which is how JSON writes a line feed
        // inside a string. In the two shown texts it is the line feed itself.
        QTest::newRow("宛先の住所: two lines joined by LF")
            << Steps([this] {
                   commit("addresseeAddress", QStringLiteral("東京都千代田区一ツ橋1-2-3"));
                   QTest::keyClick(field("addresseeAddress"), Qt::Key_Return);
                   commit("addresseeAddress", QStringLiteral("一ツ橋ビル4階"));
               })
            << QStringLiteral("addresseeAddress")
            << QStringLiteral("東京都千代田区一ツ橋1-2-3\n一ツ橋ビル4階")
            << QStringLiteral("東京都千代田区一ツ橋1-2-3\n一ツ橋ビル4階")
            << QByteArray(R"("addressee_address": "東京都千代田区一ツ橋1-2-3\n一ツ橋ビル4階")");
        QTest::newRow("差出人の住所")
            << Steps([this] { commit("senderAddress", QStringLiteral("大阪市北区梅田1-1")); })
            << QStringLiteral("senderAddress") << QStringLiteral("大阪市北区梅田1-1")
            << QStringLiteral("大阪市北区梅田1-1")
            << QByteArray(R"("sender_address": "大阪市北区梅田1-1")");
        // The draft stores a fixed key, hagaki, and not the label the combo box shows, so a
        // changed label would not change the file format.
        QTest::newRow("封筒の種類: はがき")
            << Steps([this] { choose(field<QComboBox>("envelope"), QStringLiteral("はがき")); })
            << QStringLiteral("envelope") << QStringLiteral("はがき") << QStringLiteral("はがき")
            << QByteArray(R"("envelope": "hagaki")");
        QTest::newRow("封筒の種類: 長形4号")
            << Steps([this] { choose(field<QComboBox>("envelope"), QStringLiteral("長形4号")); })
            << QStringLiteral("envelope") << QStringLiteral("長形4号") << QStringLiteral("長形4号")
            << QByteArray(R"("envelope": "chou4")");
    }
    void theEnvelopeFieldsSetTheLetter()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, reopened);
        QFETCH(QByteArray, draft);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        steps();
        QCOMPARE(shown(name), typed);
        // Each row has to change the letter: a step that only set what the pad already had would
        // fail here.
        QVERIFY(m_pad->isWindowModified());
        const QString path = m_dir.filePath(QStringLiteral("封筒.json"));
        QVERIFY(m_pad->saveDraft(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The match is on raw bytes, including the space after the colon, so it depends on how the
        // draft is laid out as well as on its values. On failure the whole file is printed.
        QVERIFY2(bytes.contains(draft), bytes.constData());
        m_pad->newLetter();
        QVERIFY(m_pad->openDraft(path));
        QCOMPARE(shown(name), reopened);
        // Opening must not count as an edit, even where the field now shows 1234567 in place of
        // the full-width digits that were typed.
        QVERIFY(!m_pad->isWindowModified());
    }

    // A postal code that does not read is said beside its field, in the field's own name, and
    // the letter holds none: a draft never holds what it would refuse to open.
    void aPostcodeThatDoesNotReadIsMarked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("digits");
        // The one character typed is a full-width space. It counts as blank, so there is no note,
        // unlike the rows that hold something unreadable.
        QTest::newRow("blank: no postal code, and nothing to say")
            << QStringLiteral("addresseePostcode") << QStringLiteral("　") << QString()
            << QString();
        QTest::newRow("seven digits with the hyphen")
            << QStringLiteral("addresseePostcode") << QStringLiteral("123-4567") << QString()
            << QStringLiteral("1234567");
        QTest::newRow("〒 before the number")
            << QStringLiteral("addresseePostcode") << QStringLiteral("〒123-4567")
            << QStringLiteral("宛先の郵便番号には〒を付けずに、数字7桁だけを書きます。")
            << QString();
        // The note gives the number of digits found: 123-456 has six. The hyphen is not counted.
        QTest::newRow("six digits")
            << QStringLiteral("addresseePostcode") << QStringLiteral("123-456")
            << QStringLiteral("宛先の郵便番号は数字7桁です（6桁あります）。") << QString();
        QTest::newRow("a letter among the digits")
            << QStringLiteral("addresseePostcode") << QStringLiteral("123-45a7")
            << QStringLiteral("宛先の郵便番号に数字とハイフンのほかの文字（「a」）があります。")
            << QString();
        // 12-34567 has the right seven digits and only its hyphen is misplaced, so the note must
        // speak of the hyphen and not of the count.
        QTest::newRow("差出人: the hyphen after the second digit")
            << QStringLiteral("senderPostcode") << QStringLiteral("12-34567")
            << QStringLiteral("差出人の郵便番号のハイフンは3桁目と4桁目の間に一つだけ書けます。")
            << QString();
        QTest::newRow("差出人: eight digits")
            << QStringLiteral("senderPostcode") << QStringLiteral("12345678")
            << QStringLiteral("差出人の郵便番号は数字7桁です（8桁あります）。") << QString();
    }
    void aPostcodeThatDoesNotReadIsMarked()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        QFETCH(QString, digits);
        // A draft that held the number before: what does not read takes it out.
        const QString path = m_dir.filePath(QStringLiteral("番号.json"));
        typeText(field(qPrintable(name)), QStringLiteral("1111111"));
        QVERIFY(m_pad->saveDraft(path));
        auto *line = field<QLineEdit>(qPrintable(name));
        // Selecting everything makes the first key replace 1111111 instead of adding to it.
        line->selectAll();
        typeText(line, typed);
        // The field keeps exactly what was typed, even where the letter takes none of it, so the
        // writer can see and correct it.
        QCOMPARE(line->text(), typed);
        // The label is found by the field's own object name with Note added, so renaming one means
        // renaming the other.
        auto *beside = field<QLabel>(qPrintable(name + QStringLiteral("Note")));
        QCOMPARE(beside->text(), note);
        // The two postal codes live in different places, one inside the recipient and one directly
        // in the letter, and the row's field name picks between them.
        const auto held = [&name](const letter::Letter &l) {
            return name == QStringLiteral("addresseePostcode") ? l.recipient.postcode
                                                               : l.senderPostcode;
        };
        // Where the text does not read, digits is empty: the earlier 1111111 must be gone, not
        // kept as the last good value.
        QCOMPARE(held(m_pad->editor().letter()), digits);
        QVERIFY(m_pad->saveDraft(path));
        // Reading the file back shows that a save made while the field is unreadable still gives a
        // draft that opens.
        const letter::DraftRead read = letter::readDraft(path);
        QVERIFY2(read.letter, qPrintable(read.error));
        QCOMPARE(held(*read.letter), digits);
    }

    // 「封筒」 shows the envelope's front and back, or the postcard's one side, at its size, as
    // the letter is now.
    void theEnvelopeTabShowsEachSide_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sides");
        QTest::addColumn<QSizeF>("size"); // mm
        QTest::newRow("長形3号: front and back")
            << QStringLiteral("長形3号") << 2 << QSizeF(120, 235);
        QTest::newRow("長形4号: front and back")
            << QStringLiteral("長形4号") << 2 << QSizeF(90, 205);
        QTest::newRow("はがき: its one side") << QStringLiteral("はがき") << 1 << QSizeF(100, 148);
    }
    void theEnvelopeTabShowsEachSide()
    {
        QFETCH(QString, kind);
        QFETCH(int, sides);
        QFETCH(QSizeF, size);
        typeText(field("addresseePostcode"), QStringLiteral("100-0001"));
        typeText(field("addresseeAddress"), QStringLiteral("東京都千代田区千代田"));
        typeText(field("addressee"), QStringLiteral("山田太郎"));
        typeText(field("sender"), QStringLiteral("鈴木一郎"));
        choose(field<QComboBox>("envelope"), kind);
        auto *tabs = field<QTabWidget>("previews");
        // Fixes the place of the tab as well as its name: 封筒 is the third.
        QCOMPARE(tabs->tabText(2), QStringLiteral("封筒"));
        tabs->setCurrentWidget(field("envelopeScroll"));
        auto *shown = field<pad::PagePreview>("envelopePreview");
        // Retried because the preview may be drawn only after the event loop has run. The local
        // shown hides the fixture's function of the same name.
        QTRY_COMPARE(shown->document().pages.size(), sides);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->document().envelope, m_pad->editor().letter().envelope);
        const QSizeF points = shown->document().pageSize;
        // The page size is in points, 72 to the inch of 25.4 mm, so 120 mm comes to 340.16 and 235
        // mm to 666.14. The margin of half a point leaves room for sizes rounded to whole points.
        QVERIFY(qAbs(points.width() - size.width() * 72 / 25.4) < 0.5);
        QVERIFY(qAbs(points.height() - size.height() * 72 / 25.4) < 0.5);
        QVERIFY(shown->document().text.contains(QStringLiteral("千代田区")));
        QVERIFY(shown->document().text.contains(QStringLiteral("山田太郎")));
        // Drawn again as the writer types, while it is shown.
        typeText(field("addressee"), QStringLiteral("次郎"));
        QTRY_VERIFY(shown->document().text.contains(QStringLiteral("山田太郎次郎")));
        QCOMPARE(shown->document().pages.size(), sides);
    }

    // 封筒を印刷 gives its dialog the envelope's own paper, as the printer's driver names it.
    void theEnvelopePrintDialogTakesItsPaper_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("paper");
        QTest::newRow("長形3号") << QStringLiteral("長形3号") << int(QPageSize::EnvelopeChou3);
        QTest::newRow("長形4号") << QStringLiteral("長形4号") << int(QPageSize::EnvelopeChou4);
        QTest::newRow("はがき") << QStringLiteral("はがき") << int(QPageSize::Postcard);
    }
    void theEnvelopePrintDialogTakesItsPaper()
    {
        QFETCH(QString, kind);
        QFETCH(int, paper);
        choose(field<QComboBox>("envelope"), kind);
        // A value no page size has, so a dialog that never opened cannot match the row's paper.
        int offered = -1;
        QString title;
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                // Read while the dialog is still open, since the paper has to be set before the
                // writer sees it. Rejecting afterwards means nothing is printed.
                offered = int(dialog->printer()->pageLayout().pageSize().id());
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        answer.start();
        // trigger() returns only once the dialog is closed, so both values are settled when they
        // are compared below.
        field<QAction>("printEnvelopeAction")->trigger();
        QCOMPARE(title, QStringLiteral("封筒を印刷"));
        QCOMPARE(offered, paper);
    }

    // 印刷位置の調整 moves the envelope's print on the paper, right and down, and never its PDF.
    void thePrintOffsetMovesThePrintAndNotThePdf_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSizeF>("size"); // mm
        QTest::newRow("長形3号") << QStringLiteral("長形3号") << QSizeF(120, 235);
        QTest::newRow("長形4号") << QStringLiteral("長形4号") << QSizeF(90, 205);
        QTest::newRow("はがき") << QStringLiteral("はがき") << QSizeF(100, 148);
    }
    void thePrintOffsetMovesThePrintAndNotThePdf()
    {
        QFETCH(QString, kind);
        QFETCH(QSizeF, size);
        typeText(field("addresseePostcode"), QStringLiteral("100-0001"));
        typeText(field("addresseeAddress"), QStringLiteral("東京都千代田区千代田1-1"));
        typeText(field("addressee"), QStringLiteral("山田太郎"));
        typeText(field("senderPostcode"), QStringLiteral("530-0001"));
        typeText(field("senderAddress"), QStringLiteral("大阪市北区梅田1-1"));
        typeText(field("sender"), QStringLiteral("鈴木一郎"));
        choose(field<QComboBox>("envelope"), kind);
        const QString unmoved = m_dir.filePath(QStringLiteral("before.pdf"));
        // Written before the offset is set, as the measure for both the later PDF and the print.
        QVERIFY(m_pad->saveEnvelopePdfTo(unmoved));

        // Left and down: a sign or the two turned round would show.
        const QPointF offset(-3.5, 2.5);
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Ticks that find no dialog, or one with another name, are passed over, so the values
            // go only into the offset dialog.
            if (!dialog || dialog->objectName() != QStringLiteral("printOffsetDialog"))
                return;
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("offsetAcross"))
                ->setValue(offset.x());
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("offsetDown"))->setValue(offset.y());
            // Accepted, not rejected as in the other dialog tests, because the offset has to be
            // taken over by the pad.
            dialog->accept();
        });
        answer.start();
        field<QAction>("printOffsetAction")->trigger();
        answer.stop();
        // A spin box limits a value to its range and rounds it to its decimals, so equality also
        // shows that the dialog can hold -3.5 and 2.5.
        QCOMPARE(m_pad->printOffset(), offset);

        const QString pdf = m_dir.filePath(QStringLiteral("after.pdf"));
        // Saved with the offset in force, to be compared with the PDF saved before it.
        QVERIFY(m_pad->saveEnvelopePdfTo(pdf));
        const QString printed = m_dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        // Printing into a PDF file lets the print be measured in the same way as the saved
        // envelope, with no printer needed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        // As the dialog leaves it: the paper set before it opens.
        printer.setPageLayout(
            typeset::pageLayout(field<pad::PagePreview>("envelopePreview")->document()));
        QVERIFY(m_pad->printEnvelopeOn(printer));

        const Inked before = inkOf(unmoved), after = inkOf(pdf), print = inkOf(printed);
        // The postcard has its one side; the two envelopes have a front and a back.
        const int sides = kind == QStringLiteral("はがき") ? 1 : 2;
        QCOMPARE(before.ink.size(), sides);
        // Compared without any margin: the offset must leave the saved PDF's ink exactly where it
        // was.
        QCOMPARE(after.ink, before.ink);
        QCOMPARE(print.ink.size(), sides);
        // Lengths here are in mm. The offset is about 4.3 long, so a print left unmoved is far
        // outside 0.6. Swapping the two values would miss by about 8.5, and a wrong sign by 7
        // across or 5 down.
        const auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 0.6; };
        for (int side = 0; side < sides; ++side) {
            // Both files must keep the envelope's own page size, so the offset moves the ink on
            // the page and does not enlarge the paper.
            QVERIFY(near({before.pages[side].width(), before.pages[side].height()},
                         {size.width(), size.height()}));
            QVERIFY(near({print.pages[side].width(), print.pages[side].height()},
                         {size.width(), size.height()}));
            // Without ink there would be no position to compare, and the check that follows would
            // say nothing about the offset.
            QVERIFY2(!before.ink[side].isEmpty(), "a side without ink shows nothing");
            // Both corners must move by the same amount. Checking one alone would let through a
            // print that was scaled as well as moved.
            QVERIFY2(
                near(print.ink[side].topLeft(), before.ink[side].topLeft() + offset) &&
                    near(print.ink[side].bottomRight(), before.ink[side].bottomRight() + offset),
                qPrintable(QStringLiteral("side %1: the PDF's ink at (%2, %3), the print's at "
                                          "(%4, %5)")
                               .arg(side)
                               .arg(before.ink[side].x())
                               .arg(before.ink[side].y())
                               .arg(print.ink[side].x())
                               .arg(print.ink[side].y())));
        }
    }
};

// QTEST_MAIN creates the QApplication that the widgets and dialogs need before any test runs.
QTEST_MAIN(PadEnvelopeTest)
#include "tst_pad_envelope.moc"
