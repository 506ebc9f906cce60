#pragma once
// The writer's address book as a window of the pad: the list in the book's order with its
// search and group filter, the editor of one entry, and every change on one history. The book
// is the pad's; this window only shows it and sends it what the writer does.
#include "addressbook/entry.h"
#include "addressbook/transfer.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QFormLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QUndoStack;

namespace addressbook {
class Book;
}

namespace pad {

class EntryListModel;

class BookWindow : public QWidget {
    Q_OBJECT
public:
    explicit BookWindow(addressbook::Book &book, QWidget *parent = nullptr);
    ~BookWindow() override;

    QUndoStack *history() const { return m_history; }
    // The chosen entry as the editor shows it, edits included; none when nothing is chosen.
    std::optional<addressbook::Entry> currentEntry() const;
    void select(qint64 id);

    // The dialog-free halves of 読み込み… and 書き出し…: what to tell the writer, and whether
    // it went well. An import is one step of the history; a CSV's columns go where `mapping`
    // places them, or where their headers say.
    struct Outcome {
        bool ok;
        QString message;
    };
    Outcome importFrom(const QString &path, bool keepDuplicates = false,
                       const std::optional<QList<addressbook::CsvColumn>> &mapping = {});
    Outcome exportTo(const QString &path, bool cp932 = false);
    // The post's KEN_ALL.CSV or utf_ken_all.csv, in place of the data loaded before. Not a step
    // of the history: the book's entries do not change.
    Outcome loadPostcodesFrom(const QString &path);
    // 読み込み… once the file is chosen: a CSV whose headers are not all known asks where its
    // columns go first, and Cancel there imports nothing.
    void importChosen(const QString &path);

signals:
    // 「この宛先で手紙を書く」, with the entry as saved.
    void writeLetterTo(const addressbook::Entry &entry);

public slots:
    void addEntry();
    void duplicateEntry();
    void deleteEntry();
    // Keeps what the editor shows in the book, as one step; true when there was nothing to
    // keep or it was kept.
    bool applyEdits();
    void refresh();
    void importFile();
    void exportFile();
    void loadPostcodesFile();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class BookChange;
    void buildEditor(QFormLayout *form);
    void showEntry(const std::optional<addressbook::Entry> &entry);
    addressbook::Entry editedEntry() const;
    qint64 currentId() const;
    // Makes the change as one step of the history; false, after telling the writer, when the
    // book refused it.
    bool pushChange(const QString &text, std::function<bool(qint64 *)> redo,
                    std::function<bool(qint64 *)> undo);
    void tell(const char *name, const QString &text);
    void showUndoState();
    void fillLine(QLineEdit *line, const QString &text); // from a postcode, as one step

    addressbook::Book &m_book;
    QUndoStack *m_history;
    EntryListModel *m_model;
    QLineEdit *m_search;
    QComboBox *m_group;
    QTableView *m_list;
    QWidget *m_editor;
    QTableWidget *m_joints;
    QPlainTextEdit *m_note;
    QPlainTextEdit *m_historyText;
    QComboBox *m_useWork;
    QCheckBox *m_print;
    QLabel *m_count;
    QPushButton *m_undo = nullptr;
    std::optional<addressbook::Entry> m_shown; // what the editor showed, as the book holds it
    bool m_showing = false;
};

} // namespace pad
