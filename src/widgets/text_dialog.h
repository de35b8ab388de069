#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// TextDialog, unit VvodStroka, form TForm687.
// "Ввод строки": one text. The caller empties or fills the field, runs it
// modally and reads confirmed() and text().
class TextDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit TextDialog(QWidget *parent = nullptr);

    QLabel *caption() const { return m_caption; }
    QLineEdit *field() const { return m_field; }
    QString text() const;
    bool confirmed() const { return m_confirmed; }

    // "Ok !".
    void confirm();
    // "Отмена" or Escape.
    void reject() override;

protected:
    // Each showing starts in the field, wherever the focus was left last time.
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_caption = nullptr;
    QLineEdit *m_field = nullptr;
    bool m_confirmed = false;
};
