/*
 * The dialog edits the organisation's settings row in config2. The fields form two columns inside
 * a scroll area, with a button row below. setupFields builds every widget from the column tables
 * and keys each one by its column name. Each show event reloads the first config2 row into those
 * widgets. "Ok !" first checks the fields, then writes the name to config.org and the whole row to
 * config2 in a single update, commits, and closes the dialog only on success. Payment kinds are
 * picked through the registry's "gruppa" screen and kept as ids beside their shown names.
 */
#include "shell/organisation_settings.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One config2 text column shown as a line edit.
struct TextColumn
{
    // Column name; it also becomes the edit's object name and its key in m_texts, so load and
    // updateStatement find the edit by this string.
    const char *column;
    const char *label;
    // Passed to setMaxLength, so typed text never exceeds it.
    int maxLength;
};

// In the order of the update statement; opengruppa follows ogrn.
constexpr TextColumn kFirstTexts[] = {
    {"name", "Наименование", 100},
    {"inn", "ИНН", 20},
    {"kpp", "КПП", 20},
    {"adres", "Адрес юрид.", 100},
    {"adres2", "Адрес факт.", 100},
    {"phone", "Телефон", 50},
    {"ogrn", "ОГРН (ОГРНИП)", 25},
};

// The right-hand column; in the update statement these come after kadr and before the numbers.
constexpr TextColumn kSecondTexts[] = {
    {"rukovod", "Руководитель", 60},
    {"doljnruk", "Должность руководителя", 60},
    {"glbuh", "Главный бухгалтер", 60},
    {"kassir", "Кассир", 60},
    {"bank", "Банк наименование", 100},
    {"bik", "БИК", 30},
    {"ksc", "Корр.счет", 30},
    {"rsc", "Расч.счет", 30},
    {"gorod", "Место подписания (для Актов)", 30},
    {"vlice", "Подписант актов (в лице, полностью должность, ФИО, полномочия)", 100},
    {"vliced", "Подписант актов должность", 100},
    {"vlicefio", "Подписант ФИО для актов", 100},
};

// A numeric config2 column; it has no length limit, unlike TextColumn.
struct NumberColumn
{
    const char *column;
    const char *label;
};

// Document counters, shown as whole numbers without spin buttons.
constexpr NumberColumn kNumbers[] = {
    {"numscet", "№ Счета (заказ-наряда)"},
    {"numakt", "№ Акта выполненных работ"},
    {"numscf", "№ Сч.-ф (УПД)"},
};

} // namespace

// All widgets are built here, but no data is read until the dialog is shown.
OrganisationSettings::OrganisationSettings(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm552"));
    setWindowTitle(QStringLiteral("Настройки организации"));
    setupFields();
}

namespace {

// A long label goes on two lines, broken at the blank nearest its middle,
// rather than widening its column.
QLabel *rowLabel(QString text, QWidget *parent)
{
    // Example: a 50-character label has its middle at 25; with blanks at 20 and 28 the one at 28
    // is closer (3 against 5), so the break goes there.
    constexpr int kLongLabel = 40;
    if (text.size() > kLongLabel) {
        const qsizetype middle = text.size() / 2;
        const qsizetype before = text.lastIndexOf(QLatin1Char(' '), middle);
        const qsizetype after = text.indexOf(QLatin1Char(' '), middle);
        // A tie goes to the blank before the middle. If there is no blank after, the one before is
        // used; if there is none on either side, at is -1 and the text stays on one line.
        const qsizetype at = after < 0 || (before >= 0 && middle - before <= after - middle) ? before : after;
        // at > 0 also leaves a leading blank at index 0 unchanged.
        if (at > 0)
            text[at] = QLatin1Char('\n');
    }
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Adds one labelled, length-limited line edit per column and registers it in texts under its
// column name.
template <std::size_t N>
void addTextRows(QFormLayout *form, const TextColumn (&columns)[N], QHash<QString, QLineEdit *> &texts)
{
    // The form must already sit in a layout on a widget, otherwise parentWidget() is null;
    // setupFields adds both forms to m_fields' layout before calling this.
    QWidget *parent = form->parentWidget();
    for (const TextColumn &c : columns) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(c.column));
        edit->setMaxLength(c.maxLength);
        edit->setMinimumWidth(280);
        form->addRow(rowLabel(QString::fromUtf8(c.label), parent), edit);
        texts.insert(QString::fromLatin1(c.column), edit);
    }
}

} // namespace

// Adds the two flag check boxes, which have empty labels, followed by one counter field for each
// kNumbers entry.
void OrganisationSettings::addNumberRows(QFormLayout *form)
{
    QWidget *parent = form->parentWidget();
    m_openGroups = new QCheckBox(QStringLiteral("В списке товары/услуги открывать все"), parent);
    m_openGroups->setObjectName(QStringLiteral("opengruppa"));
    form->addRow(QString(), m_openGroups);
    m_personnel = new QCheckBox(QStringLiteral("Кадровый модуль"), parent);
    m_personnel->setObjectName(QStringLiteral("kadr"));
    form->addRow(QString(), m_personnel);
    for (const NumberColumn &c : kNumbers) {
        auto *number = new QDoubleSpinBox(parent);
        number->setObjectName(QString::fromLatin1(c.column));
        number->setDecimals(0);
        // The upper bound is beyond the int range, so a QDoubleSpinBox with 0 decimals is used
        // instead of a QSpinBox.
        number->setRange(0, 999999999999.0);
        number->setButtonSymbols(QAbstractSpinBox::NoButtons);
        form->addRow(rowLabel(QString::fromUtf8(c.label), parent), number);
        m_numbers.insert(QString::fromLatin1(c.column), number);
    }
}

// Adds a read-only name field with a "..." button for each payment kind. which runs from 1 to 2
// and indexes m_payments and m_paymentIds at which - 1.
void OrganisationSettings::addPaymentRows(QFormLayout *form)
{
    QWidget *parent = form->parentWidget();
    const QString labels[2] = {QStringLiteral("Вид оплаты для Поступления"),
                               QStringLiteral("Вид оплаты для Продажи")};
    for (int which = 1; which <= 2; ++which) {
        auto *field = new QLineEdit(parent);
        field->setObjectName(QStringLiteral("oplata%1").arg(which));
        field->setReadOnly(true);
        auto *button = new QToolButton(parent);
        button->setText(QStringLiteral("..."));
        // which is captured by value, so each button picks its own kind.
        connect(button, &QToolButton::clicked, this, [this, which] { choosePayment(which); });
        auto *row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(button);
        form->addRow(rowLabel(labels[which - 1], parent), row);
        m_payments[which - 1] = field;
    }
}

// The fields scroll on a screen too small for them; "Ok !" stays in view below.
void OrganisationSettings::setupFields()
{
    // m_fields has no parent here; the scroll area takes it over through setWidget.
    m_fields = new QWidget;
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    auto *columns = new QHBoxLayout(m_fields);
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);
    addTextRows(left, kFirstTexts, m_texts);
    addNumberRows(left);
    addPaymentRows(left);
    addTextRows(right, kSecondTexts, m_texts);
    for (QFormLayout *form : {left, right})
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_fields);
    // The fields stretch with the viewport, and scrollbars appear only when it is smaller than
    // their hint.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);

    m_ok = new QPushButton(QStringLiteral("Ok !"), this);
    m_ok->setDefault(true);
    // If save refuses or fails, the dialog stays open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    // The inventory numbering settings, reached through the screen registry.
    auto *numbering = new QPushButton(QStringLiteral("Автонумерация Инв. №"), this);
    numbering->setObjectName(QStringLiteral("numbering"));
    numbering->setAutoDefault(false);
    // The button does nothing when no "inv_avto" screen is registered.
    connect(numbering, &QPushButton::clicked, this, [this] {
        Pick pick;
        pick.screen = QStringLiteral("inv_avto");
        if (m_ctx.screens.has(pick.screen))
            m_ctx.screens.open(pick);
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(numbering);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll);
    layout->addLayout(buttons);
    // Opens at full size unless that exceeds the screen's free area, in which case the scroll area
    // takes up the difference.
    resize(sizeHint().boundedTo(screen()->availableGeometry().size()));
}

// Starts from the dialog's own hint, swaps the scroll area's small hint for the fields' full hint,
// and adds the frame on both sides of each axis.
QSize OrganisationSettings::sizeHint() const
{
    // All the fields without scrolling, and the dialog's own margins and button row.
    return m_fields->sizeHint() + QDialog::sizeHint() - m_scroll->sizeHint() +
           QSize(2 * m_scroll->frameWidth(), 2 * m_scroll->frameWidth());
}

void OrganisationSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The row is reloaded on every show, so reopening the dialog discards unsaved edits; focus
    // goes to the name after loading.
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(); });
    m_texts.value(QStringLiteral("name"))->setFocus();
}

void OrganisationSettings::load()
{
    // Only the first row is read. Text values are trimmed, and each edit reads the column that
    // matches its hash key.
    const QSqlRecord row = m_ctx.db.query(QStringLiteral("select * from config2")).value(0);
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        it.value()->setText(row.value(it.key()).toString().trimmed());
    // A flag is ticked only when the stored value is exactly 1.
    m_openGroups->setChecked(row.value(QStringLiteral("opengruppa")).toDouble() == 1);
    m_personnel->setChecked(row.value(QStringLiteral("kadr")).toDouble() == 1);
    for (auto it = m_numbers.cbegin(); it != m_numbers.cend(); ++it)
        it.value()->setValue(row.value(it.key()).toDouble());
    showPayment(1, toId(row.value(QStringLiteral("oplata1"))));
    showPayment(2, toId(row.value(QStringLiteral("oplata2"))));
}

// The id is kept even when it matches no oplata row; the field then shows "*не найдено*" and the
// id is written back unchanged.
void OrganisationSettings::showPayment(int which, Id id)
{
    m_paymentIds[which - 1] = id;
    const QVariant name = m_ctx.db.scalar(QStringLiteral("select name from oplata where id=") + sqlId(id));
    m_payments[which - 1]->setText(name.isValid() ? name.toString().trimmed()
                                                  : QStringLiteral("*не найдено*"));
}

// Opens the payment list in mode 1 with the current id preselected. If nothing is chosen, the
// previous id and name stay.
void OrganisationSettings::choosePayment(int which)
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("oplata");
    pick.mode = 1;
    pick.currentId = m_paymentIds[which - 1];
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_paymentIds[which - 1] = pick.id;
    m_payments[which - 1]->setText(pick.name.trimmed());
}

// Builds one statement with each assignment on its own line, for example "update config2 set
// name='X'" followed by ",inn='…'". Because name opens the statement without a comma, the loop
// skips it.
QString OrganisationSettings::updateStatement() const
{
    const auto text = [this](const char *column) {
        return QLatin1Char(',') + QString::fromLatin1(column) + QLatin1Char('=') +
               sqlText(m_texts.value(QString::fromLatin1(column))->text());
    };
    QStringList lines;
    lines << QStringLiteral("update config2 set name=") +
                 sqlText(m_texts.value(QStringLiteral("name"))->text());
    for (const TextColumn &c : kFirstTexts) {
        if (qstrcmp(c.column, "name") != 0)
            lines << text(c.column);
    }
    lines << QStringLiteral(",opengruppa=") +
                 (m_openGroups->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
    lines << QStringLiteral(",kadr=") + (m_personnel->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
    for (const TextColumn &c : kSecondTexts)
        lines << text(c.column);
    for (const NumberColumn &c : kNumbers)
        lines << QLatin1Char(',') + QString::fromLatin1(c.column) + QLatin1Char('=') +
                     sqlNum(m_numbers.value(QString::fromLatin1(c.column))->value());
    lines << QStringLiteral(",oplata1=") + sqlNum(m_paymentIds[0]);
    lines << QStringLiteral(",oplata2=") + sqlNum(m_paymentIds[1]);
    return lines.join(QLatin1Char('\n'));
}

// A refused field gets the focus; empty when every field may be stored.
QString OrganisationSettings::refusal() const
{
    // The hash's iteration order is arbitrary, so when several fields are unfit, the one that gets
    // focus need not be the first on screen. The INN is checked only after every field passes the
    // encoding check.
    for (QLineEdit *field : std::as_const(m_texts)) {
        const QString message = win1251::unfitMessage(field->text());
        if (!message.isEmpty()) {
            field->setFocus();
            return message;
        }
    }
    QLineEdit *inn = m_texts.value(QStringLiteral("inn"));
    if (!isInn(inn->text())) {
        inn->setFocus();
        return QStringLiteral("ИНН должен состоять из 10 или 12 цифр");
    }
    return {};
}

bool OrganisationSettings::isInn(const QString &text)
{
    // An empty INN passes, as do exactly 10 or 12 digits after trimming; "77012345" fails.
    static const QRegularExpression digits(QStringLiteral("^(\\d{10}|\\d{12})?$"));
    return digits.match(text.trimmed()).hasMatch();
}

// A refusal shows the message and writes nothing. Otherwise config.org and config2 are updated and
// committed inside one runAction, whose result becomes the dialog's.
bool OrganisationSettings::save()
{
    const QString refused = refusal();
    if (!refused.isEmpty()) {
        m_ctx.desktop.warn({refused});
        return false;
    }
    return runAction(m_ctx.db, m_ctx.desktop, [this] {
        m_ctx.db.exec(QStringLiteral("update config set org=") +
                      sqlText(m_texts.value(QStringLiteral("name"))->text()));
        m_ctx.db.exec(updateStatement());
        m_ctx.db.commit();
    });
}
