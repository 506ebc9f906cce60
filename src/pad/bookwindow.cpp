#include "pad/bookwindow.h"

#include "addressbook/book.h"
#include "addressbook/postcodes.h"
#include "addressbook/transfer.h"
#include "pad/addressing.h"
#include "pad/mappingdialog.h"
#include "pad/postcodefill.h"
#include "platform/wholefile.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using addressbook::Entry;

namespace pad {

namespace {

// What other programs export is small; a file past this is not an address list.
constexpr qint64 maxImportBytes = 64 * 1024 * 1024;

// The editor's one-line fields, in the order of the form. A field's text is the entry's member.
struct LineField {
    const char *name;
    const char16_t *label;
    QString &(*member)(Entry &);
};

// clang-format off
const LineField lineFields[] = {
    {"familyName",     u"姓(&F)",               [](Entry &e) -> QString & { return e.familyName; }},
    {"givenName",      u"名(&G)",               [](Entry &e) -> QString & { return e.givenName; }},
    {"familyReading",  u"姓のよみ(&Y)",         [](Entry &e) -> QString & { return e.familyReading; }},
    {"givenReading",   u"名のよみ(&K)",         [](Entry &e) -> QString & { return e.givenReading; }},
    {"honorific",      u"敬称(&O)",             [](Entry &e) -> QString & { return e.honorific; }},
    {"company",        u"会社名(&C)",           [](Entry &e) -> QString & { return e.company; }},
    {"companyReading", u"会社名のよみ",         [](Entry &e) -> QString & { return e.companyReading; }},
    {"department1",    u"部署(&1)",             [](Entry &e) -> QString & { return e.department1; }},
    {"department2",    u"部署（二行目）(&2)",   [](Entry &e) -> QString & { return e.department2; }},
    {"title",          u"役職(&T)",             [](Entry &e) -> QString & { return e.title; }},
    {"homePostcode",   u"自宅の郵便番号(&H)",   [](Entry &e) -> QString & { return e.home.postcode; }},
    {"homeLine1",      u"自宅の住所",           [](Entry &e) -> QString & { return e.home.line1; }},
    {"homeLine2",      u"自宅の住所（二行目）", [](Entry &e) -> QString & { return e.home.line2; }},
    {"homeLine3",      u"自宅の建物名",         [](Entry &e) -> QString & { return e.home.line3; }},
    {"workPostcode",   u"勤務先の郵便番号(&W)", [](Entry &e) -> QString & { return e.work.postcode; }},
    {"workLine1",      u"勤務先の住所",         [](Entry &e) -> QString & { return e.work.line1; }},
    {"workLine2",      u"勤務先の住所（二行目）", [](Entry &e) -> QString & { return e.work.line2; }},
    {"workLine3",      u"勤務先の建物名",       [](Entry &e) -> QString & { return e.work.line3; }},
    {"formerName",     u"旧姓(&Q)",             [](Entry &e) -> QString & { return e.formerName; }},
};
// clang-format on

const QString jointColumns[] = {u"名"_s, u"よみ"_s, u"敬称"_s};

// The label without its mnemonic, for a screen reader.
QString spoken(const QString &label)
{
    QString text = label;
    if (const qsizetype open = text.lastIndexOf(u"(&"); open >= 0)
        text.truncate(open);
    return text.remove(u'&');
}

// 分類 as typed: separated by commas or 、, blanks around each dropped.
QStringList groupsOf(const QString &text)
{
    QStringList groups;
    for (QString g : QString(text).replace(u'、', u',').replace(u'，', u',').split(u','))
        if (!(g = g.trimmed()).isEmpty() && !groups.contains(g))
            groups << g;
    return groups;
}

} // namespace

// The book's entries as the list shows them, in the book's order: their ids, each entry read
// from the book only when its row is shown, so that a key in the search box costs a list of
// ids, not the whole book.
class EntryListModel : public QAbstractTableModel {
public:
    EntryListModel(const addressbook::Book &book, QObject *parent)
        : QAbstractTableModel(parent), m_book(book)
    {
    }

    void reset(QList<qint64> ids)
    {
        beginResetModel();
        m_ids = std::move(ids);
        m_read.clear();
        endResetModel();
    }
    qint64 idAt(int row) const { return m_ids.value(row); }
    int rowOf(qint64 id) const { return int(m_ids.indexOf(id)); }
    std::optional<Entry> entryAt(int row) const
    {
        const qint64 id = idAt(row);
        if (const auto found = m_read.constFind(id); found != m_read.constEnd())
            return *found;
        std::optional<Entry> e = m_book.entry(id);
        if (e) {
            if (m_read.size() > 1000) // a screenful or two is all that is shown
                m_read.clear();
            m_read.insert(id, *e);
        }
        return e;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_ids.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        const std::optional<Entry> found = entryAt(index.row());
        if (!found)
            return {};
        const Entry &e = *found;
        const addressbook::Address &a = e.envelopeAddress();
        switch (index.column()) {
        case 0:
            return addresseeName(e) + e.honorific;
        case 1:
            return e.reading();
        case 2:
            return a.postcode;
        default:
            return QStringList{a.line1, a.line2, a.line3}.join(u' ').simplified();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QString titles[] = {u"名前"_s, u"よみ"_s, u"郵便番号"_s, u"住所"_s};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < 4)
            return titles[section];
        return {};
    }

private:
    const addressbook::Book &m_book;
    QList<qint64> m_ids;
    mutable QHash<qint64, Entry> m_read;
};

// One change of the book. The first redo does it; later redos and undos put the book back as
// it was after or before, by the entry's id, so an undone add keeps its id when redone.
class BookChange : public QUndoCommand {
public:
    BookChange(BookWindow *window, const QString &text, std::function<bool(qint64 *)> redo,
               std::function<bool(qint64 *)> undo, bool *firstFailed)
        : QUndoCommand(text), m_window(window), m_redo(std::move(redo)), m_undo(std::move(undo)),
          m_firstFailed(firstFailed)
    {
    }
    void redo() override { run(m_redo); }
    void undo() override { run(m_undo); }

private:
    void run(const std::function<bool(qint64 *)> &step)
    {
        qint64 id = 0;
        const bool done = step(&id);
        m_window->refresh();
        if (id > 0)
            m_window->select(id);
        if (m_firstFailed) { // the change as it is made: its caller says what went wrong
            *m_firstFailed = !done;
            m_firstFailed = nullptr;
            if (!done)
                setObsolete(true); // a change that failed never enters the history
        } else if (!done) {
            m_window->tell("bookError", m_window->m_book.error());
        }
    }

    BookWindow *m_window;
    std::function<bool(qint64 *)> m_redo, m_undo;
    bool *m_firstFailed;
};

BookWindow::BookWindow(addressbook::Book &book, QWidget *parent)
    : QWidget(parent, Qt::Window), m_book(book), m_history(new QUndoStack(this)),
      m_model(new EntryListModel(book, this))
{
    setObjectName(u"bookWindow"_s);
    setWindowTitle(u"住所録"_s);

    m_search = new QLineEdit;
    m_search->setObjectName(u"bookSearch"_s);
    m_search->setPlaceholderText(u"名前、よみ、会社、住所、旧姓で検索"_s);
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(u"検索"_s);
    m_group = new QComboBox;
    m_group->setObjectName(u"bookGroup"_s);
    m_group->setAccessibleName(u"分類"_s);
    m_list = new QTableView;
    m_list->setObjectName(u"bookList"_s);
    m_list->setAccessibleName(u"宛先の一覧"_s);
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setTabKeyNavigation(false);
    m_count = new QLabel;
    m_count->setObjectName(u"bookCount"_s);

    auto *searchLabel = new QLabel(u"検索(&S)"_s);
    searchLabel->setBuddy(m_search);
    auto *groupLabel = new QLabel(u"分類(&R)"_s);
    groupLabel->setBuddy(m_group);
    auto *filters = new QHBoxLayout;
    filters->addWidget(searchLabel);
    filters->addWidget(m_search, 1);
    filters->addWidget(groupLabel);
    filters->addWidget(m_group);

    const auto button = [this](const char *name, const QString &text, auto slot) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(spoken(text));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button("bookAdd", u"追加(&N)"_s, &BookWindow::addEntry));
    buttons->addWidget(button("bookDuplicate", u"複製(&U)"_s, &BookWindow::duplicateEntry));
    buttons->addWidget(button("bookDelete", u"削除(&D)"_s, &BookWindow::deleteEntry));
    QPushButton *undo = button("bookUndo", u"元に戻す(&Z)"_s, [this] {
        applyEdits();
        m_history->undo();
    });
    QPushButton *redo = button("bookRedo", u"やり直し"_s, [this] { m_history->redo(); });
    m_undo = undo;
    connect(m_history, &QUndoStack::canUndoChanged, this, &BookWindow::showUndoState);
    connect(m_history, &QUndoStack::canRedoChanged, redo, &QWidget::setEnabled);
    undo->setEnabled(false);
    redo->setEnabled(false);
    buttons->addWidget(undo);
    buttons->addWidget(redo);
    buttons->addStretch();
    buttons->addWidget(button("bookImport", u"読み込み(&I)…"_s, &BookWindow::importFile));
    buttons->addWidget(button("bookExport", u"書き出し(&X)…"_s, &BookWindow::exportFile));
    buttons->addWidget(
        button("bookPostcodes", u"郵便番号データの読み込み…"_s, &BookWindow::loadPostcodesFile));

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(filters);
    leftLayout->addWidget(m_list, 1);
    leftLayout->addWidget(m_count);

    m_editor = new QWidget;
    m_editor->setObjectName(u"bookEditor"_s);
    auto *form = new QFormLayout(m_editor);
    buildEditor(form);
    auto *write = button("bookWrite", u"この宛先で手紙を書く(&E)"_s, [this] {
        if (applyEdits())
            if (const std::optional<Entry> e = m_book.entry(currentId()))
                emit writeLetterTo(*e);
    });
    auto *apply = button("bookApply", u"変更を保存(&A)"_s, &BookWindow::applyEdits);
    auto *editorButtons = new QHBoxLayout;
    editorButtons->addWidget(apply);
    editorButtons->addStretch();
    editorButtons->addWidget(write);
    form->addRow(editorButtons);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_editor);
    scroll->setWidgetResizable(true);

    auto *split = new QSplitter;
    split->addWidget(left);
    split->addWidget(scroll);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);

    // Delete on the list removes the entry, as in any list of files.
    auto *del = new QShortcut(QKeySequence::Delete, m_list, nullptr, nullptr,
                              Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, &BookWindow::deleteEntry);

    // What is being typed in the editor is kept before the list may lose its entry.
    // An edit not yet kept can be undone too: 元に戻す is there for it from the first key.
    for (QLineEdit *edit : m_editor->findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textChanged, this, &BookWindow::showUndoState);
    for (QPlainTextEdit *edit : {m_note, m_historyText})
        connect(edit, &QPlainTextEdit::textChanged, this, &BookWindow::showUndoState);
    connect(m_useWork, &QComboBox::currentIndexChanged, this, &BookWindow::showUndoState);
    connect(m_print, &QCheckBox::toggled, this, &BookWindow::showUndoState);
    connect(m_editor->findChild<QCheckBox *>(u"superior"_s), &QCheckBox::toggled, this,
            &BookWindow::showUndoState);
    connect(m_joints, &QTableWidget::itemChanged, this, &BookWindow::showUndoState);

    auto *postcodes = new PostcodeFill([this] { return &m_book; }, this);
    for (const auto &[code, line] : {std::pair{u"homePostcode"_s, u"homeLine1"_s},
                                     std::pair{u"workPostcode"_s, u"workLine1"_s}}) {
        auto *first = m_editor->findChild<QLineEdit *>(line);
        postcodes->watch(
            m_editor->findChild<QLineEdit *>(code), first, [first] { return first->text(); },
            [this, first](const QString &text) { fillLine(first, text); });
    }

    const auto filter = [this] {
        applyEdits();
        refresh();
    };
    connect(m_search, &QLineEdit::textChanged, this, filter);
    connect(m_group, &QComboBox::currentIndexChanged, this, filter);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) {
                if (m_showing)
                    return;
                // By id: keeping the edits may move both entries in the book's order.
                const qint64 target = now.isValid() ? m_model->idAt(now.row()) : 0;
                const qint64 previous = m_shown ? m_shown->id : 0;
                if (!applyEdits()) { // nothing typed is lost by moving on
                    const int row = m_model->rowOf(previous);
                    m_showing = true;
                    m_list->setCurrentIndex(row >= 0 ? m_model->index(row, 0) : QModelIndex());
                    m_showing = false;
                    return;
                }
                if (target)
                    select(target);
                else
                    showEntry(std::nullopt);
            });
    refresh();
    resize(900, 600);
}

BookWindow::~BookWindow()
{
    // The children go after this body: none of their last signals may reach a window half gone.
    delete findChild<PostcodeFill *>();
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

void BookWindow::showUndoState()
{
    if (m_showing || !m_undo)
        return;
    m_undo->setEnabled(m_history->canUndo() || (m_shown && currentEntry() != m_shown));
}

void BookWindow::buildEditor(QFormLayout *form)
{
    for (const LineField &field : lineFields) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(field.name));
        const QString label = QString::fromUtf16(field.label);
        edit->setAccessibleName(spoken(label));
        form->addRow(label, edit);
        if (field.member == lineFields[9].member) { // after 役職: which address the envelope uses
            m_useWork = new QComboBox;
            m_useWork->setObjectName(u"useWork"_s);
            m_useWork->addItems({u"自宅"_s, u"勤務先"_s});
            m_useWork->setAccessibleName(u"封筒の宛先"_s);
            form->addRow(u"封筒の宛先(&B)"_s, m_useWork);
        }
    }
    auto *groups = new QLineEdit;
    groups->setObjectName(u"groups"_s);
    groups->setAccessibleName(u"分類（読点で区切る）"_s);
    form->addRow(u"分類（読点で区切る）(&L)"_s, groups);
    m_print = new QCheckBox(u"印刷する(&P)"_s);
    m_print->setObjectName(u"print"_s);
    m_print->setAccessibleName(spoken(m_print->text()));
    form->addRow(QString(), m_print);
    // 目上: a 年賀状 to them is checked against the short 賀詞.
    auto *superior = new QCheckBox(u"目上"_s);
    superior->setObjectName(u"superior"_s);
    superior->setAccessibleName(u"目上"_s);
    form->addRow(QString(), superior);

    m_joints = new QTableWidget(Entry::maxJoints, 3);
    m_joints->setObjectName(u"joints"_s);
    m_joints->setAccessibleName(u"連名"_s);
    m_joints->setHorizontalHeaderLabels({jointColumns[0], jointColumns[1], jointColumns[2]});
    m_joints->horizontalHeader()->setStretchLastSection(true);
    m_joints->setTabKeyNavigation(false);
    m_joints->setMaximumHeight(m_joints->sizeHint().height());
    form->addRow(u"連名(&J)"_s, m_joints);

    m_historyText = new QPlainTextEdit;
    m_historyText->setObjectName(u"history"_s);
    m_historyText->setAccessibleName(u"やり取りの履歴"_s);
    m_historyText->setPlaceholderText(u"2026 年賀状送 年賀状受; 2027 喪中"_s);
    m_historyText->setTabChangesFocus(true);
    m_historyText->setMaximumHeight(m_historyText->fontMetrics().height() * 4);
    form->addRow(u"やり取りの履歴(&V)"_s, m_historyText);

    m_note = new QPlainTextEdit;
    m_note->setObjectName(u"note"_s);
    m_note->setAccessibleName(u"メモ"_s);
    m_note->setTabChangesFocus(true);
    m_note->setMaximumHeight(m_note->fontMetrics().height() * 5);
    form->addRow(u"メモ(&M)"_s, m_note);

    // A label's mnemonic moves the focus to its field.
    for (int row = 0; row < form->rowCount(); ++row)
        if (auto *label =
                qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)
                                           ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                           : nullptr))
            label->setBuddy(form->itemAt(row, QFormLayout::FieldRole)->widget());
    m_editor->setEnabled(false);
}

qint64 BookWindow::currentId() const
{
    const QModelIndex index = m_list->currentIndex();
    return index.isValid() ? m_model->idAt(index.row()) : 0;
}

void BookWindow::showEntry(const std::optional<Entry> &entry)
{
    m_shown = entry;
    const Entry e = entry.value_or(Entry{});
    for (const LineField &field : lineFields)
        m_editor->findChild<QLineEdit *>(QString::fromLatin1(field.name))
            ->setText(field.member(const_cast<Entry &>(e)));
    m_editor->findChild<QLineEdit *>(u"groups"_s)->setText(e.groups.join(u'、'));
    m_useWork->setCurrentIndex(e.useWork ? 1 : 0);
    m_print->setChecked(e.print);
    m_editor->findChild<QCheckBox *>(u"superior"_s)->setChecked(e.superior);
    for (int row = 0; row < Entry::maxJoints; ++row) {
        const addressbook::Joint joint =
            row < e.joints.size() ? e.joints[row] : addressbook::Joint{};
        const QString cells[] = {joint.given, joint.reading, joint.honorific};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setData(Qt::AccessibleTextRole,
                          u"連名%1の%2"_s.arg(row + 1).arg(jointColumns[column]));
            m_joints->setItem(row, column, item);
        }
    }
    m_historyText->setPlainText(addressbook::historyText(e.history));
    m_note->setPlainText(e.note);
    m_editor->setEnabled(entry.has_value());
    showUndoState();
}

Entry BookWindow::editedEntry() const
{
    Entry e = m_shown.value_or(Entry{});
    for (const LineField &field : lineFields)
        field.member(e) =
            m_editor->findChild<QLineEdit *>(QString::fromLatin1(field.name))->text().trimmed();
    e.groups = groupsOf(m_editor->findChild<QLineEdit *>(u"groups"_s)->text());
    e.useWork = m_useWork->currentIndex() == 1;
    e.print = m_print->isChecked();
    e.superior = m_editor->findChild<QCheckBox *>(u"superior"_s)->isChecked();
    e.joints.clear();
    for (int row = 0; row < Entry::maxJoints; ++row) {
        const auto cell = [this, row](int column) {
            const QTableWidgetItem *item = m_joints->item(row, column);
            return item ? item->text().trimmed() : QString();
        };
        addressbook::Joint joint{cell(0), cell(1), cell(2)};
        if (!joint.given.isEmpty() || !joint.reading.isEmpty() || !joint.honorific.isEmpty())
            e.joints << joint;
    }
    e.note = m_note->toPlainText();
    return e;
}

std::optional<Entry> BookWindow::currentEntry() const
{
    if (!m_shown)
        return std::nullopt;
    Entry e = editedEntry();
    QString error;
    if (!addressbook::parseHistory(m_historyText->toPlainText(), &e.history, &error))
        e.history = m_shown->history;
    return e;
}

bool BookWindow::applyEdits()
{
    if (!m_shown)
        return true;
    Entry after = editedEntry();
    QString error;
    after.history.clear();
    if (!addressbook::parseHistory(m_historyText->toPlainText(), &after.history, &error)) {
        tell("bookHistoryError", u"やり取りの履歴を読めません: %1"_s.arg(error));
        m_historyText->setFocus();
        return false;
    }
    const Entry before = *m_shown;
    if (after == before)
        return true;
    m_shown = after; // what the editor shows is now what the book holds
    return pushChange(
        u"%1 を変更"_s.arg(addresseeName(after)),
        [this, after](qint64 *id) {
            *id = after.id;
            return m_book.update(after);
        },
        [this, before](qint64 *id) {
            *id = before.id;
            return m_book.update(before);
        });
}

void BookWindow::fillLine(QLineEdit *line, const QString &text)
{
    // What was typed before is kept first, so that 元に戻す takes back the line alone. An
    // unreadable history is no reason to stop typing for a message: the line is then only shown.
    QList<addressbook::Year> years;
    QString error;
    const bool keep = m_shown &&
                      addressbook::parseHistory(m_historyText->toPlainText(), &years, &error) &&
                      applyEdits();
    line->setText(text);
    if (keep)
        applyEdits();
}

bool BookWindow::pushChange(const QString &text, std::function<bool(qint64 *)> redo,
                            std::function<bool(qint64 *)> undo)
{
    bool failed = false;
    m_history->push(new BookChange(this, text, std::move(redo), std::move(undo), &failed));
    if (failed)
        tell("bookError", m_book.error());
    return !failed;
}

void BookWindow::addEntry()
{
    if (!applyEdits())
        return;
    auto added = std::make_shared<Entry>();
    added->honorific = u"様"_s;
    pushChange(
        u"宛先を追加"_s,
        [this, added](qint64 *id) {
            if (added->id == 0)
                added->id = m_book.add(*added);
            else if (!m_book.restore(*added))
                return false;
            *id = added->id;
            return added->id != 0;
        },
        [this, added](qint64 *) { return m_book.remove(added->id); });
    m_editor->findChild<QLineEdit *>(u"familyName"_s)->setFocus();
}

void BookWindow::duplicateEntry()
{
    const qint64 source = currentId();
    if (source == 0 || !applyEdits())
        return;
    auto copy = std::make_shared<std::optional<Entry>>();
    pushChange(
        u"宛先を複製"_s,
        [this, source, copy](qint64 *id) {
            if (!*copy) {
                const qint64 made = m_book.duplicate(source);
                if (made == 0)
                    return false;
                *copy = m_book.entry(made);
            } else if (!m_book.restore(**copy))
                return false;
            *id = (*copy)->id;
            return true;
        },
        [this, copy](qint64 *) { return *copy && m_book.remove((*copy)->id); });
}

void BookWindow::deleteEntry()
{
    const std::optional<Entry> gone = m_book.entry(currentId());
    if (!gone)
        return;
    m_shown.reset(); // what the editor held goes with the entry, and comes back with undo
    const int row = m_list->currentIndex().row();
    pushChange(
        u"%1 を削除"_s.arg(addresseeName(*gone)),
        [this, gone, row](qint64 *) {
            const bool removed = m_book.remove(gone->id);
            if (removed) { // the entry that took its row is chosen
                refresh();
                const int rows = m_model->rowCount();
                if (rows > 0)
                    m_list->setCurrentIndex(m_model->index(std::min(row, rows - 1), 0));
            }
            return removed;
        },
        [this, gone](qint64 *id) {
            *id = gone->id;
            return m_book.restore(*gone);
        });
}

void BookWindow::refresh()
{
    const qint64 keep = currentId();
    const QString group = m_group->currentIndex() > 0 ? m_group->currentText() : QString();
    {
        const QSignalBlocker blocker(m_group);
        const QStringList groups = m_book.groups();
        m_group->clear();
        m_group->addItem(u"すべて"_s);
        m_group->addItems(groups);
        m_group->setCurrentIndex(std::max(0, m_group->findText(group)));
    }
    m_showing = true;
    m_model->reset(m_book.ids(
        {m_search->text(), m_group->currentIndex() > 0 ? m_group->currentText() : QString()}));
    m_showing = false;
    m_count->setText(u"%1件"_s.arg(m_model->rowCount()));
    const int row = m_model->rowOf(keep);
    if (row >= 0) {
        m_showing = true;
        m_list->setCurrentIndex(m_model->index(row, 0));
        m_showing = false;
        if (m_shown && m_shown->id == keep)
            return; // the editor keeps what is being typed
    }
    showEntry(row >= 0 ? m_model->entryAt(row) : std::nullopt);
}

void BookWindow::select(qint64 id)
{
    const int row = m_model->rowOf(id);
    if (row < 0)
        return;
    m_showing = true;
    m_list->setCurrentIndex(m_model->index(row, 0));
    m_showing = false;
    showEntry(m_model->entryAt(row));
}

BookWindow::Outcome
BookWindow::importFrom(const QString &path, bool keepDuplicates,
                       const std::optional<QList<addressbook::CsvColumn>> &mapping)
{
    if (!applyEdits())
        return {false, QString()};
    QString error;
    const std::optional<QByteArray> bytes = platform::readWholeFile(path, maxImportBytes, &error);
    if (!bytes)
        return {false, u"%1 を読み込めません: %2"_s.arg(path, error)};
    const addressbook::ReadResult read = mapping ? addressbook::readCsv(*bytes, path, *mapping)
                                                 : addressbook::readAddresses(*bytes, path);
    if (!read.ok())
        return {false, read.error};
    auto result = std::make_shared<addressbook::ImportResult>();
    auto added = std::make_shared<QList<Entry>>();
    const QList<qint64> ids = m_book.ids();
    const QSet<qint64> before(ids.cbegin(), ids.cend());
    const bool ok = pushChange(
        u"%1 を読み込み"_s.arg(QFileInfo(path).fileName()),
        [this, read, keepDuplicates, result, added, before](qint64 *) {
            if (!added->isEmpty()) { // again, after an undo: the same entries, same ids
                for (const Entry &e : *added)
                    if (!m_book.restore(e))
                        return false;
                return true;
            }
            const std::optional<addressbook::ImportResult> r =
                m_book.import(read.entries, keepDuplicates);
            if (!r)
                return false;
            *result = *r;
            for (const qint64 id : m_book.ids())
                if (!before.contains(id))
                    if (const std::optional<Entry> e = m_book.entry(id))
                        *added << *e;
            return true;
        },
        [this, added](qint64 *) {
            for (const Entry &e : *added)
                if (!m_book.remove(e.id))
                    return false;
            return true;
        });
    if (!ok)
        return {false, QString()}; // already told
    return {true, u"%1件を追加しました。空の行%2件を飛ばし、すでにある%3件は追加しませんでした。"_s
                      .arg(result->added)
                      .arg(result->skipped)
                      .arg(result->duplicates)};
}

BookWindow::Outcome BookWindow::exportTo(const QString &path, bool cp932)
{
    if (!applyEdits())
        return {false, QString()};
    const QList<Entry> entries = m_book.entries();
    QByteArray bytes;
    if (path.endsWith(u".vcf"_s, Qt::CaseInsensitive)) {
        bytes = addressbook::writeVcard(entries);
    } else {
        const addressbook::Written written = addressbook::writeCsv(
            entries, cp932 ? addressbook::Encoding::Cp932 : addressbook::Encoding::Utf8);
        if (!written.ok())
            return {false,
                    u"Shift_JISで書けない文字があります:\n%1"_s.arg(written.refused.join(u'\n'))};
        bytes = written.bytes;
    }
    if (const QString error = platform::writeWholeFile(path, bytes); !error.isEmpty())
        return {false, u"%1 に書き出せません: %2"_s.arg(path, error)};
    return {true, u"%1件を書き出しました。"_s.arg(entries.size())};
}

BookWindow::Outcome BookWindow::loadPostcodesFrom(const QString &path)
{
    QString error;
    const std::optional<QByteArray> bytes = platform::readWholeFile(path, maxImportBytes, &error);
    if (!bytes)
        return {false, u"%1 を読み込めません: %2"_s.arg(path, error)};
    const addressbook::PostcodeRead read = addressbook::readPostcodes(*bytes, path);
    if (!read.error.isEmpty())
        return {false, read.error};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<int> kept = m_book.loadPostcodes(read.addresses);
    QApplication::restoreOverrideCursor();
    if (!kept)
        return {false, u"%1: %2"_s.arg(m_book.path(), m_book.error())};
    return {true, u"郵便番号の住所を%1件読み込みました。"_s.arg(*kept)};
}

void BookWindow::loadPostcodesFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, u"郵便番号データを読み込む"_s, QString(),
                                     u"郵便番号データ (*.csv *.CSV);;すべてのファイル (*)"_s);
    if (path.isEmpty())
        return;
    const Outcome outcome = loadPostcodesFrom(path);
    tell(outcome.ok ? "bookPostcodesLoaded" : "bookError", outcome.message);
}

void BookWindow::importFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, u"住所録に読み込む"_s, QString(),
                                     u"住所録 (*.csv *.vcf *.txt);;すべてのファイル (*)"_s);
    if (!path.isEmpty())
        importChosen(path);
}

void BookWindow::importChosen(const QString &path)
{
    // Only a CSV whose headers cannot all be placed asks; its faults are told by the import.
    std::optional<QList<addressbook::CsvColumn>> mapping;
    if (const std::optional<QByteArray> bytes =
            platform::readWholeFile(path, maxImportBytes, nullptr);
        bytes && !addressbook::isVcard(*bytes)) {
        const addressbook::CsvHeaders headers = addressbook::readCsvHeaders(*bytes, path);
        if (headers.ok() && !headers.placed()) {
            MappingDialog dialog(headers, path, this);
            if (dialog.exec() != QDialog::Accepted)
                return;
            mapping = dialog.mapping();
        }
    }
    const Outcome outcome = importFrom(path, false, mapping);
    if (!outcome.message.isEmpty())
        tell(outcome.ok ? "bookImported" : "bookError", outcome.message);
}

void BookWindow::exportFile()
{
    QString filter = u"CSV（UTF-8） (*.csv)"_s;
    const QString path = QFileDialog::getSaveFileName(
        this, u"住所録を書き出す"_s, u"住所録.csv"_s,
        u"CSV（UTF-8） (*.csv);;CSV（Shift_JIS） (*.csv);;vCard (*.vcf)"_s, &filter);
    if (path.isEmpty())
        return;
    const Outcome outcome = exportTo(path, filter.contains(u"Shift_JIS"_s));
    if (!outcome.message.isEmpty())
        tell(outcome.ok ? "bookExported" : "bookError", outcome.message);
}

void BookWindow::tell(const char *name, const QString &text)
{
    QMessageBox box(QMessageBox::Information, u"住所録"_s, text, QMessageBox::Ok, this);
    box.setObjectName(QString::fromLatin1(name));
    box.exec();
}

void BookWindow::closeEvent(QCloseEvent *event)
{
    if (!applyEdits()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace pad
