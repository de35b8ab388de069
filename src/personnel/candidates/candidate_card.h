#pragma once

#include "personnel/candidates/candidates.h"

#include <QDialog>

#include <functional>

class AttachedFiles;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct AppContext;

// CandidateCard, unit kandidat, form TForm46.
// "Кандидат": one candidate's row. "Ok !" writes it and commits; "Отмена"
// (after the question) undoes what the card did since it opened, and a new
// candidate given up leaves nothing behind, even when a file attached to it
// was committed meanwhile. Users of levels 4 and 5 look only.
class CandidateCard final : public QDialog
{
    Q_OBJECT

public:
    explicit CandidateCard(AppContext &ctx, QWidget *parent = nullptr);

    // A new candidate (id from generator kart) and its card; the id when
    // saved, else 0.
    Id openNew();
    // The card of a listed candidate; true when saved.
    bool open(Id id);

    // "Ok !": false (the card stays open) when a date is refused or the text
    // cannot be stored.
    bool confirm();
    void pickVacancy();
    void pickSource();
    void openFiles();

    Id id() const { return m_card.id; }
    candidates::Card card() const;
    QDateEdit *interviewEdit() const { return m_dat; }
    QLineEdit *famEdit() const { return m_fam; }
    QLineEdit *imEdit() const { return m_im; }
    QLineEdit *otEdit() const { return m_ot; }
    QDateEdit *birthdayEdit() const { return m_birthday; }
    QLineEdit *phoneEdit() const { return m_phone; }
    QLineEdit *vacancyEdit() const { return m_vacancy; }
    QLineEdit *sourceEdit() const { return m_source; }
    QComboBox *resultCombo() const { return m_result; }
    QComboBox *statusCombo() const { return m_status; }
    QDateEdit *planEdit() const { return m_datstaj; }
    QDateEdit *factEdit() const { return m_datstaj2; }
    QLineEdit *stavkaEdit() const { return m_stavka; }
    QLineEdit *reasonEdit() const { return m_pricina; }
    QPushButton *filesButton() const { return m_files; }

    // The card opens modally unless a test drives it without a window.
    void setDialogRunner(std::function<void(CandidateCard &)> runner) { m_runDialog = std::move(runner); }
    void setFilesRunner(std::function<void(AttachedFiles &)> runner) { m_runFiles = std::move(runner); }

    void reject() override;

private:
    void setupFields();
    void fill();
    bool run(Id id);
    void showFileCount();

    AppContext &m_ctx;
    candidates::Card m_card;
    QDateEdit *m_dat = nullptr;
    QLineEdit *m_fam = nullptr;
    QLineEdit *m_im = nullptr;
    QLineEdit *m_ot = nullptr;
    QDateEdit *m_birthday = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_vacancy = nullptr;
    QLineEdit *m_source = nullptr;
    QComboBox *m_result = nullptr;
    QPlainTextEdit *m_resume1 = nullptr;
    QPlainTextEdit *m_resume2 = nullptr;
    QDateEdit *m_datstaj = nullptr;
    QDateEdit *m_datstaj2 = nullptr;
    QComboBox *m_status = nullptr;
    QLineEdit *m_pricina = nullptr;
    QLineEdit *m_stavka = nullptr;
    QLineEdit *m_rpo = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QPushButton *m_files = nullptr;
    AttachedFiles *m_attached = nullptr;
    bool m_saved = false;
    std::function<void(CandidateCard &)> m_runDialog;
    std::function<void(AttachedFiles &)> m_runFiles;
};
