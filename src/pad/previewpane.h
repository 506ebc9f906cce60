#pragma once
// Beside the fields: the letter's settings, the letter set on its sheets as the printer and the
// PDF will have it, the letter as it is pasted, and its envelope or postcard. All of it is read
// from the editor, and set by the renderer the window hands down, which the printer and the PDF
// share.
#include "typeset/renderer.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QTimer;

namespace letter {
class Editor;
} // namespace letter

namespace pad {

class PagePreview;

// What the pad says before a letter on はがき that runs past one card is printed; empty when it
// fits, or is on a sheet of letter paper.
QString overOneCard(const letter::Letter &letter, const typeset::Document &document);

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    PreviewPane(letter::Editor &editor, typeset::Renderer &renderer, QWidget *parent = nullptr);

    // The settings and the pasted text at once, the sheets at the next turn of the event loop.
    void showLetter();
    // The sheets as the letter is now, for the printer and the PDF.
    const typeset::Document &layOut();
    // The envelope's sides (or the postcard's) as the letter is now.
    const typeset::Document &layOutEnvelope();
    // The 封筒 tab is shown, so the pane's 印刷… and PDFに保存… mean the envelope.
    bool showsEnvelope() const;
    void zoom(int steps); // each step 1.25 times
    void showWholeSheet();

signals:
    void printRequested();
    void savePdfRequested();
    void copyRequested();
    void message(const QString &text); // for the status bar

private:
    QWidget *buildSettings();
    void showShownTab();           // the pasted text and the envelope only while shown
    void refresh();                // the sheets, and the envelope if it is shown
    typeset::Renderer &renderer(); // said once, when its face cannot be opened
    void showChangedSheet(const QString &before); // what the pages set before the change
    int wholeSheetWidth() const;                  // the page width at which a sheet fits the view
    void fitSheet(int sheet, int rounds);         // to that width, and `sheet` shown

    letter::Editor &m_editor;
    QComboBox *m_direction = nullptr, *m_paper = nullptr;
    QCheckBox *m_rules = nullptr;
    QLabel *m_pageCount = nullptr;
    QTabWidget *m_tabs = nullptr;
    PagePreview *m_pages = nullptr;
    QScrollArea *m_pageScroll = nullptr;
    QPlainTextEdit *m_text = nullptr;
    PagePreview *m_envelope = nullptr;
    QScrollArea *m_envelopeScroll = nullptr;
    QTimer *m_layoutTimer = nullptr;
    typeset::Renderer &m_renderer;
    bool m_laidOut = false; // the face is opened at the first layout, after the first frame
};

} // namespace pad
