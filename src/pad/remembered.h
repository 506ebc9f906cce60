#pragma once
// What the pad remembers between runs: the writer's, in their own configuration folder.
#include <QSettings>
#include <memory>

namespace pad {

inline std::unique_ptr<QSettings> rememberedSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("tsuzuripo"),
                                       QStringLiteral("tsuzuripo-binsen"));
}

inline void remember(const QString &key, const QVariant &value)
{
    rememberedSettings()->setValue(key, value);
}

} // namespace pad
