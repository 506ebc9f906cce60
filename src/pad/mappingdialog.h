#pragma once
// 列の割り当て: a CSV whose headers the book does not know, one row per header with the first
// values under it and the book's field it goes to, pre-filled with what was matched. OK is
// refused, with the reason beside it, until the mapping can be imported.
#include "addressbook/transfer.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace pad {

class MappingDialog : public QDialog {
    Q_OBJECT
public:
    MappingDialog(const addressbook::CsvHeaders &headers, const QString &fileName,
                  QWidget *parent = nullptr);

    // One place per header, in the file's order.
    QList<addressbook::CsvColumn> mapping() const;

private:
    void check();

    QStringList m_names;
    QList<QComboBox *> m_fields;
    QLabel *m_problem;
    QPushButton *m_ok;
};

} // namespace pad
