#pragma once

#include "common/id.h"

#include <QDialog>

class ListGrid;
class QPushButton;
struct AppContext;

// TariffHistory, unit history, form TForm37.
// "История тарифов": the tariff changes of one contract, each as "было" over
// "стало". Delete (hidden for levels 4 and 5) stays pending for the card.
class TariffHistory final : public QDialog
{
    Q_OBJECT

public:
    explicit TariffHistory(AppContext &ctx, QWidget *parent = nullptr);

    void load(Id contract);
    void deleteRecord();
    ListGrid *grid() const { return m_grid; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    AppContext &m_ctx;
    Id m_contract = 0;
    ListGrid *m_grid = nullptr;
    QPushButton *m_delete = nullptr;
};
