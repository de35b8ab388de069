#pragma once

#include "common/id.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
struct AppContext;

// ChildDialog, unit deti, form TForm7.
// "Дети": a child's name and birth date. "Ok !" writes the row (a birth date
// before 01.01.1910 takes the focus and nothing is written); the card commits.
class ChildDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit ChildDialog(AppContext &ctx, QWidget *parent = nullptr);

    // Throws DbError.
    void load(Id id);
    void okClicked();

    QLineEdit *nameEdit() const { return m_name; }
    QDateEdit *birthdayEdit() const { return m_birthday; }

private:
    AppContext &m_ctx;
    Id m_id = 0;
    QLineEdit *m_name = nullptr;
    QDateEdit *m_birthday = nullptr;
};
