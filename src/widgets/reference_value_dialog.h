#pragma once

#include "common/id.h"
#include <QDialog>

class QLineEdit;
struct AppContext;

// ReferenceValueDialog, unit spr_edit, form TForm48.
// "Значение элемента Справочника": the name of one candidates' reference
// book row with its search copy. "Ok !" writes without committing.
class ReferenceValueDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit ReferenceValueDialog(AppContext &ctx, QWidget *parent = nullptr);

    void load(Id id);
    // "Ok !": writes and closes; false (and the editor stays open) when the
    // name is blank or cannot be stored, or the server refused.
    bool confirm();
    QLineEdit *nameEdit() const { return m_name; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool checkName();

    AppContext &m_ctx;
    Id m_id = 0;
    QLineEdit *m_name = nullptr;
};
