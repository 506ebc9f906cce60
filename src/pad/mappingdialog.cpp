/*
 * Asks which address book field each column of a CSV goes to. The constructor builds one row per
 * header, each with a combo box whose item data is an index into csvChoices(). A changed box runs
 * check(), which reads the boxes through mapping(), has addressbook::mappingProblem() judge the
 * result and enables or disables OK. m_names and m_fields grow in the same loop, so entry i of
 * both, and of mapping(), belongs to column i.
 */
#include "pad/mappingdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pad {

MappingDialog::MappingDialog(const addressbook::CsvHeaders &headers, const QString &fileName,
                             QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"mappingDialog"_s);
    setWindowTitle(u"列の割り当て"_s);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        u"%1 の列の見出しに、住所録の知らないものがあります。列ごとに住所録のどの欄に読み込むかを選んでください。"_s
            .arg(QFileInfo(fileName).fileName()),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *rows = new QWidget;
    auto *grid = new QGridLayout(rows);
    grid->addWidget(new QLabel(u"<b>見出し</b>"_s), 0, 0);
    grid->addWidget(new QLabel(u"<b>最初の値</b>"_s), 0, 1);
    grid->addWidget(new QLabel(u"<b>住所録の欄</b>"_s), 0, 2);
    const QList<addressbook::CsvChoice> &choices = addressbook::csvChoices();
    for (qsizetype i = 0; i < headers.headers.size(); ++i) {
        const addressbook::CsvHeader &h = headers.headers.at(i);
        const QString name = h.name.isEmpty() ? u"（%1 列目、見出しなし）"_s.arg(i + 1) : h.name;
        m_names << h.name;
        auto *header = new QLabel(name);
        // Headers and samples are the file's own text: as plain text, a cell holding <b> shows as
        // written instead of turning into markup.
        header->setTextFormat(Qt::PlainText);
        auto *samples = new QLabel(h.samples.join(u"、"_s));
        samples->setTextFormat(Qt::PlainText);
        auto *field = new QComboBox;
        field->setObjectName(u"mappingField%1"_s.arg(i));
        field->setAccessibleName(u"「%1」の読み込み先"_s.arg(name));
        field->setAccessibleDescription(
            h.samples.isEmpty() ? u"値なし"_s : u"最初の値: %1"_s.arg(h.samples.join(u"、"_s)));
        // Stays -1 when the header matched nothing, or a column not among the choices; the last
        // choice is then selected.
        int chosen = -1;
        for (qsizetype c = 0; c < choices.size(); ++c) {
            field->addItem(choices.at(c).label, int(c));
            if (h.matched && choices.at(c).column == *h.matched)
                chosen = int(c);
        }
        field->setCurrentIndex(chosen >= 0 ? chosen : int(choices.size() - 1));
        header->setBuddy(field);
        // Connected after the box is filled and set, because check() uses m_problem and m_ok,
        // which do not exist yet at this point.
        connect(field, &QComboBox::currentIndexChanged, this, &MappingDialog::check);
        grid->addWidget(header, int(i) + 1, 0);
        grid->addWidget(samples, int(i) + 1, 1);
        grid->addWidget(field, int(i) + 1, 2);
        m_fields << field;
    }
    grid->setColumnStretch(1, 1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(scroll, 1);

    m_problem = new QLabel(this);
    m_problem->setObjectName(u"mappingProblem"_s);
    m_problem->setWordWrap(true);
    m_problem->setTextFormat(Qt::PlainText);
    layout->addWidget(m_problem);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(u"mappingOk"_s);
    m_ok->setText(u"読み込む"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"mappingCancel"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"キャンセル"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The first judgement of the pre-filled mapping, so OK starts in the right state without a
    // change to a box.
    check();
    // Room for the sample values of a few rows before the list scrolls.
    resize(sizeHint().expandedTo(QSize(640, 420)));
    if (!m_fields.isEmpty())
        m_fields.first()->setFocus();
}

QList<addressbook::CsvColumn> MappingDialog::mapping() const
{
    QList<addressbook::CsvColumn> mapping;
    for (const QComboBox *field : m_fields)
        mapping << addressbook::csvChoices().at(field->currentData().toInt()).column;
    return mapping;
}

// An empty problem means the mapping can be imported. The reason also goes on the button as its
// description, so that a screen reader can tell why it is disabled.
void MappingDialog::check()
{
    const QString problem = addressbook::mappingProblem(mapping(), m_names);
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    m_ok->setEnabled(problem.isEmpty());
    m_ok->setAccessibleDescription(problem);
}

} // namespace pad
