// In-process figures of the letter pad: its peak memory once the first pages are laid out, and
// one keystroke in 本文, from the key to the repainted
// window with its plain text and its pages laid out again, which must fit in one frame (16 ms).
// Letters of 2,000 and of 50,000 characters, the long one in paragraphs and in one, and one
// holding a 100,000-letter Latin run.
#include "letter/rules.h"
#include "pad/padwindow.h"
#include "pad/pagepreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QtTest>

class Bench : public QObject {
    Q_OBJECT

private slots:
    void memoryAtTheFirstLayout();
    void keystrokeInALongLetter_data();
    void keystrokeInALongLetter();
};

// First, while the process has shown no other window: the page face opens at the first layout,
// and what it reads of its font file counts here.
void Bench::memoryAtTheFirstLayout()
{
    pad::PadWindow window([] { return QDate(2026, 12, 20); }, QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *pages = window.findChild<pad::PagePreview *>(QStringLiteral("pagePreview"));
    QTRY_VERIFY(pages->document().face);
    QCoreApplication::processEvents();
    QFile status(QStringLiteral("/proc/self/status"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:") || line.startsWith("VmRSS:"))
            qInfo("at the first layout, %s", line.simplified().constData());
}

void Bench::keystrokeInALongLetter_data()
{
    QTest::addColumn<QString>("run"); // a paragraph of its own before the one typed in
    QTest::addColumn<int>("size");    // of the paragraphs after it, in characters
    QTest::addColumn<bool>("breaks"); // a line break after each sentence pair
    QTest::newRow("2,000 characters") << QString() << 1900 << true;
    QTest::newRow("50,000 characters in paragraphs") << QString() << 50000 << true;
    QTest::newRow("50,000 characters in one paragraph") << QString() << 50000 << false;
    QString latin;
    while (latin.size() < 100000)
        latin += QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    latin.truncate(100000);
    QTest::newRow("and a 100,000-letter Latin run") << latin << 1900 << true;
}

void Bench::keystrokeInALongLetter()
{
    QFETCH(QString, run);
    QFETCH(int, size);
    QFETCH(bool, breaks);
    pad::PadWindow window([] { return QDate(2026, 12, 20); }, QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *body = window.findChild<QPlainTextEdit *>(QStringLiteral("body"));
    auto *pages = window.findChild<pad::PagePreview *>(QStringLiteral("pagePreview"));
    const QString paragraph = QStringLiteral(
        "先日はお忙しいところ、貴重なお時間を割いていただき誠にありがとうございました。"
        "お話を伺い、大変勉強になりました。");
    QString text = run.isEmpty() ? QString() : run + u'\n';
    while (text.size() < run.size() + size)
        text += breaks ? paragraph + u'\n' : paragraph;
    body->setPlainText(text);
    body->moveCursor(QTextCursor::End);
    body->setFocus();
    // The letter laid out once before the clock starts, as it is while the writer types.
    QTRY_COMPARE(pages->document().text.size() > size, true);
    QCoreApplication::processEvents();
    const qsizetype letterSize = letter::plainText(window.editor().letter()).size();

    // A character typed and one taken back, in turn, so the letter keeps its size. Each is
    // timed to the end of the repaint it causes.
    QList<qint64> times;
    QElapsedTimer clock;
    const int strokes = size > 10000 ? 61 : 401;
    for (int i = 0; i < strokes; ++i) {
        clock.start();
        if (i % 2 == 0) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("字"));
            QApplication::sendEvent(body, &commit);
        } else {
            QTest::keyClick(body, Qt::Key_Backspace);
        }
        QCoreApplication::processEvents();
        times.append(clock.nsecsElapsed());
        // The figure counts only if the page preview was laid out again within it.
        QCOMPARE(pages->document().text.contains(u'字'), i % 2 == 0);
    }
    std::sort(times.begin(), times.end());
    qInfo("keystroke in a letter of %lld characters%s%s: median %.3f ms, 95th percentile %.3f "
          "ms, slowest %.3f ms (of %lld)",
          qlonglong(letterSize), breaks ? "" : " in one paragraph",
          run.isEmpty() ? "" : " (a 100,000-letter run)", times[times.size() / 2] / 1e6,
          times[times.size() * 95 / 100] / 1e6, times.last() / 1e6, qlonglong(times.size()));
}

QTEST_MAIN(Bench)
#include "bench_pad.moc"
