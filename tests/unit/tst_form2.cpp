// The letter map, its menu, and the on-top toggle across the nine buttons.
#include "testutil.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using app::Form2;

class Form2Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::setUpApplication(); }
    void init() { program = freshProgram(); }
    void cleanup() { program.reset(); }

    void window();
    void letterMap_data();
    void letterMap();
    void signatureFrame();
    void focusAndTabOrder();
    void menuCommandsStandOnTheBar();
    void versionBox();
    void menuExitLeavesTheEventLoop();
    void toggleSteps();
    void firstClickOnAnyButton_data();
    void firstClickOnAnyButton();
    void postscriptButtonRestoresToItsOwnWord();
    void openWindowIsNotReloaded();
    void reopenedWindowFollowsTheToggle();
    void mainWindowClosedAndBroughtBack();
    void onTopToggleKeepsTheNativeWindow();
    void dateWindowReadsTheProgramsClock();
    void icon();
    void iconAtEverySize();
    void scalableIconIsThePicture();

private:
    QPushButton *button(const char *name)
    {
        return child<QPushButton>(program->mainWindow(), name);
    }
    Form2 *startMain()
    {
        Form2 *main = program->bringMainWindowForward();
        if (!QTest::qWaitForWindowActive(main))
            qWarning("main window not active");
        return main;
    }
    sections::SectionWindow *sectionWindow(const sections::Design &design)
    {
        return program->existing(design);
    }

    std::unique_ptr<app::Module1> program;
};

void Form2Test::window()
{
    Form2 *main = startMain();
    QCOMPARE(main->objectName(), u"Form2"_s);
    QCOMPARE(main->windowTitle(), u"ツヅリポ"_s);
    QCOMPARE(main->centralWidget()->size(), QSize(319, 446)); // 4785 × 6690 twips below the menu
    QCOMPARE(main->centralWidget()->palette().color(QPalette::Window), QColor(0xFF, 0xE0, 0xC0));
    QVERIFY(!main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QRect screen = main->screen()->availableGeometry();
    QVERIFY(qAbs(main->frameGeometry().center().x() - screen.center().x()) <= 3);
    QVERIFY(qAbs(main->frameGeometry().center().y() - screen.center().y()) <= 3);
}

// The five frames and the ten right-column items, in pixels of the twips layout.
void Form2Test::letterMap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("toolTip");
    // clang-format off
    QTest::newRow("Frame1 前文")   << "Frame1" << "前文"   << QRect(24, 8, 113, 97)   << "IPAPGothic" << 12.0 << "儀礼的な挨拶の部分です";
    QTest::newRow("Frame2 本文")   << "Frame2" << "本文"   << QRect(24, 112, 113, 113) << "IPAPGothic" << 12.0 << "用件を述べる部分です";
    QTest::newRow("Frame3 末文")   << "Frame3" << "末文"   << QRect(24, 232, 113, 41)  << "IPAPGothic" << 12.0 << "手紙を終えるにあたっての挨拶の部分です";
    QTest::newRow("Frame4 後付け") << "Frame4" << "後付け" << QRect(24, 280, 113, 113) << "IPAPGothic" << 12.0 << "手紙の授受関係と発信の日を明らかにする部分です";
    QTest::newRow("Frame5 添え文") << "Frame5" << "添え文" << QRect(24, 400, 113, 41)  << "IPAPMincho" << 12.0 << "本文に書き忘れた言葉を書いたり、本文では煩雑になる事柄をまとめて書くもの";
    QTest::newRow("Command3 頭語と結語") << "Command3" << "頭語と結語" << QRect(160, 8, 145, 33)   << "IPAPGothic" << 9.75 << "";
    QTest::newRow("Command1 時候")      << "Command1" << "時候"       << QRect(160, 40, 145, 33)  << "IPAPGothic" << 9.0  << "";
    QTest::newRow("Command5 初めの挨拶") << "Command5" << "初めの挨拶" << QRect(160, 72, 145, 33)  << "IPAPGothic" << 9.75 << "";
    QTest::newRow("Command7 起語")      << "Command7" << "起語"       << QRect(160, 112, 145, 33) << "IPAPGothic" << 9.75 << "";
    QTest::newRow("Command9 本人の呼称") << "Command9" << "本人の呼称" << QRect(160, 144, 145, 33) << "IPAPGothic" << 9.75 << "";
    QTest::newRow("Command6 締めの言葉") << "Command6" << "締めの言葉" << QRect(160, 232, 145, 33) << "IPAPGothic" << 9.75 << "";
    QTest::newRow("Command8 日時")      << "Command8" << "日時"       << QRect(160, 280, 145, 33) << "IPAPGothic" << 9.75 << "";
    QTest::newRow("Frame6 署名")        << "Frame6"   << "\u3000\u3000\u3000   \u3000署名" << QRect(160, 320, 145, 25) << "IPAPMincho" << 9.75 << "";
    QTest::newRow("Command4 宛名（敬称）") << "Command4" << "宛名（敬称）" << QRect(160, 352, 145, 33) << "IPAPGothic" << 9.75 << "";
    QTest::newRow("Command2 副文")      << "Command2" << "副文"       << QRect(160, 400, 145, 33) << "IPAPGothic" << 9.75 << "";
    // clang-format on
}

void Form2Test::letterMap()
{
    QFETCH(QString, name);
    Form2 *main = startMain();
    QWidget *w = main->centralWidget()->findChild<QWidget *>(name);
    QVERIFY(w);
    QFETCH(QString, caption);
    if (auto *frame = qobject_cast<QGroupBox *>(w))
        QCOMPARE(frame->title(), caption);
    else
        QCOMPARE(qobject_cast<QPushButton *>(w)->text(), caption);
    QFETCH(QRect, pixels);
    QCOMPARE(w->geometry(), pixels);
    QFETCH(QString, family);
    QCOMPARE(QFontInfo(w->font()).family(), family);
    QFETCH(double, points);
    QCOMPARE(w->font().pointSizeF(), points);
    QVERIFY(!w->font().bold());
    QFETCH(QString, toolTip);
    QCOMPARE(w->toolTip(), toolTip);
    if (name.startsWith(u"Frame"_s) && name != u"Frame6"_s)
        QCOMPARE(w->palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::HighlightedText));
}

void Form2Test::signatureFrame()
{
    Form2 *main = startMain();
    auto *frame = child<QGroupBox>(main, "Frame6");
    QCOMPARE(frame->title().size(), 9);
    QCOMPARE(frame->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Button));
    QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
    // A click where the user sees it, routed by the window as the window system delivers it,
    // reaches no button and opens nothing.
    const QPoint centre = frame->mapTo(main, frame->rect().center());
    QVERIFY(!qobject_cast<QPushButton *>(main->childAt(centre)));
    QStringList captions;
    for (QPushButton *b : main->findChildren<QPushButton *>())
        captions << b->text();
    const qsizetype windows = QApplication::topLevelWidgets().size();
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, centre);
    QCoreApplication::processEvents();
    QCOMPARE(program->onTopFlag(), qint16(0));
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QStringList after;
    for (QPushButton *b : main->findChildren<QPushButton *>())
        after << b->text();
    QCOMPARE(after, captions);
}

void Form2Test::focusAndTabOrder()
{
    startMain();
    QCOMPARE(QApplication::focusWidget(), button("Command3"));
    QStringList order;
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"Command1", "Command5", "Command6", "Command8", "Command4",
                                 "Command7", "Command2", "Command9", "Command3"}));
}

void Form2Test::menuCommandsStandOnTheBar()
{
    Form2 *main = startMain();
    const QList<QAction *> actions = main->menuBar()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->objectName(), u"menuExit"_s);
    QCOMPARE(actions[0]->text(), u"終了(&X)"_s);
    QCOMPARE(actions[1]->objectName(), u"menuva"_s);
    QCOMPARE(actions[1]->text(), u"バージョン情報(&Y)"_s);
    for (QAction *action : actions) {
        QVERIFY(!action->menu()); // no submenu: one click acts
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(!action->isCheckable());
    }
}

void Form2Test::versionBox()
{
    Form2 *main = startMain();
    QAction *version = main->findChild<QAction *>(u"menuva"_s);
    const QString text = Form2::versionText;
    const QStringList lines = text.split(u'\r');
    QCOMPARE(lines.size(), 4);
    QVERIFY(!text.contains(u'\n'));
    QCOMPARE(lines[0], u"\u3000\u3000 ツヅリポ"_s);
    QCOMPARE(lines[1], u"         \u3000Ver2.00"_s);
    QVERIFY(lines[2].contains(u"ツヅリポ プロジェクト"_s));
    QVERIFY(lines[3].contains(u"ツヅリポ プロジェクト"_s));

    MessageCloser closer;
    version->trigger();
    QCOMPARE(closer.count, 1);
    QCOMPARE(closer.title, u"バージョン情報"_s);
    QCOMPARE(closer.icon, QMessageBox::NoIcon);
    QCOMPARE(closer.buttons, 1);
    QCOMPARE(closer.textFormat, Qt::PlainText);
    QCOMPARE(closer.text.split(u'\n'), lines); // shown as four lines

    // Alt+Y does the same.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_Y, Qt::AltModifier);
    QCOMPARE(closer.count, 2);
}

void Form2Test::menuExitLeavesTheEventLoop()
{
    Form2 *main = startMain();
    program->openSection(button("Command3"), sections::form3, u"頭語と結語");
    QTimer::singleShot(0, main, [main] { QTest::keyClick(main, Qt::Key_X, Qt::AltModifier); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); }); // safety net
    QCOMPARE(QApplication::exec(), 0);
}

// The shared toggle across buttons, step by step from start.
void Form2Test::toggleSteps()
{
    startMain();
    struct Step {
        const char *button;
        const sections::Design *window;
        qint16 before;
        bool topmost;
        QStringView caption, buttonCaption;
        qint16 after;
    };
    // clang-format off
    const Step steps[] = {
        {"Command1", &sections::form1, 0, false, app::Module1::normalCaption,  app::Module1::offerTopmostCaption, 1},
        {"Command8", &sections::form5, 1, true,  app::Module1::topmostCaption, u"日時",                     0},
        {"Command1", &sections::form1, 0, false, app::Module1::normalCaption,  app::Module1::offerTopmostCaption, 1},
        {"Command1", &sections::form1, 1, true,  app::Module1::topmostCaption, u"時候",                     0},
    };
    // clang-format on
    for (const Step &step : steps) {
        QCOMPARE(program->onTopFlag(), step.before);
        QTest::mouseClick(button(step.button), Qt::LeftButton);
        sections::SectionWindow *w = sectionWindow(*step.window);
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), step.topmost);
        QCOMPARE(w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), step.topmost);
        QCOMPARE(w->windowTitle(), step.caption.toString());
        QCOMPARE(button(step.button)->text(), step.buttonCaption.toString());
        QCOMPARE(program->onTopFlag(), step.after);
    }
    // Any number of windows can be topmost at once; the main window never is.
    QVERIFY(sectionWindow(sections::form5)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(sectionWindow(sections::form1)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!program->mainWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void Form2Test::firstClickOnAnyButton_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6",
                             "Command7", "Command8", "Command9"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void Form2Test::firstClickOnAnyButton()
{
    QFETCH(QString, name);
    startMain();
    const QWidgetList existing = QApplication::topLevelWidgets();
    const QSet<QWidget *> before(existing.cbegin(), existing.cend());
    button(name.toLatin1())->click();
    sections::SectionWindow *opened = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!before.contains(w))
            opened = qobject_cast<sections::SectionWindow *>(w);
    QVERIFY(opened);
    QVERIFY(opened->isVisible());
    QVERIFY(!opened->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(opened->windowTitle(), app::Module1::normalCaption.toString());
    QCOMPARE(button(name.toLatin1())->text(), app::Module1::offerTopmostCaption.toString());
    QCOMPARE(program->onTopFlag(), qint16(1));
    QTRY_COMPARE(QApplication::activeWindow(), opened);
}

void Form2Test::postscriptButtonRestoresToItsOwnWord()
{
    startMain();
    button("Command2")->click();
    button("Command2")->click();
    QCOMPARE(button("Command2")->text(), u"副え文"_s);
    QVERIFY(sectionWindow(sections::form8)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void Form2Test::openWindowIsNotReloaded()
{
    startMain();
    button("Command3")->click();
    sections::SectionWindow *w = sectionWindow(sections::form3);
    auto *list = child<QListWidget>(w, "List1");
    list->setCurrentRow(2);
    child<QPlainTextEdit>(w, "Text1")->setPlainText(u"手で書いた"_s);
    button("Command3")->click();
    QCOMPARE(sectionWindow(sections::form3), w);
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(textOf(child(w, "Text1")), u"手で書いた"_s);
    QCOMPARE(w->windowTitle(), app::Module1::topmostCaption.toString());
}

void Form2Test::reopenedWindowFollowsTheToggle()
{
    startMain();
    button("Command9")->click(); // normal, toggle 1
    button("Command9")->click(); // topmost, toggle 0
    sections::SectionWindow *w = sectionWindow(sections::form6);
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    child<QPushButton>(w, "Command3")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    button("Command9")->click();
    sections::SectionWindow *again = sectionWindow(sections::form6);
    QVERIFY(!again->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(again->windowTitle(), app::Module1::normalCaption.toString());
}

void Form2Test::mainWindowClosedAndBroughtBack()
{
    Form2 *main = startMain();
    button("Command6")->click(); // toggle now 1
    QPointer<Form2> closed = main;
    main->close();
    QTRY_VERIFY(closed.isNull());
    sections::SectionWindow *w = sectionWindow(sections::form10);
    QVERIFY(w->isVisible()); // section windows go on working
    child<QPushButton>(w, "Command3")->click();

    Form2 *back = program->mainWindow();
    QVERIFY(back);
    QVERIFY(back->isVisible());
    QCOMPARE(button("Command6")->text(), u"締めの言葉"_s); // designed captions again
    QCOMPARE(program->onTopFlag(), qint16(1));             // the toggle kept its value
    QVERIFY(QTest::qWaitForWindowActive(back));
    QCOMPARE(QApplication::focusWidget(), button("Command3"));
    const QRect screen = back->screen()->availableGeometry();
    QVERIFY(qAbs(back->frameGeometry().center().x() - screen.center().x()) <= 3);
    button("Command6")->click();
    QVERIFY(sectionWindow(sections::form10)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void Form2Test::onTopToggleKeepsTheNativeWindow()
{
    startMain();
    button("Command7")->click();
    sections::SectionWindow *w = sectionWindow(sections::form7);
    QWindow *native = w->windowHandle();
    const WId id = w->winId();
    w->move(40, 50);
    const QPoint placed = w->pos();
    for (int i = 0; i < 4; ++i) {
        button("Command7")->click();
        QCOMPARE(w->windowHandle(), native);
        QCOMPARE(w->winId(), id);
        QCOMPARE(w->pos(), placed);
        QVERIFY(w->isVisible());
    }
}

// 日時 opens a window with the date of the clock the program was made with, not the system's.
void Form2Test::dateWindowReadsTheProgramsClock()
{
    program = freshProgram([] { return QDate(1989, 1, 8); });
    startMain();
    button("Command8")->click();
    sections::SectionWindow *w = sectionWindow(sections::form5);
    QVERIFY(w);
    QCOMPARE(textOf(child(w, "Text1")), u"平成1年1月8日"_s);
}

void Form2Test::icon()
{
    const QImage image = app::iconImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.colorCount(), 16);
    QCOMPARE(image.pixelColor(15, 20), QColor(Qt::white)); // the sheet
    QCOMPARE(image.pixelColor(31, 0).alpha(), 0);          // outside it, and the folded corner
    QCOMPARE(image.pixelColor(25, 2).alpha(), 0);
    startMain();
    QVERIFY(!program->mainWindow()->windowIcon().isNull());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(TSUZURIPO_APP_ID));
}

void Form2Test::iconAtEverySize()
{
    // Where the picture's features sit, in the 32 px drawing's pixels.
    const auto at = [](int size, double x, double y) {
        return QPoint(int(x * size / 32), int(y * size / 32));
    };
    for (int size : app::iconSizes) {
        const QImage image = app::iconImage(size).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(image.pixelColor(at(size, 15.5, 22.5)), QColor(Qt::white)); // the sheet
        QCOMPARE(image.pixelColor(at(size, 31, 0)).alpha(), 0);              // beside it
        QCOMPARE(image.pixelColor(at(size, 25.5, 1.5)).alpha(), 0);          // the folded corner
        // The lines of text must not vanish at small sizes: their band stays clearly grey.
        const QRect band(at(size, 9, 5), at(size, 18, 14));
        int sum = 0;
        for (int y = band.top(); y < band.bottom(); ++y)
            for (int x = band.left(); x < band.right(); ++x)
                sum += qGray(image.pixel(x, y));
        QVERIFY2(sum / ((band.width() - 1) * (band.height() - 1)) < 225,
                 qPrintable(QString::number(size)));
    }
}

void Form2Test::scalableIconIsThePicture()
{
    // Paints the SVG's rectangles back into pixels; they must give the window's icon exactly.
    QImage painted(32, 32, QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    QXmlStreamReader svg(app::iconSvg());
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement || svg.name() != u"rect")
            continue;
        const auto number = [&](const char *name) {
            return svg.attributes().value(QLatin1StringView(name)).toInt();
        };
        const QColor fill(svg.attributes().value(QLatin1StringView("fill")).toString());
        for (int y = number("y"); y < number("y") + number("height"); ++y)
            for (int x = number("x"); x < number("x") + number("width"); ++x)
                painted.setPixel(x, y, fill.rgba());
    }
    QVERIFY(!svg.hasError());
    QCOMPARE(painted, app::iconImage().convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(Form2Test)
#include "tst_form2.moc"
