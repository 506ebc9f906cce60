#include "app/form2.h"

#include "app/module1.h"
#include "platform/messagebox.h"
#include "platform/twips.h"
#include "sections/designs.h"
#include "sections/sectionwindow.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace app {

namespace {

using sections::Font;
using sections::Gothic;
using sections::Mincho;

constexpr int clientWidth = 4785, clientHeight = 6690;
constexpr int frameLeft = 360, frameWidth = 1695;
constexpr int itemLeft = 2400, itemWidth = 2175;

struct FrameRow {
    const char *name;
    QStringView caption;
    int top, height;
    Font font;
    QStringView toolTip; // empty: none
};

struct ButtonRow {
    const char *name;
    QStringView caption;
    int top, height;
    Font font;
    const sections::Design &opens;
    QStringView restoreCaption; // after a click that made the window topmost
};

// clang-format off
// The parts of a letter, down the left column (left 360, width 1695).
const FrameRow frames[] = {
//   name      caption   top   height  font           tool tip
    {"Frame1", u"前文",   120, 1455, {Gothic, 12}, u"儀礼的な挨拶の部分です"},
    {"Frame2", u"本文",  1680, 1695, {Gothic, 12}, u"用件を述べる部分です"},
    {"Frame3", u"末文",  3480,  615, {Gothic, 12}, u"手紙を終えるにあたっての挨拶の部分です"},
    {"Frame4", u"後付け", 4200, 1695, {Gothic, 12}, u"手紙の授受関係と発信の日を明らかにする部分です"},
    {"Frame5", u"添え文", 6000,  615, {Mincho, 12}, u"本文に書き忘れた言葉を書いたり、本文では煩雑になる事柄をまとめて書くもの"},
};

// Where the signature goes (右 column, no button): three U+3000, three U+0020, one U+3000, 署名.
const FrameRow signature =
    {"Frame6", u"　　　   　署名", 4800, 375, {Mincho, 9.75}, {}};

// The nine buttons, down the right column (left 2400, width 2175), top to bottom.
const ButtonRow buttons[] = {
//   name        caption          top  height  font             opens              restore caption
    {"Command3", u"頭語と結語",     120, 495, {Gothic, 9.75}, sections::form3,  u"頭語と結語"},
    {"Command1", u"時候",          600, 495, {Gothic, 9},    sections::form1,  u"時候"},
    {"Command5", u"初めの挨拶",    1080, 495, {Gothic, 9.75}, sections::form4,  u"初めの挨拶"},
    {"Command7", u"起語",         1680, 495, {Gothic, 9.75}, sections::form7,  u"起語"},
    {"Command9", u"本人の呼称",    2160, 495, {Gothic, 9.75}, sections::form6,  u"本人の呼称"},
    {"Command6", u"締めの言葉",    3480, 495, {Gothic, 9.75}, sections::form10, u"締めの言葉"},
    {"Command8", u"日時",         4200, 495, {Gothic, 9.75}, sections::form5,  u"日時"},
    {"Command4", u"宛名（敬称）",   5280, 495, {Gothic, 9.75}, sections::form9,  u"宛名（敬称）"},
    {"Command2", u"副文",         6000, 495, {Gothic, 9.75}, sections::form8,  u"副え文"},
};

// Frames take no focus, so the buttons' order is the whole tab order.
const char *const tabOrder[] = {"Command3", "Command1", "Command5", "Command6", "Command8",
                                "Command4", "Command7", "Command2", "Command9"};
// clang-format on

QFont fontOf(const Font &font)
{
    return sections::fontOf(font, QFont());
}

} // namespace

const QString Form2::versionText = u"　　 ツヅリポ\r"
                                   u"         　Ver2.00\r"
                                   u"Copyright © ツヅリポ プロジェクト\r"
                                   u"制作: ツヅリポ プロジェクト"_s;

Form2::Form2(Module1 &state)
{
    setObjectName(u"Form2"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"ツヅリポ"_s);

    auto *client = new QWidget(this);
    client->setObjectName(u"client"_s);
    QPalette background = client->palette();
    background.setColor(QPalette::Window, QColor(0xFF, 0xE0, 0xC0));
    client->setPalette(background);
    client->setAutoFillBackground(true);
    client->setFont(fontOf({Mincho, 14.25, true}));
    setCentralWidget(client);

    const QColor frameColour = palette().color(QPalette::HighlightedText);
    auto addFrame = [client](const FrameRow &row, int left, int width) {
        // The font before the caption: a caption measured in the inherited font would load a face
        // that nothing on the map is drawn in.
        auto *frame = new QGroupBox(client);
        frame->setObjectName(QLatin1StringView(row.name));
        frame->setFont(fontOf(row.font));
        frame->setTitle(row.caption.toString());
        frame->setGeometry(platform::toPixels(left, row.top, width, row.height));
        frame->setToolTip(row.toolTip.toString());
        frame->setFocusPolicy(Qt::NoFocus);
        return frame;
    };
    for (const FrameRow &row : frames) {
        QGroupBox *frame = addFrame(row, frameLeft, frameWidth);
        QPalette colours = frame->palette();
        colours.setColor(QPalette::Window, frameColour);
        frame->setPalette(colours);
        frame->setAutoFillBackground(true);
    }
    QGroupBox *signatureFrame = addFrame(signature, itemLeft, itemWidth);
    QPalette buttonFace = signatureFrame->palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    signatureFrame->setPalette(buttonFace);
    signatureFrame->setAutoFillBackground(true);
    signatureFrame->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (const ButtonRow &row : buttons) {
        auto *button = new QPushButton(row.caption.toString(), client);
        button->setObjectName(QLatin1StringView(row.name));
        button->setFont(fontOf(row.font));
        button->setGeometry(platform::toPixels(itemLeft, row.top, itemWidth, row.height));
        // Enter presses the focused button, as Space does, also outside dialogs.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [&state, button, &row] {
            state.openSection(button, row.opens, row.restoreCaption);
        });
    }
    QWidget *previous = nullptr;
    for (const char *name : tabOrder) {
        auto *button = client->findChild<QPushButton *>(QLatin1StringView(name));
        if (previous)
            setTabOrder(previous, button);
        else
            button->setFocus();
        previous = button;
    }

    // Both commands stand on the menu bar itself: one click acts, Alt with the letter too.
    QAction *exitAction = menuBar()->addAction(u"終了(&X)"_s);
    exitAction->setObjectName(u"menuExit"_s);
    // The normal way out of the event loop, so that Qt still hands the clipboard to a
    // clipboard manager: a phrase copied just before 終了 can still be pasted.
    connect(exitAction, &QAction::triggered, qApp, [] { QCoreApplication::exit(0); });
    QAction *versionAction = menuBar()->addAction(u"バージョン情報(&Y)"_s);
    versionAction->setObjectName(u"menuva"_s);
    connect(versionAction, &QAction::triggered, this, &Form2::showVersion);

    resize(platform::toPixels(clientWidth),
           platform::toPixels(clientHeight) + menuBar()->sizeHint().height());
}

void Form2::showVersion()
{
    platform::showMessage(this, u"バージョン情報", versionText);
}

} // namespace app
