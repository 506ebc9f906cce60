// In-process figures: opening and closing each section window, a list click, a copy, and the
// memory that 100 and 10,000 open/close cycles leave behind.
#include "platform/clipboard.h"
#include "testutil.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <unistd.h>

namespace {

// button on the letter map → the window it opens
const QList<QPair<const char *, const sections::Design *>> buttons{
    {"Command3", &sections::form3}, {"Command1", &sections::form1}, {"Command5", &sections::form4},
    {"Command7", &sections::form7}, {"Command9", &sections::form6}, {"Command6", &sections::form10},
    {"Command8", &sections::form5}, {"Command4", &sections::form9}, {"Command2", &sections::form8}};

// Answers each message box as soon as it shows, so a copy costs what the box costs to show.
class InstantAnswer : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
        return false;
    }
};

long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void cycle(app::Module1 &program, const char *button, const sections::Design &design)
{
    QTest::mouseClick(child<QPushButton>(program.mainWindow(), button), Qt::LeftButton);
    QTest::mouseClick(
        controlOf<QPushButton>(program.existing(design), design, sections::Kind::Back),
        Qt::LeftButton);
    // As the event loop would between two clicks: without it, Qt's queue of posted events
    // keeps a slot for every widget ever made.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class Bench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        app::setUpApplication();
        qApp->installEventFilter(&answer);
        program = std::make_unique<app::Module1>();
        program->bringMainWindowForward();
    }
    void cleanupTestCase() { program.reset(); }
    void openAndClose_data();
    void openAndClose();
    void listClick_data() { openAndClose_data(); }
    void listClick();
    void copy_data() { openAndClose_data(); }
    void copy();
    void clipboardOnly();
    void memoryAfterCycles();

private:
    InstantAnswer answer;
    std::unique_ptr<app::Module1> program;
};

void Bench::openAndClose_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < buttons.size(); ++i)
        QTest::newRow(buttons[i].second->name) << i;
}

void Bench::openAndClose()
{
    // Timed by hand: QBENCHMARK cannot time the two halves of a cycle apart. Each half runs the
    // event loop once, so the opening includes the window's first paint.
    QFETCH(int, index);
    const auto [button, design] = buttons[index];
    cycle(*program, button, *design);
    QList<qint64> open, close;
    QElapsedTimer clock;
    for (int i = 0; i < 301; ++i) {
        clock.start();
        QTest::mouseClick(child<QPushButton>(program->mainWindow(), button), Qt::LeftButton);
        QCoreApplication::processEvents();
        open.append(clock.nsecsElapsed());
        clock.start();
        QTest::mouseClick(
            controlOf<QPushButton>(program->existing(*design), *design, sections::Kind::Back),
            Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        close.append(clock.nsecsElapsed());
    }
    std::sort(open.begin(), open.end());
    std::sort(close.begin(), close.end());
    qInfo("%s: open %.3f ms, close %.3f ms (medians of %lld)", design->name,
          open[open.size() / 2] / 1e6, close[close.size() / 2] / 1e6, open.size());
}

void Bench::listClick()
{
    QFETCH(int, index);
    const auto [button, design] = buttons[index];
    QTest::mouseClick(child<QPushButton>(program->mainWindow(), button), Qt::LeftButton);
    auto *list = program->existing(*design)->findChild<QListWidget *>("List1");
    if (!list)
        QSKIP("no list in this window");
    int row = 0;
    QBENCHMARK
    {
        row = (row + 1) % list->count();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    QTest::mouseClick(
        controlOf<QPushButton>(program->existing(*design), *design, sections::Kind::Back),
        Qt::LeftButton);
}

void Bench::copy()
{
    QFETCH(int, index);
    const auto [button, design] = buttons[index];
    QTest::mouseClick(child<QPushButton>(program->mainWindow(), button), Qt::LeftButton);
    sections::SectionWindow *window = program->existing(*design);
    if (auto *list = window->findChild<QListWidget *>("List1"))
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
    auto *copyButton = controlOf<QPushButton>(window, *design, sections::Kind::Copy);
    QBENCHMARK
    { // the click, the clipboard and the message box shown and answered
        QTest::mouseClick(copyButton, Qt::LeftButton);
    }
    QTest::mouseClick(controlOf<QPushButton>(window, *design, sections::Kind::Back),
                      Qt::LeftButton);
}

void Bench::clipboardOnly()
{
    const QString phrase = QStringLiteral("時下益々ご清祥のこととお慶び申し上げます。");
    QBENCHMARK
    {
        platform::putPlainText(phrase);
    }
}

void Bench::memoryAfterCycles()
{
    for (int i = 0; i < 100; ++i)
        cycle(*program, "Command5", sections::form4);
    const long after100 = residentKiB();
    for (int i = 100; i < 10000; ++i)
        cycle(*program, "Command5", sections::form4);
    const long after10000 = residentKiB();
    qInfo("RSS after 100 cycles: %ld KiB; after 10000: %ld KiB; growth %ld KiB", after100,
          after10000, after10000 - after100);
}

QTEST_MAIN(Bench)
#include "bench_inprocess.moc"
