#include "letter/order.h"

#include "letter/mourning.h"

namespace letter {

Group groupOf(Role role)
{
    switch (role) {
    case Role::Preamble:
    case Role::Paragraph:
    case Role::ClosingWords:
    case Role::Closing:
        return Group::Text;
    case Role::Date:
    case Role::Sender:
    case Role::Addressee:
        return Group::PostMatter;
    case Role::Postscript:
        return Group::Postscript;
    }
    return Group::Text;
}

QList<Piece> piecesOf(const Letter &original, DateForm form)
{
    const Letter letter = asWritten(original);
    QList<Piece> pieces;
    const auto add = [&pieces](Role role, QString text) {
        if (!text.isEmpty())
            pieces.append({role, std::move(text)});
    };

    const QString opening = letter.opening.trimmed();
    const QString preamble = letter.season.trimmed() + letter.greeting.trimmed();
    if (kindRow(letter.kind).card) {
        // A card's first line, its 賀詞 or お見舞い, stands alone.
        add(Role::Preamble, letter.season.trimmed());
        add(Role::Preamble, letter.greeting.trimmed());
    } else {
        add(Role::Preamble, opening.isEmpty() || preamble.isEmpty()
                                ? opening + preamble
                                : opening + QChar(0x3000) + preamble);
    }

    // A 喪中はがき's notice opens its text, before anything the writer wrote there.
    for (QString &sentence : mourningNotice(letter, form))
        add(Role::Paragraph, std::move(sentence));

    // 起語 alone still makes a paragraph.
    QStringList body = paragraphsOf(letter.body);
    if (body.isEmpty())
        body.append(QString());
    // A card takes no 、, so its 起語 is set off by a blank; one the writer typed stays.
    QString lead = transitionLead(letter.transition);
    if (kindRow(letter.kind).card && lead.size() > letter.transition.trimmed().size())
        lead.back() = QChar(0x3000);
    body.first().prepend(lead);
    for (QString &paragraph : body)
        add(Role::Paragraph, std::move(paragraph));

    add(Role::ClosingWords, letter.closingWords.trimmed());
    add(Role::Closing, letter.closing.trimmed());
    add(Role::Date, dateText(letter, form));
    add(Role::Sender, letter.sender.trimmed());
    add(Role::Addressee, letter.recipient.name.trimmed() + letter.recipient.honorific.trimmed());
    for (QString &joint : jointNameLines(letter.recipient))
        add(Role::Addressee, std::move(joint));
    add(Role::Postscript, letter.postscript.trimmed());
    return pieces;
}

} // namespace letter
