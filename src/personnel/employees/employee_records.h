#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;

// The employee's rows as the card, its sub-records and the list page keep
// them. Every function throws DbError; none commits.
namespace employee_records {

// Where a delete is asked: the directory and the list page word the
// responsible-person refusal each their own way.
enum class DeletePlace { Directory, ListPage };

// Why the employee may not be deleted: a responsible person of a movement
// line or an inventory, a seller, timesheet rows or contracts. Empty when free.
QString deleteRefusal(Db &db, Id kart, DeletePlace place);

// The contract the card's values follow: the latest by start date of those
// listed on the card (with their division).
struct LatestContract
{
    bool found = false;
    QString doljn;
    Id idpod = 0;
    Money tarif;
    Money tarif3;
};
LatestContract latestContract(Db &db, Id kart);

// "Стаж в организации с": the earliest contract start, or today when no
// contract starts before today.
QDate hiringDate(Db &db, Id kart, const QDate &today);

// A contract carries a long-service supplement (tarif3 and norma4 both set).
bool hasLongServiceContract(Db &db, Id kart);

// Writes doljnost (upper-cased), idpod, sum5 and sum6 of the employee from
// the latest contract: '', 0, 0, 0 without one.
void refreshFromLatestContract(Db &db, Id kart);

// Removes an employee row with every sub-record it has (for a new card given
// up after something of it was committed).
void discardEmployee(Db &db, Id kart);

// The tariff values of a contract.
struct Tariffs
{
    Money tarif;
    Money tarif2;
    Money tarif3;
    Money norma4;
    friend bool operator==(const Tariffs &, const Tariffs &) = default;
};

// Adds a history row for a contract whose tariffs changed from before to after; nothing when equal.
void recordTariffChange(Db &db, Id dog, const Tariffs &before, const Tariffs &after, const QDate &today);

// One payment of a patent, in datstart order.
struct PatentPayment
{
    QDate datstart;
    QDate datend;
};
// The places where a payment does not start the day after the previous one
// ends: the previous end and the payment's start.
struct PaymentGap
{
    QDate previousEnd;
    QDate start;
};
std::vector<PaymentGap> paymentGaps(const std::vector<PatentPayment> &payments);

// The start of a new payment: the day after the last payment ends, or today.
QDate nextPaymentStart(Db &db, Id patent, const QDate &today);

} // namespace employee_records
