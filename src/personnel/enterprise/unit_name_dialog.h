#pragma once

#include "common/id.h"
#include "personnel/enterprise/enterprise_tree.h"

#include <QDialog>

class Db;
class Desktop;
class QLabel;
class QLineEdit;

// The name of one branch or division, entered from the employer card.
// "Ok !" writes name and name2 in one action and closes; the card's scope
// decides whether that work stays.
class UnitNameDialog final : public QDialog
{
    Q_OBJECT

public:
    UnitNameDialog(Db &db, Desktop &desktop, QWidget *parent = nullptr);

    // Throws DbError when the row cannot be read.
    void load(enterprise::Level level, Id id);
    // Stays open when the name is refused or the server refuses the update.
    void okClicked();

    QLineEdit *nameEdit() const { return m_name; }

private:
    Db &m_db;
    Desktop &m_desktop;
    enterprise::Level m_level = enterprise::Level::Branch;
    Id m_id = 0;
    QLabel *m_label = nullptr;
    QLineEdit *m_name = nullptr;
};
