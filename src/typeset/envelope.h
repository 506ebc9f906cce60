#pragma once
// The letter's address on its envelope or postcard, set by the page's own engine: the front (表)
// with the addressee, and an envelope's back (裏) with the sender and the date. The same Document
// as the letter's, so the preview, the printer and the PDF draw it as they draw the letter.
#include "letter/envelope.h"
#include "typeset/typeset.h"

namespace typeset {

// The lines of an address as they are set: split at LF, CR LF or CR, trimmed, blank ones dropped.
QStringList addressLines(QStringView address);

// Which of the addressee's lines are the company and department: the last lines from the first
// after the first line that letter::isCompanyLine() takes for a company. A building, with a room
// number or without, keeps to the address, and so does every line after it until a company.
qsizetype companyStart(const QStringList &lines);

// The letter's envelope (letter.envelope) to `recipient`: its front then its back, or the
// postcard's one side, the page the envelope's size. The text is the address in reading order;
// the title the addressee with its 敬称 (a company without a name takes 御中), the author the
// sender. A letter with no name to set, a control character in a name or an address, a character
// the face has no glyph for, or an address that fits only below 6 pt, is set all the same but
// carries the error that refuses it.
// The letter's envelopeOptions (御中, 様方 or 気付, 御家族様, the numerals) hold for every
// recipient; the 役職 is the recipient's own.
Document layOutEnvelope(const letter::Letter &letter, const letter::Recipient &recipient,
                        const Settings &settings);
// To the letter's own recipient.
inline Document layOutEnvelope(const letter::Letter &letter, const Settings &settings)
{
    return layOutEnvelope(letter, letter.recipient, settings);
}

} // namespace typeset
