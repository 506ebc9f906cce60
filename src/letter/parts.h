#pragma once
// The letter's text parts in one table: the draft's key, the name the writer knows, how the draft
// keeps it and where the letter holds it. The draft, the history's steps, the draft's size check
// and the pad's fields all read it, so a new part is a member of the letter and a row here.
// QtCore only.
#include "letter/letter.h"

#include <QLatin1StringView>
#include <QStringView>
#include <array>

namespace letter {

// In the rows' order.
enum class Part {
    Opening,
    Season,
    Greeting,
    Transition,
    Body,
    ClosingWords,
    Closing,
    Sender,
    Addressee,
    Honorific,
    Postscript,
    AddresseeCompany,
    AddresseeDepartment,
    AddresseeTitle,
    AddresseeAddress,
    SenderAddress,
    AddresseePostcode,
    SenderPostcode,
    MourningRelation,
    MourningName,
    MourningMonth,
    MourningAge,
    AddresseeVia,
};

enum class Kept {
    Always, // written empty or not: the parts of the draft's first version
    Filled, // written only when not empty, so a letter without it keeps the draft it had
    // As Filled, and held as the seven digits readPostcode() reads, never as typed.
    Postcode,
    // As Filled, and only on a 喪中はがき: another kind's draft keeps none of its notice.
    Mourning,
};

struct TextPart {
    Part part;
    QLatin1StringView key; // the draft's
    QStringView name;      // as the pad and its messages name it
    Kept kept;
    QString &(*member)(Letter &);

    QString &of(Letter &letter) const { return member(letter); }
    // Only read through: the letter is not changed.
    const QString &of(const Letter &letter) const { return member(const_cast<Letter &>(letter)); }
};

namespace detail {
// A member of the letter, or of a member of it, as one function: &memberOf<&Letter::body>.
template <auto... members> QString &memberOf(Letter &letter)
{
    return (letter.*....*members);
}
} // namespace detail

// clang-format off
inline constexpr std::array textParts{
    TextPart{Part::Opening, QLatin1StringView("opening"), u"頭語", Kept::Always,
             &detail::memberOf<&Letter::opening>},
    TextPart{Part::Season, QLatin1StringView("season"), u"時候", Kept::Always,
             &detail::memberOf<&Letter::season>},
    TextPart{Part::Greeting, QLatin1StringView("greeting"), u"初めの挨拶", Kept::Always,
             &detail::memberOf<&Letter::greeting>},
    TextPart{Part::Transition, QLatin1StringView("transition"), u"起語", Kept::Always,
             &detail::memberOf<&Letter::transition>},
    TextPart{Part::Body, QLatin1StringView("body"), u"本文", Kept::Always,
             &detail::memberOf<&Letter::body>},
    TextPart{Part::ClosingWords, QLatin1StringView("closing_words"), u"締めの言葉", Kept::Always,
             &detail::memberOf<&Letter::closingWords>},
    TextPart{Part::Closing, QLatin1StringView("closing"), u"結語", Kept::Always,
             &detail::memberOf<&Letter::closing>},
    TextPart{Part::Sender, QLatin1StringView("sender"), u"署名", Kept::Always,
             &detail::memberOf<&Letter::sender>},
    TextPart{Part::Addressee, QLatin1StringView("addressee"), u"宛名", Kept::Always,
             &detail::memberOf<&Letter::recipient, &Recipient::name>},
    TextPart{Part::Honorific, QLatin1StringView("honorific"), u"敬称", Kept::Always,
             &detail::memberOf<&Letter::recipient, &Recipient::honorific>},
    TextPart{Part::Postscript, QLatin1StringView("postscript"), u"副文", Kept::Always,
             &detail::memberOf<&Letter::postscript>},
    TextPart{Part::AddresseeCompany, QLatin1StringView("addressee_company"), u"宛先の会社名",
             Kept::Filled, &detail::memberOf<&Letter::recipient, &Recipient::company>},
    TextPart{Part::AddresseeDepartment, QLatin1StringView("addressee_department"), u"宛先の部署",
             Kept::Filled, &detail::memberOf<&Letter::recipient, &Recipient::department>},
    TextPart{Part::AddresseeTitle, QLatin1StringView("addressee_title"), u"宛先の役職",
             Kept::Filled, &detail::memberOf<&Letter::recipient, &Recipient::title>},
    TextPart{Part::AddresseeAddress, QLatin1StringView("addressee_address"), u"宛先の住所",
             Kept::Filled, &detail::memberOf<&Letter::recipient, &Recipient::address>},
    TextPart{Part::SenderAddress, QLatin1StringView("sender_address"), u"差出人の住所",
             Kept::Filled, &detail::memberOf<&Letter::senderAddress>},
    TextPart{Part::AddresseePostcode, QLatin1StringView("addressee_postcode"), u"宛先の郵便番号",
             Kept::Postcode, &detail::memberOf<&Letter::recipient, &Recipient::postcode>},
    TextPart{Part::SenderPostcode, QLatin1StringView("sender_postcode"), u"差出人の郵便番号",
             Kept::Postcode, &detail::memberOf<&Letter::senderPostcode>},
    TextPart{Part::MourningRelation, QLatin1StringView("mourning_relation"), u"続柄",
             Kept::Mourning, &detail::memberOf<&Letter::mourning, &Mourning::relation>},
    TextPart{Part::MourningName, QLatin1StringView("mourning_name"), u"故人の名",
             Kept::Mourning, &detail::memberOf<&Letter::mourning, &Mourning::name>},
    TextPart{Part::MourningMonth, QLatin1StringView("mourning_month"), u"亡くなった月",
             Kept::Mourning, &detail::memberOf<&Letter::mourning, &Mourning::month>},
    TextPart{Part::MourningAge, QLatin1StringView("mourning_age"), u"享年",
             Kept::Mourning, &detail::memberOf<&Letter::mourning, &Mourning::age>},
    TextPart{Part::AddresseeVia, QLatin1StringView("addressee_via"), u"様方・気付の宛先",
             Kept::Filled, &detail::memberOf<&Letter::envelopeOptions, &EnvelopeOptions::via>},
};
// clang-format on

static_assert(
    [] {
        for (std::size_t i = 0; i < textParts.size(); ++i)
            if (textParts[i].part != Part(i))
                return false;
        return true;
    }(),
    "the rows follow the order of Part");

constexpr const TextPart &textPart(Part part)
{
    return textParts[std::size_t(part)];
}

} // namespace letter
