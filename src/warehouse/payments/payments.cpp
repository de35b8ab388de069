/*
 * Reads and writes oboplata rows with literal SQL and derives an operation's paid state from its
 * payments, writing it into oper. It also builds the cash-book list, its totals and the cash-order
 * cells that are filled into xlsx sheets. save and remove commit by themselves, while insert and
 * refreshPaidState leave the commit to their caller. list, totals and the opening balance all
 * start from conditionLines, so they select the same payments.
 */
#include "warehouse/payments/payments.h"

#include "common/dates.h"
#include "common/numtools.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include <QSqlRecord>

namespace payments {

namespace {

Money money(const QVariant &value)
{
    return Money::fromVariant(value);
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

Id defaultKind(Db &db, const QString &column)
{
    const DbRows rows =
        db.query(QStringLiteral("select o.id from oplata o, config2 c where o.id=c.") + column);
    // Only exactly one matching row gives an id; none or several give 0, meaning no default kind.
    return rows.size() == 1 ? toId(rows.first().value(0)) : 0;
}

Payment paymentOf(const QSqlRecord &r)
{
    Payment p;
    p.id = toId(r.value(QStringLiteral("id")));
    p.dat = r.value(QStringLiteral("dat")).toDate();
    p.summa = money(r.value(QStringLiteral("summa")));
    p.ttype = r.value(QStringLiteral("ttype")).toInt();
    p.idoper = toId(r.value(QStringLiteral("idoper")));
    p.idpost = toId(r.value(QStringLiteral("idpost")));
    p.oplata = toId(r.value(QStringLiteral("oplata")));
    p.numdoc = r.value(QStringLiteral("numdoc")).toString().trimmed();
    p.datdoc = r.value(QStringLiteral("datdoc")).toDate();
    // namep and nameop come only from queries that select them, such as read and listSql; with
    // operationPayments' "select *" they stay empty.
    if (r.contains(QStringLiteral("namep")))
        p.namep = r.value(QStringLiteral("namep")).toString().trimmed();
    if (r.contains(QStringLiteral("nameop")))
        p.nameop = r.value(QStringLiteral("nameop")).toString().trimmed();
    return p;
}

Money operationSumma(Db &db, Id idoper)
{
    return money(db.scalar(QStringLiteral("select summa from oper where id=") + sqlId(idoper)));
}

std::optional<PaidState> refreshIfOperation(Db &db, Id idoper, std::optional<Money> total)
{
    // Without an operation nothing is written to oper and no state is returned.
    if (idoper == 0)
        return std::nullopt;
    return refreshPaidState(db, idoper, total);
}

Money sumOf(Db &db, const QStringList &lines)
{
    // The statement lines are joined with newlines into one query whose first column is taken as
    // money.
    return money(db.scalar(lines.join(QLatin1Char('\n'))));
}

// Income minus expense of the kind (and counterparty) before the period.
Money openingBalance(Db &db, const Filter &filter)
{
    // The date range is switched off so that the only date limit is dat before the period's start.
    // The result is every payment of the kind and counterparty before the period.
    Filter before = filter;
    before.byDate = false;
    Money balance;
    const QString sql =
        (QStringList{QStringLiteral("select op.ttype,sum(op.summa)")} + conditionLines(before) +
         QStringList{QStringLiteral("and op.dat<") + sqlDate(filter.from),
                     QStringLiteral("group by op.ttype")})
            .join(QLatin1Char('\n'));
    db.forEach(sql, [&balance](const QSqlRecord &r) {
        const int ttype = r.value(0).toInt();
        // Rows of any other ttype do not change the balance.
        if (ttype == Income)
            balance += money(r.value(1));
        else if (ttype == Expense)
            balance -= money(r.value(1));
    });
    return balance;
}

QString amountText(Money amount)
{
    return thousandsText(amount.toDouble(), 2);
}

QString twoDigits(int value)
{
    // Zero-pads to two digits, e.g. 5 gives "05" and 12 gives "12".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

DefaultKinds defaultKinds(Db &db)
{
    DefaultKinds kinds;
    kinds.sale = defaultKind(db, QStringLiteral("oplata2"));
    kinds.receipt = defaultKind(db, QStringLiteral("oplata1"));
    return kinds;
}

QString directionName(int ttype)
{
    return ttype == Income ? QStringLiteral("Приход") : QStringLiteral("Расход");
}

PaidState paidState(const QVector<Payment> &payments, Money operationTotal)
{
    // A paid state exists only for exactly one payment; none or several give the default state.
    if (payments.size() != 1)
        return {};
    const Payment &p = payments.first();
    // The payment must have a kind and cover the absolute total. Example: a return with total -150
    // is paid by a payment of 150, since 150 - 150 is not below zero, but not by one of 149.99.
    if (p.oplata == 0 || p.summa - operationTotal.abs() < Money())
        return {};
    return {p.oplata, true};
}

QStringList unpaidMessage()
{
    return {QStringLiteral("Статус операции <Не оплачено>"),
            QStringLiteral("Проверьте Вид оплаты и сумму оплаты")};
}

QVector<Payment> operationPayments(Db &db, Id idoper)
{
    QVector<Payment> rows;
    db.forEach(QStringLiteral("select * from oboplata where idoper=") + sqlId(idoper),
               [&rows](const QSqlRecord &r) { rows << paymentOf(r); });
    return rows;
}

PaidState currentPaidState(Db &db, Id idoper, std::optional<Money> operationTotal)
{
    // An explicit total is used as given; without one the operation's stored summa is read.
    const Money total = operationTotal ? *operationTotal : operationSumma(db, idoper);
    return paidState(operationPayments(db, idoper), total);
}

PaidState refreshPaidState(Db &db, Id idoper, std::optional<Money> operationTotal)
{
    const PaidState state = currentPaidState(db, idoper, operationTotal);
    // Both oplata and oplaceno are written; the caller's step commits them.
    db.exec(QStringLiteral("update oper set oplata=") + sqlId(state.oplata) + QStringLiteral(",oplaceno=") +
            QString::number(state.paid ? 1 : 0) + QStringLiteral(" where id=") + sqlId(idoper));
    return state;
}

QString paidStateAssignments(Db &db, Id idoper, Money operationTotal)
{
    const QVector<Payment> rows = operationPayments(db, idoper);
    // The fragment starts with a comma so it can be appended to an update's set list. With no
    // payments only oplaceno is reset, and oplata is left as it was.
    if (rows.isEmpty())
        return QStringLiteral(",oplaceno=0");
    const PaidState s = paidState(rows, operationTotal);
    return QStringLiteral(",oplata=") + sqlId(s.oplata) + QStringLiteral(",oplaceno=") +
           QString::number(s.paid ? 1 : 0);
}

std::optional<Payment> read(Db &db, Id id)
{
    // The inner join with post and oplata makes a payment whose counterparty or kind row is
    // missing read as absent.
    const DbRows rows =
        db.query(QStringLiteral("select o.*, p.name as namep, op.name as nameop  from oboplata o, "
                                "post p, oplata op\nwhere o.idpost=p.id and op.id=o.oplata and o.id=") +
                 sqlId(id));
    if (rows.isEmpty())
        return std::nullopt;
    return paymentOf(rows.first());
}

Id insert(Db &db, const Payment &payment)
{
    const Id id = db.newId(QStringLiteral("deti"));
    // numdoc and datdoc are not inserted; save writes them later.
    db.exec(QStringLiteral("insert into oboplata (dat,summa,id,idoper,ttype,idpost,oplata) values (") +
            sqlDate(payment.dat) + QLatin1Char(',') + sqlNum(payment.summa) + QLatin1Char(',') + sqlId(id) +
            QLatin1Char(',') + sqlId(payment.idoper) + QLatin1Char(',') + QString::number(payment.ttype) +
            QLatin1Char(',') + sqlId(payment.idpost) + QLatin1Char(',') + sqlId(payment.oplata) +
            QLatin1Char(')'));
    return id;
}

std::optional<PaidState> save(Db &db, const Payment &payment, std::optional<Money> operationTotal)
{
    db.exec(QStringLiteral("update oboplata set\n numdoc=") + sqlText(payment.numdoc) +
            QStringLiteral("\n,summa=") + sqlNum(payment.summa) + QStringLiteral("\n,oplata=") +
            sqlId(payment.oplata) + QStringLiteral("\n,idpost=") + sqlId(payment.idpost) +
            QStringLiteral("\n,dat=") + sqlDate(payment.dat) + QStringLiteral("\n,datdoc=") +
            sqlDate(payment.datdoc) + QStringLiteral("\nwhere id=") + sqlId(payment.id));
    // The paid state is refreshed before the commit, so the payment and the operation's state
    // commit together.
    const std::optional<PaidState> state = refreshIfOperation(db, payment.idoper, operationTotal);
    db.commit();
    return state;
}

std::optional<PaidState> remove(Db &db, Id id, std::optional<Money> operationTotal)
{
    // idoper is read before the delete, since the row is gone afterwards.
    const Id idoper = toId(db.scalar(QStringLiteral("select idoper from oboplata where id=") + sqlId(id)));
    db.exec(QStringLiteral("delete from oboplata\nwhere id=") + sqlId(id));
    const std::optional<PaidState> state = refreshIfOperation(db, idoper, operationTotal);
    db.commit();
    return state;
}

QDate documentDateAfter(int ttype, const QDate &dat, const QDate &datdoc)
{
    // Example: for an expense paid on a given day with an empty document date, that day is
    // returned; a valid document date from kDocumentDateGiven on is kept.
    if (ttype == Expense && (!datdoc.isValid() || datdoc < kDocumentDateGiven))
        return dat;
    return datdoc;
}

QStringList conditionLines(const Filter &filter)
{
    QStringList lines{QStringLiteral("from oboplata op, post p, oplata o"),
                      QStringLiteral("where op.idpost=p.id and op.oplata=o.id"),
                      QStringLiteral("and op.OPLATA=") + sqlId(filter.oplata)};
    // The kind is added as a condition every time, while an idpost of 0 means any counterparty.
    if (filter.idpost != 0)
        lines << QStringLiteral("and op.idpost=") + sqlId(filter.idpost);
    if (filter.byDate) {
        lines << QStringLiteral("and op.dat>=") + sqlDate(filter.from);
        lines << QStringLiteral("and op.dat<=") + sqlDate(filter.to);
    }
    return lines;
}

QString listSql(const Filter &filter)
{
    // The id keeps payments of one day in the order they were made.
    return (QStringList{
                QStringLiteral("select op.*, op.summa as summa1,op.summa as summa2 , p.name as namep, "
                               "o.name as nameop")} +
            conditionLines(filter) + QStringList{QStringLiteral("order by op.dat DESC, op.id DESC")})
        .join(QLatin1Char('\n'));
}

QVector<Payment> list(Db &db, const Filter &filter)
{
    QVector<Payment> rows;
    db.forEach(listSql(filter), [&rows](const QSqlRecord &r) { rows << paymentOf(r); });
    return rows;
}

Totals totals(Db &db, const Filter &filter)
{
    Totals t;
    const QStringList conditions = conditionLines(filter);
    const QStringList select{QStringLiteral("select sum(op.summa)")};
    // Income and expense are summed separately over the same conditions, by ttype 1 and 2.
    t.income = sumOf(db, select + conditions + QStringList{QStringLiteral("and op.ttype=1")});
    t.expense = sumOf(db, select + conditions + QStringList{QStringLiteral("and op.ttype=2")});
    // Without a date range the opening stays zero, so closing is income minus expense over all
    // dates.
    if (filter.byDate)
        t.opening = openingBalance(db, filter);
    // Example: opening 100, income 50 and expense 30 give a closing of 120.
    t.closing = t.opening + t.income - t.expense;
    return t;
}

CashBook cashBook(Db &db, const Filter &filter, const QString &kindName)
{
    CashBook book;
    book.title = kindName + QStringLiteral(" отчет за период: ") + dateText(filter.from) +
                 QStringLiteral(" - ") + dateText(filter.to);
    book.rows = list(db, filter);
    book.totals = totals(db, filter);
    return book;
}

void fillCashBook(XlsxSheet &sheet, const CashBook &book)
{
    sheet.setText(1, 1, book.title);
    sheet.setText(2, 5, QStringLiteral("Остаток:"));
    sheet.setNumber(2, 6, book.totals.opening.toDouble());
    // Payments are written from kCashBookFirstRow down, with income in column 5 and expense in
    // column 6.
    int row = kCashBookFirstRow;
    for (const Payment &p : book.rows) {
        sheet.setDate(row, 1, p.dat);
        sheet.setText(row, 2, p.numdoc);
        sheet.setText(row, 3, p.namep);
        sheet.setNumber(row, p.ttype == Income ? 5 : 6, p.summa.toDouble());
        ++row;
    }
    // Borders are drawn only when at least one payment row was written.
    if (row > kCashBookFirstRow)
        sheet.setBorders({kCashBookFirstRow, 1, row - 1, 6});
    // Column D is hidden in the template: the label goes beside the counterparties.
    sheet.setText(row, 3, QStringLiteral("Итого:"));
    sheet.setNumber(row, 5, book.totals.income.toDouble());
    sheet.setNumber(row, 6, book.totals.expense.toDouble());
    sheet.setText(row + 1, 5, QStringLiteral("Остаток:"));
    sheet.setNumber(row + 1, 6, book.totals.closing.toDouble());
    // The two total rows, from the counterparty column to the expense column, are set in bold.
    sheet.setBold({row, 3, row + 1, 6});
}

Organisation organisation(Db &db)
{
    const QSqlRecord r = db.query(QStringLiteral("select * from config2")).value(0);
    const auto text = [&r](const char *column) {
        return r.value(QString::fromLatin1(column)).toString().trimmed();
    };
    // The values follow the order of Organisation's members: name, rukovod, doljnruk, glbuh,
    // kassir.
    return {text("name"), text("rukovod"), text("doljnruk"), text("glbuh"), text("kassir")};
}

QString surnameInitials(const QString &fullName)
{
    const Fio fio = GetFIO(fullName);
    QString text = fio.surname;
    // Example: a name with surname, first name and patronymic gives the surname followed by the
    // two initials, as "Surname N.P."; a surname alone comes back unchanged.
    if (fio.name.isEmpty())
        return text;
    text += QLatin1Char(' ') + fio.name.left(1) + QLatin1Char('.');
    if (!fio.patronymic.isEmpty())
        text += fio.patronymic.left(1) + QLatin1Char('.');
    return text;
}

Cells receiptOrder(const Organisation &org, const Payment &payment)
{
    const QString chief = surnameInitials(org.glbuh);
    // The amount in words goes into two cells, as do the organisation, counterparty, chief
    // accountant, cashier and number.
    const QString words = SumPropis(payment.summa);
    Cells cells{{QStringLiteral("A7"), org.name},
                {QStringLiteral("BW3"), org.name},
                {QStringLiteral("K21"), payment.namep},
                {QStringLiteral("CF12"), payment.namep},
                {QStringLiteral("AH32"), chief},
                {QStringLiteral("CW32"), chief},
                {QStringLiteral("AH34"), org.kassir},
                {QStringLiteral("CN34"), org.kassir},
                {QStringLiteral("H25"), words},
                {QStringLiteral("BW21"), words},
                {QStringLiteral("AQ13"), payment.numdoc},
                {QStringLiteral("CX9"), payment.numdoc},
                {QStringLiteral("AO19"), amountText(payment.summa)},
                {QStringLiteral("CC19"), payment.summa.whole()},
                {QStringLiteral("CY19"), twoDigits(payment.summa.fraction())}};
    // A date before 2000 is an empty one.
    if (payment.dat.isValid() && payment.dat >= kDocumentDateGiven) {
        // The date cells are filled only for a date from kDocumentDateGiven on; otherwise they
        // stay as the template has them.
        cells << QPair<QString, QVariant>{QStringLiteral("BB13"), dateText(payment.dat)}
              << QPair<QString, QVariant>{QStringLiteral("CA10"), twoDigits(payment.dat.day())}
              << QPair<QString, QVariant>{QStringLiteral("CG10"), MonthNameGen(payment.dat.month()).toLower()}
              << QPair<QString, QVariant>{QStringLiteral("CW10"), QString::number(payment.dat.year())};
    }
    return cells;
}

Cells disbursementOrder(const Organisation &org, const Payment &payment)
{
    return {{QStringLiteral("A5"), org.name},
            {QStringLiteral("G18"), payment.namep},
            {QStringLiteral("O34"), org.doljnruk},
            {QStringLiteral("AD34"), surnameInitials(org.rukovod)},
            {QStringLiteral("S38"), surnameInitials(org.glbuh)},
            {QStringLiteral("S58"), org.kassir},
            {QStringLiteral("F25"), SumPropis(payment.summa)},
            {QStringLiteral("P16"), QVariant()},
            {QStringLiteral("AD12"), payment.numdoc},
            {QStringLiteral("AI12"), dateText(payment.dat)},
            {QStringLiteral("AD16"), amountText(payment.summa)}};
}

Cells orderCells(const Organisation &org, const Payment &payment)
{
    // Income gives the receipt order; any other ttype gives the disbursement order.
    return payment.ttype == Income ? receiptOrder(org, payment) : disbursementOrder(org, payment);
}

QString orderTemplate(int ttype)
{
    return ttype == Income ? kReceiptTemplate : kDisbursementTemplate;
}

QString orderPrefix(int ttype)
{
    return ttype == Income ? QStringLiteral("pko") : QStringLiteral("ko2");
}

QString orderName(int ttype)
{
    return ttype == Income ? QStringLiteral("Приходный кассовый ордер")
                           : QStringLiteral("Расходный кассовый ордер");
}

void fillCells(XlsxSheet &sheet, const Cells &cells)
{
    // The cells are written in list order, one setValue per address.
    for (const auto &[address, value] : cells)
        sheet.setValue(address, value);
}

} // namespace payments
