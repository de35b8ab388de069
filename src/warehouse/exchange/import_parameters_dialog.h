#pragma once

#include "warehouse/exchange/goods_import.h"

#include <QDialog>
#include <QVector>

class Desktop;
class QLineEdit;

// ImportParametersDialog, unit import_xls_conf, form TForm72.
// "Параметры импорта товаров из файла Excel": the sheet, the first row and
// the columns of a workbook, as whole numbers; a column of 0 is not read.
// Keeps its values between openings.
class ImportParametersDialog final : public QDialog
{
    Q_OBJECT

public:
    ImportParametersDialog(Desktop &desktop, QWidget *parent = nullptr);

    // "Ok !": confirms when every field is a whole number in its range,
    // else shows "Ошибка в параметрах" and stays open.
    void okClicked();
    exchange::WorkbookLayout layout() const { return m_layout; }

    // The fields in the order of the screen: sheet, first row, name, code,
    // manufacturer, price, quantity, external code.
    QLineEdit *field(int index) const { return m_fields.at(index); }

private:
    Desktop &m_desktop;
    exchange::WorkbookLayout m_layout;
    QVector<QLineEdit *> m_fields;
};
