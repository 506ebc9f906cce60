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

QFont layoutFont(const QString &face, qreal points, bool bold)
{
    QFont font(face);
    // The faces hold every glyph of the program's own texts. Without merging, Qt skips the
    // fontconfig search for fallback faces per script, a fifth of the start-up's work.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont layoutDefaultFont()
{
    return layoutFont(u"ＭＳ Ｐゴシック"_s, 9);
}

} // namespace platform
