#pragma once

#include "common/id.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class Db;

// Pushes this system's personnel records into the payroll program's dBase
// tables: employee cards, contracts as length-of-service records, the
// division list, the month's accruals and payments; and compares the two
// employee lists.
//
// Each table is opened for one operation only, so records the payroll program
// appended meanwhile are seen. A link between one of our rows and a payroll
// record (kart.nls, dog.nls, tabel.idn1..idn6, idv1..idv4) is committed
// before that record is appended; a run stopped half way therefore leaves
// only links whose records the next run appends under the same number, never
// a record the next run would append again. Deleted records are skipped.
// Text goes into each table in the code page its header names; an employee
// whose text that code page cannot hold is reported by name and not written.
namespace payroll {

// What the exchange screen ("sinchron") does when opened through the screen
// registry: the folder dialog, or one operation without a screen. The period
// of a transfer is pick.kind = year * 100 + month; pick.chosen answers that
// the operation ran to its end.
enum SinchronMode {
    FolderDialog = 1,
    Divisions = 2,
    Accruals = 3,        // pick.kind: the period
    Payments = 4,        // pick.kind: the period
    NewCard = 5,         // pick.currentId: the employee; the link is committed
    CardAndService = 6,  // pick.currentId: the employee
    ContractRemoval = 7, // pick.currentId: the contract's nls
    Reconciliation = 8   // the sheet of the cards that differ
};

// What happened, for the screens (each warning one message box, its lines
// joined by line breaks) and the command line (added and changed records).
struct Outcome
{
    QList<QStringList> warnings;
    QStringList infos;
    QStringList indexNotice; // the payroll program must rebuild these indexes; empty when none
    QStringList added;
    QStringList changed;
};

// An employee whose payroll card is missing or names somebody else.
struct ReconciliationRow
{
    QString fam, im, ot;
    QDate birthday;
    QString payrollFam, payrollIm, payrollOt;
    QDate payrollBirthday;
    Id nls = 0;
    QString note; // "НЕ СОВПАДЕНИЕ ФИО + Д.Рожд." or "НЕ НАЙДЕНО ФИО + Д.Рожд."
};

class Exchange final
{
public:
    Exchange(Db &db, const QString &folder);
    ~Exchange();
    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;

    QString folder() const { return m_folder; }
    // kart.dbf is there to be opened.
    bool hasCardTable() const;

    // A payroll card for the employee, linked by kart.nls; committed when asked.
    bool newCard(const QString &fam, const QString &im, const QString &ot, const QDate &birthday, Id employee,
                 bool commit);
    // The card's documents, contacts and addresses into the payroll card.
    bool updateCard(Id employee);
    // The employee's contracts into length-of-service records.
    bool updateService(Id employee);
    // Deletes the length-of-service record of a contract being deleted.
    void removeContract(Id nls);
    bool transferDivisions();
    bool transferAccruals(int month, int year);
    bool transferPayments(int month, int year);
    // Every employee: a card where none is linked, then the card and the contracts.
    void pushEmployees();
    // Nothing when the payroll card table is missing (a warning says so).
    std::optional<QVector<ReconciliationRow>> reconciliation();

    // Ends the run: one notice naming the index files of the tables appended
    // to, which the payroll program must rebuild.
    void finish();
    const Outcome &outcome() const { return m_outcome; }

    // Called just before every record is appended (written false) and just
    // after it is on disk (written true), with the table's file name; a test
    // throws from it to stop a run half way.
    void setAppendHook(std::function<void(const QString &, bool written)> hook)
    {
        m_appendHook = std::move(hook);
    }

    struct Table;

private:
    struct Transfer;
    std::unique_ptr<Table> open(const QString &name, const char *keyField);
    bool transfer(const Transfer &kind, int month, int year);
    bool newCardIn(Table &kart, const QString &fam, const QString &im, const QString &ot,
                   const QDate &birthday, Id employee, Id reuse, bool commit);
    bool ensureCompanion(Table &kart2, Id nls, const QString &mobile, const QString &who);
    int append(Table &table, const QList<QPair<const char *, QVariant>> &values, const QString &who);
    bool edit(Table &table, int record, const QList<QPair<const char *, QVariant>> &values,
              const QString &who);
    void check(Table &table, const QList<QPair<const char *, QVariant>> &values, const QString &who);
    void identityFailed(const char *first, const QString &fio2, const QDate &birthday);

    Db &m_db;
    QString m_folder;
    Outcome m_outcome;
    QStringList m_indexNotices;
    std::function<void(const QString &, bool)> m_appendHook;
};

} // namespace payroll
