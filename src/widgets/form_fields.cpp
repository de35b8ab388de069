/*
 * Factory helpers for the small widgets the cards reuse. Each widget is parented to the given
 * widget and gets its object name. okCancelRow also wires caller-supplied callbacks to a ready
 * Ok/Cancel row.
 */
#include "widgets/form_fields.h"

#include "common/numtools.h"

#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <tuple>

QLineEdit *readOnlyEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    return edit;
}

QLineEdit *shownAmount(const char *objectName, QWidget *parent)
{
    // Built on readOnlyEdit, so the object name and read-only rule come from there; only right
    // alignment is added.
    QLineEdit *edit = readOnlyEdit(objectName, parent);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QDateEdit *calendarDateEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

QToolButton *pickerButton(const char *objectName, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    return button;
}

QString amountText(Money value)
{
    // The amount passes through a double before thousandsText formats it.
    return thousandsText(value.toDouble());
}

QHBoxLayout *okCancelRow(QDialog *card, const std::function<void()> &ok, const std::function<void()> &cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    // One tuple per button keeps caption, object name and callback together, so both buttons get
    // identical setup in a fixed order: "Ok !" first, then "Отмена".
    for (const auto &[caption, name, action] :
         {std::tuple{QStringLiteral("Ok !"), QStringLiteral("BitBtn1"), ok},
          std::tuple{QStringLiteral("Отмена"), QStringLiteral("BitBtn2"), cancel}}) {
        auto *button = new QPushButton(caption, card);
        button->setObjectName(name);
        // Auto-default off stops the button from becoming the card's default when it takes focus.
        button->setAutoDefault(false);
        // With the card as the connection's context, the connection ends when the card is
        // destroyed.
        QObject::connect(button, &QPushButton::clicked, card, action);
        row->addWidget(button);
    }
    return row;
}
