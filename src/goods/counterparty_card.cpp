/*
 * A modal card edits one existing post row and is driven throughout by the kFields table: it
 * builds one edit box per entry, loads the row into them, checks them and writes them back in the
 * same order. run loads the row, opens the dialog inside a CardScope, and keeps or cancels that
 * scope depending on whether the card was accepted. Ok saves first and closes only when the checks
 * and the update succeed. Cancel, Escape and the close button all ask before closing.
 */
#include "goods/counterparty_card.h"

#include "common/action.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "common/win1251.h"
#include "goods/goods_rules.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One card row: the post column, its caption and the maximum length of its edit box.
struct Field
{
    const char *column;
    const char *caption;
    int limit;
};

// In the order of the card and of the update statement.
const Field kFields[] = {
    {"name", "Наименование ", 100},
    {"inn", "ИНН", 20},
    {"kpp", "КПП", 20},
    {"adres", "Адрес юрид.", 100},
    {"adres2", "Адрес факт.", 100},
    {"phone", "Телефон", 50},
    {"ogrn", "ОГРН (ОГРНИП)", 25},
    {"rukovod", "Руководитель", 60},
    {"doljnruk", "Должность руководителя", 60},
    {"glbuh", "Главный бухгалтер", 60},
    {"bank", "Банк наименование", 100},
    {"bik", "БИК", 30},
    {"ksc", "Корр.счет", 30},
    {"rsc", "Расч.счет", 30},
    {"vlice", "Подписант актов (в лице, полностью должность, ФИО, полномочия)", 100},
    {"vliced", "Подписант актов должность", 100},
    {"vlicefio", "Подписант ФИО для актов", 100},
};

} // namespace

CounterpartyCard::CounterpartyCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm58"));
    setWindowTitle(QStringLiteral("Контрагенты"));
    m_runDialog = [](CounterpartyCard &card) { card.exec(); };
    setupFields();
    connectActions();
    // A height of 0 leaves the height to the minimum size of the layout.
    resize(760, 0);
}

void CounterpartyCard::setupFields()
{
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const Field &f : kFields) {
        auto *edit = new QLineEdit(this);
        const QString column = QString::fromLatin1(f.column);
        edit->setObjectName(column);
        edit->setMaxLength(f.limit);
        // Boxes are keyed by column name; load, fieldsFit and updateSql all look them up here.
        m_fields.insert(column, edit);
        auto *label = new QLabel(QString::fromUtf8(f.caption), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The signatory's caption is a sentence: two lines beside its box.
        if (column == QLatin1String("vlice")) {
            label->setWordWrap(true);
            label->setFixedWidth(250);
            label->setMinimumHeight(2 * label->fontMetrics().height() + 4);
        }
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
}

void CounterpartyCard::connectActions()
{
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    // Ok is the default button, so Enter in any field tries to save.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CounterpartyCard::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CounterpartyCard::cancelClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);
}

void CounterpartyCard::run(Pick &pick)
{
    // A failed load leaves pick untouched and opens nothing.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &pick] { load(pick.currentId); }))
        return;
    // The card starts as Rejected, so any close other than a successful Ok reports not chosen.
    setResult(Rejected);
    m_fields.value(QStringLiteral("name"))->setFocus();
    // The scope is created after load and spans only the dialog run.
    CardScope scope(m_ctx.db);
    m_runDialog(*this);
    pick.chosen = result() == Accepted;
    if (pick.chosen)
        scope.keep();
    else
        scope.cancel();
    // The id and the name are returned even when the card was not saved.
    pick.id = m_id;
    pick.name = m_fields.value(QStringLiteral("name"))->text().trimmed();
}

void CounterpartyCard::load(Id id)
{
    m_id = id;
    const QSqlRecord row =
        m_ctx.db.query(QStringLiteral("select * from post where id=") + sqlId(id)).value(0);
    for (const Field &f : kFields) {
        const QString column = QString::fromLatin1(f.column);
        // Database values are trimmed before they are shown.
        m_fields.value(column)->setText(row.value(column).toString().trimmed());
    }
}

void CounterpartyCard::refuse(const QString &column, const QString &message)
{
    m_ctx.desktop.warn({message});
    m_fields.value(column)->setFocus();
}

bool CounterpartyCard::fieldsFit()
{
    // The checks run in a fixed order: the encoding of every field in card order, then a non-empty
    // name, then the INN. The first failure warns, focuses its box and stops.
    for (const Field &f : kFields) {
        const QString column = QString::fromLatin1(f.column);
        const QString message = win1251::unfitMessage(m_fields.value(column)->text());
        if (!message.isEmpty()) {
            refuse(column, message);
            return false;
        }
    }
    if (m_fields.value(QStringLiteral("name"))->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("name"), QStringLiteral("Не указано наименование"));
        return false;
    }
    if (!goods::innFits(m_fields.value(QStringLiteral("inn"))->text())) {
        refuse(QStringLiteral("inn"), QStringLiteral("ИНН должен состоять из 10 или 12 цифр"));
        return false;
    }
    return true;
}

QString CounterpartyCard::updateSql() const
{
    const auto text = [this](const char *column) {
        return m_fields.value(QString::fromLatin1(column))->text();
    };
    // name is written ahead of the loop, and the loop's name entry writes name2, its upperSearch
    // copy, giving "update post set name='…',name2='…',inn='…',…".
    QString sql = QStringLiteral("update post set name=") + sqlText(text("name"));
    for (const Field &f : kFields) {
        const QString column = QString::fromLatin1(f.column);
        if (column == QLatin1String("name"))
            sql += QStringLiteral(",name2=") + sqlText(upperSearch(text("name")));
        else
            sql += QLatin1Char(',') + column + QLatin1Char('=') + sqlText(text(f.column));
        // The upper-case copy of the actual address serves address searches and is never shown.
        if (column == QLatin1String("adres2"))
            sql += QStringLiteral(",adres3=") + sqlText(upperSearch(text("adres2")));
    }
    return sql + QStringLiteral(" where id=") + sqlId(m_id);
}

bool CounterpartyCard::save()
{
    // When a field is refused nothing is sent; a false from runAction covers a refused update.
    return fieldsFit() && runAction(m_ctx.db, m_ctx.desktop, [this] { m_ctx.db.exec(updateSql()); });
}

void CounterpartyCard::okClicked()
{
    // On failure the card stays open, with the offending box focused or the error shown.
    if (save())
        accept();
}

void CounterpartyCard::cancelClicked()
{
    // QDialog::reject is called directly because this class's reject calls back into cancelClicked
    // and would loop.
    if (m_ctx.desktop.askDestructive({QStringLiteral("Выйти без сохранения ?")}))
        QDialog::reject();
}

// Escape and the window's close button ask the same question as "Отмена".
void CounterpartyCard::reject()
{
    cancelClicked();
}
