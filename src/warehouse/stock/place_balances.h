#pragma once

#include "common/id.h"
#include "common/money.h"

#include <QDate>
#include <QString>

#include <vector>

class Db;
class XlsxSheet;

// "Отчет в разрезе Склад/МОЛ": what every batch of goods holds with every
// warehouse and responsible person at the end of a day, from the movement
// lines (receipts and transfers in add, write-offs, transfers out and sales
// take away, returns give back), and its sheet with subtotals by warehouse
// and person. Quantities and amounts are exact hundredths.
namespace stock {

enum class PlaceGrouping { WarehousePerson, PersonWarehouse }; // "Склад/МОЛ", "МОЛ/Склад"

struct PlaceBalanceFilter
{
    QDate date;
    QString name;      // goods name
    QString code;      // goods code
    QString maker;     // manufacturer
    QString person;    // part of the person's name as shown
    Id warehouse = -1; // −1 = every warehouse
    PlaceGrouping grouping = PlaceGrouping::WarehousePerson;
};

struct PlaceBalanceRow
{
    Id idobrt = 0;
    Id idsklad = 0;
    QString names;
    Id idmol = 0;
    QString namem; // fio2 and the birth date in brackets, as "Иванов И.И. (01.02.80)"
    QString nameg;
    QString namet;
    QString kodt;
    QString kodt5;
    QString edizm;
    QString inv;
    QString ser;
    QString model;
    Money kolvo;
    Money cena;  // the batch's receipt price
    Money summa; // round2(cena × kolvo)
    QDate dat;   // the batch's receipt date
};

struct PlaceBalances
{
    QDate date;
    PlaceGrouping grouping = PlaceGrouping::WarehousePerson;
    std::vector<PlaceBalanceRow> rows; // non-zero places only, in the grouping's order
    Money total;
};

PlaceBalances placeBalances(Db &db, const PlaceBalanceFilter &filter);

// The person as the report shows them: fio2, a blank, and the birth date as
// "(dd.mm.yy)" when it is after 01.01.1910.
QString personWithBirthday(const QString &fio2, const QDate &birthday);

inline const QString kPlaceBalancesTemplate = QStringLiteral("складмол.xlsx");
constexpr int kPlaceBalancesFirstRow = 5;

// A1 the date, the headings of the grouping in A3:B3, one row a place from
// row 5 with a subtotal row after each person (or warehouse) and each
// warehouse (or person), then the grand total.
void fillPlaceBalancesSheet(XlsxSheet &sheet, const PlaceBalances &report);

} // namespace stock
