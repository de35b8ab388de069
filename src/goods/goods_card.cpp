/*
 * Edits one tovar row in a modal dialog and writes it back. run calls prepare inside runAction to
 * fill the fields from the row and its group, then shows the dialog under a CardScope that is kept
 * only when okClicked set m_saved, and cancelled otherwise. prepare records m_oldPrice and
 * m_opened as the baseline that okClicked compares against to decide on a price-history row and on
 * the register flag. okClicked checks texts and amounts, looks up duplicates, shows those notes,
 * then saves and commits in one action. Side buttons make or read a barcode, choose the group
 * through the screen registry and open the price history.
 */
#include "goods/goods_card.h"

#include "common/action.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "common/win1251.h"
#include "goods/barcodes.h"
#include "goods/duplicate_goods.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "warehouse/prices/price_tags.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Background of the external-code field while it is locked; unlocking returns it to the dialog's
// own base colour.
const QColor kLockedColour(230, 255, 213);

// Prices and VAT rates: not negative, at most two decimals, point or comma.
const QRegularExpression &amountPattern()
{
    // Up to 13 integer digits and an optional fraction of up to two digits after a point or a
    // comma. The empty string matches, so a field can be cleared. Example: "1234,5" matches;
    // "1.234" (three decimals) and "-5" do not.
    static const QRegularExpression pattern(QStringLiteral("^\\d{0,13}([.,]\\d{0,2})?$"));
    return pattern;
}

// "0.##": 18 for 18.00, 10.5 for 10.50.
QString vatText(Money vat)
{
    return vat.shortText();
}

Money amountOf(const QLineEdit *edit)
{
    // Text that Money::parse refuses falls back to a default Money, so the price with VAT is still
    // shown while a field holds partial input.
    return Money::parse(edit->text()).value_or(Money());
}

void paintBase(QLineEdit *edit, const QColor &colour)
{
    // The palette is copied, changed and set back, so only this edit's base colour changes.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

QLineEdit *amountEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAlignment(Qt::AlignRight);
    // The validator blocks keystrokes that would leave text outside amountPattern; it is parented
    // to the edit and is destroyed with it.
    edit->setValidator(new QRegularExpressionValidator(amountPattern(), edit));
    return edit;
}

} // namespace

GoodsCard::GoodsCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm12"));
    setWindowTitle(QStringLiteral("Ввод данных"));
    // Default runner shows the card modally; setDialogRunner replaces it so run can be driven
    // without a window.
    m_runDialog = [](GoodsCard &card) { card.exec(); };
    // A single duplicates dialog is made with the card and reused by every save.
    m_duplicates = new DuplicateGoods(this);
    setupFields();
}

void GoodsCard::setupFields()
{
    // The max length caps only what can be typed; textsFit checks the characters separately before
    // a save.
    const auto textEdit = [this](const char *objectName, int limit) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(objectName));
        edit->setMaxLength(limit);
        return edit;
    };
    // autoDefault is off, so Enter in a field does not press a button; a null action leaves the
    // button unconnected.
    const auto button = [this](const QString &text, const char *objectName, void (GoodsCard::*action)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        if (action)
            connect(b, &QPushButton::clicked, this, action);
        return b;
    };

    m_name = textEdit("JvEdit1", 100);
    m_group = textEdit("JvComboEdit1", 100);
    // The group text is set only by prepare and chooseGroup, which also set m_groupId, so the text
    // follows the id.
    m_group->setReadOnly(true);
    m_groupButton = new QToolButton(this);
    m_groupButton->setObjectName(QStringLiteral("GroupButton"));
    m_groupButton->setText(QStringLiteral("..."));
    m_groupButton->setToolTip(QStringLiteral("Выбрать группу"));
    connect(m_groupButton, &QToolButton::clicked, this, &GoodsCard::chooseGroup);
    m_unit = textEdit("JvEdit2", 20);
    m_vat = amountEdit(QStringLiteral("JvCalcEdit1"), this);
    m_price = amountEdit(QStringLiteral("JvCalcEdit2"), this);
    m_priceWithVat = amountEdit(QStringLiteral("JvCalcEdit3"), this);
    // Derived field: updatePriceWithVat fills it from the price and VAT rate.
    m_priceWithVat->setReadOnly(true);
    m_code = textEdit("JvEdit3", 50);
    m_maker = textEdit("JvEdit4", 25);
    m_externalCode = textEdit("JvEdit5", 25);
    m_unlock = new QToolButton(this);
    m_unlock->setObjectName(QStringLiteral("SpeedButton1"));
    m_unlock->setText(QStringLiteral("Открыть"));
    m_unlock->setToolTip(QStringLiteral("Разрешить редактирование внешнего кода"));
    connect(m_unlock, &QToolButton::clicked, this, &GoodsCard::unlockExternalCode);
    m_priceList = new QComboBox(this);
    m_priceList->setObjectName(QStringLiteral("ComboBox1"));
    // Index 0 shows the item in the price list and index 1 hides it; prepare reads the stored
    // price value as this index, and cardValues stores the index back.
    m_priceList->addItems({QStringLiteral("Отображать в прайсе"), QStringLiteral("Не отображать в прайсе")});
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setFixedSize(210, 75);
    m_picture->setFrameShape(QFrame::StyledPanel);

    // Caption texts are left empty here; applyKind sets them for the kind of each opening.
    m_nameCaption = new QLabel(this);
    m_groupCaption = new QLabel(this);
    m_codeCaption = new QLabel(this);

    // Fields span columns 1 to 3; column 2 takes the spare width, and the group and external-code
    // rows keep column 3 for their buttons.
    auto *grid = new QGridLayout;
    int row = 0;
    grid->addWidget(m_nameCaption, row, 0);
    grid->addWidget(m_name, row++, 1, 1, 3);
    grid->addWidget(m_groupCaption, row, 0);
    grid->addWidget(m_group, row, 1, 1, 2);
    grid->addWidget(m_groupButton, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Единица измерения"), this), row, 0);
    grid->addWidget(m_unit, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("НДС, %"), this), row, 0);
    grid->addWidget(m_vat, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Цена реализации (без НДС)"), this), row, 0);
    grid->addWidget(m_price, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Цена реализации (c НДС)"), this), row, 0);
    grid->addWidget(m_priceWithVat, row++, 1);
    grid->addWidget(m_codeCaption, row, 0);
    grid->addWidget(m_code, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Производитель"), this), row, 0);
    grid->addWidget(m_maker, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Код во внешней программе"), this), row, 0);
    grid->addWidget(m_externalCode, row, 1, 1, 2);
    grid->addWidget(m_unlock, row++, 3);
    grid->addWidget(m_priceList, row++, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    m_ean13 = button(QStringLiteral("Сгенерировать EAN-13"), "BitBtn5", &GoodsCard::generateEan13);
    m_scanner = button(QStringLiteral("Считать со сканера"), "BitBtn6", &GoodsCard::readFromScanner);
    m_clipboard = button(QStringLiteral("Copy to Clipboard"), "BitBtn7", &GoodsCard::copyToClipboard);
    auto *barcodeButtons = new QVBoxLayout;
    barcodeButtons->addWidget(m_ean13);
    barcodeButtons->addWidget(m_scanner);
    barcodeButtons->addWidget(m_clipboard);
    barcodeButtons->addStretch();
    auto *barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(m_picture);
    barcodeRow->addLayout(barcodeButtons);
    barcodeRow->addStretch();
    grid->addLayout(barcodeRow, row++, 1, 1, 3);

    m_history = button(QStringLiteral("Цена история"), "BitBtn3", &GoodsCard::showPriceHistory);
    m_history->setToolTip(QStringLiteral("История цены реализации"));
    m_priceTag = button(QStringLiteral("Ценник"), "BitBtn4", &GoodsCard::printPriceTag);
    m_priceTag->setToolTip(QStringLiteral("Печать ценника в Excel"));
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setAutoDefault(false);
    // Connected through a lambda because okClicked returns bool and does not fit the void member
    // pointer that the button helper takes.
    connect(ok, &QPushButton::clicked, this, [this] { okClicked(); });
    auto *cancel = button(QStringLiteral("Отменить"), "BitBtn2", &GoodsCard::cancelClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_history);
    buttons->addWidget(m_priceTag);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The price with VAT is recomputed when editing of the price or the VAT finishes, not on every
    // keystroke.
    for (QLineEdit *amount : {m_price, m_vat})
        connect(amount, &QLineEdit::editingFinished, this, &GoodsCard::updatePriceWithVat);
    // Typing in these fields redraws the barcode picture, which is drawn from the code field.
    for (QLineEdit *code : {m_code, m_maker, m_externalCode})
        connect(code, &QLineEdit::textChanged, this, &GoodsCard::redrawBarcode);
    resize(640, 0);
}

bool GoodsCard::run(Id id, int kind, bool restricted)
{
    // Reset first, so a save from an earlier opening is not reported again.
    m_saved = false;
    // prepare runs under runAction; when it reports failure the card is not shown, no scope is
    // opened and run returns false.
    if (runAction(m_ctx.db, m_ctx.desktop, [&] { prepare(id, kind, restricted); })) {
        // Opened only after prepare succeeded, so it spans just the time the card is shown:
        // okClicked sets m_saved and the scope is kept; any other close cancels it.
        CardScope scope(m_ctx.db);
        m_runDialog(*this);
        if (m_saved)
            scope.keep();
        else
            scope.cancel();
    }
    // The next caller sets its own kind and restriction.
    m_kind = 0;
    // Re-enables the fields a restricted opening disabled.
    setRestricted(false);
    return m_saved;
}

void GoodsCard::run(Pick &pick)
{
    // The card edits the given row and never picks another, so id echoes currentId; name is the
    // trimmed field text as the card closed, saved or not.
    pick.chosen = run(pick.currentId, pick.kind, pick.restricted);
    pick.id = pick.currentId;
    pick.name = m_name->text().trimmed();
}

void GoodsCard::setRestricted(bool restricted)
{
    m_restricted = restricted;
    // Price, VAT, maker, external code and the clipboard button are not in this list, so they stay
    // usable on a restricted card.
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_unit, m_code, m_group, m_groupButton,
                                                       m_priceList, m_scanner, m_ean13})
        w->setEnabled(!restricted);
}

void GoodsCard::applyKind()
{
    // Any kind other than 0 or 1, such as 9, gets the generic name caption and hides the group and
    // price-list controls.
    const bool goods = m_kind == 0;
    const bool services = m_kind == 1;
    m_nameCaption->setText(goods      ? QStringLiteral("Наименование товара")
                           : services ? QStringLiteral("Наименование услуги")
                                      : QStringLiteral("Наименование"));
    m_groupCaption->setText(services ? QStringLiteral("Группа услуг") : QStringLiteral("Группа товаров"));
    m_codeCaption->setText(services ? QStringLiteral("Код услуги") : QStringLiteral("Код товара"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_groupCaption, m_group, m_groupButton, m_priceList})
        w->setVisible(goods || services);
}

void GoodsCard::prepare(Id id, int kind, bool restricted)
{
    m_id = id;
    m_kind = kind;
    applyKind();
    setRestricted(restricted);
    // The row is read once; the columns are then taken by name, trimmed for texts and through
    // Money::fromVariant for amounts.
    const QSqlRecord row =
        m_ctx.db.query(QStringLiteral("select * from tovar where id=") + sqlId(id)).value(0);
    const auto text = [&row](const char *column) {
        return row.value(QLatin1String(column)).toString().trimmed();
    };
    const auto amount = [&row](const char *column) {
        return Money::fromVariant(row.value(QLatin1String(column)));
    };
    // The stored price and VAT rate as opened; okClicked compares the new values with these to
    // decide whether a price-history row is written.
    m_oldPrice = {amount("cenar"), amount("stnds")};
    m_name->setText(text("name"));
    m_code->setText(text("kod"));
    m_maker->setText(text("kod5"));
    m_unit->setText(text("edizm"));
    m_externalCode->setText(text("atolkod"));
    m_vat->setText(vatText(m_oldPrice.vatRate));
    m_price->setText(m_oldPrice.price.toString());
    m_groupId = toId(row.value(QStringLiteral("idgruppa")));
    bool known = false;
    // A value that is not a number, or a number other than 0 or 1 such as 5, shows index 0.
    const int priceList = row.value(QStringLiteral("price")).toInt(&known);
    m_priceList->setCurrentIndex(known && (priceList == 0 || priceList == 1) ? priceList : 0);

    // Runs after both amounts are filled, so the derived field matches the stored row.
    updatePriceWithVat();
    // The group name comes from gruppat by m_groupId rather than from the tovar row.
    m_group->setText(m_ctx.db.scalar(QStringLiteral("select name from gruppat where id=") + sqlId(m_groupId))
                         .toString()
                         .trimmed());
    redrawBarcode();
    focusFirstField();
    // Captured after the fields are filled, so okClicked can tell whether anything the registers
    // see changed.
    m_opened = registerView(m_oldPrice);
    // Locked only when a non-blank external code is stored; a blank one stays editable, and the
    // unlock button shows only while locked.
    lockExternalCode(!m_externalCode->text().trimmed().isEmpty());
}

// Each opening starts at the top, wherever the cursor was left the last time.
void GoodsCard::focusFirstField()
{
    // Takes the first enabled field: normally the name; on a restricted card the name and unit are
    // disabled, so focus lands on the VAT.
    for (QLineEdit *edit : {m_name, m_unit, m_vat}) {
        if (edit->isEnabled()) {
            edit->setFocus();
            return;
        }
    }
}

void GoodsCard::lockExternalCode(bool locked)
{
    m_externalCode->setReadOnly(locked);
    // Unlocking repaints with the dialog's own base colour, not a fixed one.
    paintBase(m_externalCode, locked ? kLockedColour : palette().color(QPalette::Base));
    m_unlock->setVisible(locked);
}

void GoodsCard::updatePriceWithVat()
{
    // Both fields go through amountOf, so an unparsable one counts as a default Money rather than
    // stopping the update.
    m_priceWithVat->setText(goods::priceWithVat(amountOf(m_price), amountOf(m_vat)).toString());
}

void GoodsCard::redrawBarcode()
{
    const QString code = m_code->text().trimmed();
    // Only a code FValidBarCode accepts is drawn; an invalid code, or a null image from
    // FBarCodeBitmap, clears the picture.
    const QImage picture = FValidBarCode(code) ? FBarCodeBitmap(code, Qt::black, 10) : QImage();
    if (picture.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(picture));
}

void GoodsCard::chooseGroup()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("gruppat");
    pick.mode = 1;
    // Service groups are asked for with kind 1; goods and any other kind, such as the combined 9,
    // use kind 0.
    pick.kind = m_kind == 1 ? 1 : 0;
    pick.currentId = m_groupId;
    // The registry fills chosen, id and name; a cancelled pick leaves the group as it was.
    m_ctx.screens.open(pick);
    if (pick.chosen) {
        m_groupId = pick.id;
        m_group->setText(pick.name);
    }
}

void GoodsCard::unlockExternalCode()
{
    // Declining leaves the field locked and shows nothing more.
    if (!m_ctx.desktop.ask(
            {QStringLiteral("Разрешить редактирование внешнего кода ?"),
             QStringLiteral(
                 "Внешний код товара важен для обмена с другими программами (например АТОЛ Кассы)"),
             QStringLiteral(
                 "Изменение кода необходимо проводить внимательно, т.к. может привести к сбою обмена "
                 "(например, задвоение товаров)")}))
        return;
    lockExternalCode(false);
    m_ctx.desktop.info({QStringLiteral("Внешний код товара открыт для редактирования !"),
                        QStringLiteral("Будьте внимательный")});
}

void GoodsCard::generateEan13()
{
    const QString current = m_code->text();
    const QStringList question =
        current.trimmed().isEmpty()
            ? QStringList{QStringLiteral("Сгенерировать штрих-код товара в стандарте EAN-13")}
            : QStringList{QStringLiteral("Сгенерировать новый штрих-код товара в стандарте EAN-13 вместо "
                                         "имеющегося кода"),
                          current};
    if (!m_ctx.desktop.ask(question))
        return;
    // Cleared first, so the empty check after the loop tells whether any of the up to five
    // GetBarCode results passed FValidBarCode; if none did, the warning shows and the field stays
    // empty.
    m_code->clear();
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString code = GetBarCode();
        if (FValidBarCode(code)) {
            m_code->setText(code);
            break;
        }
    }
    if (m_code->text().isEmpty())
        m_ctx.desktop.warn({QStringLiteral("Ошибка генерации штрих-кода")});
    redrawBarcode();
}

void GoodsCard::readFromScanner()
{
    const QString current = m_code->text();
    const QStringList question =
        current.trimmed().isEmpty()
            ? QStringList{QStringLiteral("Считать штрих-код со сканера")}
            : QStringList{QStringLiteral("Считать новый штрих-код со сканера вместо имеющегося"), current};
    if (!m_ctx.desktop.ask(question))
        return;
    // The scanner screen gets its prompt in name and answers the read code in the same field.
    Pick pick;
    pick.screen = QStringLiteral("Findtovar_Barcode");
    pick.mode = 2;
    pick.name = QStringLiteral("Считать штрих-код со сканера");
    m_ctx.screens.open(pick);
    if (pick.chosen)
        m_code->setText(pick.name.trimmed());
    // Runs whether or not a code was read, so the picture matches the field either way.
    redrawBarcode();
}

void GoodsCard::copyToClipboard()
{
    const QString code = m_code->text().trimmed();
    // A valid number written with separators has no picture: nothing would be copied.
    const QImage picture =
        FValidBarCode(code) ? FBarCodeBitmap(code, Qt::black, 10, &m_ctx.desktop) : QImage();
    if (picture.isNull()) {
        m_ctx.desktop.warn({QStringLiteral("Код товара /услуги не в формате EAN-13")});
        return;
    }
    // The card's picture is refreshed with the same image that was produced.
    m_picture->setPixmap(QPixmap::fromImage(picture));
    m_ctx.desktop.info({QStringLiteral("Изображение штрих-кода EAN-13 скопировано в буфер обмена Windows")});
}

// Deletes made there belong to the card's work: "Отменить" takes them back.
void GoodsCard::showPriceHistory()
{
    Pick pick;
    pick.screen = QStringLiteral("cenar_histoty");
    pick.currentId = m_id;
    pick.mode = 1;
    // Opened only when the registry knows the screen; otherwise the button does nothing.
    if (m_ctx.screens.has(pick.screen))
        m_ctx.screens.open(pick);
}

// The tag shows the fields as they stand, saved or not.
void GoodsCard::printPriceTag()
{
    // Uses the working directory from the session and the price with VAT from the current fields.
    prices::printPriceTag(m_ctx.desktop, m_ctx.session.WorkDir,
                          {m_name->text(), m_code->text(), m_unit->text(),
                           goods::priceWithVat(amountOf(m_price), amountOf(m_vat))});
}

std::optional<Money> GoodsCard::readAmount(QLineEdit *edit, const QString &what)
{
    // A blank field counts as a default Money and is accepted.
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return Money();
    // Text must both match amountPattern and parse; either failure warns with the field's caption
    // and moves focus there.
    if (amountPattern().match(text).hasMatch()) {
        if (const std::optional<Money> value = Money::parse(text))
            return value;
    }
    m_ctx.desktop.warn({QStringLiteral("Неверное значение: ") + what,
                        QStringLiteral("Допускается неотрицательное число не более чем с двумя знаками после "
                                       "запятой")});
    edit->setFocus();
    return std::nullopt;
}

std::optional<goods::ItemPrice> GoodsCard::readPrice()
{
    // VAT is read and checked before the price, so its warning comes first; a rate that
    // vatRateFits refuses, such as 150, is reported with the 100 % limit.
    const std::optional<Money> vat = readAmount(m_vat, QStringLiteral("НДС, %"));
    if (!vat)
        return std::nullopt;
    if (!goods::vatRateFits(*vat)) {
        m_ctx.desktop.warn({QStringLiteral("Ставка НДС не может быть больше 100 %")});
        m_vat->setFocus();
        return std::nullopt;
    }
    const std::optional<Money> price = readAmount(m_price, QStringLiteral("Цена реализации (без НДС)"));
    if (!price)
        return std::nullopt;
    return goods::ItemPrice{*price, *vat};
}

bool GoodsCard::textsFit()
{
    // Fields are checked in this order; the first with characters win1251 cannot hold gets the
    // message and the focus.
    for (QLineEdit *edit : {m_name, m_unit, m_code, m_maker, m_externalCode}) {
        const QString unfit = win1251::unfitMessage(edit->text());
        if (!unfit.isEmpty()) {
            m_ctx.desktop.warn({unfit});
            edit->setFocus();
            return false;
        }
    }
    // A restricted card cannot change the name, so it does not insist on one.
    if (m_name->isEnabled() && m_name->text().trimmed().isEmpty()) {
        m_ctx.desktop.warn({QStringLiteral("Не указано наименование")});
        m_name->setFocus();
        return false;
    }
    return true;
}

goods::ItemCard GoodsCard::cardValues(const goods::ItemPrice &price) const
{
    // Texts go untrimmed; the price-list value is the combo index, 0 shown and 1 hidden.
    return {m_id,
            m_name->text(),
            m_groupId,
            m_unit->text(),
            m_code->text(),
            m_maker->text(),
            m_externalCode->text(),
            price,
            m_priceList->currentIndex()};
}

goods::RegisterView GoodsCard::registerView(const goods::ItemPrice &price) const
{
    // Trimmed, so differences only in surrounding spaces do not count as a change for the
    // registers.
    return {m_name->text().trimmed(), m_code->text().trimmed(), m_maker->text().trimmed(),
            goods::priceWithVat(price.price, price.vatRate)};
}

// What the save leads to is decided and shown first (the price-history note,
// the duplicates list); only then the row is written and committed, so no
// write waits on the user.
bool GoodsCard::okClicked()
{
    if (!textsFit())
        return false;
    const std::optional<goods::ItemPrice> price = readPrice();
    if (!price)
        return false;
    // Refreshes the derived field from values that were just checked, even if editing of a field
    // had not finished.
    updatePriceWithVat();
    const goods::ItemCard values = cardValues(*price);
    // Decided against the price as opened, before anything is written.
    const bool recordPrice = goods::priceChangeRecorded(m_oldPrice, *price);
    const bool changed = goods::changedForRegisters(m_opened, registerView(*price));
    DbRows duplicates;
    // The duplicates lookup runs in its own action; a failure here stops the save before anything
    // is shown or written.
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] {
            duplicates = goods::duplicatesOf(m_ctx.db, m_id, values.code, values.externalCode);
        }))
        return false;
    if (recordPrice)
        m_ctx.desktop.info({QStringLiteral("Зафиксировано изменение цены реализации либо ставки НДС")});
    if (!duplicates.isEmpty())
        m_duplicates->run(duplicates);
    // The history row, the item row and the commit share one action; a refusal leaves m_saved
    // false and the card open.
    const bool saved = runAction(m_ctx.db, m_ctx.desktop, [&] {
        if (recordPrice)
            goods::addPriceHistory(m_ctx.db, m_id, QDate::currentDate(), m_oldPrice, *price);
        goods::saveItem(m_ctx.db, values, changed);
        m_ctx.db.commit();
    });
    if (!saved)
        return false;
    // Set before accept, because run reads it after the dialog returns to keep the scope.
    m_saved = true;
    accept();
    return true;
}

void GoodsCard::cancelClicked()
{
    // After reject, run sees m_saved false and cancels the card's scope.
    reject();
}
