#pragma once

#include "common/money.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

// CaptionedNumberDialog, unit VvodCislo2, form TForm605.
// "Ввод числа" with three captions the caller sets (a name, a remark and the
// field's own label); the caller sets the value, runs it modally and reads
// confirmed() and value(). A negative value or a text that is no number is
// refused.
class CaptionedNumberDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit CaptionedNumberDialog(QWidget *parent = nullptr);

    QLabel *caption1() const { return m_caption1; }
    QLabel *caption2() const { return m_caption2; }
    QLabel *caption3() const { return m_caption3; }
    QLineEdit *field() const { return m_field; }

    void setValue(double value);
    double value() const;
    // The typed number in hundredths; nothing when the text is no number.
    std::optional<Money> amount() const;
    bool confirmed() const { return m_confirmed; }

    // "Ok !" or Enter; false (the focus stays in the field) when refused.
    bool confirm();
    // "Отмена" or Escape.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_caption1 = nullptr;
    QLabel *m_caption2 = nullptr;
    QLabel *m_caption3 = nullptr;
    QLineEdit *m_field = nullptr;
    bool m_confirmed = false;
};
