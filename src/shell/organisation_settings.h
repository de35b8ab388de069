#pragma once

#include "common/id.h"
#include <QDialog>
#include <QHash>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
struct AppContext;

// OrganisationSettings, unit org_edit, form TForm552.
// "Настройки организации": the one row of config2 (and the organisation's
// name copied into config). "Ok !" writes both and commits; closing the
// window any other way discards the edits, which the next showing reloads.
class OrganisationSettings final : public QDialog
{
    Q_OBJECT

public:
    explicit OrganisationSettings(AppContext &ctx, QWidget *parent = nullptr);

    void load();
    // "Ok !"; false when a text cannot be stored, the ИНН is not 10 or 12
    // digits (or empty), or the server refused.
    bool save();
    // The button of a payment-kind field: 1 for receipts, 2 for sales.
    void choosePayment(int which);

    QLineEdit *textField(const QString &column) const { return m_texts.value(column); }
    QDoubleSpinBox *numberField(const QString &column) const { return m_numbers.value(column); }
    QCheckBox *openGroupsBox() const { return m_openGroups; }
    QCheckBox *personnelBox() const { return m_personnel; }
    QLineEdit *paymentField(int which) const { return m_payments[which - 1]; }
    Id paymentId(int which) const { return m_paymentIds[which - 1]; }
    QPushButton *okButton() const { return m_ok; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Every field in view, without scrolling.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupFields();
    void addNumberRows(QFormLayout *form);
    void addPaymentRows(QFormLayout *form);
    void showPayment(int which, Id id);
    QString updateStatement() const;
    QString refusal() const;
    static bool isInn(const QString &text);

    AppContext &m_ctx;
    QHash<QString, QLineEdit *> m_texts;
    QHash<QString, QDoubleSpinBox *> m_numbers;
    QWidget *m_fields = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPushButton *m_ok = nullptr;
    QCheckBox *m_openGroups = nullptr;
    QCheckBox *m_personnel = nullptr; // "Кадровый модуль"
    QLineEdit *m_payments[2] = {nullptr, nullptr};
    Id m_paymentIds[2] = {0, 0};
};
