/*
 * Merges one letter with recipients from the address book, with a preview of each, into a PDF or
 * onto a printer. reload() queries the book and fills the list so that row i shows m_entries[i];
 * chosen() turns the ticked rows back into entries, and preview, saving and printing all start
 * from it. m_toggled holds the ids whose tick differs from the default, so a choice made by hand
 * outlasts a new search or group. After a successful save or print, offerToRecord() can enter the
 * sending in each recipient's history.
 */
#include "pad/mergedialog.h"

#include "pad/addressing.h"
#include "typeset/envelope.h"
#include "typeset/paint.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pad {

namespace {

constexpr int previewHeight = 360;

// An entry without a personal name goes by its company. Passing no reason gives the bare name,
// which showCurrent() uses to describe the preview.
QString rowText(const addressbook::Entry &entry, std::optional<merge::Reason> reason)
{
    QString text = entry.writtenName().trimmed();
    if (text.isEmpty())
        text = entry.company.trimmed();
    if (reason)
        text += *reason == merge::Reason::PrintOff ? u"（印刷しない）"_s : u"（喪中）"_s;
    return text;
}

} // namespace

MergeDialog::MergeDialog(addressbook::Book &book, const letter::Letter &letter, QDate today,
                         std::shared_ptr<const typeset::Face> face, QWidget *parent)
    : QDialog(parent), m_book(book), m_letter(letter), m_renderer(std::move(face))
{
    setWindowTitle(u"差し込み印刷"_s);

    m_group = new QComboBox;
    m_group->setObjectName(u"mergeGroup"_s);
    // reload() queries by the item's data, not its label, so a group that happens to be called
    // すべての宛先 stays distinct from this entry.
    m_group->addItem(u"すべての宛先"_s, QString());
    for (const QString &group : book.groups())
        m_group->addItem(group, group);
    m_search = new QLineEdit;
    m_search->setObjectName(u"mergeSearch"_s);
    m_search->setPlaceholderText(u"名前、よみ、住所で絞り込む"_s);
    // The letter's own kind, which the pad's 手紙の種類 chooses.
    auto *kind = new QLabel(letter.kind == letter::Kind::NewYear
                                ? u"年賀状（その年に喪中の宛先を除く）"_s
                                : letter::kindRow(letter.kind).name.toString());
    kind->setObjectName(u"mergeKind"_s);
    m_year = new QSpinBox;
    m_year->setObjectName(u"mergeYear"_s);
    // The range has to be set before the value: a spin box starts with 0 to 99 and would cut a
    // year such as 2025 down to 99.
    m_year->setRange(1873, 9999);
    m_year->setSuffix(u"年"_s);
    m_year->setValue(merge::cardOf(letter, today).year);
    m_output = new QComboBox;
    m_output->setObjectName(u"mergeOutput"_s);
    m_output->addItem(letter::envelopeKind(letter.envelope).name.toString(),
                      int(merge::Output::Envelopes));
    m_output->addItem(u"手紙"_s, int(merge::Output::Letters));

    auto *form = new QFormLayout;
    form->addRow(u"分類(&G)"_s, m_group);
    form->addRow(u"検索(&S)"_s, m_search);
    form->addRow(u"種類"_s, kind);
    // Its own label, so that a reader names it and a key reaches it.
    form->addRow(u"年(&Y)"_s, m_year);
    form->addRow(u"印刷するもの(&K)"_s, m_output);

    m_list = new QListWidget;
    m_list->setObjectName(u"mergeRecipients"_s);
    auto *listLabel = new QLabel(u"宛先(&A)"_s);
    listLabel->setBuddy(m_list);
    m_list->setAccessibleName(u"宛先"_s); // a list takes no name from its buddy
    m_leftOut = new QLabel;
    m_leftOut->setObjectName(u"mergeLeftOut"_s);
    m_leftOut->setWordWrap(true);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);
    left->addWidget(m_leftOut);

    m_preview = new QLabel;
    m_preview->setObjectName(u"mergePreview"_s);
    // At least 240 by 360, so the pane keeps its room while it shows a message instead of a
    // picture.
    m_preview->setMinimumSize(previewHeight * 2 / 3, previewHeight);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setAccessibleName(u"プレビュー"_s);
    m_previous = new QPushButton(u"前へ(&P)"_s);
    m_previous->setObjectName(u"mergePrevious"_s);
    m_next = new QPushButton(u"次へ(&N)"_s);
    m_next->setObjectName(u"mergeNext"_s);
    m_position = new QLabel;
    m_position->setObjectName(u"mergePosition"_s);
    auto *steps = new QHBoxLayout;
    steps->addWidget(m_previous);
    steps->addWidget(m_position, 1, Qt::AlignCenter);
    steps->addWidget(m_next);
    auto *right = new QVBoxLayout;
    right->addWidget(m_preview, 1);
    right->addLayout(steps);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Saving and printing have the action role, which neither accepts nor rejects the dialog: it
    // stays open for another round. Close has the reject role and so arrives as rejected.
    m_save = buttons->addButton(u"PDFに保存(&D)…"_s, QDialogButtonBox::ActionRole);
    m_save->setObjectName(u"mergeSavePdf"_s);
    m_print = buttons->addButton(u"印刷(&R)…"_s, QDialogButtonBox::ActionRole);
    m_print->setObjectName(u"mergePrint"_s);
    connect(m_print, &QPushButton::clicked, this, &MergeDialog::print);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &MergeDialog::savePdf);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // Connected once the boxes hold their first values, so that filling them sets off no reload;
    // the call at the end of the constructor builds the first list.
    connect(m_group, &QComboBox::currentIndexChanged, this, &MergeDialog::reload);
    connect(m_search, &QLineEdit::textChanged, this, &MergeDialog::reload);
    connect(m_year, &QSpinBox::valueChanged, this, &MergeDialog::reload);
    connect(m_output, &QComboBox::currentIndexChanged, this, &MergeDialog::showCurrent);
    connect(m_previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(1); });
    // Remembers a tick only while it differs from the default. Ticking someone in mourning on a
    // 年賀状 inserts the id, since the default there is unticked; unticking the row again removes it.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const qint64 id = item->data(Qt::UserRole).toLongLong();
        const int row = m_list->row(item);
        const bool byDefault = !merge::reasonToLeaveOut(m_entries.value(row), card());
        if ((item->checkState() == Qt::Checked) == byDefault)
            m_toggled.remove(id);
        else
            m_toggled.insert(id);
        showCurrent();
    });
    reload();
}

// The kind is the letter's and fixed, but the year is the spin box's, so changing the year judges
// mourning afresh for every row.
merge::Card MergeDialog::card() const
{
    return {m_letter.kind, m_year->value()};
}

void MergeDialog::reload()
{
    m_entries = m_book.entries({m_search->text().trimmed(), m_group->currentData().toString()});
    // Setting an item's data and tick would emit itemChanged for half-made rows, and the handler
    // would write to m_toggled and redraw the preview each time. The list still repaints, as only
    // its own signals are held back.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    int printOff = 0, mourning = 0;
    for (const addressbook::Entry &entry : m_entries) {
        const std::optional<merge::Reason> reason = merge::reasonToLeaveOut(entry, card());
        auto *item = new QListWidgetItem(rowText(entry, reason), m_list);
        item->setData(Qt::UserRole, entry.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An id in m_toggled flips the default. No reason and not toggled is ticked; no reason but
        // toggled is unticked; a reason and toggled is ticked again.
        const bool checked = !reason != m_toggled.contains(entry.id);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        // Counts rows unticked for a reason, not those ticked back in nor those the user unticked
        // by hand.
        if (reason && !checked)
            ++(*reason == merge::Reason::PrintOff ? printOff : mourning);
    }
    QStringList said;
    if (mourning > 0)
        said << u"喪中の%1件"_s.arg(mourning);
    if (printOff > 0)
        said << u"印刷しない%1件"_s.arg(printOff);
    // Two in mourning and one not to be printed read 喪中の2件と印刷しない1件を除きました.
    m_leftOut->setText(
        said.isEmpty() ? QString()
                       : u"%1を除きました。チェックを入れると戻せます。"_s.arg(said.join(u"と"_s)));
    m_current = 0;
    showCurrent();
}

// Walks the rows of the current list, so a recipient hidden by the search or the group is not
// written, whatever its tick was. Relies on the list keeping the order of m_entries: sorting the
// widget would pair ticks with the wrong entries.
QList<addressbook::Entry> MergeDialog::chosen() const
{
    QList<addressbook::Entry> entries;
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->checkState() == Qt::Checked)
            entries.append(m_entries.value(row));
    return entries;
}

merge::Output MergeDialog::output() const
{
    return merge::Output(m_output->currentData().toInt());
}

// May step past either end; showCurrent() brings m_current back into range.
void MergeDialog::step(int by)
{
    m_current += by;
    showCurrent();
}

void MergeDialog::showCurrent()
{
    const QList<addressbook::Entry> entries = chosen();
    // m_current counts among the chosen entries, not the list's rows, and unticking can shorten
    // them: at index 4 of five, removing one gives 3. The inner max keeps the upper bound at 0
    // when nobody is chosen, since clamp needs it no lower than the lower one.
    m_current = std::clamp(m_current, 0, std::max(int(entries.size()) - 1, 0));
    m_previous->setEnabled(m_current > 0);
    m_next->setEnabled(m_current + 1 < entries.size());
    m_save->setEnabled(!entries.isEmpty());
    m_print->setEnabled(!entries.isEmpty());
    if (entries.isEmpty()) {
        m_position->setText(u"0 / 0"_s);
        // A label holds either a picture or text, and setting one drops the other, so the picture
        // is cleared before the message is set.
        m_preview->setPixmap({});
        m_preview->setText(u"差し込む宛先がありません"_s);
        m_preview->setAccessibleDescription({});
        return;
    }
    m_position->setText(u"%1 / %2"_s.arg(m_current + 1).arg(entries.size()));
    // A reader hears whose card the picture shows.
    m_preview->setAccessibleDescription(rowText(entries[m_current], std::nullopt));
    const merge::Laid laid = merge::layOut(m_letter, entries[m_current], output(), m_renderer);
    const typeset::Document &document = laid.document;
    // A recipient who cannot be laid out shows the reason in place of the picture; the step
    // buttons still lead past it.
    if (!laid.refusal.isEmpty()) {
        m_preview->setPixmap({});
        m_preview->setText(laid.refusal);
        return;
    }
    const QSizeF page = document.pageSize;
    // Fits the page to the preview's height and lets the width follow: a page 100 wide and 148
    // high gives a scale of about 2.43 and an image of 243 by 360. Only page 0 is painted, so a
    // longer letter shows its first page.
    const qreal scale = previewHeight / page.height();
    QImage image(QSize(int(page.width() * scale), previewHeight), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    m_renderer.paint(painter, document, 0, QRectF(QPointF(), image.size()));
    painter.end();
    m_preview->setPixmap(QPixmap::fromImage(image));
}

// Returns true once the PDF is written, whatever the answer to the history question. On failure
// the refused recipients, if there are any, are listed in preference to the general error.
bool MergeDialog::writeTo(const QString &path)
{
    const QList<addressbook::Entry> entries = chosen();
    const merge::Result result = merge::write(m_letter, entries, output(), path, m_renderer);
    if (result.status != 0) {
        refuse(result.refused.isEmpty()
                   ? result.error
                   : u"印刷できない宛先があるので、何も書きませんでした。\n\n"_s +
                         result.refused.join(u'\n'));
        return false;
    }
    offerToRecord(entries);
    return true;
}

void MergeDialog::refuse(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, u"差し込み印刷"_s, text, QMessageBox::Ok, this);
    box.setObjectName(u"mergeRefused"_s);
    box.exec();
}

// Lays out every recipient before the print job exists, so that one refusal stops the whole run
// and not a half-printed pile. The layouts of this pass are dropped and only the refusals kept.
bool MergeDialog::printOn(QPrinter &printer)
{
    const QList<addressbook::Entry> entries = chosen();
    QStringList refused;
    for (const addressbook::Entry &entry : entries)
        if (const merge::Laid laid = merge::layOut(m_letter, entry, output(), m_renderer);
            !laid.refusal.isEmpty())
            refused << merge::refusalLine(entry, laid.refusal);
    if (entries.isEmpty() || !refused.isEmpty()) {
        refuse(entries.isEmpty() ? u"差し込む宛先がありません"_s
                                 : u"印刷できない宛先があるので、何も印刷しませんでした。\n\n"_s +
                                       refused.join(u'\n'));
        return false;
    }
    // Laid out again one at a time, as the PDF is: no page is kept once it is printed.
    const QPointF offset = output() == merge::Output::Envelopes ? m_printOffset : QPointF();
    // The print offset goes with envelopes alone; letters print with none.
    const std::unique_ptr<typeset::PrintJob> job = m_renderer.printJob(printer, offset);
    for (const addressbook::Entry &entry : entries)
        if (!job->add(merge::layOut(m_letter, entry, output(), m_renderer).document))
            break;
    // Also reached when the loop above broke off early: what went wrong is asked of the job here,
    // and the history is offered only if it reports no error.
    if (const QString error = job->finish(); !error.isEmpty()) {
        refuse(error);
        return false;
    }
    offerToRecord(entries);
    return true;
}

void MergeDialog::print()
{
    const QList<addressbook::Entry> entries = chosen();
    if (entries.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts from the paper of the first recipient's page.
    // That needs a first recipient, hence the return above.
    printer.setPageLayout(typeset::pageLayout(
        merge::layOut(m_letter, entries.constFirst(), output(), m_renderer).document));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(u"mergePrintDialog"_s);
    dialog.setWindowTitle(u"差し込み印刷"_s);
    if (dialog.exec() == QDialog::Accepted)
        printOn(printer);
}

void MergeDialog::savePdf()
{
    const QString path =
        QFileDialog::getSaveFileName(this, u"差し込み印刷をPDFに保存"_s, {}, u"PDF (*.pdf)"_s);
    // An empty path means the dialog was cancelled. A name without the ending gets it, so 年賀
    // becomes 年賀.pdf, while 年賀.PDF stays as it is.
    if (!path.isEmpty())
        writeTo(path.endsWith(u".pdf"_s, Qt::CaseInsensitive) ? path : path + u".pdf"_s);
}

// Takes the entries that were written from its caller, and the year from the same spin box that
// judged mourning. No is the default button, so a stray Enter records nothing.
void MergeDialog::offerToRecord(const QList<addressbook::Entry> &written)
{
    const addressbook::Kind kind = merge::historyKind(m_letter.kind);
    const int year = m_year->value();
    QMessageBox box(QMessageBox::Question, u"差し込み印刷"_s,
                    u"%1件の宛先の%2年の履歴に「%3」を送ったと記録しますか？"_s.arg(written.size())
                        .arg(year)
                        .arg(addressbook::kindName(kind)),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(u"mergeRecord"_s);
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return;
    for (addressbook::Entry entry : written) {
        auto at = std::find_if(entry.history.begin(), entry.history.end(),
                               [year](const addressbook::Year &y) { return y.year == year; });
        if (at == entry.history.end()) {
            addressbook::Year y;
            y.year = year;
            // Keeps the history in ascending years, as upper_bound itself requires: 2024 goes
            // between 2022 and 2025. The insert may move the elements, so the iterator it returns
            // replaces the old one.
            at = entry.history.insert(
                std::upper_bound(entry.history.begin(), entry.history.end(), y,
                                 [](const addressbook::Year &a, const addressbook::Year &b) {
                                     return a.year < b.year;
                                 }),
                y);
        }
        // Kinds are bits, so what was already recorded as sent that year stays, and recording the
        // same kind twice changes nothing.
        at->sent |= int(kind);
        // The first failure ends the loop with the book's own error; entries updated before it are
        // not taken back here.
        if (!m_book.update(entry)) {
            QMessageBox::warning(this, u"差し込み印刷"_s, m_book.error());
            return;
        }
    }
}

} // namespace pad
