// Run at QT_SCALE_FACTOR 1 and 2: every window is drawn at that many device pixels per pixel
// of its layout, and no caption is cut off by the fonts it gets.
#include "testutil.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

struct Window {
    const char *name;
    std::function<QWidget *()> open;
};

// The letter map and the nine section windows, each opened by the program's state.
QList<Window> windows(app::Module1 *program)
{
    QList<Window> all{
        {"Form2", [program] { return static_cast<QWidget *>(program->bringMainWindowForward()); }}};
    for (const sections::Design *design : allSections)
        all.append({design->name, [program, design] {
                        QWidget *window = program->obtain(*design);
                        window->show();
                        return window;
                    }});
    return all;
}

// The room a caption has inside its control, by the control's own style.
int roomFor(QWidget *control)
{
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()
            ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
            .width();
    }
    if (auto *box = qobject_cast<QGroupBox *>(control)) {
        // The style lays the title out at its text's width; it must end inside the frame.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        return box->width() - label.left();
    }
    return control->contentsRect().width();
}

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        app::setUpApplication();
        program = freshProgram();
    }
    void cleanup() { program.reset(); }
    void drawnAtTheScale_data();
    void drawnAtTheScale();
    void noCaptionCutOff_data() { drawnAtTheScale_data(); }
    void noCaptionCutOff();
    void everyFixedTextHasItsGlyphs_data() { drawnAtTheScale_data(); }
    void everyFixedTextHasItsGlyphs();

private:
    std::unique_ptr<app::Module1> program;
};

void HiDpiTest::drawnAtTheScale_data()
{
    QTest::addColumn<int>("index");
    const QList<Window> all = windows(nullptr); // their names only
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void HiDpiTest::drawnAtTheScale()
{
    QFETCH(int, index);
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    QWidget *window = windows(program.get())[index].open();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowHandle()->devicePixelRatio(), scale);
    // What reaches the screen: the layout's pixels times the scale, for the window and for
    // every control in it.
    const QPixmap drawn = window->grab();
    QCOMPARE(drawn.size(), window->size() * scale);
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->objectName().isEmpty() || !control->isVisible())
            continue;
        const QPixmap part = control->grab();
        QCOMPARE(part.size(), control->size() * scale);
    }
}

void HiDpiTest::noCaptionCutOff()
{
    QFETCH(int, index);
    QWidget *window = windows(program.get())[index].open();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (QWidget *control : window->findChildren<QWidget *>()) {
        QString caption;
        if (auto *button = qobject_cast<QPushButton *>(control))
            caption = button->text();
        else if (auto *label = qobject_cast<QLabel *>(control))
            caption = label->text();
        else if (auto *box = qobject_cast<QGroupBox *>(control))
            caption = box->title();
        if (caption.isEmpty() || !control->isVisible())
            continue;
        caption.remove(u'&');
        auto *label = qobject_cast<QLabel *>(control);
        if (label && label->wordWrap()) { // wrapped: every line must fit in the height
            const QRect room = label->contentsRect();
            const int needed =
                label->fontMetrics()
                    .boundingRect(room, Qt::TextWordWrap | label->alignment(), caption)
                    .height();
            QVERIFY2(needed <= room.height(),
                     qPrintable(QStringLiteral("%1 needs %2 px high, has %3")
                                    .arg(control->objectName())
                                    .arg(needed)
                                    .arg(room.height())));
            continue;
        }
        const int needed = control->fontMetrics().horizontalAdvance(caption);
        QVERIFY2(needed <= roomFor(control),
                 qPrintable(QStringLiteral("%1 「%2」 needs %3 px, has %4")
                                .arg(control->objectName(), caption)
                                .arg(needed)
                                .arg(roomFor(control))));
    }
}

// The program's own texts are drawn without falling back to other faces, so each face must hold
// every character it is given; a missing one would show as a box.
void HiDpiTest::everyFixedTextHasItsGlyphs()
{
    QFETCH(int, index);
    QWidget *window = windows(program.get())[index].open();
    QList<QPair<QString, QFont>> texts;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->font().styleStrategy() & QFont::NoFontMerging) {
            if (auto *button = qobject_cast<QPushButton *>(control))
                texts.append({button->text(), button->font()});
            else if (auto *label = qobject_cast<QLabel *>(control))
                texts.append({label->text(), label->font()});
            else if (auto *box = qobject_cast<QGroupBox *>(control))
                texts.append({box->title(), box->font()});
            else if (auto *list = qobject_cast<QListWidget *>(control))
                for (int row = 0; row < list->count(); ++row)
                    texts.append({list->item(row)->text(), list->font()});
            else if (auto *box = qobject_cast<QPlainTextEdit *>(control))
                texts.append({box->toPlainText(), box->font()});
        }
        if (auto *bar = qobject_cast<QMenuBar *>(control))
            for (QAction *action : bar->actions())
                texts.append({action->text(), bar->font()});
    }
    if (index == 0) // the message boxes take the application's font
        for (const QString &text :
             {app::Form2::versionText, u"コピーしました"_s, u"クリップボードをクリアしました"_s,
              app::Module1::normalCaption.toString(), app::Module1::topmostCaption.toString(),
              app::Module1::offerTopmostCaption.toString()})
            texts.append({text, QApplication::font()});
    QVERIFY(!texts.isEmpty());
    for (const auto &[text, font] : texts) {
        const QFontMetrics metrics(font);
        for (char32_t c : text.toUcs4())
            if (c != u'&' && c != u'\n' && c != u'\r')
                QVERIFY2(metrics.inFontUcs4(c),
                         qPrintable(QStringLiteral("U+%1 of 「%2」 is not in %3")
                                        .arg(quint32(c), 4, 16, QLatin1Char('0'))
                                        .arg(text, QFontInfo(font).family())));
    }
}

QTEST_MAIN(HiDpiTest)
#include "tst_hidpi.moc"
