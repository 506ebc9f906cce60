#include "app/module1.h"

#include "platform/zorder.h"
#include "sections/sectionwindow.h"
#include "sections/windows.h"

#include <QPushButton>

namespace Module1 {

qint16 onTopFlag = 0;

void openSection(QPushButton *button, const sections::Design &design, QStringView restoreCaption)
{
    sections::SectionWindow *window = sections::obtain(design);

    const bool makeTopmost = onTopFlag == 1;
    platform::showInGroup(window, makeTopmost);
    onTopFlag = makeTopmost ? 0 : 1;
    button->setText((makeTopmost ? restoreCaption : offerTopmostCaption).toString());
    window->setWindowTitle((makeTopmost ? topmostCaption : normalCaption).toString());
}

} // namespace Module1
