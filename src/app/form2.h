#pragma once
#include <QMainWindow>

namespace app {

class Module1;

// The letter map: the parts of a letter as frames on the left, beside them the nine buttons
// that open the section windows, and the menu with 終了 and バージョン情報.
class Form2 : public QMainWindow {
    Q_OBJECT
public:
    // Built, centred and shown by the program's state, whose toggle the buttons work.
    explicit Form2(Module1 &state);

    static const QString versionText; // lines joined by lone CR

private:
    void showVersion();
};

} // namespace app
