#include "platform/fonts.h"

#include <QFont>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace platform {

void installFontSubstitutes()
{
    const QStringList gothic{u"IPAPGothic"_s, u"Noto Sans CJK JP"_s, u"IPAGothic"_s};
    const QStringList mincho{u"IPAPMincho"_s, u"Noto Serif CJK JP"_s, u"IPAMincho"_s};
    for (const QString &face : {u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s})
        QFont::insertSubstitutions(face, gothic);
    for (const QString &face : {u"ＭＳ Ｐ明朝"_s, u"MS PMincho"_s})
        QFont::insertSubstitutions(face, mincho);
}

QFont layoutDefaultFont()
{
    QFont font(u"ＭＳ Ｐゴシック"_s);
    font.setPointSizeF(9);
    font.setStyleStrategy(QFont::NoFontMerging); // as the layouts' own fonts
    return font;
}

} // namespace platform
