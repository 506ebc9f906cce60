#include <QtTest>
class P : public QObject { Q_OBJECT private slots: void t() {} };
QTEST_MAIN(P)
#include "tst_placeholder.moc"
