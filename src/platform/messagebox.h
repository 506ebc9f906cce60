#pragma once
#include <QStringView>

class QWidget;

namespace platform {

// An application-modal box with one OK button and no icon; returns when the user closes it.
// The text is shown as plain text; CR LF and lone CR break lines.
void showMessage(QWidget *parent, QStringView title, QStringView text);

} // namespace platform
