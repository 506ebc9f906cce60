#pragma once
// What the pad remembers between runs: the writer's, in their own configuration folder.
#include "letter/editor.h"

#include <QSettings>
#include <memory>

namespace pad {

inline std::unique_ptr<QSettings> rememberedSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("tsuzuripo"),
                                       QStringLiteral("tsuzuripo-binsen"));
}

inline void remember(QAnyStringView key, const QVariant &value)
{
    rememberedSettings()->setValue(key, value);
}

// What a new letter is set and signed with: the writer's last choices, kept under these keys.
inline constexpr QLatin1StringView directionKey("new/direction");
inline constexpr QLatin1StringView paperKey("new/paper");
inline constexpr QLatin1StringView rulesKey("new/rules");
inline constexpr QLatin1StringView senderKey("new/sender");
inline constexpr QLatin1StringView senderPostcodeKey("new/senderPostcode");
inline constexpr QLatin1StringView senderAddressKey("new/senderAddress");

inline letter::Stationery rememberedStationery()
{
    const std::unique_ptr<QSettings> remembered = rememberedSettings();
    letter::Stationery stationery;
    if (remembered->value(directionKey, 0).toInt() == int(letter::Direction::Horizontal))
        stationery.direction = letter::Direction::Horizontal;
    if (remembered->value(paperKey, 0).toInt() == int(letter::Paper::A4))
        stationery.paper = letter::Paper::A4;
    stationery.rules = remembered->value(rulesKey, true).toBool();
    stationery.sender = remembered->value(senderKey).toString();
    stationery.senderPostcode = remembered->value(senderPostcodeKey).toString();
    stationery.senderAddress = remembered->value(senderAddressKey).toString();
    return stationery;
}

} // namespace pad
