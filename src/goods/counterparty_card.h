#pragma once

#include "common/id.h"
#include "common/screen_registry.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QLineEdit;

// CounterpartyCard, unit kagent, form TForm58.
// "Контрагенты" card: the requisites of one counterparty row that already
// exists. "Ok !" writes them with their upper-case copies; nothing is
// committed here, the caller commits once the card has closed. "Отмена"
// takes back only what the card did.
class CounterpartyCard final : public QDialog
{
    Q_OBJECT

public:
    explicit CounterpartyCard(AppContext &ctx, QWidget *parent = nullptr);

    // Edits the row pick.currentId; answers chosen (saved), id and the trimmed name.
    void run(Pick &pick);

    void load(Id id);
    // Writes the fields; false (and the card stays open) when a value is
    // refused or the server refuses the update.
    bool save();
    void okClicked();
    // Asks "Выйти без сохранения ?" ("Нет" by default) and closes only on Yes.
    void cancelClicked();
    void reject() override;

    Id id() const { return m_id; }
    // The edit box of a column of post ("name", "inn", ..., "vlicefio").
    QLineEdit *field(const QString &column) const { return m_fields.value(column); }

    // The card opens modally unless a test drives it without a window.
    void setDialogRunner(std::function<void(CounterpartyCard &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupFields();
    void connectActions();
    bool fieldsFit();
    void refuse(const QString &column, const QString &message);
    QString updateSql() const;

    AppContext &m_ctx;
    Id m_id = 0;
    QHash<QString, QLineEdit *> m_fields;
    std::function<void(CounterpartyCard &)> m_runDialog;
};
