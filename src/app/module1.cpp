#include "app/module1.h"

#include "app/form2.h"
#include "platform/zorder.h"
#include "sections/sectionwindow.h"

#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace app {

Module1::Module1(calendar::Clock today) : m_today(std::move(today)) {}

Module1::~Module1()
{
    for (const QPointer<sections::SectionWindow> &window : std::as_const(m_sections))
        delete window.data();
    delete m_main.data();
}

void Module1::openSection(QPushButton *button, const sections::Design &design,
                          QStringView restoreCaption)
{
    sections::SectionWindow *window = obtain(design);

    const bool makeTopmost = m_onTopFlag == 1;
    platform::showInGroup(window, makeTopmost);
    m_onTopFlag = makeTopmost ? 0 : 1;
    button->setText((makeTopmost ? restoreCaption : offerTopmostCaption).toString());
    window->setWindowTitle((makeTopmost ? topmostCaption : normalCaption).toString());
}

Form2 *Module1::bringMainWindowForward()
{
    if (!m_main) {
        m_main = new Form2(*this);
        m_main->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, m_main->size(),
                                         m_main->screen()->availableGeometry())
                         .topLeft());
    }
    platform::bringToFront(m_main);
    return m_main;
}

sections::SectionWindow *Module1::existing(const sections::Design &design) const
{
    sections::SectionWindow *window = m_sections.value(&design);
    return window && !window->isDisposed() ? window : nullptr;
}

sections::SectionWindow *Module1::obtain(const sections::Design &design)
{
    if (sections::SectionWindow *window = existing(design))
        return window;
    auto *window = new sections::SectionWindow(design, m_today());
    QObject::connect(window, &sections::SectionWindow::backRequested, window,
                     [this] { bringMainWindowForward(); });
    m_sections.insert(&design, window);
    return window;
}

} // namespace app
