#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;

// DateDialog, unit VvodData, form TForm602.
// "Ввод даты": one date. The caller sets the date, runs it modally and reads
// confirmed() and date(). Dates before 01.01.1910 count as empty and are refused.
class DateDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit DateDialog(QWidget *parent = nullptr);

    QLabel *caption() const { return m_caption; }
    QDateEdit *field() const { return m_field; }
    void setDate(const QDate &date);
    QDate date() const;
    bool confirmed() const { return m_confirmed; }

    // "Ok !"; false (the focus stays in the field) when refused.
    bool confirm();
    // "Отмена" or Escape.
    void reject() override;

    static QDate earliestDate() { return QDate(1910, 1, 1); }

protected:
    // Each showing starts in the field, wherever the focus was left last time.
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_caption = nullptr;
    QDateEdit *m_field = nullptr;
    bool m_confirmed = false;
};
