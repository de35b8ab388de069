/*
 * Declares the builder for each report kind that personnel_reports::build dispatches to, along
 * with the helpers the builders share. These include SQL condition fragments that are either empty
 * or start a new "and" line, a period heading and formatters for names, dates and length of
 * service read from a QSqlRecord. Every builder takes the database and the options and returns a
 * filled Table.
 */
#pragma once

#include "personnel/reports/personnel_reports.h"

#include <QSqlRecord>

// The builders behind personnel_reports::build and the conditions they share.
namespace personnel_reports::builders {

QString staffCondition(int staff);
QString archiveCondition(int archive, const QString &alias);
QString fioCondition(const QString &fio, const QString &column);
QString igCondition(int ig);
QString periodText(const QDate &from, const QDate &to);
QVariant dateValue(const QSqlRecord &r, const char *field);
QString recordName(const QSqlRecord &r);
QString serviceText(const QDate &hired, const QDate &today);

Table children(Db &db, const Options &o);
Table patents(Db &db, const Options &o);
Table medical(Db &db, const Options &o, bool policies);
Table patentTable(Db &db, const Options &o);
Table dismissed(Db &db, const Options &o);
Table staff(Db &db, const Options &o);
Table tariffJournal(Db &db, const Options &o);
Table orders(Db &db, const Options &o);
Table birthdays(Db &db, const Options &o);

} // namespace personnel_reports::builders
