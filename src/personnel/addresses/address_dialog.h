#pragma once

#include "common/screen_registry.h"
#include "personnel/address.h"
#include "personnel/addresses/address_classifier.h"
#include "personnel/addresses/kladr_connection.h"

#include <QDialog>

#include <functional>

class ClassifierPickList;
class QLineEdit;

// AddressDialog, unit kladr_vvod, form TForm10.
// "Ввод адреса КЛАДР": the nine parts of an address text, with the region,
// district, city, settlement and street picked from the address classifier.
// It writes nothing: "Ok !" answers the composed text (a text the address
// field cannot hold is refused, never cut), "Отмена" leaves it unchanged.
class AddressDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit AddressDialog(AppContext &ctx, QWidget *parent = nullptr);

    // In: pick.name, the address text. Out: pick.chosen and pick.name.
    void run(Pick &pick);
    void okClicked();
    // "Выбор из КЛАДР" beside a field.
    void pickFromClassifier(classifier::Level level);

    QLineEdit *field(address::Part part) const { return m_fields[part]; }
    address::Parts parts() const;
    ClassifierPickList *pickList() const { return m_pickList; }
    QString text() const { return m_text; }

    void setDialogRunner(std::function<void(AddressDialog &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupFields();

    AppContext &m_ctx;
    KladrConnection m_kladr;
    QLineEdit *m_fields[address::PartCount] = {};
    ClassifierPickList *m_pickList = nullptr;
    QString m_text;
    std::function<void(AddressDialog &)> m_runDialog;
};
