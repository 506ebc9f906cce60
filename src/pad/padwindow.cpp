/*
 * Runs the main window around one letter editor: the fields and the preview both work on m_editor,
 * and its signals lead back here to refresh them, the title, the unsaved mark and the recovery
 * copy. Menu actions that replace the letter go through settleUnsavedChanges first and stop when
 * it answers false. Printing and PDF writing take a laid-out document from the preview pane and
 * hand it to m_renderer. One address book, opened when first needed, is shared by the book window,
 * the merge dialog, the postcode filling and the name completion. What lasts from one run to the
 * next is read from and written to m_remembered.
 */
#include "pad/padwindow.h"

#include "addressbook/book.h"
#include "pad/addressing.h"
#include "pad/bookwindow.h"

#include "letter/draft.h"
#include "letter/rules.h"
#include "pad/fields.h"
#include "pad/mergedialog.h"
#include "pad/postcodefill.h"
#include "pad/preeditguard.h"
#include "pad/previewpane.h"
#include "pad/recovery.h"
#include "pad/remembered.h"
#include "typeset/paint.h"
#include "typeset/typeset.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <tuple>

namespace pad {

namespace {

// The recovery copy trails the first unsaved change by this much, and is not pushed back by
// further typing.
constexpr int recoveryDelayMs = 1000;

// 切り取り, コピー, 貼り付け and すべて選択 act on the text field that has the focus; a list
// or the date gives its line edit.
enum class TextAction { Cut, Copy, Paste, SelectAll };

// A template because QPlainTextEdit and QLineEdit have these four slots under the same names but
// share no base class that declares them.
template <typename Text> void act(Text *text, TextAction action)
{
    switch (action) {
    case TextAction::Cut:
        text->cut();
        break;
    case TextAction::Copy:
        text->copy();
        break;
    case TextAction::Paste:
        text->paste();
        break;
    case TextAction::SelectAll:
        text->selectAll();
        break;
    }
}

// Looks at the focused widget itself first, then for a visible line edit inside it. With no focus,
// or a focused widget that holds no text, nothing happens.
void actOnFocusedText(TextAction action)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return;
    if (auto *text = qobject_cast<QPlainTextEdit *>(focused))
        act(text, action);
    else if (auto *line = qobject_cast<QLineEdit *>(focused))
        act(line, action);
    else if (auto *inner = focused->findChild<QLineEdit *>(); inner && inner->isVisible())
        act(inner, action);
}

// How far the print offset may move the envelope: enough for a feed off by a few mm, and short
// of pushing the address off the paper.
constexpr qreal offsetLimitMm = Remembered::envelopeOffsetLimitMm;

// "Cannot save" with the folder named: after a dialog, the writer may not know where they were.
QString cannotSave(const QString &path, const QString &error)
{
    // A relative path is made absolute here, so the message names a real folder and not just ".".
    const QFileInfo file(path);
    // The three texts go in with a single arg call, so a file name that itself contains "%2" is
    // not taken for a placeholder.
    return QStringLiteral("%1 をフォルダー %2 に保存できません。\n%3")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()), error);
}

// Qt's dialog offers the files a name begins like in a popup, which takes the key after an input
// method's commit and puts it in the name raw, past the input method: 恩師, then h e, gave
// 恩師hえ. The list of files still follows the name.
void typeNamesAsTyped(QFileDialog &dialog)
{
    // This object name belongs to Qt's own dialog and a native one has no such child, so callers
    // set DontUseNativeDialog before coming here and exec after.
    if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setCompleter(nullptr);
}

} // namespace

// The order matters: the panes exist before they are connected, and the editor's signals are
// connected before startNewLetter, so the first letter is shown the same way as later ones.
// `today` is moved into the editor, which is where this class asks for the date afterwards.
PadWindow::PadWindow(Remembered &remembered, std::function<QDate()> today,
                     const QString &recoveryDirectory, const QString &recoveryFallback,
                     QWidget *parent)
    : QMainWindow(parent), m_remembered(remembered), m_editor(std::move(today)),
      m_recoveryDirectory(recoveryDirectory)
{
    setObjectName(QStringLiteral("pad"));
    // An empty directory turns recovery off. m_recovery then stays null, and the methods that use
    // it test for that first.
    if (!recoveryDirectory.isEmpty())
        m_recovery = std::make_unique<Recovery>(recoveryDirectory, recoveryFallback);
    // Made even when recovery is off, so closeEvent can stop it without a test.
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName(QStringLiteral("recoveryTimer"));
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(recoveryDelayMs);
    connect(m_recoveryTimer, &QTimer::timeout, this, &PadWindow::writeRecovery);

    m_fields = new LetterFields(m_editor);
    m_preview = new PreviewPane(m_editor, m_renderer);
    // One signal serves both the letter and the envelope; which one is meant is asked when the
    // signal arrives, from what the preview shows at that moment.
    connect(m_preview, &PreviewPane::printRequested, this,
            [this] { m_preview->showsEnvelope() ? printEnvelope() : print(); });
    connect(m_preview, &PreviewPane::savePdfRequested, this,
            [this] { m_preview->showsEnvelope() ? saveEnvelopePdf() : savePdf(); });
    connect(m_preview, &PreviewPane::copyRequested, this, &PadWindow::copyLetter);
    connect(m_preview, &PreviewPane::message, this,
            [this](const QString &text) { statusBar()->showMessage(text); });
    // The panes are made without a parent: the splitter takes them over in addWidget, and the
    // window takes the splitter in setCentralWidget.
    auto *splitter = new QSplitter;
    splitter->addWidget(m_fields);
    splitter->addWidget(m_preview);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);
    // Room for every field and a page beside them, within the screen on a small one.
    QSize size(1040, 860);
    // Width and height are bounded separately. With 1366×728 available, 92% is 1257×670, so the
    // window becomes 1040×670.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.92);
    // Only the default size; restoreWindowGeometry replaces it below when a saved geometry can be
    // restored.
    resize(size);
    buildMenus();
    // The book is read when the writer first comes to 宛名, never before the first frame.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The signal covers the whole application, and `now` is null when the focus leaves it.
        // isAncestorOf keeps out a widget of the same name in another window. Once the names are
        // offered, offerBookNames returns at once.
        if (now && now->objectName() == QLatin1StringView("addressee") && isAncestorOf(now))
            offerBookNames();
    });
    statusBar(); // shown from the first frame, for the messages to come
    // The envelope's first address line from its postcode; the first complete code opens the book.
    auto *postcodes = new PostcodeFill([this] { return quietBook(); }, this);
    connect(postcodes, &PostcodeFill::notice, this,
            [this](const QString &text) { statusBar()->showMessage(text, 10000); });
    // The strings are the object names of widgets inside LetterFields, looked up at run time.
    // Renaming one there compiles, but findChild then gives null here.
    for (const auto &[code, address, part] :
         {std::tuple{"addresseePostcode", "addresseeAddress", letter::Part::AddresseeAddress},
          std::tuple{"senderPostcode", "senderAddress", letter::Part::SenderAddress}})
        postcodes->watch(
            m_fields->findChild<QLineEdit *>(QLatin1StringView(code)),
            m_fields->findChild<QPlainTextEdit *>(QLatin1StringView(address)),
            [this, part] { return m_editor.text(part).section(u'\n', 0, 0); },
            [this, part](const QString &line) {
                // Only the first line is replaced. mid(end) starts at the line break, so 東京都, a
                // break and a building name become the new line, the same break and the same
                // building name. Without a break the new line is the whole text.
                const QString text = m_editor.text(part);
                const qsizetype end = text.indexOf(u'\n');
                m_editor.pickText(part, end < 0 ? line : line + text.mid(end));
            });

    m_preeditGuard = new PreeditGuard(this);
    connect(&m_editor, &letter::Editor::changed, this, &PadWindow::showLetter);
    connect(&m_editor, &letter::Editor::fileChanged, this, &PadWindow::showFile);
    connect(&m_editor, &letter::Editor::modifiedChanged, this, &PadWindow::showFile);
    restoreWindowGeometry();
    startNewLetter();
}

// Reports are gathered in `told` and shown as one message, since a second showMessage would
// replace the first. When restoreGeometry refuses the saved bytes, the constructor's size stays.
void PadWindow::restoreWindowGeometry()
{
    QStringList told;
    if (!m_remembered.refusal().isEmpty())
        told << m_remembered.refusal();
    if (restoreGeometry(m_remembered.windowGeometry())) {
        // What was saved on larger screens, or edited by hand, is fitted to the screens there
        // are: Qt takes any size up to 32767 px square. A window a frame's width over their
        // edge is the window manager's to settle.
        const QRect restored = geometry();
        // restoreGeometry may already have moved or shrunk the window to fit, so the size as saved
        // is what tells whether it was too large. Without a valid saved rectangle the restored one
        // stands in.
        const QRect saved =
            m_remembered.savedWindowRect().isValid() ? m_remembered.savedWindowRect() : restored;
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The area spans the screens of the virtual desktop, so a window on a second monitor
        // counts as visible. With no screen it is empty and the fitting is skipped.
        const QRect room = screen ? screen->availableVirtualGeometry() : QRect();
        const bool larger = saved.width() > room.width() || saved.height() > room.height();
        // Fits the window only when it was saved larger than the room or lies wholly outside it;
        // one that just hangs over an edge is left alone.
        if (!room.isEmpty() && (larger || !room.intersects(restored))) {
            // The size is cut first, which keeps the upper bound from falling below the lower one,
            // as std::clamp requires. right() is left + width - 1, hence the + 1. In a room of
            // 1920×1080 at 0,0, a 1000×800 window at 2500,100 gets left 1919 - 1000 + 1 = 920 and
            // keeps top 100.
            QRect fitted(restored.topLeft(), restored.size().boundedTo(room.size()));
            fitted.moveLeft(
                std::clamp(fitted.left(), room.left(), room.right() - fitted.width() + 1));
            fitted.moveTop(
                std::clamp(fitted.top(), room.top(), room.bottom() - fitted.height() + 1));
            setGeometry(fitted);
            told << QStringLiteral("前回のウィンドウの大きさと位置が画面に収まらないため、画面に"
                                   "合わせました。");
        }
    }
    if (!told.isEmpty())
        statusBar()->showMessage(told.join(u'　'));
}

// Takes things down by hand in an order the automatic destruction would not give: the widgets and
// helpers that refer to m_editor, m_renderer or m_book go while those members still exist.
PadWindow::~PadWindow()
{
    // closeEvent has removed the copy already when the window was closed; this covers a window
    // destroyed without being closed.
    if (m_recovery)
        m_recovery->remove();
    // Fields going away may still send the editor a word being converted: they go first, while
    // the editor is there, and nothing commits for them or shows the editor's answer.
    delete m_preeditGuard;
    // Nor does a code they send fill anything.
    delete findChild<PostcodeFill *>();
    // Left to the base class, child windows would be deleted only after this class's members,
    // m_book among them, are gone.
    delete m_bookWindow; // before the book it shows
    // Without this, a late change in the editor would call showLetter on panes that are being
    // deleted.
    disconnect(&m_editor, nullptr, this, nullptr);
    // takeCentralWidget gives up the window's ownership, so the splitter must be deleted here, and
    // the fields and the preview go with it.
    delete takeCentralWidget();
}

// Builds the menus through two local helpers. The object names given to actions are how they can
// be found from outside this method.
void PadWindow::buildMenus()
{
    // Returns the action so that the caller can name it or change its keys. `slot` is auto because
    // both member functions and lambdas are passed; an empty key list leaves the item without a
    // shortcut.
    const auto add = [this](QMenu *menu, const QString &text, QList<QKeySequence> keys, auto slot) {
        QAction *action = menu->addAction(text, this, slot);
        action->setShortcuts(keys);
        return action;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    add(file, QStringLiteral("新規(&N)"), {QKeySequence::New}, &PadWindow::newLetter);
    add(file, QStringLiteral("開く(&O)…"), {QKeySequence::Open}, &PadWindow::open);
    QMenu *recent = file->addMenu(QStringLiteral("最近使ったファイル(&R)"));
    recent->setObjectName(QStringLiteral("recentMenu"));
    // Filled each time it is about to open, so files remembered or dropped since the last time are
    // reflected.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { showRecentDrafts(recent); });
    add(file, QStringLiteral("保存(&S)"), {QKeySequence::Save}, &PadWindow::save);
    QAction *saveAs = add(file, QStringLiteral("名前を付けて保存(&A)…"),
                          QKeySequence::keyBindings(QKeySequence::SaveAs), &PadWindow::saveAs);
    saveAs->setObjectName(QStringLiteral("saveAsAction"));
    // X11's desktops give SaveAs no key of their own.
    if (saveAs->shortcut().isEmpty())
        saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    add(file, QStringLiteral("印刷(&P)…"), {QKeySequence::Print}, &PadWindow::print);
    add(file, QStringLiteral("PDFに保存(&D)…"), {}, &PadWindow::savePdf);
    file->addSeparator();
    add(file, QStringLiteral("封筒を印刷(&E)…"), {}, &PadWindow::printEnvelope)
        ->setObjectName(QStringLiteral("printEnvelopeAction"));
    add(file, QStringLiteral("封筒をPDFに保存(&V)…"), {}, &PadWindow::saveEnvelopePdf)
        ->setObjectName(QStringLiteral("saveEnvelopePdfAction"));
    add(file, QStringLiteral("印刷位置の調整(&J)…"), {}, &PadWindow::adjustPrintOffset)
        ->setObjectName(QStringLiteral("printOffsetAction"));
    file->addSeparator();
    add(file, QStringLiteral("住所録(&B)…"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
        &PadWindow::openBook)
        ->setObjectName(QStringLiteral("bookAction"));
    add(file, QStringLiteral("宛先を住所録に登録(&G)"), {}, &PadWindow::registerAddressee)
        ->setObjectName(QStringLiteral("registerAddresseeAction"));
    add(file, QStringLiteral("差し込み印刷(&M)…"), {}, &PadWindow::openMerge)
        ->setObjectName(QStringLiteral("mergeAction"));
    file->addSeparator();
    // Closes the window instead of quitting the application directly, so closeEvent can still ask
    // about unsaved changes and refuse.
    add(file, QStringLiteral("閉じる(&X)"), {QKeySequence::Quit}, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    QUndoStack *history = m_editor.history();
    // Ties a menu item to the undo stack through member pointers: what to do, whether it can be
    // done, and the signal when that changes.
    const auto step = [&](const QString &text, const char *name, const QList<QKeySequence> &keys,
                          void (QUndoStack::*act)(), bool (QUndoStack::*can)() const,
                          void (QUndoStack::*canChanged)(bool)) {
        QAction *action = add(edit, text, keys, [history, act] { (history->*act)(); });
        action->setObjectName(QLatin1StringView(name));
        // canChanged reports only later changes, so the state at the start has to be set by hand.
        action->setEnabled((history->*can)());
        connect(history, canChanged, action, &QAction::setEnabled);
    };
    step(QStringLiteral("元に戻す(&U)"), "undoAction", undoKeys(), &QUndoStack::undo,
         &QUndoStack::canUndo, &QUndoStack::canUndoChanged);
    step(QStringLiteral("やり直し(&R)"), "redoAction", redoKeys(), &QUndoStack::redo,
         &QUndoStack::canRedo, &QUndoStack::canRedoChanged);
    edit->addSeparator();
    // A text field answers these keys itself; the menu items act on the field with the focus.
    const struct {
        const char16_t *text;
        const char *name;
        QKeySequence::StandardKey key;
        TextAction action;
    } textActions[] = {
        {u"切り取り(&T)", "cutAction", QKeySequence::Cut, TextAction::Cut},
        {u"コピー(&C)", "copyTextAction", QKeySequence::Copy, TextAction::Copy},
        {u"貼り付け(&P)", "pasteAction", QKeySequence::Paste, TextAction::Paste},
        {u"すべて選択(&A)", "selectAllAction", QKeySequence::SelectAll, TextAction::SelectAll},
    };
    // The action is copied into the lambda: textActions is a local array and is gone by the time
    // an item is chosen.
    for (const auto &text : textActions)
        add(edit, QString::fromUtf16(text.text), {text.key}, [action = text.action] {
            actOnFocusedText(action);
        })->setObjectName(QLatin1StringView(text.name));
    edit->addSeparator();
    add(edit, QStringLiteral("手紙をコピー(&L)"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        &PadWindow::copyLetter)
        ->setObjectName(QStringLiteral("copyAction"));

    QMenu *view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    add(view, QStringLiteral("拡大(&I)"), {QKeySequence::ZoomIn}, [this] { m_preview->zoom(1); });
    add(view, QStringLiteral("縮小(&O)"), {QKeySequence::ZoomOut}, [this] { m_preview->zoom(-1); });
    add(view, QStringLiteral("用紙全体(&W)"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
        [this] { m_preview->showWholeSheet(); });
}

// Runs on the editor's changed signal. It ends in showFile so that a change to a letter already
// unsaved can also start the recovery timer, not only the change that first made it unsaved.
void PadWindow::showLetter()
{
    m_fields->showLetter();
    m_preview->showLetter();
    // Said as soon as the letter crosses the limit, not at the next save. Made only then: its
    // bold face and wrapped text were a tenth of the work before the first frame.
    const bool tooLong = !letter::fitsInDraft(m_editor.letter());
    // The label is made once, at the first crossing; from then on it is only shown or hidden as
    // the letter grows and shrinks.
    if (tooLong && !m_tooLong) {
        // The shift turns bytes into MiB: a limit of 8388608 bytes would read as 8.
        m_tooLong = new QLabel(
            QStringLiteral("手紙が%1 MiBを超えたため、下書きとして保存できません。短くすると保存で"
                           "きます（復元用の控えは取り続けます）。")
                .arg(letter::maxDraftBytes >> 20));
        m_tooLong->setObjectName(QStringLiteral("tooLongWarning"));
        m_tooLong->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
        m_tooLong->setWordWrap(true);
        // A permanent widget is not covered by the passing messages of showMessage, so the warning
        // stays in sight. The status bar becomes its owner.
        statusBar()->addPermanentWidget(m_tooLong, 1);
    }
    if (m_tooLong)
        m_tooLong->setVisible(tooLong);
    showFile();
}

// Brings the title, the unsaved mark and the recovery copy in line with the editor. It can be
// called at any time, since it works from the editor's present state and not from what changed.
void PadWindow::showFile()
{
    const QString path = m_editor.path();
    if (path.isEmpty()) {
        setWindowFilePath({});
        // Qt puts its unsaved mark where [*] stands and shows nothing there when the letter is
        // saved.
        setWindowTitle(QStringLiteral("無題[*]"));
    } else {
        // A title that is set wins over the file path, so it is cleared to let Qt make one from
        // the file's name.
        setWindowTitle({});
        setWindowFilePath(path);
    }
    const bool unsaved = m_editor.isModified();
    setWindowModified(unsaved);
    if (!m_recovery || !m_recovery->isUsable())
        return;
    if (!unsaved) {
        // With nothing unsaved, a waiting write is dropped before the copy is removed.
        m_recoveryTimer->stop();
        m_recovery->remove();
    } else if (!m_recoveryTimer->isActive()) {
        m_recoveryTimer->start();
    }
}

// False only when a write was tried and failed; with recovery off or nothing unsaved there is
// nothing to do and the answer is true. The timer ignores the result, but offerRecovery relies on
// it before letting the old copy go.
bool PadWindow::writeRecovery()
{
    if (!m_recovery || !m_editor.isModified())
        return true;
    const QString error = m_recovery->write(m_editor.letter(), m_editor.path());
    // The timer is single-shot, so a failed write is not tried again by itself; the next change
    // starts it through showFile.
    if (!error.isEmpty())
        statusBar()->showMessage(
            QStringLiteral("復元用の控えをフォルダー %1 に保存できません: %2")
                .arg(QDir::toNativeSeparators(m_recovery->directory()), error));
    return error.isEmpty();
}

void PadWindow::newLetter()
{
    if (!settleUnsavedChanges())
        return;
    startNewLetter();
}

// Replaces the letter without asking. newLetter and writeTo settle unsaved changes before they
// call it, and the constructor has none yet.
void PadWindow::startNewLetter()
{
    // A new letter is set as the writer last chose, and signed as they last signed.
    m_editor.newLetter(m_remembered.stationery());
    m_fields->focusFirstGap();
}

void PadWindow::showRecentDrafts(QMenu *menu)
{
    // Also deletes the items made the last time, which the menu owns, together with their lambdas.
    menu->clear();
    const QStringList recent = m_remembered.recentFiles();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        // The name as typed: an & in it is no mnemonic.
        const QString name = QFileInfo(path).fileName().replace(u'&', QStringLiteral("&&"));
        // The number is the mnemonic: a first entry a&b.json is passed as "&1 a&&b.json" and shows
        // as "1 a&b.json". The lambda keeps its own copy of the path, since the list is local.
        QAction *action =
            menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), this, [this, path] {
                // Cancelling the question leaves the entry in the list; only a draft that could
                // not be opened is dropped from it.
                if (settleUnsavedChanges() && !openDraft(path))
                    m_remembered.removeRecentFile(path);
            });
        action->setStatusTip(path);
        action->setToolTip(path);
    }
    if (recent.isEmpty())
        menu->addAction(QStringLiteral("（なし）"))->setEnabled(false);
}

void PadWindow::open()
{
    // Asked before the file dialog opens. If the writer then cancels that dialog, the present
    // letter stays in the editor, still unsaved if the changes were not saved.
    if (!settleUnsavedChanges())
        return;
    const QString path = chooseDraftPath(false);
    if (!path.isEmpty())
        openDraft(path);
}

// Does not ask about unsaved changes, so callers settle them first. The draft is read completely
// before the editor is touched, and a file that cannot be read leaves the present letter as it
// was.
bool PadWindow::openDraft(const QString &path)
{
    const letter::DraftRead read = letter::readDraft(path);
    if (!read.letter) {
        tell("openError", QStringLiteral("下書きを開けません"),
             QStringLiteral("%1 は開けません。\n%2").arg(QFileInfo(path).fileName(), read.error));
        return false;
    }
    m_editor.load(*read.letter, path);
    m_remembered.rememberFile(path);
    m_fields->focusBody(); // a draft goes on where the writing is
    return true;
}

void PadWindow::save()
{
    if (m_editor.path().isEmpty())
        saveAs();
    else
        saveDraft(m_editor.path());
}

void PadWindow::saveAs()
{
    // An empty path means the dialog was cancelled, and nothing is written.
    const QString path = chooseDraftPath(true);
    if (!path.isEmpty())
        saveDraft(path);
}

bool PadWindow::saveDraft(const QString &path)
{
    const letter::Letter &written = m_editor.letter();
    const QString error = letter::writeDraft(written, path);
    if (!error.isEmpty()) {
        tell("saveError", QStringLiteral("保存できません"), cannotSave(path, error));
        return false;
    }
    // Reached only after a successful write. On a failure the letter stays unsaved, keeps its old
    // path and does not enter the recent files.
    m_editor.markSaved(path);
    m_remembered.rememberFile(path);
    // Only what was saved sets and signs the next letter: a change undone, or a save that
    // failed, leaves what a new letter takes as it was.
    m_remembered.rememberSaved(written);
    return true;
}

// One dialog for opening and saving; gives an empty string when the writer cancels.
QString PadWindow::chooseDraftPath(bool forSaving)
{
    QFileDialog dialog(this,
                       forSaving ? QStringLiteral("下書きを保存") : QStringLiteral("下書きを開く"));
    dialog.setObjectName(QStringLiteral("draftDialog"));
    // Qt's own dialog behaves the same on every desktop, and a test can type a path into it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(
        {QStringLiteral("便箋の下書き (*.json)"), QStringLiteral("すべてのファイル (*)")});
    const QString current = m_editor.path();
    if (forSaving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added when the typed name has no ending: 礼状 is saved as 礼状.json.
        dialog.setDefaultSuffix(QStringLiteral("json"));
        dialog.setFileMode(QFileDialog::AnyFile);
        // Selecting the full path also takes the dialog to that file's folder; the remembered
        // folder below is for a letter without a file.
        if (!current.isEmpty())
            dialog.selectFile(current);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (current.isEmpty())
        dialog.setDirectory(m_remembered.folder());
    typeNamesAsTyped(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// True means the present letter may be replaced or closed: it was already saved, has just been
// saved, or the writer gave the changes up. On false the caller must stop.
bool PadWindow::settleUnsavedChanges()
{
    if (!m_editor.isModified())
        return true;
    const QString path = m_editor.path();
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("変更を保存しますか"),
        QStringLiteral("%1 への変更を保存しますか?")
            .arg(path.isEmpty() ? QStringLiteral("無題の手紙") : QFileInfo(path).fileName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedQuestion"));
    // Qt's own captions are English unless its translations are installed.
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存する(&S)"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("保存しない(&D)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(QMessageBox::Save);
    // Esc and the window's close button count as cancelling, which lands in the default case
    // below.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        // save() returns nothing, and it may end in a cancelled dialog or an error. Whether the
        // letter is still modified tells if it really was saved.
        save();
        return !m_editor.isModified();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void PadWindow::copyLetter()
{
    auto *data = new QMimeData;
    data->setText(letter::plainText(m_editor.letter()));
    // The clipboard takes ownership of `data`, so it is not deleted here. The mode names the
    // ordinary clipboard, not X11's mouse selection.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    statusBar()->showMessage(QStringLiteral("手紙をコピーしました"), 3000);
}

// Gives the chosen path, or an empty string on cancel. nameSuffix keeps the envelope's suggested
// name apart from the letter's.
QString PadWindow::choosePdfPath(const QString &title, const QString &nameSuffix)
{
    QFileDialog dialog(this, title);
    dialog.setObjectName(QStringLiteral("pdfDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // Suggests a PDF beside the draft: 礼状.json with the suffix -封筒 gives 礼状-封筒.pdf.
    // completeBaseName cuts only the last ending, so a.b.json gives a.b.pdf.
    if (const QString path = m_editor.path(); !path.isEmpty()) {
        const QFileInfo draft(path);
        dialog.selectFile(
            draft.dir().filePath(draft.completeBaseName() + nameSuffix + QStringLiteral(".pdf")));
    } else {
        dialog.setDirectory(m_remembered.folder());
    }
    typeNamesAsTyped(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Prepares the printer and asks, but prints nothing; the caller prints when this returns true. The
// page layout is set before the dialog opens, so the dialog starts from the document's paper.
bool PadWindow::showPrintDialog(QPrinter &printer, const typeset::Document &document,
                                const char *name, const QString &title, const QString &docName)
{
    printer.setPageLayout(typeset::pageLayout(document));
    const QString path = m_editor.path();
    const QString base =
        path.isEmpty() ? QStringLiteral("無題") : QFileInfo(path).completeBaseName();
    // The job is named after the draft: an unsaved letter's envelope is 無題 封筒.
    printer.setDocName(base + docName);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QLatin1StringView(name));
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

void PadWindow::print()
{
    const typeset::Document &document = m_preview->layOut();
    // The question about more than one card comes before the printer is chosen, so declining it
    // skips the print dialog.
    if (!goOnPastOneCard(document))
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!showPrintDialog(printer, document, "printDialog", QStringLiteral("印刷"), {}))
        return;
    const QString error = m_renderer.print(document, printer);
    if (!error.isEmpty())
        tell("printError", QStringLiteral("印刷できません"), error);
}

void PadWindow::printEnvelope()
{
    QPrinter printer(QPrinter::HighResolution);
    if (showPrintDialog(printer, m_preview->layOutEnvelope(), "envelopePrintDialog",
                        QStringLiteral("封筒を印刷"), QStringLiteral(" 封筒")))
        printEnvelopeOn(printer);
}

// The part of envelope printing without a dialog, for a printer already set up. Here the stored
// offset is passed on; the letter's own print and the PDF methods pass none.
bool PadWindow::printEnvelopeOn(QPrinter &printer)
{
    const QString error = m_renderer.print(m_preview->layOutEnvelope(), printer, printOffset());
    if (!error.isEmpty())
        tell("printError", QStringLiteral("印刷できません"), error);
    return error.isEmpty();
}

QPointF PadWindow::printOffset() const
{
    return m_remembered.envelopeOffset();
}

// The dialog lives on the stack and owns its widgets. The offset is stored only on OK, so
// cancelling leaves the old one in force.
void PadWindow::adjustPrintOffset()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("printOffsetDialog"));
    dialog.setWindowTitle(QStringLiteral("印刷位置の調整"));
    auto *form = new QFormLayout(&dialog);
    form->addRow(new QLabel(QStringLiteral("封筒とはがきの印刷だけを、用紙の上でずらします"
                                           "（PDFはずらしません）。")));
    const QPointF offset = printOffset();
    // Adds one labelled row to the form and returns its box, whose value is read after the dialog
    // closes. The buddy lets the label's mnemonic move the focus to the box.
    const auto spin = [&](const char *name, const QString &label, qreal value) {
        auto *box = new QDoubleSpinBox;
        box->setObjectName(QLatin1StringView(name));
        box->setRange(-offsetLimitMm, offsetLimitMm);
        box->setSingleStep(0.5);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        // Set after the range and the decimals, because the box fits the value to both: 1.26 would
        // become 1.3.
        box->setValue(value);
        box->setAccessibleName(label);
        auto *caption = new QLabel(label);
        caption->setBuddy(box);
        form->addRow(caption, box);
        return box;
    };
    // Positive values move the print to the right and down, matching the x and y of the stored
    // point.
    QDoubleSpinBox *across = spin("offsetAcross", QStringLiteral("横（右へ）(&H)"), offset.x());
    QDoubleSpinBox *down = spin("offsetDown", QStringLiteral("縦（下へ）(&V)"), offset.y());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_remembered.setEnvelopeOffset({across->value(), down->value()});
}

void PadWindow::savePdf()
{
    if (!goOnPastOneCard(m_preview->layOut()))
        return;
    // The folder is remembered only when a path was chosen and the file was written; a cancelled
    // or failed save leaves the next dialog where it was.
    if (const QString path = choosePdfPath(QStringLiteral("PDFに保存"), {});
        !path.isEmpty() && savePdfTo(path))
        m_remembered.setFolder(QFileInfo(path).absolutePath());
}

void PadWindow::saveEnvelopePdf()
{
    if (const QString path =
            choosePdfPath(QStringLiteral("封筒をPDFに保存"), QStringLiteral("-封筒"));
        !path.isEmpty() && saveEnvelopePdfTo(path))
        m_remembered.setFolder(QFileInfo(path).absolutePath());
}

bool PadWindow::savePdfTo(const QString &path)
{
    return writePdfOf(m_preview->layOut(), path);
}

bool PadWindow::saveEnvelopePdfTo(const QString &path)
{
    return writePdfOf(m_preview->layOutEnvelope(), path);
}

// Shared by the letter and the envelope. An error from the layout comes first: the document is
// then not written at all, and the writer is told that error in the same box as a failed write.
bool PadWindow::writePdfOf(const typeset::Document &document, const QString &path)
{
    QString error = document.error;
    if (error.isEmpty())
        error = m_renderer.writePdf(document, path);
    if (!error.isEmpty()) {
        tell("pdfError", QStringLiteral("PDFを保存できません"), cannotSave(path, error));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("%1 に保存しました").arg(QFileInfo(path).fileName()),
                             3000);
    return true;
}

// True when the letter raises no objection or the writer chooses to go on. overOneCard gives the
// text to show, empty when there is nothing to ask.
bool PadWindow::goOnPastOneCard(const typeset::Document &document)
{
    const QString over = overOneCard(m_editor.letter(), document);
    if (over.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("はがきに収まりません"),
                    over + QStringLiteral("\nこのまま続けますか?"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("overOneCard"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("このまま続ける"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Enter, like Esc, stops here, so going on takes a deliberate choice.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

// Blocks until the writer closes the box. `name` becomes its object name, which tells one kind of
// message from another.
void PadWindow::tell(const char *name, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box.setObjectName(QLatin1StringView(name));
    box.exec();
}

// Warns at most once per window. A refusal with a usable recovery means the copies go to another
// folder, which directory() names; a refusal without one means no copies are kept, and the text
// says so.
void PadWindow::warnAboutRecoveryFolder()
{
    if (!m_recovery || m_recovery->refusal().isEmpty() || m_recoveryWarned)
        return;
    m_recoveryWarned = true;
    QString text = QStringLiteral("復元用の控えを置くフォルダー\n%1\nを使えません。\n%2\n\n")
                       .arg(m_recoveryDirectory, m_recovery->refusal());
    if (m_recovery->isUsable())
        text += QStringLiteral("直るまで、控えは\n%1\nに置きます。異常終了の後にはここからも復元で"
                               "きますが、ログアウトや再起動で消えます。")
                    .arg(m_recovery->directory());
    else
        text += QStringLiteral("控えを置ける場所がほかにないため、異常終了すると保存していない変更"
                               "は失われます。こまめに保存してください。");
    tell("recoveryFolderWarning", QStringLiteral("復元用のフォルダーを使えません"), text);
}

// Goes step by step: warn about the folder, look for a letter left by an earlier run, ask, restore
// it, write this pad's own copy, and only then settle the old one.
void PadWindow::offerRecovery()
{
    if (!m_recovery)
        return;
    warnAboutRecoveryFolder();
    const std::optional<Recovery::Orphan> orphan = m_recovery->takeOrphan();
    if (!orphan)
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("手紙を復元しますか"),
                    QStringLiteral("前回、保存されないまま終わった手紙があります。復元しますか?"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("recoveryQuestion"));
    QPushButton *restore = box.addButton(QStringLiteral("復元する"), QMessageBox::AcceptRole);
    // Neither button has a reject role, so Esc does not close the box and the writer has to pick
    // one of the two.
    box.addButton(QStringLiteral("破棄する"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() == restore) {
        // Stays empty when the letter never had a file or the file cannot be read now; restore is
        // given it either way.
        std::optional<letter::Letter> onDisk;
        if (!orphan->draftPath.isEmpty())
            onDisk = letter::readDraft(orphan->draftPath).letter;
        m_editor.restore(orphan->letter, orphan->draftPath, onDisk);
        m_fields->focusBody();
        // The old copy goes only once this pad has its own; else it is offered again.
        if (!writeRecovery())
            return;
    }
    // Reached after 破棄する as well, so a letter the writer declined is not offered again.
    m_recovery->settleOrphan();
}

void PadWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open, with the letter and its recovery copy untouched.
    if (!settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    // After 保存しない the letter still counts as modified, so a timer left running could write the
    // copy again after it is removed.
    m_recoveryTimer->stop();
    if (m_recovery)
        m_recovery->remove();
    m_remembered.setWindowGeometry(saveGeometry());
    event->accept();
}

// For actions the writer asked for: opens the book at the first call and shows a message if that
// fails. The pointer still belongs to m_book, and callers must stop on null.
addressbook::Book *PadWindow::book()
{
    if (m_book)
        return m_book.get();
    auto book = std::make_unique<addressbook::Book>();
    if (!book->open(m_bookPath)) {
        tell("bookRefused", QStringLiteral("住所録"), book->error());
        return nullptr;
    }
    // Kept only once it is open, so after a failure the next call tries afresh.
    m_book = std::move(book);
    return m_book.get();
}

void PadWindow::openMerge()
{
    if (addressbook::Book *opened = book()) {
        MergeDialog dialog(*opened, m_editor.letter(), m_editor.today(), m_renderer.face(), this);
        dialog.setObjectName(QStringLiteral("mergeDialog"));
        dialog.setPrintOffset(printOffset());
        dialog.exec();
    }
}

// The window is made once and then reused; later calls just bring it to the front.
void PadWindow::openBook()
{
    if (!m_bookWindow) {
        addressbook::Book *opened = book();
        if (!opened)
            return;
        m_bookWindow = new BookWindow(*opened, this);
        m_bookWindow->setWindowTitle(
            QStringLiteral("住所録 — %1").arg(QGuiApplication::applicationDisplayName()));
        connect(m_bookWindow, &BookWindow::writeLetterTo, this, &PadWindow::writeTo);
        // Opening the window may be what first opened the book, and the names can be offered from
        // then on.
        offerBookNames();
    }
    m_bookWindow->show();
    m_bookWindow->raise();
    m_bookWindow->activateWindow();
}

void PadWindow::writeTo(const addressbook::Entry &entry)
{
    if (!settleUnsavedChanges())
        return;
    startNewLetter();
    // Must follow startNewLetter, which replaces the whole letter and would take the recipient
    // with it.
    m_editor.setRecipient(recipientOf(entry));
    raise();
    activateWindow();
}

// Adds the letter's recipient to the book; true only when it was stored. A family name or a
// company is required, and without either the book is not even opened.
bool PadWindow::registerAddressee()
{
    const addressbook::Entry entry = entryOf(m_editor.letter().recipient);
    if (entry.familyName.isEmpty() && entry.company.isEmpty()) {
        tell("noAddressee", QStringLiteral("住所録"),
             QStringLiteral("宛名がないため、住所録に登録できません。"));
        return false;
    }
    addressbook::Book *opened = book();
    if (!opened)
        return false;
    // add gives the new entry's id; 0 means it was refused, and error() says why.
    if (opened->add(entry) == 0) {
        tell("bookRefused", QStringLiteral("住所録"), opened->error());
        return false;
    }
    if (m_bookWindow)
        m_bookWindow->refresh();
    // With the flag still set, offerBookNames would return at once and keep the old list.
    m_addresseeCompletes = false; // the new name is offered too
    offerBookNames();
    statusBar()->showMessage(QStringLiteral("「%1」を住所録に登録しました。")
                                 .arg(m_editor.letter().recipient.name.trimmed()));
    return true;
}

// For use in the background, while the writer types or moves between fields: it gives null without
// a message. A book file that does not exist is not opened. A book opened here is the same one
// book() returns later.
addressbook::Book *PadWindow::quietBook()
{
    if (!m_book) {
        const QString path = m_bookPath.isEmpty() ? addressbook::Book::defaultPath() : m_bookPath;
        auto opened = std::make_unique<addressbook::Book>();
        if (!QFileInfo::exists(path) || !opened->open(path))
            return nullptr;
        m_book = std::move(opened);
    }
    return m_book.get();
}

void PadWindow::offerBookNames()
{
    auto *addressee = findChild<QLineEdit *>(QStringLiteral("addressee"));
    // Without a book the flag stays unset, so the next time the focus comes to the field it is
    // tried again.
    if (!addressee || m_addresseeCompletes || !quietBook())
        return;
    m_addresseeCompletes = true;
    QStringList names;
    QHash<QString, qint64> ids;
    // The names alone: a whole book's entries held at once would cost the pad megabytes.
    for (const addressbook::Book::Name &n : m_book->names()) {
        // Only the two name parts are filled, enough for addresseeName to build the text the
        // completer lists.
        addressbook::Entry e;
        e.familyName = n.family;
        e.givenName = n.given;
        const QString name = addresseeName(e);
        // Entries with the same name are listed once, with the first one's id: if 山田太郎 comes with
        // id 3 and later with id 8, choosing the name brings entry 3.
        if (!name.isEmpty() && !ids.contains(name)) {
            names << name;
            ids.insert(name, n.id);
        }
    }
    auto *completer = new QCompleter(names, addressee);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // A match may lie anywhere in the name, so 太郎 finds 山田太郎 as well.
    completer->setFilterMode(Qt::MatchContains);
    // After a registration the field still has a completer with the earlier names; the new one
    // takes its place.
    delete addressee->completer();
    addressee->setCompleter(completer);
    // A name chosen from the book brings its 敬称, 連名 and address along.
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this, ids](const QString &name) {
                // The lambda has its own copy of the ids, but the entry is read from the book at
                // the moment of choice, so later edits to it count. If the book no longer gives an
                // entry for the id, the recipient is left as typed.
                if (const auto id = ids.constFind(name); id != ids.constEnd() && m_book)
                    if (const std::optional<addressbook::Entry> e = m_book->entry(*id))
                        m_editor.setRecipient(recipientOf(*e));
            });
}

} // namespace pad
