#pragma once

#include "common/id.h"

#include <QDialog>

class QDateEdit;
struct AppContext;

// PatentPaymentDialog, unit patobrt, form TForm15.
// "Оплата Патента": the payment date and the period it pays. All three dates
// are required (from 01.01.1910); the first failing one takes the focus.
class PatentPaymentDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit PatentPaymentDialog(AppContext &ctx, QWidget *parent = nullptr);

    void load(Id id);
    void okClicked();

    QDateEdit *paidEdit() const { return m_dat; }
    QDateEdit *startEdit() const { return m_start; }
    QDateEdit *endEdit() const { return m_end; }

private:
    AppContext &m_ctx;
    Id m_id = 0;
    QDateEdit *m_dat = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
};
