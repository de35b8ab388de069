#pragma once

#include "common/rows_model.h"

// The goods groups beside an item list: names in navy, goods groups on green,
// service groups (usl = 1) on lavender. The catalogue and the goods picker
// show them alike.
class GoodsGroupsModel final : public RowsModel
{
    Q_OBJECT

public:
    explicit GoodsGroupsModel(QObject *parent);

    QVariant data(const QModelIndex &index, int role) const override;
};
