/*
 * Builds and drives the filter dialog that narrows a list by parts of names, by items picked from
 * reference screens, and by an optional date range. run takes the caller's ListFilter from a Pick
 * and draws it with showFilter. While the user edits, textsToFilter and datesToFilter copy each
 * change back into m_filter. When the dialog closes, run hands m_filter back in the same Pick. The
 * choose methods open other registered screens through the shared registry and store the chosen id
 * and name. applyRequest shows or hides the counterparty and goods-card rows for each caller.
 */
#include "warehouse/journal/filter_screen.h"

#include "common/lazy_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The goods and group pickers list goods and services together for sales.
constexpr int kGoodsAndServices = 9;
// Sent as the pick kind whenever the caller's request did not set goodsAndServices.
constexpr int kGoodsOnly = 0;

// autoDefault is off so that Enter in an edit reaches the dialog's default Ok button and not the
// nearest reset button.
QPushButton *resetButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Сброс"), parent);
    button->setToolTip(QStringLiteral("Сброс фильтра"));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// buildLayout must create every widget before connectActions wires them, and showDescription
// writes into the label built there. The default runner blocks in exec; setDialogRunner can
// replace it.
FilterScreen::FilterScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm62"));
    setWindowTitle(QStringLiteral("Фильтр"));
    m_runDialog = [](FilterScreen &screen) { screen.exec(); };
    buildLayout();
    connectActions();
    showDescription();
}

void FilterScreen::registerIn(AppContext &ctx, QWidget *parent)
{
    // The screen is found under the name that callers put in Pick::screen, and each open hands the
    // caller's Pick to run.
    registerLazily<FilterScreen>(ctx, parent, QStringLiteral("filter_poisk"),
                                 [](FilterScreen &screen, Pick &pick) { screen.run(pick); });
}

QLineEdit *FilterScreen::addText(const char *objectName, const char *caption, int row)
{
    // The "texts" group box and its QGridLayout must already exist, because findChild looks them
    // up by object name. Each call puts the label in column 0 and the edit in column 1 of the
    // given row, and caps input at 100 characters.
    auto *grid = static_cast<QGridLayout *>(findChild<QGroupBox *>(QStringLiteral("texts"))->layout());
    auto *label = new QLabel(QString::fromUtf8(caption), this);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setMaxLength(100);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// The edit is read-only; only showFilter fills it, from the picked name in the filter. The edit is
// stored in m_pickers by its Picker index, and showFilter and the accessors read it from there, so
// each Picker value must be added before showFilter first runs.
void FilterScreen::addPicker(Picker picker, const char *objectName, const char *caption, int row,
                             void (FilterScreen::*choose)(), void (FilterScreen::*reset)())
{
    auto *grid = static_cast<QGridLayout *>(findChild<QGroupBox *>(QStringLiteral("pickers"))->layout());
    auto *label = new QLabel(QString::fromUtf8(caption), this);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    auto *open = new QToolButton(this);
    open->setText(QStringLiteral("..."));
    open->setToolTip(QStringLiteral("Выбрать из справочника"));
    auto *clear = resetButton(this);
    connect(open, &QToolButton::clicked, this, choose);
    connect(clear, &QPushButton::clicked, this, reset);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(open, row, 2);
    grid->addWidget(clear, row, 3);
    m_pickers[picker] = edit;
    // The whole counterparty picker row joins the text counterparty row, so one applyRequest flag
    // hides both.
    if (picker == Counterparty)
        m_counterpartyRow << label << edit << open << clear;
}

// The combo index is stored as-is in m_filter.dateKind, so the order of these three items is the
// meaning of that number: receipt, write-off, then transfer date.
void FilterScreen::addExtras(int row)
{
    auto *grid = static_cast<QGridLayout *>(findChild<QGroupBox *>(QStringLiteral("texts"))->layout());
    m_dateBox = new QCheckBox(QStringLiteral("Период"), this);
    m_dateBox->setObjectName(QStringLiteral("CheckBox2"));
    m_dateKind = new QComboBox(this);
    m_dateKind->setObjectName(QStringLiteral("ComboBox14"));
    m_dateKind->addItems({QStringLiteral("Дата поступления в диапазоне"),
                          QStringLiteral("Дата списания в диапазоне"),
                          QStringLiteral("Дата перемещения в диапазоне")});
    // Both dates start at today; showFilter later replaces them with the filter's range whenever
    // that range is valid.
    m_dateFrom = new QDateEdit(QDate::currentDate(), this);
    m_dateFrom->setObjectName(QStringLiteral("JvDateEdit5"));
    m_dateTo = new QDateEdit(QDate::currentDate(), this);
    m_dateTo->setObjectName(QStringLiteral("JvDateEdit6"));
    for (QDateEdit *date : {m_dateFrom, m_dateTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_dateKind, 1);
    dates->addWidget(m_dateFrom);
    dates->addWidget(m_dateTo);
    grid->addWidget(m_dateBox, row, 0);
    grid->addLayout(dates, row, 1, 1, 2);
    // The date row hides together with the goods-card row through the same request flag.
    m_goodsCardRow << m_dateBox << m_dateKind << m_dateFrom << m_dateTo;
}

// The group boxes are named before any add call, because addText, addPicker and addExtras find
// them by these names.
void FilterScreen::buildLayout()
{
    auto *texts = new QGroupBox(QStringLiteral("Фильтр по части наименования"), this);
    texts->setObjectName(QStringLiteral("texts"));
    auto *textGrid = new QGridLayout(texts);
    textGrid->setColumnStretch(1, 1);
    auto *pickers = new QGroupBox(QStringLiteral("Выбор из справочника"), this);
    pickers->setObjectName(QStringLiteral("pickers"));
    auto *pickerGrid = new QGridLayout(pickers);
    pickerGrid->setColumnStretch(1, 1);

    m_name = addText("JvEdit6", "Наименование", 0);
    m_code = addText("JvEdit9", "Код товара", 1);
    m_scan = new QPushButton(QStringLiteral("Штрих"), this);
    m_scan->setToolTip(QStringLiteral("Код товара по штрих-коду"));
    m_scan->setAutoDefault(false);
    textGrid->addWidget(m_scan, 1, 2);
    m_maker = addText("JvEdit1", "Производитель", 2);
    m_group = addText("JvEdit10", "Группа", 3);
    m_section = addText("JvEdit11", "Раздел ", 4);
    m_counterparty = addText("JvEdit8", "Контрагент", 5);
    // The label is fetched back from the grid because addText does not return it. Row 5 here must
    // match the row passed to addText just above.
    m_counterpartyRow << m_counterparty << textGrid->itemAtPosition(5, 0)->widget();
    m_sobstv = addText("JvEdit14", "Собств.", 6);
    // The same lookup applies to row 6, so the label hides with its edit.
    m_goodsCardRow << m_sobstv << textGrid->itemAtPosition(6, 0)->widget();
    addExtras(7);

    addPicker(Goods, "JvComboEdit1", "Товар", 0, &FilterScreen::chooseGoods, &FilterScreen::resetGoods);
    addPicker(Group, "JvComboEdit2", "Группа", 1, &FilterScreen::chooseGroup, &FilterScreen::resetGroup);
    addPicker(Section, "JvComboEdit4", "Раздел", 2, &FilterScreen::chooseSection,
              &FilterScreen::resetSection);
    addPicker(Counterparty, "JvComboEdit3", "Контрагент", 3, &FilterScreen::chooseCounterparty,
              &FilterScreen::resetCounterparty);

    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    m_description->setStyleSheet(QStringLiteral("color: navy;"));

    auto *clear = new QPushButton(QStringLiteral("Очистить все"), this);
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &FilterScreen::clearAll);
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    // Ok only closes the dialog. m_filter is already current because every edit writes back as it
    // changes.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(texts);
    layout->addWidget(pickers);
    layout->addWidget(m_description);
    layout->addLayout(buttons);
    setMinimumWidth(560);
}

void FilterScreen::connectActions()
{
    // Any single text edit makes textsToFilter reread all seven edits, so the order of typing does
    // not matter.
    for (QLineEdit *edit : {m_name, m_counterparty, m_group, m_section, m_code, m_maker, m_sobstv})
        connect(edit, &QLineEdit::textChanged, this, &FilterScreen::textsToFilter);
    connect(m_scan, &QPushButton::clicked, this, &FilterScreen::scanCode);
    connect(m_dateBox, &QCheckBox::toggled, this, &FilterScreen::datesToFilter);
    connect(m_dateKind, &QComboBox::currentIndexChanged, this, &FilterScreen::datesToFilter);
    for (QDateEdit *date : {m_dateFrom, m_dateTo})
        connect(date, &QDateEdit::dateChanged, this, &FilterScreen::datesToFilter);
}

void FilterScreen::run(Pick &pick)
{
    // With a reset request, the filter is cleared, every optional row is shown again, the empty
    // filter goes back and chosen is false. The dialog never opens in this case.
    if (pick.filterRequest.reset) {
        setFilter({});
        showAll();
        pick.filter = m_filter;
        pick.chosen = false;
        return;
    }
    // The filter is drawn before applyRequest hides rows. Values in hidden rows stay in m_filter
    // and are still handed back.
    setFilter(pick.filter);
    applyRequest(pick.filterRequest);
    m_name->setFocus();
    // The runner blocks until the dialog closes. Whatever the dialog result, the current m_filter
    // goes back and chosen is true.
    m_runDialog(*this);
    pick.filter = m_filter;
    pick.chosen = true;
}

void FilterScreen::setFilter(const ListFilter &filter)
{
    m_filter = filter;
    showFilter();
}

void FilterScreen::applyRequest(const FilterRequest &request)
{
    for (QWidget *w : std::as_const(m_counterpartyRow))
        w->setVisible(request.counterparty);
    for (QWidget *w : std::as_const(m_goodsCardRow))
        w->setVisible(request.goodsCardExtras);
    // This flag only decides the kind that the goods and group pickers send.
    m_goodsAndServices = request.goodsAndServices;
    // adjustSize shrinks the dialog after rows are hidden, so no empty gaps remain.
    adjustSize();
}

void FilterScreen::showAll()
{
    applyRequest({true, true, false, false});
}

void FilterScreen::clearAll()
{
    // An empty ListFilter sent through setFilter redraws every control and the description without
    // firing textsToFilter.
    setFilter({});
}

QString FilterScreen::description() const
{
    return m_filter.description();
}

// The edits show the filter; their change signals would write it back half-shown.
void FilterScreen::showFilter()
{
    const std::pair<QLineEdit *, const QString *> texts[] = {
        {m_name, &m_filter.name},    {m_counterparty, &m_filter.counterparty},
        {m_group, &m_filter.group},  {m_section, &m_filter.section},
        {m_code, &m_filter.code},    {m_maker, &m_filter.maker},
        {m_sobstv, &m_filter.sobstv}};
    for (const auto &[edit, text] : texts) {
        const QSignalBlocker blocker(edit);
        edit->setText(*text);
    }
    {
        const QSignalBlocker box(m_dateBox), kind(m_dateKind), from(m_dateFrom), to(m_dateTo);
        m_dateBox->setChecked(m_filter.byDate);
        m_dateKind->setCurrentIndex(m_filter.dateKind);
        // A range not set yet starts at today.
        m_dateFrom->setDate(m_filter.dateFrom.isValid() ? m_filter.dateFrom : QDate::currentDate());
        m_dateTo->setDate(m_filter.dateTo.isValid() ? m_filter.dateTo : QDate::currentDate());
    }
    // Picker edits are read-only and have no change handlers, so they need no blocker.
    m_pickers[Counterparty]->setText(m_filter.counterpartyName);
    m_pickers[Goods]->setText(m_filter.goodsName);
    m_pickers[Group]->setText(m_filter.groupName);
    m_pickers[Section]->setText(m_filter.sectionName);
    showDescription();
}

void FilterScreen::textsToFilter()
{
    m_filter.name = m_name->text();
    m_filter.counterparty = m_counterparty->text();
    m_filter.group = m_group->text();
    m_filter.section = m_section->text();
    m_filter.code = m_code->text();
    m_filter.maker = m_maker->text();
    m_filter.sobstv = m_sobstv->text();
    // The description is refreshed on every keystroke.
    showDescription();
}

// The dates are copied even while the box is unchecked, so the range is kept for when the box is
// checked again.
void FilterScreen::datesToFilter()
{
    m_filter.byDate = m_dateBox->isChecked();
    m_filter.dateKind = m_dateKind->currentIndex();
    m_filter.dateFrom = m_dateFrom->date();
    m_filter.dateTo = m_dateTo->date();
}

void FilterScreen::showDescription()
{
    const QString text = description().trimmed();
    // A description that is empty or only whitespace shows the "no filter set" text.
    m_description->setText(text.isEmpty() ? QStringLiteral("Фильтр не установлен")
                                          : QStringLiteral("Фильтр: ") + text);
}

bool FilterScreen::pick(Pick &pick)
{
    // The opened screen reports back through the same Pick. id and name count only when it sets
    // chosen.
    m_ctx.screens.open(pick);
    return pick.chosen;
}

void FilterScreen::chooseCounterparty()
{
    Pick p;
    p.screen = QStringLiteral("vyb_kagent");
    // The current id is passed so the picker can start at it. If the user cancels, the filter
    // keeps its old id and name.
    p.currentId = m_filter.counterpartyId;
    if (!pick(p))
        return;
    m_filter.counterpartyId = p.id;
    m_filter.counterpartyName = p.name;
    // showFilter redraws the picker edit and the description from the updated filter.
    showFilter();
}

void FilterScreen::chooseGoods()
{
    Pick p;
    p.screen = QStringLiteral("VyborT_G");
    p.kind = m_goodsAndServices ? kGoodsAndServices : kGoodsOnly;
    p.currentId = m_filter.goodsId;
    if (!pick(p))
        return;
    m_filter.goodsId = p.id;
    m_filter.goodsName = p.name;
    showFilter();
}

void FilterScreen::chooseGroup()
{
    Pick p;
    // Groups and sections share the "gruppa" screen; p.table tells it which table to list.
    p.screen = QStringLiteral("gruppa");
    p.table = QStringLiteral("gruppat");
    p.kind = m_goodsAndServices ? kGoodsAndServices : kGoodsOnly;
    p.currentId = m_filter.groupId;
    if (!pick(p))
        return;
    m_filter.groupId = p.id;
    m_filter.groupName = p.name;
    showFilter();
}

void FilterScreen::chooseSection()
{
    Pick p;
    p.screen = QStringLiteral("gruppa");
    p.table = QStringLiteral("razdel");
    p.currentId = m_filter.sectionId;
    if (!pick(p))
        return;
    m_filter.sectionId = p.id;
    m_filter.sectionName = p.name;
    showFilter();
}

void FilterScreen::resetCounterparty()
{
    // Id 0 means unset: the journal query in addGoodsConditions and listQuery adds no condition
    // for a zero id.
    m_filter.counterpartyId = 0;
    m_filter.counterpartyName.clear();
    showFilter();
}

void FilterScreen::resetGoods()
{
    m_filter.goodsId = 0;
    m_filter.goodsName.clear();
    showFilter();
}

void FilterScreen::resetGroup()
{
    m_filter.groupId = 0;
    m_filter.groupName.clear();
    showFilter();
}

void FilterScreen::resetSection()
{
    m_filter.sectionId = 0;
    m_filter.sectionName.clear();
    showFilter();
}

// Only a code that names an item is taken, so a misread barcode filters nothing away.
void FilterScreen::scanCode()
{
    Pick p;
    p.screen = QStringLiteral("Findtovar_Barcode");
    p.mode = 1;
    if (!pick(p) || p.id == -1)
        return;
    // setText fires textChanged, so textsToFilter copies the scanned code into m_filter.code and
    // refreshes the description.
    m_code->setText(p.name);
}
