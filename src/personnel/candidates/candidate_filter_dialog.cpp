/*
 * Turns a candidates::Filter into the form of the "Фильтр по Кандидатам" dialog and back: two
 * reference pickers (vacancy, source), two choice combos and two internship date ranges. setFilter
 * must come first, because it keeps a copy of the whole filter in m_filter. That copy carries the
 * fields the dialog never shows (interview range, name text, sort) through to filter(). The chosen
 * vacancy and source ids live only in m_filter: pick writes them and the reset slots zero them.
 * The line edits only show the matching names.
 */
#include "personnel/candidates/candidate_filter_dialog.h"

#include "common/screen_registry.h"
#include "personnel/candidates/date_field.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CandidateFilterDialog::CandidateFilterDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm49"));
    setWindowTitle(QStringLiteral("Фильтр по Кандидатам"));
    auto *form = new QFormLayout;
    // Builds one picker row: a read-only name field plus "..." and "X" buttons wired to the given
    // member slots. Auto-default is turned off on both buttons so that Enter reaches the "Ok !"
    // default button rather than a picker.
    const auto picker = [this, form](const QString &label, QLineEdit *&name, const QString &resetHint,
                                     void (CandidateFilterDialog::*choose)(),
                                     void (CandidateFilterDialog::*reset)()) {
        name = new QLineEdit(this);
        name->setReadOnly(true);
        name->setMinimumWidth(220);
        auto *chooseButton = new QPushButton(QStringLiteral("..."), this);
        chooseButton->setMaximumWidth(28);
        auto *resetButton = new QPushButton(QStringLiteral("X"), this);
        resetButton->setMaximumWidth(28);
        resetButton->setToolTip(resetHint);
        for (QPushButton *b : {chooseButton, resetButton})
            b->setAutoDefault(false);
        auto *row = new QHBoxLayout;
        row->addWidget(name, 1);
        row->addWidget(chooseButton);
        row->addWidget(resetButton);
        form->addRow(label, row);
        connect(chooseButton, &QPushButton::clicked, this, choose);
        connect(resetButton, &QPushButton::clicked, this, reset);
    };
    picker(QStringLiteral("Вакансия"), m_vacancyName, QStringLiteral("Сбросить фильтр по Вакансии"),
           &CandidateFilterDialog::pickVacancy, &CandidateFilterDialog::resetVacancy);
    picker(QStringLiteral("Источник"), m_sourceName, QStringLiteral("Сбросить фильтр по Источнику"),
           &CandidateFilterDialog::pickSource, &CandidateFilterDialog::resetSource);
    m_result = new QComboBox(this);
    m_result->setObjectName(QStringLiteral("ComboBox1"));
    m_result->addItems({QStringLiteral("Не важно"), QStringLiteral("<..>"), QStringLiteral("Годен"),
                        QStringLiteral("Не годен")});
    form->addRow(QStringLiteral("Результат собеседования"), m_result);
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("ComboBox2"));
    m_status->addItems(
        {QStringLiteral("Не важно"), QStringLiteral("<..>"), QStringLiteral("Да"), QStringLiteral("Нет")});
    form->addRow(QStringLiteral("Стал сотрудником"), m_status);
    // Each range gets two date fields named JvDateEdit<number> and JvDateEdit<number+1>, so the
    // plan range takes 1 and 2 and the fact range takes 3 and 4.
    const auto range = [this, form](const QString &label, QDateEdit *&from, QDateEdit *&to, int number) {
        from = date_field::make(this, QStringLiteral("JvDateEdit%1").arg(number));
        to = date_field::make(this, QStringLiteral("JvDateEdit%1").arg(number + 1));
        auto *row = new QHBoxLayout;
        row->addWidget(from);
        row->addWidget(to);
        row->addStretch();
        form->addRow(label, row);
    };
    range(QStringLiteral("Дата стажировки (ПЛАН)"), m_planFrom, m_planTo, 1);
    range(QStringLiteral("Дата стажировки (ФАКТ)"), m_factFrom, m_factTo, 3);
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void CandidateFilterDialog::setFilter(const candidates::Filter &filter)
{
    // The copy keeps ids and the fields the dialog does not show, so that filter() returns them
    // unchanged.
    m_filter = filter;
    m_vacancyName->setText(filter.vacancy != 0 ? filter.vacancyName : QString());
    m_sourceName->setText(filter.source != 0 ? filter.sourceName : QString());
    // Combo index and Filter item are the same number: 0 "Не важно", 1 "<..>" (stored 0), 2
    // (stored 1), 3 (stored 2); choiceCondition in candidates.cpp subtracts the one.
    m_result->setCurrentIndex(filter.result);
    m_status->setCurrentIndex(filter.status);
    date_field::set(m_planFrom, filter.planFrom);
    date_field::set(m_planTo, filter.planTo);
    date_field::set(m_factFrom, filter.factFrom);
    date_field::set(m_factTo, filter.factTo);
}

candidates::Filter CandidateFilterDialog::filter() const
{
    candidates::Filter f = m_filter;
    // A name is taken only while its id is set, so a reset or never-picked reference yields an
    // empty name even if text lingers.
    f.vacancyName = f.vacancy != 0 ? m_vacancyName->text() : QString();
    f.sourceName = f.source != 0 ? m_sourceName->text() : QString();
    f.result = m_result->currentIndex();
    f.status = m_status->currentIndex();
    f.planFrom = date_field::value(m_planFrom);
    f.planTo = date_field::value(m_planTo);
    f.factFrom = date_field::value(m_factFrom);
    f.factTo = date_field::value(m_factTo);
    return f;
}

void CandidateFilterDialog::pick(int kind, Id &id, QLineEdit *name)
{
    // The "spr_edit2" screen opens with the current id preselected. If nothing is chosen, the id
    // and the shown name stay as they were.
    Pick pick;
    pick.screen = QStringLiteral("spr_edit2");
    pick.kind = kind;
    pick.currentId = id;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // The id is written through the reference straight into m_filter.vacancy or m_filter.source.
    id = pick.id;
    name->setText(pick.name.trimmed());
}

void CandidateFilterDialog::pickVacancy()
{
    // Kind 1 here, kind 2 in pickSource; the screen is the same.
    pick(1, m_filter.vacancy, m_vacancyName);
}

void CandidateFilterDialog::pickSource()
{
    pick(2, m_filter.source, m_sourceName);
}

void CandidateFilterDialog::resetVacancy()
{
    // Id 0 means any vacancy, so listSql adds no vacancy condition and description omits it.
    m_filter.vacancy = 0;
    m_vacancyName->clear();
}

void CandidateFilterDialog::resetSource()
{
    m_filter.source = 0;
    m_sourceName->clear();
}
