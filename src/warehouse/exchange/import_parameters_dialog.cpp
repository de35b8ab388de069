/*
 * Builds one line edit per entry of kFields, filled from the current layout. On Ok it parses every
 * edit into a new WorkbookLayout, which replaces m_layout only when each value is a whole number
 * and problem() finds nothing.
 */
#include "warehouse/exchange/import_parameters_dialog.h"

#include "platform/desktop.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct FieldColumn
{
    const char *caption;
    int exchange::WorkbookLayout::*value;
};

// This order fixes the order of the edits on screen, their names JvEdit1 to JvEdit8, and the index
// okClicked pairs with each edit.
const FieldColumn kFields[] = {
    {"Номер Листа в Книге Excel", &exchange::WorkbookLayout::sheet},
    {"Начинать импорт со строки №", &exchange::WorkbookLayout::firstRow},
    {"Наименование товара (номер столбца)", &exchange::WorkbookLayout::nameCol},
    {"Код товара (номер столбца)", &exchange::WorkbookLayout::codeCol},
    {"Производитель (номер столбца)", &exchange::WorkbookLayout::makerCol},
    {"Цена реализации (номер столбца)", &exchange::WorkbookLayout::priceCol},
    {"Остаток (номер столбца)", &exchange::WorkbookLayout::quantityCol},
    {"Внутренний код товара (номер столбца)", &exchange::WorkbookLayout::externalCol},
};

} // namespace

ImportParametersDialog::ImportParametersDialog(Desktop &desktop, QWidget *parent)
    : QDialog(parent), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TForm72"));
    setWindowTitle(QStringLiteral("Параметры импорта товаров из файла Excel"));
    auto *form = new QFormLayout;
    int number = 1;
    for (const FieldColumn &entry : kFields) {
        // The edits start from m_layout, which holds the WorkbookLayout defaults at construction.
        auto *edit = new QLineEdit(QString::number(m_layout.*entry.value), this);
        edit->setObjectName(QStringLiteral("JvEdit%1").arg(number++));
        // Seven characters fit every allowed value, up to 1048576 rows.
        edit->setMaxLength(7);
        edit->setMaximumWidth(90);
        form->addRow(QString::fromUtf8(entry.caption), edit);
        m_fields.append(edit);
    }
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ImportParametersDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ImportParametersDialog::okClicked()
{
    exchange::WorkbookLayout layout;
    bool whole = true;
    for (int i = 0; i < m_fields.size(); ++i) {
        bool ok = false;
        // A failed parse still writes 0 but clears whole, so text such as "abc" or "2.5" is
        // refused.
        layout.*kFields[i].value = m_fields.at(i)->text().trimmed().toInt(&ok);
        whole = whole && ok;
    }
    // On refusal the dialog stays open and m_layout keeps its previous values.
    if (!whole || !layout.problem().isEmpty()) {
        m_desktop.error({QStringLiteral("Ошибка в параметрах")});
        return;
    }
    m_layout = layout;
    accept();
}
