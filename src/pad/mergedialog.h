#pragma once
// 差し込み印刷…: the letter to many recipients of the book. The writer picks them by 分類, by a
// search and by hand (each row's check); those with print off, and when the letter is a 年賀状
// those in mourning that year, come unchecked and say why, and a check puts them back. Each card or
// letter is previewed one at a time, then all are written as one PDF, in the book's order;
// afterwards the dialog offers to record the card in each recipient's history, and records it only
// on yes.
#include "addressbook/book.h"
#include "letter/letter.h"
#include "merge/merge.h"
#include "typeset/typeset.h"

#include <QDialog>
#include <QPointF>
#include <QSet>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace pad {

class MergeDialog : public QDialog {
    Q_OBJECT
public:
    // `today` is the pad's clock's, for an undated letter's year.
    MergeDialog(addressbook::Book &book, const letter::Letter &letter, QDate today,
                std::shared_ptr<const typeset::Face> face, QWidget *parent = nullptr);

    // The checked recipients, in the book's order.
    QList<addressbook::Entry> chosen() const;
    // The PDF without the file dialog; false, after telling the writer, when nothing was
    // written.
    bool writeTo(const QString &path);
    // Every card or letter on `printer` as it is set, one print job; the same refusals, checked
    // before anything is printed. The envelope's offset moves the print, never the PDF.
    bool printOn(QPrinter &printer);
    void setPrintOffset(QPointF mm) { m_printOffset = mm; }

private:
    void reload();      // the rows, after a change of 分類, search or card
    void showCurrent(); // the preview of the current checked recipient
    void step(int by);
    void savePdf();
    void print();
    merge::Output output() const;
    void refuse(const QString &text);
    void offerToRecord(const QList<addressbook::Entry> &written);
    merge::Card card() const;

    addressbook::Book &m_book;
    letter::Letter m_letter;
    typeset::Renderer m_renderer;        // its own caches, the pad's face
    QList<addressbook::Entry> m_entries; // the rows' entries
    QSet<qint64> m_toggled;              // rows the writer checked or unchecked by hand
    int m_current = 0;                   // among the checked rows
    QPointF m_printOffset;
    QComboBox *m_group = nullptr;
    QLineEdit *m_search = nullptr;
    QSpinBox *m_year = nullptr;
    QComboBox *m_output = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_leftOut = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_position = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_print = nullptr;
};

} // namespace pad
