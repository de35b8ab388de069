#pragma once

#include "common/id.h"
#include "personnel/employees/card_fields.h"

#include <QDialog>

class AttachedFiles;
class CardIssueBlock;
class ChildDialog;
class ContractCard;
class CountryList;
class ListGrid;
class MedicalDialog;
class PassportDialog;
class PatentDialog;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
struct AppContext;
struct Pick;

// EmployeeCard, unit kart, form TForm4.
// "Карточка Сотрудника": one employee with his contracts, children, patents,
// medical books and policies. The card runs under a savepoint of its own: a
// new employee's row is inserted under it, every sub-record dialog runs under
// one more that it keeps only when confirmed, and "Отмена" undoes the card's
// work (a new employee's row and records included, even when a file
// attached meanwhile has committed them). "Ok !" writes the card, refreshes
// position, division and tariffs from the latest contract, and commits.
class EmployeeCard final : public QDialog
{
    Q_OBJECT

public:
    explicit EmployeeCard(AppContext &ctx, QWidget *parent = nullptr);

    // The registry's "kart": currentId 0 makes a new employee; answers chosen and id when saved.
    static void registerIn(AppContext &ctx, QWidget *parent, std::function<QDate()> serviceDate);

    // Shows the card on an employee (0 = a new one); true when it was saved.
    bool run(Id id);
    void run(Pick &pick);
    Id id() const { return m_id; }

    bool save();
    void okClicked();
    void reject() override;
    void innLeft();
    void snilsLeft();
    void patronymicLeft();
    void nameLeft(QLineEdit *edit);
    void pickAddress(QLineEdit *edit);
    void pickCountry();
    void editPassport();
    void openFiles();
    void resetPayrollLink();
    void checkPayrollLink();

    void addContract();
    void addTariffChange();
    void editContract();
    void deleteContract();
    void addChild();
    void editChild();
    void deleteChild();
    void addPatent();
    void editPatent();
    void deletePatent();
    void addMedical(int typemed);
    void editMedical(int typemed);
    void deleteMedical(int typemed);

    QLineEdit *field(const QString &column) const;
    QDateEdit *dateField(const QString &column) const;
    QComboBox *sexBox() const { return m_pol; }
    QComboBox *statusBox() const { return m_tuvoln; }
    QCheckBox *konturBox() const { return m_kontur; }
    QCheckBox *vyslugaBox() const { return m_vysluga; }
    QCheckBox *igBox() const { return m_ig; }
    QPlainTextEdit *noteEdit() const { return m_note; }
    QLabel *serviceLabel() const { return m_serviceLabel; }
    QLineEdit *payrollIdEdit() const { return m_nls; }
    QPushButton *filesButton() const { return m_files; }
    QPushButton *vacationsButton() const { return m_vacations; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The contract buttons: new contract, tariff change, edit, delete.
    QList<QPushButton *> contractButtons() const { return m_contractButtons; }
    // Every add, edit and delete button of the sub-lists.
    QList<QPushButton *> recordButtons() const { return m_recordButtons; }
    // Contracts, children, patents, books, policies.
    ListGrid *grid(int list) const { return m_grids[list]; }
    QTabWidget *tabs() const { return m_tabs; }

    ContractCard *contractCard() const { return m_contract; }
    ChildDialog *childDialog() const { return m_child; }
    PatentDialog *patentDialog() const { return m_patent; }
    MedicalDialog *medicalDialog() const { return m_medical; }
    PassportDialog *passportDialog() const { return m_passport; }
    CountryList *countryList() const { return m_countries; }
    AttachedFiles *files() const { return m_fileScreen; }
    CardIssueBlock *values() const { return m_values; }

    void setServiceDateSource(std::function<QDate()> source) { m_serviceDate = std::move(source); }
    // The card and every dialog it opens are shown through this runner.
    void setDialogRunner(card_fields::DialogRunner runner);

    enum List { Contracts, Children, Patents, Books, Policies, ListCount };

private:
    void setupFields();
    QWidget *setupLists();
    void applyAccessLevel();
    void prepare(Id id);
    void loadContracts(Id keep);
    void loadList(int list, Id keep);
    void showCountry();
    void showPassport();
    void showFileCount();
    void saveRow();
    // Runs a sub-record dialog under its own savepoint, then rereads the list on the record.
    void runRecord(int list, const std::function<Id()> &prepare, QDialog &dialog);
    bool canChange(int list) const;

    AppContext &m_ctx;
    Id m_id = 0;
    bool m_saved = false;
    QString m_loadedFio;
    QDate m_loadedBirthday;
    std::function<QDate()> m_serviceDate = [] { return QDate::currentDate(); };
    card_fields::DialogRunner m_run = card_fields::modalRunner();

    QHash<QString, QLineEdit *> m_texts;
    QHash<QString, QDateEdit *> m_dates;
    QList<QWidget *> m_dataWidgets;
    QComboBox *m_pol = nullptr;
    QComboBox *m_tuvoln = nullptr;
    QCheckBox *m_kontur = nullptr;
    QCheckBox *m_vysluga = nullptr;
    QCheckBox *m_ig = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLineEdit *m_passportText = nullptr;
    QLineEdit *m_nls = nullptr;
    QLabel *m_serviceLabel = nullptr;
    QTabWidget *m_tabs = nullptr;
    ListGrid *m_grids[ListCount] = {};
    QList<QPushButton *> m_contractButtons;
    QList<QPushButton *> m_recordButtons;
    QList<QPushButton *> m_payrollButtons;
    QPushButton *m_files = nullptr;
    QPushButton *m_vacations = nullptr;
    QPushButton *m_cancel = nullptr;

    ContractCard *m_contract = nullptr;
    ChildDialog *m_child = nullptr;
    PatentDialog *m_patent = nullptr;
    MedicalDialog *m_medical = nullptr;
    PassportDialog *m_passport = nullptr;
    CountryList *m_countries = nullptr;
    AttachedFiles *m_fileScreen = nullptr;
    CardIssueBlock *m_values = nullptr;
};
