// A seeded random user: clicks, picks, types, copies, clears, opens and closes every window,
// checking after each event what must always hold. TSUZURIPO_SEED and TSUZURIPO_EVENTS set the
// run; the seed is printed so that a failure can be replayed.
#include "seededrun.h"
#include "testutil.h"

#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>

using sections::Design;
using sections::Kind;
using sections::SectionWindow;

namespace {

QList<SectionWindow *> openSections()
{
    QList<SectionWindow *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<SectionWindow *>(w); s && !s->isDisposed() && s->isVisible())
            open.append(s);
    return open;
}

// Text a user may type: Latin, kana and kanji, the full-width and the plain blank, and Enter.
const QString typeable = QStringLiteral("abcXYZ 012　あいうアイウ漢字、。・\n");

} // namespace

class RandomTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { app::setUpApplication(); }
    void cleanupTestCase() { program.reset(); } // windows left open would count as leaks
    void randomRun();

private:
    void step();
    void checkInvariants(int event);

    QRandomGenerator random;
    QString expectedClipboard;
    bool clipboardKnown = false;
    QString lastAction;
    QMap<QString, int> done;
    std::unique_ptr<app::Module1> program;
};

void RandomTest::randomRun()
{
    const auto [seed, events] = seededRun(1000);
    qInfo("seed %u, %d events", seed, events);
    random.seed(seed);
    program = freshProgram();
    program->bringMainWindowForward();
    MessageCloser closer;
    for (int event = 0; event < events; ++event) {
        step();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        checkInvariants(event);
        if (QTest::currentTestFailed())
            return;
        const QString action =
            lastAction.contains(u": ") ? lastAction.section(QStringLiteral(": "), 1) : lastAction;
        ++done[action.section(u' ', 0, 0)];
    }
    // What the run did, so that a seed that exercises little shows it.
    QStringList summary;
    for (auto it = done.cbegin(); it != done.cend(); ++it)
        summary << QStringLiteral("%1 × %2").arg(it.key()).arg(it.value());
    qInfo("%s; %d message boxes", qPrintable(summary.join(u", ")), closer.count);
}

void RandomTest::step()
{
    app::Form2 *main = program->mainWindow();
    const QList<SectionWindow *> open = openSections();
    SectionWindow *window = open.isEmpty() ? nullptr : open[random.bounded(open.size())];
    const int choice = random.bounded(100);

    if (!main || !main->isVisible() || choice < 20) {
        if (!main || !main->isVisible()) {
            lastAction = "bring the main window back";
            program->bringMainWindowForward();
            return;
        }
        const QString button = QStringLiteral("Command%1").arg(1 + random.bounded(9));
        lastAction = "click " + button;
        QTest::mouseClick(child<QPushButton>(main, qPrintable(button)), Qt::LeftButton);
        return;
    }
    if (choice < 22) {
        lastAction = "version box";
        main->findChild<QAction *>("menuva")->trigger();
        return;
    }
    if (choice < 24) {
        lastAction = "close the main window";
        main->close();
        return;
    }
    if (!window)
        return;
    const Design &design = window->design();
    QWidget *output = child(window, nameOf(design, Kind::Output));
    const auto press = [&](Kind kind) {
        QTest::mouseClick(child<QPushButton>(window, nameOf(design, kind)), Qt::LeftButton);
    };

    if (choice < 45) {
        if (auto *list = window->findChild<QListWidget *>("List1")) {
            const int row = random.bounded(list->count());
            lastAction = QStringLiteral("%1: pick row %2").arg(design.name).arg(row);
            list->scrollToItem(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
        }
    } else if (choice < 60) {
        QString text;
        for (int i = random.bounded(1, 6); i > 0; --i)
            text += typeable[random.bounded(typeable.size())];
        lastAction = QStringLiteral("%1: type %2").arg(design.name, text);
        output->setFocus();
        for (QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(output, Qt::Key_Return);
            else // as an input method delivers it: a key event that carries only its text
                QTest::sendKeyEvent(QTest::Click, output, Qt::Key_unknown, QString(c), {});
        }
    } else if (choice < 75) {
        lastAction = QStringLiteral("%1: コピー").arg(design.name);
        expectedClipboard = textOf(output);
        clipboardKnown = true;
        press(Kind::Copy);
    } else if (choice < 85) {
        lastAction = QStringLiteral("%1: クリア").arg(design.name);
        expectedClipboard.clear();
        clipboardKnown = true;
        press(Kind::Clear);
    } else if (choice < 93) {
        lastAction = QStringLiteral("%1: 戻る").arg(design.name);
        press(Kind::Back);
    } else {
        lastAction = QStringLiteral("%1: close box").arg(design.name);
        window->close();
    }
}

void RandomTest::checkInvariants(int event)
{
    const auto where = [&] { return QStringLiteral("event %1 (%2)").arg(event).arg(lastAction); };
    QVERIFY2(program->onTopFlag() == 0 || program->onTopFlag() == 1, qPrintable(where()));
    QHash<const Design *, int> instances;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *s = qobject_cast<SectionWindow *>(w);
        if (!s || s->isDisposed())
            continue;
        QVERIFY2(++instances[&s->design()] == 1, qPrintable(where()));
        if (!s->isVisible())
            continue;
        const bool topmost = s->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        QCOMPARE(s->windowTitle(), topmost ? app::Module1::topmostCaption.toString()
                                           : app::Module1::normalCaption.toString());
    }
    int mains = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        mains += qobject_cast<app::Form2 *>(w) != nullptr;
    QVERIFY2(mains <= 1, qPrintable(where()));
    QVERIFY2(QApplication::activeModalWidget() == nullptr, qPrintable(where()));
    if (clipboardKnown)
        QVERIFY2(clipboardText() == expectedClipboard,
                 qPrintable(QStringLiteral("%1: clipboard 「%2」, expected 「%3」")
                                .arg(where(), clipboardText(), expectedClipboard)));
}

QTEST_MAIN(RandomTest)
#include "tst_random.moc"
