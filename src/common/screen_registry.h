#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/money.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Db;
class Desktop;
class QWidget;
class ScreenRegistry;
struct Session;

// What every screen is built with.
struct AppContext
{
    Session &session;
    Db &db;
    Desktop &desktop;
    ScreenRegistry &screens;
    QWidget *mainWindow = nullptr;
};

// What a goods picker answers besides the id and the name.
struct GoodsPick
{
    Money vatRate;       // stnds
    QString unit;        // edizm
    Money price;         // cenar
    QString description; // the lookup's description line
    // The picker with stock: the warehouse its balances were shown for (-1 = all).
    Id warehouse = -1;
};

// What the batch selection answers: the place a line draws on.
struct BatchPick
{
    Id idobrt = 0;
    Id idsklad = 0;
    Id idmol = 0;
    QString names; // warehouse
    QString namem; // responsible person
    Money oi;      // what the place holds
    Money cenap;   // the batch's purchase price
    Money stnds;   // its VAT rate
};

// How a caller shows the filter screen ("filter_poisk").
struct FilterRequest
{
    bool counterparty = true;      // the counterparty text and picker
    bool goodsCardExtras = false;  // "Собств." and the extra date filter of the goods cards page
    bool goodsAndServices = false; // the goods and group pickers list services too (sales)
    bool reset = false;            // SbrosFilter: clear everything and show every control, without opening
};

// The payment card ("obrt_oplata") on payment currentId: an operation's
// editor gives its own total, by which the operation's paid state is judged
// (else the stored oper.summa). The card answers the kind's name in name
// ("....." after a delete) and the operation's paid state here.
struct PaymentPick
{
    std::optional<Money> operationTotal;
    Id oplata = 0; // the operation's payment kind afterwards, 0 when unpaid
    bool paid = false;
};

// What the sales-line selection ("vyb_prodaj") answers: the sold line a
// return takes back, its sale, and that sale's buyer and seller. Its request
// is currentId: the sale to restrict to (0 = any).
struct SaleLinePick
{
    Id lineId = 0; // obrt2.id, also the pick's id
    Id operId = 0;
    Id buyer = 0;  // oper.idpost
    Id seller = 0; // oper.prodavec
};

// A movement line the movement card ("obrt2") proposes and writes only at its
// "Ok !", in one committed step: nothing is pending or locked while the card
// waits for the user. The card answers the new line's id.
struct NewMovementLine
{
    Id idobrt = 0;
    Id idoper = 0;
    int ttype = 0;
    QDate dat;
    Id idsklad = 0; // gaining side
    Id idmol = 0;
    Id idsklad2 = 0; // losing side
    Id idmol2 = 0;
    Money kolvo;
};

// A request to a shared picker and, after it closes, its answer.
struct Pick
{
    QString screen; // the picker's unit: "gruppa", "vyb_kagent", "VybKart", "VyborMol", "VyborT_G", ...
    QString table;  // for the reference screen: the table it lists
    int mode = 1;   // the picker's own mode numbers (1 = select for the reference screen)
    int kind = 0;   // group kind, goods kind and the like
    Id currentId = 0;
    bool created = false; // an editor's operation was made for this opening: giving up removes it
    QString nameToFind;
    bool restricted = false; // the goods card: opened for looking only
    bool readOnly = false;   // the receipt card: the batch's quantity, price, VAT and note locked
    bool hideCancel = false; // the catalogue: the user must choose
    Id warehouse = -1;       // the batch selection: only this warehouse (-1 = any)
    QString unit;            // the batch selection: the goods' unit, shown under each balance
    std::vector<Id> onlyIds; // the employee selection: only these employees (empty: every one)
    QDate hired;             // the vacation screen: the hiring date the employee card shows
    QDate dismissed;         // and its dismissal date when the card says dismissed
    std::optional<NewMovementLine> newLine; // the movement card: a line to create instead of currentId

    bool chosen = false;
    Id id = 0;
    QString name;
    GoodsPick goods; // from the goods pickers
    BatchPick batch; // from the batch selection
    // From the sales-line selection.
    SaleLinePick sale;
    FilterRequest filterRequest;
    ListFilter filter; // the filter screen's state after it closes
    PaymentPick payment;
};

// The shared pickers by unit name, so a screen opens one without knowing who
// builds it. Each picker is created on first use and kept until exit.
class ScreenRegistry final
{
public:
    using Opener = std::function<void(Pick &)>;

    void add(const QString &screen, Opener opener);
    bool has(const QString &screen) const;
    // Opens the picker modally; pick carries the request in and the answer out.
    void open(Pick &pick) const;

private:
    QHash<QString, Opener> m_openers;
};

// Opens the filter screen ("filter_poisk") on the filter with the request's
// controls and answers the filter as the screen left it.
ListFilter chooseFilter(const ScreenRegistry &screens, const ListFilter &filter,
                        const FilterRequest &request);
