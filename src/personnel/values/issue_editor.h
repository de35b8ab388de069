#pragma once

#include "common/id.h"
#include "personnel/values/material_values.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
struct AppContext;

// IssueEditor, unit cenob, form TForm33.
// "Выдача материальных ценностей": the dates and the returned flag of one
// issue. "Ok !" writes in one action and closes; the card that opened it
// keeps or undoes the write with its own work. A value marked returned needs
// a return date; an issue made open again must not double another open one.
class IssueEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit IssueEditor(AppContext &ctx, QWidget *parent = nullptr);

    // Reads the issue; the caption becomes the value's name when one is given. Throws DbError.
    void load(Id id, const QString &caption = QString());
    void okClicked();

    QDateEdit *issuedEdit() const { return m_datvyd; }
    QDateEdit *returnedEdit() const { return m_datsdal; }
    QCheckBox *returnedBox() const { return m_tclose; }

private:
    AppContext &m_ctx;
    material_values::Issue m_issue;
    QDateEdit *m_datvyd = nullptr;
    QDateEdit *m_datsdal = nullptr;
    QCheckBox *m_tclose = nullptr;
};
