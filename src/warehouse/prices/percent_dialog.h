#pragma once

#include "common/money.h"
#include "warehouse/prices/revaluation.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

// PercentDialog: "Изменить цены на %" asks the percentage and how the new
// prices are rounded. A text that is no number is refused in the dialog;
// whether the percentage may be applied is the caller's rule.
class PercentDialog final : public QDialog
{
    Q_OBJECT

public:
    struct Answer
    {
        Money percent;
        prices::Rounding rounding = prices::Rounding::Kopecks;
    };

    explicit PercentDialog(QWidget *parent = nullptr);

    // Nothing when the user gave up. count is the number of items it changes.
    std::optional<Answer> ask(int count);
    // "Ok !": false (the dialog stays) when the text is no number.
    bool confirm();

    QLineEdit *percentEdit() const { return m_percent; }
    QComboBox *roundingBox() const { return m_rounding; }
    QLabel *caption() const { return m_caption; }

    void setDialogRunner(std::function<void(PercentDialog &)> runner) { m_runDialog = std::move(runner); }

private:
    QLabel *m_caption = nullptr;
    QLabel *m_error = nullptr;
    QLineEdit *m_percent = nullptr;
    QComboBox *m_rounding = nullptr;
    bool m_confirmed = false;
    std::function<void(PercentDialog &)> m_runDialog;
};
