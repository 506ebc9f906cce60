#include "pad/uiface.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace pad {

void useJapaneseUiFace()
{
    // One face, not a list: Qt searches the fallbacks of a list at once.
    for (const QString &family : {u"IPAPGothic"_s, u"Noto Sans CJK JP"_s, u"IPAGothic"_s}) {
        if (QFontDatabase::hasFamily(family)) {
            QFont font = QGuiApplication::font();
            font.setFamily(family);
            QGuiApplication::setFont(font);
            return;
        }
    }
}

} // namespace pad
