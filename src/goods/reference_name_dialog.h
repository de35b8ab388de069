#pragma once

#include "common/id.h"
#include <QDialog>

class Db;
class Desktop;
class QComboBox;
class QLabel;
class QLineEdit;

// ReferenceNameDialog, unit vvod_tt_rr, form TForm66.
// "Ввод данных": the name of one row of a reference table and, for a group,
// its section. "Ok !" writes one update and closes; the caller commits.
class ReferenceNameDialog final : public QDialog
{
    Q_OBJECT

public:
    ReferenceNameDialog(Db &db, Desktop &desktop, QWidget *parent = nullptr);

    // Throws DbError when the row or the sections cannot be read.
    void load(const QString &table, Id id);
    // "Ok !": writes and closes; the dialog stays open when the name is
    // refused or the server refuses the update.
    void okClicked();

    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *sectionBox() const { return m_section; }
    QLabel *nameLabel() const { return m_nameLabel; }

private:
    void setupFields();
    Id chosenSectionId();
    bool nameFits();
    void save();

    Db &m_db;
    Desktop &m_desktop;
    QString m_table;
    Id m_id = 0;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_sectionLabel = nullptr;
    QComboBox *m_section = nullptr;
};
