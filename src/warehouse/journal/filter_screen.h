#pragma once

#include "common/list_filter.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// FilterScreen, unit filter_poisk, form TForm62.
// "Фильтр": the text filters and picked items the journal, the goods cards
// page and the reports filter their lists by. It holds no state of its own
// between callers: the caller's ListFilter comes in with the pick and goes
// back out when the screen closes. It writes nothing to the database.
class FilterScreen final : public QDialog
{
    Q_OBJECT

public:
    explicit FilterScreen(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the screen as "filter_poisk", built on first use with the
    // given parent and kept.
    static void registerIn(AppContext &ctx, QWidget *parent);

    // Shows the pick's filter with the controls its request asks for and
    // answers the filter as left; a reset request (SbrosFilter) clears the
    // filter and shows every control again without opening.
    void run(Pick &pick);

    ListFilter filter() const { return m_filter; }
    void setFilter(const ListFilter &filter);
    // Which controls a caller sees.
    void applyRequest(const FilterRequest &request);
    void showAll();
    void clearAll();
    QString description() const;

    void chooseCounterparty();
    void chooseGoods();
    void chooseGroup();
    void chooseSection();
    void resetCounterparty();
    void resetGoods();
    void resetGroup();
    void resetSection();
    void scanCode();

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *counterpartyEdit() const { return m_counterparty; }
    QLineEdit *groupEdit() const { return m_group; }
    QLineEdit *sectionEdit() const { return m_section; }
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *makerEdit() const { return m_maker; }
    QLineEdit *sobstvEdit() const { return m_sobstv; }
    QLineEdit *counterpartyPicker() const { return m_pickers[Counterparty]; }
    QLineEdit *goodsPicker() const { return m_pickers[Goods]; }
    QLineEdit *groupPicker() const { return m_pickers[Group]; }
    QLineEdit *sectionPicker() const { return m_pickers[Section]; }
    QLabel *descriptionLabel() const { return m_description; }
    QCheckBox *dateBox() const { return m_dateBox; }
    QComboBox *dateKindBox() const { return m_dateKind; }
    QDateEdit *dateFromEdit() const { return m_dateFrom; }
    QDateEdit *dateToEdit() const { return m_dateTo; }

    // Opens modally unless a test drives it without a window.
    void setDialogRunner(std::function<void(FilterScreen &)> runner) { m_runDialog = std::move(runner); }

private:
    enum Picker { Counterparty, Goods, Group, Section, PickerCount };

    void buildLayout();
    QLineEdit *addText(const char *objectName, const char *caption, int row);
    void addPicker(Picker picker, const char *objectName, const char *caption, int row,
                   void (FilterScreen::*choose)(), void (FilterScreen::*reset)());
    void addExtras(int row);
    void connectActions();
    void textsToFilter();
    void datesToFilter();
    void showFilter();
    void showDescription();
    bool pick(Pick &pick);

    AppContext &m_ctx;
    ListFilter m_filter;
    bool m_goodsAndServices = false;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_counterparty = nullptr;
    QLineEdit *m_group = nullptr;
    QLineEdit *m_section = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_maker = nullptr;
    QLineEdit *m_sobstv = nullptr;
    QPushButton *m_scan = nullptr;
    QLineEdit *m_pickers[PickerCount] = {};
    QCheckBox *m_dateBox = nullptr;
    QComboBox *m_dateKind = nullptr;
    QDateEdit *m_dateFrom = nullptr;
    QDateEdit *m_dateTo = nullptr;
    QLabel *m_description = nullptr;
    QList<QWidget *> m_counterpartyRow;
    QList<QWidget *> m_goodsCardRow;
    std::function<void(FilterScreen &)> m_runDialog;
};
