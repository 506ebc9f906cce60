#pragma once
// Between the address book and the letter: an entry as the letter's addressee, and the letter's
// addressee as an entry to keep.
#include "addressbook/entry.h"
#include "letter/letter.h"

namespace pad {

// The entry's name as an envelope writes it: family and given name apart by a full-width blank.
QString addresseeName(const addressbook::Entry &entry);

// The entry's name (family and given name apart by a full-width blank, as an envelope writes
// it), its 敬称 (様 when it has none; 御中 for a company without a name), up to three of its
// 連名, the address the envelope uses, with the company and 部署 after it when that is the
// work address, and its 目上 mark.
letter::Recipient recipientOf(const addressbook::Entry &entry);

// The letter's addressee as a new entry: the name split at its first blank, the address lines
// as the book keeps them (the third for the rest), the postal code as 〒's seven digits.
addressbook::Entry entryOf(const letter::Recipient &recipient);

} // namespace pad
