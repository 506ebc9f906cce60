#pragma once
#include <QMainWindow>

namespace app {

// The letter map: the parts of a letter as frames on the left, beside them the nine buttons
// that open the section windows, and the menu with 終了 and バージョン情報.
class Form2 : public QMainWindow {
    Q_OBJECT
public:
    // Shows and activates the main window; if the user closed it, builds it anew first,
    // centred, with the designed captions.
    static Form2 *bringForward();
    static Form2 *current(); // nullptr while closed

    static const QString versionText; // lines joined by lone CR

private:
    Form2();
    void showVersion();
};

} // namespace app
