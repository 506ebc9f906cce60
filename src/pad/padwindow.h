#pragma once
// The letter pad: the fields of the letter (fields.h) beside its sheets and its pasted text
// (previewpane.h), with the menus, the draft files, the printer and the recovery copy. The
// letter, its file and its history are the letter::Editor's; the window only shows them.
#include "letter/editor.h"
#include "typeset/renderer.h"
#include "typeset/typeset.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPrinter;
class QTimer;

namespace addressbook {
class Book;
struct Entry;
} // namespace addressbook

namespace pad {

class BookWindow;

class LetterFields;
class PreeditGuard;
class PreviewPane;
class Recovery;
class Remembered;

class PadWindow : public QMainWindow {
    Q_OBJECT
public:
    // What the pad remembers between runs is `remembered`'s, which outlives the window. `today`
    // dates a new letter; the recovery copy goes to `recoveryDirectory` (none if empty), or to
    // `recoveryFallback` when that cannot be used safely.
    PadWindow(Remembered &remembered, std::function<QDate()> today,
              const QString &recoveryDirectory, const QString &recoveryFallback = {},
              QWidget *parent = nullptr);
    ~PadWindow() override;

    letter::Editor &editor() { return m_editor; }
    QString draftPath() const { return m_editor.path(); }

public slots:
    void newLetter();
    void open();
    void save();
    void saveAs();
    void copyLetter();
    void print();
    void savePdf();
    void printEnvelope();
    void saveEnvelopePdf();
    void adjustPrintOffset(); // 印刷位置の調整
    // 住所録…: the writer's book (or the one setBookPath() names), opened at the first use.
    void openBook();
    // 差し込み印刷…: the letter to the book's recipients, as one PDF.
    void openMerge();
    // 宛先を住所録に登録: the letter's addressee as a new entry; false, after telling the
    // writer, when there is none or the book refused it.
    bool registerAddressee();
    // 「この宛先で手紙を書く」: a new letter to the entry, once the old one is settled.
    void writeTo(const addressbook::Entry &entry);

    // Tells the writer, once, when the recovery folder cannot be used safely.
    void warnAboutRecoveryFolder();
    // A copy left by a pad that ended without closing: asks whether to take it up (after the
    // warning above, if any).
    void offerRecovery();

    // The dialog-free halves of open and save. False, after telling the writer, on failure.
    bool openDraft(const QString &path);
    bool saveDraft(const QString &path);
    // The PDF of the letter as previewed; false, after telling the writer, on failure.
    bool savePdfTo(const QString &path);
    // The same for the envelope or postcard, never moved by the print offset.
    bool saveEnvelopePdfTo(const QString &path);
    // The envelope on `printer` as the dialog left it, moved by the print offset; false, after
    // telling the writer, on failure.
    bool printEnvelopeOn(QPrinter &printer);
    // Where the envelope's print goes, in mm from where it would: right and down.
    QPointF printOffset() const;
    // The address book to use; empty for the writer's own. Before the book is first opened.
    void setBookPath(const QString &path) { m_bookPath = path; }
    addressbook::Book *book(); // opened now if it was not; null, after telling, when it cannot be
    BookWindow *bookWindow() const { return m_bookWindow; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void showLetter();
    void showFile();
    void startNewLetter();
    void restoreWindowGeometry();
    void showRecentDrafts(QMenu *menu);
    bool writeRecovery();
    bool settleUnsavedChanges(); // false: the writer cancelled
    QString chooseDraftPath(bool forSaving);
    QString choosePdfPath(const QString &title, const QString &nameSuffix);
    bool writePdfOf(const typeset::Document &document, const QString &path);
    bool showPrintDialog(QPrinter &printer, const typeset::Document &document, const char *name,
                         const QString &title, const QString &docName);
    void tell(const char *name, const QString &title, const QString &text);
    bool goOnPastOneCard(const typeset::Document &document); // false: the writer stopped

    Remembered &m_remembered;
    typeset::Renderer m_renderer; // the preview's, the printer's and the PDF's
    letter::Editor m_editor;
    std::unique_ptr<Recovery> m_recovery;
    QTimer *m_recoveryTimer = nullptr;
    QString m_recoveryDirectory;
    bool m_recoveryWarned = false;
    QLabel *m_tooLong = nullptr;
    LetterFields *m_fields = nullptr;
    PreviewPane *m_preview = nullptr;
    PreeditGuard *m_preeditGuard = nullptr;
    QString m_bookPath;
    std::unique_ptr<addressbook::Book> m_book;
    BookWindow *m_bookWindow = nullptr;
    bool m_addresseeCompletes = false;
    void offerBookNames(); // 宛名 completes from the book's names
    // The book if there is one, opened without a word: typing is no place for its errors.
    addressbook::Book *quietBook();
};

} // namespace pad
