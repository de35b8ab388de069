#pragma once

#include "common/id.h"
#include "common/lazy_screen.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class LineListModel;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;

// What the operation editors (receipt, sale, write-off and transfer) share:
// opening under a card scope, the buttons found by name, the lines grid with
// its current line, the "Ok !" that writes the header and commits, and
// "Отмена" giving up only what the editor left pending since it opened.
class OperationEditor : public QDialog
{
    Q_OBJECT

public:
    // Opens the editor modally; true when it was saved.
    // created: the operation was made for this opening, so giving up removes it.
    bool run(Id operId, bool created = false);
    // The opening steps of run without showing the editor.
    void prepare(Id operId);
    // "Ok !": false when the editor stays open.
    virtual bool okClicked() = 0;
    void cancelClicked();
    // The document button of that caption.
    virtual void printDocument(const QString &caption) = 0;

    int lineCount() const;
    Id currentLineId() const;
    void setCurrentLine(int row);
    bool selectLine(Id id);

    QLineEdit *idEdit() const { return m_id; }
    QLineEdit *kindEdit() const { return m_kind; }
    QDateEdit *dateEdit() const { return m_date; }
    QTableView *grid() const { return m_grid; }

public slots:
    // Closing the window is "Отмена", with its question.
    void reject() override;

protected:
    OperationEditor(AppContext &ctx, QWidget *parent);

    // Registers an editor under its unit name: currentId is the operation,
    // created says it was made for this opening. Answers chosen (saved).
    template <class Editor> static void registerEditor(AppContext &ctx, QWidget *parent, const QString &unit)
    {
        registerLazily<Editor>(ctx, parent, unit, [](Editor &screen, Pick &pick) {
            pick.chosen = screen.run(pick.currentId, pick.created);
            pick.id = pick.currentId;
        });
    }

    // Reads the operation's header and shows it, as the editor opens.
    virtual void showOperation(Id operId) = 0;

    // The operation "Отмена" gives up.
    virtual Id operationId() const = 0;
    // The lines again from the database, the line of that id current.
    virtual void reload(Id lineId) = 0;
    // reload as one action, keeping the current line.
    void reloadKeepingCurrent();

    // A button found again by name; runs action when clicked.
    QPushButton *addButton(const QString &name, const QString &caption, const QString &hint,
                           const std::function<void()> &action);
    template <class Editor>
    QPushButton *addButton(const QString &name, const QString &caption, const QString &hint,
                           void (Editor::*action)())
    {
        return addButton(name, caption, hint, [this, action] { (static_cast<Editor *>(this)->*action)(); });
    }
    // A button or tool button added by name.
    QWidget *control(const QString &name) const;
    void addControl(QWidget *control) { m_controls << control; }
    // One button a document prints, appended to row.
    void addDocumentButtons(QHBoxLayout *row, const QStringList &captions);

    // The header's first fields, read-only ID (Edit1) and operation (Edit2),
    // then the date.
    void addFirstFields(const char *dateName);
    // The header's first rows: ID and operation, then the date.
    QGridLayout *headerGrid();
    // The lines grid (DBGrid1) below the header; a double click runs open.
    QTableView *addLinesGrid(LineListModel *model, const std::vector<int> &widths,
                             const std::function<void()> &open);
    // The foot: the totals with their captions, then "Ok !" and "Отмена".
    QHBoxLayout *footer(const std::vector<std::pair<QString, QLineEdit *>> &totals);

    // Users of levels 4 and 5 only look.
    bool lookOnly() const;
    // The checks of "Ok !" before it writes: lines kept off the operation's
    // warehouse are asked about, lookers leave without writing (where
    // lookersLeave), a refused date takes the focus.
    bool okAllowed(bool linesElsewhere, bool lookersLeave, bool dateValid);
    // The header written and committed in one step; the editor is saved.
    bool writeHeader(const std::function<void()> &save);

    // A warehouse chosen from the list into id and name, asked first when
    // lines are there; false when nothing changed.
    bool pickWarehouse(const QString &question, Id &id, QString &name);
    // The warehouse the first lines name becomes the operation's, and the
    // user is told; none (0) or the same one changes nothing.
    bool adoptWarehouse(Id found, const QString &name, Id &warehouse, QString &names, QLineEdit *edit);
    // The paid state as the stored header holds it.
    template <class Header> static void takePaidState(Header &shown, const Header &stored)
    {
        shown.oplata = stored.oplata;
        shown.opname = stored.opname;
        shown.paid = stored.paid;
    }
    // A counterparty chosen from the list into id and name; refused while
    // payments are booked against the operation (shown as an error where
    // asError). False when nothing changed.
    bool pickCounterparty(bool asError, Id &id, QString &name);

    AppContext &m_ctx;
    bool m_saved = false;
    bool m_created = false;
    QLineEdit *m_id = nullptr;
    QLineEdit *m_kind = nullptr;
    QDateEdit *m_date = nullptr;
    std::function<void()> m_runDialog;

private:
    QTableView *m_grid = nullptr;
    QList<QWidget *> m_controls;
};
