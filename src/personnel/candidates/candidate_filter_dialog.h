#pragma once

#include "personnel/candidates/candidates.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
struct AppContext;

// CandidateFilterDialog, unit filter_kandid, form TForm49.
// "Фильтр по Кандидатам": vacancy, source, result, status and the internship
// date bounds of the candidates' list. Vacancy and source are chosen in the
// candidates' reference book ("spr_edit2").
class CandidateFilterDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit CandidateFilterDialog(AppContext &ctx, QWidget *parent = nullptr);

    void setFilter(const candidates::Filter &filter);
    // The filter given, with what the dialog shows now.
    candidates::Filter filter() const;

    void pickVacancy();
    void pickSource();
    void resetVacancy();
    void resetSource();

    QComboBox *resultCombo() const { return m_result; }
    QComboBox *statusCombo() const { return m_status; }
    QDateEdit *planFromEdit() const { return m_planFrom; }
    QDateEdit *planToEdit() const { return m_planTo; }
    QDateEdit *factFromEdit() const { return m_factFrom; }
    QDateEdit *factToEdit() const { return m_factTo; }
    QLineEdit *vacancyEdit() const { return m_vacancyName; }
    QLineEdit *sourceEdit() const { return m_sourceName; }

private:
    void pick(int kind, Id &id, QLineEdit *name);

    AppContext &m_ctx;
    candidates::Filter m_filter;
    QLineEdit *m_vacancyName = nullptr;
    QLineEdit *m_sourceName = nullptr;
    QComboBox *m_result = nullptr;
    QComboBox *m_status = nullptr;
    QDateEdit *m_planFrom = nullptr;
    QDateEdit *m_planTo = nullptr;
    QDateEdit *m_factFrom = nullptr;
    QDateEdit *m_factTo = nullptr;
};
