// In-process figures of the letter pad: its peak memory once the first pages are laid out, and
// one keystroke in 本文, from the key to the repainted
// window with its plain text and its pages laid out again, which must fit in one frame (16 ms).
// Letters of 2,000 and of 50,000 characters, the long one in paragraphs and in one, and one
// holding a 100,000-letter Latin run; beside each, the same keystrokes in a bare editor.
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
    // The floor under those figures: the same keystrokes in a QPlainTextEdit alone, of the
    // body's font and width, and the pad's median as a ratio of it.
    void keystrokeInABareEditor_data() { keystrokeInALongLetter_data(); }
    void keystrokeInABareEditor();

private:
    QMap<QString, double> m_padMedians; // ms, by row
    QFont m_bodyFont;
    int m_bodyWidth = 0;
};

namespace {

// The letter's body of a row: `run` as a paragraph of its own, then `size` characters of
// sentences, in paragraphs of two or in one.
QString bodyText(const QString &run, int size, bool breaks)
{
    const QString paragraph = QStringLiteral(
        "先日はお忙しいところ、貴重なお時間を割いていただき誠にありがとうございました。"
        "お話を伺い、大変勉強になりました。");
    QString text = run.isEmpty() ? QString() : run + u'\n';
    while (text.size() < run.size() + size)
        text += breaks ? paragraph + u'\n' : paragraph;
    return text;
}

// A character typed and one taken back, in turn, so the text keeps its size, each timed to
// the end of the repaint it causes; `check` runs after each outside the clock.
template <typename Check> QList<qint64> typeInto(QPlainTextEdit *edit, int strokes, Check check)
{
    QList<qint64> times;
    QElapsedTimer clock;
    for (int i = 0; i < strokes; ++i) {
        clock.start();
        if (i % 2 == 0) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("字"));
            QApplication::sendEvent(edit, &commit);
        } else {
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        QCoreApplication::processEvents();
        times.append(clock.nsecsElapsed());
        check(i);
    }
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace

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
    body->setPlainText(bodyText(run, size, breaks));
    body->moveCursor(QTextCursor::End);
    body->setFocus();
    // The letter laid out once before the clock starts, as it is while the writer types.
    QTRY_COMPARE(pages->document().text.size() > size, true);
    QCoreApplication::processEvents();
    const qsizetype letterSize = letter::plainText(window.editor().letter()).size();
    m_bodyFont = body->font();
    m_bodyWidth = body->width();

    const QList<qint64> times = typeInto(body, size > 10000 ? 61 : 401, [&](int i) {
        // The figure counts only if the page preview was laid out again within it.
        QCOMPARE(pages->document().text.contains(u'字'), i % 2 == 0);
    });
    m_padMedians[QTest::currentDataTag()] = times[times.size() / 2] / 1e6;
    qInfo("keystroke in a letter of %lld characters%s%s: median %.3f ms, 95th percentile %.3f "
          "ms, slowest %.3f ms (of %lld)",
          qlonglong(letterSize), breaks ? "" : " in one paragraph",
          run.isEmpty() ? "" : " (a 100,000-letter run)", times[times.size() / 2] / 1e6,
          times[times.size() * 95 / 100] / 1e6, times.last() / 1e6, qlonglong(times.size()));
}

void Bench::keystrokeInABareEditor()
{
    QFETCH(QString, run);
    QFETCH(int, size);
    QFETCH(bool, breaks);
    QPlainTextEdit edit;
    edit.setFont(m_bodyFont);
    edit.resize(m_bodyWidth, 100);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setPlainText(bodyText(run, size, breaks));
    edit.moveCursor(QTextCursor::End);
    edit.setFocus();
    QCoreApplication::processEvents();
    const QList<qint64> times = typeInto(&edit, size > 10000 ? 61 : 401, [](int) {});
    const double median = times[times.size() / 2] / 1e6;
    qInfo("bare QPlainTextEdit, %s: median %.3f ms; the pad takes %.2f times that",
          QTest::currentDataTag(), median, m_padMedians.value(QTest::currentDataTag()) / median);
}

QTEST_MAIN(Bench)
#include "bench_pad.moc"
