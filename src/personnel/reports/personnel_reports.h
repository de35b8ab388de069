#pragma once

#include "common/id.h"
#include "personnel/reports/report_table.h"

#include <QDate>
#include <QString>

#include <set>

class Db;

// The personnel reports of the employee tab's "Отчеты" menu, built without
// widgets: each kind reads the personnel tables under its options and gives
// the rows its grid shows and its sheet receives. Nothing is written.
namespace personnel_reports {

enum class Kind {
    Children,        // deti_report, TForm13
    Patents,         // PatentRep, TForm16
    MedicalBooks,    // medkn_Rep, TForm18
    MedicalPolicies, // medkn_Rep, TForm18
    PatentTable,     // RepPat2, TForm23
    Dismissed,       // RepUvol, TForm28
    Staff,           // kadr, TForm35
    TariffJournal,   // hist_tarif, TForm38
    Orders,          // rep_prikaz, TForm39
    Birthdays,       // vvodperiod, TForm641
};

// "Сотрудник": "НЕ уволен", "УВОЛЕН", "ВСЕ".
enum Staff { Working = 0, DismissedOnly = 1, AnyStaff = 2 };
// Archived patents and documents: hidden, all, only archived.
enum Archive { HideArchived = 0, AnyArchive = 1, OnlyArchived = 2 };
// Patents: "Патент есть, на дату отсутствует оплата", "Все патенты";
// medical: "Документ есть, на дату отсутствует ", "Все документы", "Документ отсутствует вообще".
enum Documents { Expired = 0, AllDocuments = 1, NoDocument = 2 };
enum Ig { AnyIg = 0, IgYes = 1, IgNo = 2 };
enum MedicalOrder { ByName = 0, ByEndAscending = 1, ByEndDescending = 2 };

// The columns the staff report can show, in the order the grid shows them.
enum StaffColumn {
    Fio,
    Birthday,
    Sex,
    Passport,
    Address,
    ActualAddress,
    Registration,
    Inn,
    Snils,
    Hired,
    Citizenship,
    Education,
    Phone,
    Email,
    Characteristic,
    DismissedOn,
    DismissalReason,
    DismissalOrder,
    HiringOrder,
    StaffColumnCount
};
// The grid title of a staff column.
QString staffColumnTitle(StaffColumn column);

struct Options
{
    QDate today = QDate::currentDate();
    QDate from;   // "Период", "С даты"
    QDate to;     // "Период", "По дату"
    QDate onDate; // "на дату"
    int staff = Working;
    bool youngerOnly = false; // "Только не старше"
    int years = 18;
    int documents = Expired;
    int archive = HideArchived;
    int ig = AnyIg;
    QString fio;
    int order = ByName;
    int monthFrom = 1; // "Период" of the patent table, months 1..12 of "Год"
    int monthTo = 12;
    int year = QDate::currentDate().year();
    Id branch = 0;                 // tariff journal: "Торговая точка/филиал"
    Id division = 0;               // and "Подразделение"
    bool withDismissed = false;    // birthdays: dismissed employees too
    bool openContractsOnly = true; // "Только действующие договоры"
    std::set<int> columns{Fio, Birthday};
};

// The screen's caption, unit and form name of a kind.
QString caption(Kind kind);
QString unitName(Kind kind);
QString formName(Kind kind);

// The limit of "Только не старше": N years before today, on the last valid
// day of the month when that day does not exist (29.02 gives 28.02).
QDate youngerThanLimit(const QDate &today, int years);
// This year's birthday of a birth date; 28.02 for 29.02 in a year without it.
QDate birthdayIn(int year, const QDate &birth);

// Why the options cannot be used (the birthday report takes dates of the
// current year only); empty when they can. badField: 0 "С даты", 1 "По дату".
QString refusal(Kind kind, const Options &options, int *badField = nullptr);

// The rows under the options; throws DbError.
Table build(Db &db, Kind kind, const Options &options);

} // namespace personnel_reports
