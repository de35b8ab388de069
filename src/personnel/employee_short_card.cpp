/*
 * Edits the surname, first name, patronymic and position of one kart row in a dialog. load() fills
 * the fields from the row, and okClicked() checks, writes, commits and accepts. reject() leaves
 * only after a destructive confirmation. The caller decides from result() whether the card's work
 * stays.
 */
#include "personnel/employee_short_card.h"

#include "common/action.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A height of 0 lets the layout's minimum decide the window's height.
EmployeeShortCard::EmployeeShortCard(Db &db, Desktop &desktop, QWidget *parent)
    : QDialog(parent), m_db(db), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TForm60"));
    setWindowTitle(QStringLiteral("Сотрудник"));
    setupFields();
    resize(420, 0);
}

void EmployeeShortCard::setupFields()
{
    // Each field is capped at kFieldLength characters.
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(kFieldLength);
        return e;
    };
    m_fam = edit("JvEdit1");
    m_im = edit("JvEdit2");
    m_ot = edit("JvEdit3");
    m_doljnost = edit("JvEdit4");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Фамилия"), m_fam);
    form->addRow(QStringLiteral("Имя"), m_im);
    form->addRow(QStringLiteral("Отчество"), m_ot);
    form->addRow(QStringLiteral("Должность"), m_doljnost);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &EmployeeShortCard::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &EmployeeShortCard::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// The stored texts are trimmed for display. The result is reset to Rejected so that an acceptance
// from an earlier opening is not reported again.
void EmployeeShortCard::load(Id id)
{
    m_id = id;
    const QSqlRecord kart = m_db.query(QStringLiteral("select * from kart where id=") + sqlId(id)).value(0);
    m_fam->setText(kart.value(QStringLiteral("fam")).toString().trimmed());
    m_im->setText(kart.value(QStringLiteral("im")).toString().trimmed());
    m_ot->setText(kart.value(QStringLiteral("ot")).toString().trimmed());
    m_doljnost->setText(kart.value(QStringLiteral("doljnost")).toString().trimmed());
    setResult(Rejected);
    m_fam->setFocus();
}

// The fields are checked in order against the win1251 character set; the first one that does not
// fit is warned about, takes the focus, and nothing is written. The kart columns get the texts as
// typed, while fio2 gets the upperSearch forms joined by single spaces. The update and the commit
// share one action, whose success is the result.
bool EmployeeShortCard::save()
{
    for (QLineEdit *field : {m_fam, m_im, m_ot, m_doljnost}) {
        const QString message = win1251::unfitMessage(field->text());
        if (!message.isEmpty()) {
            m_desktop.warn({message});
            field->setFocus();
            return false;
        }
    }
    // The search copy is built from the trimmed parts, so blanks typed around a part never reach it.
    const QString fio2 =
        QStringList{upperSearch(m_fam->text()), upperSearch(m_im->text()), upperSearch(m_ot->text())}.join(
            QLatin1Char(' '));
    return runAction(m_db, m_desktop, [&] {
        m_db.exec(QStringLiteral("update kart set fam=") + sqlText(m_fam->text()) + QLatin1Char('\n') +
                  QStringLiteral(",im=") + sqlText(m_im->text()) + QLatin1Char('\n') +
                  QStringLiteral(",ot=") + sqlText(m_ot->text()) + QLatin1Char('\n') +
                  QStringLiteral(",doljnost=") + sqlText(m_doljnost->text()) + QLatin1Char('\n') +
                  QStringLiteral(",fio2=") + sqlText(fio2) + QLatin1Char('\n') + QStringLiteral("where id=") +
                  sqlId(m_id));
        m_db.commit();
    });
}

void EmployeeShortCard::okClicked()
{
    if (save())
        accept();
}

// This override also serves Escape and the close button. Declining the question keeps the card
// open.
void EmployeeShortCard::reject()
{
    if (m_desktop.askDestructive(
            {QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны.")}))
        QDialog::reject();
}
