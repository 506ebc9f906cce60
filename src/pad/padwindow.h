#pragma once
// The letter pad: one field per part of the letter, in letter order, and the letter as it will
// be pasted beside them. The fields only ask the letter::Editor for changes; what they show is
// always read back from it.
#include "letter/editor.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTimer;

namespace typeset {
class Face;
class ShapeCache;
} // namespace typeset

namespace pad {

class PagePreview;
class Recovery;

class PadWindow : public QMainWindow {
    Q_OBJECT
public:
    // `today` dates a new letter; the recovery copy goes to `recoveryDirectory` (none if empty),
    // or to `recoveryFallback` when that cannot be used safely.
    PadWindow(std::function<QDate()> today, const QString &recoveryDirectory,
              const QString &recoveryFallback = {}, QWidget *parent = nullptr);
    ~PadWindow() override;

    letter::Editor &editor() { return m_editor; }
    QString draftPath() const { return m_path; }
    bool hasUnsavedChanges() const;

public slots:
    void newLetter();
    void open();
    void save();
    void saveAs();
    void copyLetter();
    void print();
    void savePdf();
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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void buildMenus();
    void showLetter();
    void focusStartField(); // the first part a new letter still lacks
    void startNewLetter();
    void remember(const QString &key, const QVariant &value);
    void rememberFile(const QString &path); // its folder, and first of the recent drafts
    QStringList recentDrafts() const;
    void showRecentDrafts(QMenu *menu);
    void markSaved(const QString &path, std::optional<letter::Letter> saved);
    bool writeRecovery();
    bool settleUnsavedChanges(); // false: the writer cancelled
    QString chooseDraftPath(bool forSaving);
    QWidget *buildPreviews();
    void layOutPages();
    void zoomPages(int steps); // each step 1.25 times
    void showWholeSheet();
    void showChangedSheet(const QString &before); // what the pages set before the change
    void tell(const char *name, const QString &title, const QString &text);

    letter::Editor m_editor;
    std::unique_ptr<Recovery> m_recovery;
    QTimer *m_recoveryTimer = nullptr;
    QString m_recoveryDirectory;
    bool m_recoveryWarned = false;
    QLabel *m_tooLong = nullptr;
    QString m_path;
    std::optional<letter::Letter> m_saved; // what the draft on disk holds; none: unknown

    QComboBox *m_opening = nullptr, *m_season = nullptr, *m_greeting = nullptr,
              *m_transition = nullptr, *m_closingWords = nullptr, *m_closing = nullptr,
              *m_honorific = nullptr, *m_postscript = nullptr;
    QLineEdit *m_sender = nullptr, *m_addressee = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_dateText = nullptr, *m_openingNote = nullptr, *m_seasonNote = nullptr,
           *m_honorificNote = nullptr, *m_leftOut = nullptr, *m_closingNote = nullptr;
    QPlainTextEdit *m_preview = nullptr;
    QComboBox *m_direction = nullptr, *m_paper = nullptr;
    QCheckBox *m_rules = nullptr;
    QLabel *m_pageCount = nullptr;
    PagePreview *m_pages = nullptr;
    QScrollArea *m_pageScroll = nullptr;
    QTimer *m_layoutTimer = nullptr;
    std::shared_ptr<const typeset::Face> m_face;   // opened at the first layout, then kept
    std::shared_ptr<typeset::ShapeCache> m_shapes; // the preview's paragraphs, shaped once
};

} // namespace pad
