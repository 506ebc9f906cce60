#include "pad/postcodefill.h"

#include "addressbook/book.h"
#include "letter/address.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStringListModel>

using namespace Qt::StringLiterals;

namespace pad {

struct PostcodeFill::Pair {
    QPointer<QLineEdit> postcode;
    QPointer<QWidget> address;
    std::function<QString()> firstLine;
    std::function<void(const QString &)> fill;
    QCompleter *offer = nullptr;
    QStringListModel *offered = nullptr;
    QString considered; // the digits last looked up: editing around them asks nothing again
    bool postcodeComposing = false;
    bool addressComposing = false;
    bool pending = false; // complete while composing: looked up when the composing ends
};

PostcodeFill::PostcodeFill(std::function<addressbook::Book *()> book, QObject *parent)
    : QObject(parent), m_book(std::move(book))
{
}

PostcodeFill::~PostcodeFill() = default;

void PostcodeFill::watch(QLineEdit *postcode, QWidget *address, std::function<QString()> firstLine,
                         std::function<void(const QString &)> fill)
{
    Pair pair;
    pair.postcode = postcode;
    pair.address = address;
    pair.firstLine = std::move(firstLine);
    pair.fill = std::move(fill);
    pair.offered = new QStringListModel(this);
    // Not the field's own completer: that would put the chosen line in the postcode.
    pair.offer = new QCompleter(pair.offered, this);
    pair.offer->setObjectName(postcode->objectName() + u"Offer"_s);
    pair.offer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    pair.offer->setWidget(postcode);
    pair.offer->popup()->setObjectName(postcode->objectName() + u"Offer"_s);
    pair.offer->popup()->setAccessibleName(u"郵便番号の住所"_s);
    const int index = int(m_pairs.size());
    connect(pair.offer, qOverload<const QString &>(&QCompleter::activated), this,
            [this, index](const QString &line) {
                Pair &p = m_pairs[std::size_t(index)];
                if (p.address && p.firstLine() != line)
                    p.fill(line);
            });
    connect(postcode, &QLineEdit::textEdited, this,
            [this, index] { consider(m_pairs[std::size_t(index)]); });
    // A code shown anew (another letter, another entry) may be looked up again when typed.
    connect(postcode, &QLineEdit::textChanged, this, [this, index](const QString &text) {
        Pair &p = m_pairs[std::size_t(index)];
        if (letter::readPostcode(text).digits != p.considered) {
            p.considered.clear();
            p.offer->popup()->hide();
        }
    });
    postcode->installEventFilter(this);
    address->installEventFilter(this);
    m_pairs.push_back(std::move(pair));
}

QCompleter *PostcodeFill::offer(const QLineEdit *postcode) const
{
    for (const Pair &pair : m_pairs)
        if (pair.postcode == postcode)
            return pair.offer;
    return nullptr;
}

PostcodeFill::Pair *PostcodeFill::pairOf(const QObject *widget)
{
    for (Pair &pair : m_pairs)
        if (pair.postcode == widget || pair.address == widget)
            return &pair;
    return nullptr;
}

bool PostcodeFill::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::InputMethod)
        if (Pair *pair = pairOf(watched)) {
            const auto *im = static_cast<QInputMethodEvent *>(event);
            const bool composing = !im->preeditString().isEmpty();
            (watched == pair->postcode ? pair->postcodeComposing : pair->addressComposing) =
                composing;
            // A commit edits the code and asks by itself; a preedit dropped changes nothing.
            if (!composing && pair->pending && im->commitString().isEmpty())
                consider(*pair);
        }
    return QObject::eventFilter(watched, event);
}

void PostcodeFill::consider(Pair &pair)
{
    if (!pair.postcode || !pair.address)
        return;
    if (pair.postcodeComposing || pair.addressComposing) {
        pair.pending = true;
        return;
    }
    pair.pending = false;
    const QString digits = letter::readPostcode(pair.postcode->text()).digits;
    if (digits.isEmpty() || digits != pair.considered)
        pair.offer->popup()->hide();
    if (digits.isEmpty() || digits == pair.considered) {
        pair.considered = digits;
        return;
    }
    pair.considered = digits;
    addressbook::Book *book = m_book();
    if (!book || !book->hasPostcodes()) {
        if (!std::exchange(m_toldNoData, true))
            emit notice(u"郵便番号データが読み込まれていないため、住所は入力されません"
                        "（住所録の「郵便番号データの読み込み…」で読み込めます）。"_s);
        return;
    }
    QStringList lines;
    for (const addressbook::PostcodeAddress &found : book->lookup(digits))
        if (!lines.contains(found.line()))
            lines << found.line();
    if (lines.isEmpty()) {
        emit notice(
            u"郵便番号 %1-%2 の住所はデータにありません。"_s.arg(digits.left(3), digits.mid(3)));
        return;
    }
    const QString current = pair.firstLine();
    if (lines.contains(current))
        return;
    if (current.trimmed().isEmpty() && lines.size() == 1) {
        pair.fill(lines.first());
        return;
    }
    // What the writer typed is theirs: replaced only by a line they choose.
    pair.offered->setStringList(lines);
    pair.offer->complete(pair.postcode->rect());
}

} // namespace pad
