#pragma once

#include "common/money.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

// NumberDialog, unit vvod_cislo, form TForm541.
// "Ввод числа" with an upper limit. The caller sets the captions, the maximum
// (-1 = none) and the starting value, runs it modally and then reads
// confirmed() and value(). A negative value, a text that is no number and a
// value above the maximum are refused; the limit is compared in exact
// hundredths, so a maximum computed as 0.7 − 0.4 admits 0.3.
class NumberDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit NumberDialog(QWidget *parent = nullptr);

    QLabel *caption() const { return m_caption; }
    QLabel *caption2() const { return m_caption2; }
    QLabel *maxLabel() const { return m_maxLabel; }
    // Why the typed text was refused, shown under the field.
    QLabel *refusalLabel() const { return m_refusal; }
    QLineEdit *field() const { return m_field; }

    void setMaximum(double maximum);
    void setMaximum(Money maximum);
    std::optional<Money> maximum() const { return m_maximum; }
    void setValue(double value);
    double value() const;
    // The typed number in hundredths; nothing when the text is no number.
    std::optional<Money> amount() const;
    bool confirmed() const { return m_confirmed; }

    // "Ok !" or Enter; false (the focus stays in the field) when refused.
    bool confirm();
    // "Отмена" or Escape.
    void reject() override;

    // The "0.##" form of a number, with the locale's decimal point.
    static QString numberText(double value);
    static QString numberText(Money value);
    // A typed number that a number dialog may accept: not negative, and a
    // number at all. Either a point or a comma separates the decimals.
    static std::optional<Money> acceptable(const QString &text);
    // Shared by the number dialogs: digits with one decimal point or comma.
    static void setNumberInput(QLineEdit *field);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_caption = nullptr;
    QLabel *m_caption2 = nullptr;
    QLabel *m_maxLabel = nullptr;
    QLabel *m_refusal = nullptr;
    QLineEdit *m_field = nullptr;
    std::optional<Money> m_maximum;
    bool m_confirmed = false;
};
