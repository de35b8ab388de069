#pragma once

#include "common/id.h"

#include <QDialog>

class QLineEdit;
struct AppContext;

// ValueNameEditor, unit cened, form TForm26.
// "Материальные ценности": the name of one directory value. A new value's row
// is inserted only by "Ok !", so giving up an addition leaves no nameless row;
// "Ok !" writes and commits in one action and closes, "Отменить" writes nothing.
class ValueNameEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit ValueNameEditor(AppContext &ctx, QWidget *parent = nullptr);

    // An empty name for a value not yet in the directory.
    void startNew();
    // The value's stored name; throws DbError when it cannot be read.
    void load(Id id);
    // Stays open when the name is refused or the server refuses the write.
    void okClicked();

    // The value written by the last "Ok !" (a new one's id included); 0 before.
    Id id() const { return m_id; }
    QLineEdit *nameEdit() const { return m_name; }

private:
    AppContext &m_ctx;
    Id m_id = 0;
    QLineEdit *m_name = nullptr;
};
