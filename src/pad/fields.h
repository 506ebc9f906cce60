#pragma once
// The letter's fields, one per part in letter order, built from one table (fields.cpp) that says
// each field's name, its part of the letter (parts.h, which names it), mnemonic, entries and note
// once. They send the editor what the writer does and show what it holds; the one history is the
// editor's, so the undo keys go past the fields' own to the window's 元に戻す and やり直し.
#include <QDate>
#include <QKeySequence>
#include <QList>
#include <QScrollArea>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QCompleter;
class QLabel;
class QPlainTextEdit;

namespace letter {
class Editor;
} // namespace letter
namespace phrases {
class SeasonalPhrases;
} // namespace phrases

namespace pad {

// The keys of 元に戻す and やり直し: the platform's own, and Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z on
// every desktop.
QList<QKeySequence> undoKeys();
QList<QKeySequence> redoKeys();

// Replaces only what changed, so that a keystroke in a long letter lays out one paragraph again,
// and leaves the caret at the end of the change.
void showText(QPlainTextEdit *view, const QString &text);

class LetterFields : public QScrollArea {
    Q_OBJECT
public:
    explicit LetterFields(letter::Editor &editor, QWidget *parent = nullptr);
    ~LetterFields() override;

    void showLetter();    // what the editor holds, notes and all
    void focusFirstGap(); // the first part a new letter still lacks, else 本文
    void focusBody();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Built;
    void build();
    void watch(QWidget *widget);
    void showListsFor(int kind, QDate date); // of letter::Kind
    const phrases::SeasonalPhrases &seasonal();

    letter::Editor &m_editor;
    std::vector<Built> m_built;
    QLabel *m_dateText = nullptr;
    QWidget *m_removePunctuation = nullptr; // beside 手紙の種類
    QWidget *m_body = nullptr;
    QCompleter *m_noCompleter = nullptr;
    std::unique_ptr<phrases::SeasonalPhrases> m_seasonal; // the greetings beyond the table's
    // The kind, and the month and ten days 時候 was offered for (-1: none); none: not yet.
    std::optional<std::pair<int, int>> m_listsShownFor;
    QDate m_listsDate;
};

} // namespace pad
