#pragma once

#include <QDate>
#include <QDateEdit>

// A date field of the candidate screens that may stay empty: its lowest date
// shows blank and reads as no date.
namespace date_field {

inline const QDate kBlank(1900, 1, 1);

inline QDateEdit *make(QWidget *parent, const QString &objectName)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setMinimumDate(kBlank);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kBlank);
    return edit;
}

inline QDate value(const QDateEdit *edit)
{
    return edit->date() == kBlank ? QDate() : edit->date();
}

inline void set(QDateEdit *edit, const QDate &date)
{
    edit->setDate(date.isValid() && date > kBlank ? date : kBlank);
}

} // namespace date_field
