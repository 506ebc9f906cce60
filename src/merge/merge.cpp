#include "merge/merge.h"

#include "letter/editor.h"
#include "pad/addressing.h"
#include "typeset/pdfjob.h"

#include <QSet>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace merge {

namespace {

// A 喪中はがき received in November declines the greetings of the New Year that follows.
bool inMourning(const addressbook::Entry &entry, int year)
{
    for (const addressbook::Year &y : entry.history)
        if ((y.year == year && y.mourning) ||
            (y.year == year - 1 && y.has(addressbook::Kind::Mourning, false)))
            return true;
    return false;
}

QString entryName(const addressbook::Entry &entry)
{
    const QString name = entry.writtenName().trimmed();
    if (!name.isEmpty())
        return name;
    if (!entry.company.trimmed().isEmpty())
        return entry.company.trimmed();
    return u"（名前のない宛先 %1）"_s.arg(entry.id);
}

// A character of the letter the face has no glyph for: the layout sets it as the face's empty
// box, which would be printed.
QString missingGlyph(const typeset::Document &document)
{
    for (const typeset::Page &page : document.pages)
        for (const typeset::Glyph &glyph : page.glyphs)
            if (glyph.id == 0 && glyph.source >= 0 && glyph.source < document.text.size()) {
                const qsizetype at = glyph.source;
                const bool pair =
                    document.text[at].isHighSurrogate() && at + 1 < document.text.size();
                return u"「%1」は、書体にない文字なので組めません。"_s.arg(
                    document.text.mid(at, pair ? 2 : 1));
            }
    return {};
}

// The rule a card to a superior breaks, as one line; empty when it keeps it. Checked on each
// entry's own letter: only the entry says whether they are a superior.
QString superiorRefusal(const letter::Letter &letter)
{
    if (!letter.recipient.superior)
        return {};
    QStringList words;
    QString note, suggestion;
    for (const letter::Part part : letter::cardCheckedParts) {
        const QString &text = letter::textPart(part).of(letter);
        for (const letter::Finding &f : letter::checkForSuperior(text, letter.kind)) {
            const QString word = u'「' + text.mid(f.position, f.length) + u'」';
            if (!words.contains(word))
                words << word;
            note = f.note;
            suggestion = f.suggestion;
        }
    }
    if (words.isEmpty())
        return {};
    QString line = u"目上の宛先です。%1：%2"_s.arg(words.join(QString()), note);
    if (!suggestion.isEmpty())
        line += u"「%1」と書きます。"_s.arg(suggestion);
    return line;
}

} // namespace

Card cardOf(const letter::Letter &letter, QDate today)
{
    return {letter.kind, greetedYear(letter.kind, letter.date.isValid() ? letter.date : today)};
}

addressbook::Kind historyKind(letter::Kind kind)
{
    switch (kind) {
    case letter::Kind::NewYear:
        return addressbook::Kind::NewYear;
    case letter::Kind::Mourning:
        return addressbook::Kind::Mourning;
    case letter::Kind::MidWinter:
    case letter::Kind::LateWinter:
        return addressbook::Kind::WinterGreeting;
    case letter::Kind::MidSummer:
    case letter::Kind::LateSummer:
        return addressbook::Kind::SummerGreeting;
    case letter::Kind::Letter:
        break;
    }
    return addressbook::Kind::Letter;
}

std::optional<Reason> reasonToLeaveOut(const addressbook::Entry &entry, const Card &card)
{
    if (!entry.print)
        return Reason::PrintOff;
    if (card.kind == letter::Kind::NewYear && inMourning(entry, card.year))
        return Reason::Mourning;
    return std::nullopt;
}

Recipients choose(const addressbook::Book &book, const Selection &selection, const Card &card,
                  const QList<qint64> &putBack)
{
    QList<addressbook::Entry> entries;
    if (selection.ids.isEmpty()) {
        entries = book.entries(selection.query);
    } else {
        // The book's order, whatever the order of the hand selection.
        const QSet<qint64> wanted(selection.ids.cbegin(), selection.ids.cend());
        for (const qint64 id : book.ids())
            if (wanted.contains(id))
                if (std::optional<addressbook::Entry> entry = book.entry(id))
                    entries.append(std::move(*entry));
    }
    const QSet<qint64> back(putBack.cbegin(), putBack.cend());
    Recipients result;
    for (addressbook::Entry &entry : entries) {
        const std::optional<Reason> reason = reasonToLeaveOut(entry, card);
        if (reason && !back.contains(entry.id))
            result.leftOut.append({entry.id, entryName(entry), *reason});
        else
            result.chosen.append(std::move(entry));
    }
    return result;
}

QString describe(const LeftOut &leftOut)
{
    return leftOut.reason == Reason::PrintOff
               ? u"%1: 印刷しない宛先なので除きました"_s.arg(leftOut.name)
               : u"%1: 喪中なので年賀状から除きました"_s.arg(leftOut.name);
}

letter::Letter personalised(const letter::Letter &letter, const letter::Recipient &recipient)
{
    letter::Letter to = letter;
    to.recipient = recipient;
    const QString name = recipient.name.isEmpty() ? recipient.company : recipient.name;
    for (QString *text : {&to.opening, &to.season, &to.greeting, &to.transition, &to.body,
                          &to.closingWords, &to.closing, &to.postscript})
        text->replace(nameToken.toString(), name);
    return to;
}

Laid layOut(const letter::Letter &letter, const addressbook::Entry &entry, Output output,
            typeset::Renderer &renderer)
{
    const letter::Recipient recipient = pad::recipientOf(entry);
    const letter::Letter theirs = personalised(letter, recipient);
    Laid laid;
    if (output == Output::Envelopes) {
        laid.document = renderer.envelope(letter, recipient);
        laid.refusal = laid.document.error;
        if (laid.refusal.isEmpty() && recipient.postcode.isEmpty())
            laid.refusal = u"郵便番号がありません。"_s;
    } else {
        laid.document = renderer.letter(theirs);
        laid.refusal = laid.document.error;
        if (laid.refusal.isEmpty() && recipient.name.isEmpty() && recipient.company.isEmpty())
            laid.refusal = u"宛名がありません。"_s;
        if (laid.refusal.isEmpty())
            laid.refusal = missingGlyph(laid.document);
    }
    // The card goes with its message whichever side is printed here.
    if (laid.refusal.isEmpty())
        laid.refusal = superiorRefusal(theirs);
    return laid;
}

QString refusalLine(const addressbook::Entry &entry, const QString &refusal)
{
    return entryName(entry) + u": "_s + refusal;
}

Result write(const letter::Letter &letter, const QList<addressbook::Entry> &recipients,
             Output output, const QString &path, typeset::Renderer &renderer,
             const std::function<void(int)> &progress)
{
    Result result;
    if (recipients.isEmpty()) {
        result.status = 1;
        result.error = u"差し込む宛先がありません"_s;
        return result;
    }
    if (!renderer.face()->isValid()) {
        result.status = 1;
        result.error = renderer.face()->error();
        return result;
    }
    const QString title =
        output == Output::Envelopes
            ? u"%1 %2通"_s.arg(letter::envelopeKind(letter.envelope).name).arg(recipients.size())
            : u"手紙 %1通"_s.arg(recipients.size());
    // Opened first, so that a target that cannot be written is said before any layout.
    const std::unique_ptr<typeset::PdfJob> job = renderer.pdfJob(path, title, letter.sender);
    if (!job->error().isEmpty()) {
        result.status = 1;
        result.error = job->error();
        return result;
    }
    int done = 0;
    for (const addressbook::Entry &entry : recipients) {
        const Laid laid = layOut(letter, entry, output, renderer);
        const typeset::Document &document = laid.document;
        if (!laid.refusal.isEmpty())
            result.refused.append(refusalLine(entry, laid.refusal));
        // Once one is refused the rest are only checked, so that each is named.
        if (result.refused.isEmpty() && result.error.isEmpty()) {
            if (job->add(document)) {
                ++result.documents;
            } else {
                result.error = job->error();
                break;
            }
        }
        if (progress)
            progress(++done);
    }
    if (result.refused.isEmpty() && result.error.isEmpty())
        result.error = job->finish();
    result.pages = result.refused.isEmpty() && result.error.isEmpty() ? job->pages() : 0;
    if (!result.refused.isEmpty() || !result.error.isEmpty()) {
        result.status = 1;
        result.documents = 0;
    }
    return result; // an unfinished job removes its file and leaves the target as it was
}

} // namespace merge
