/*
 * Colours each group row by its usl value and every name navy, and passes all other roles to
 * RowsModel, which shows the single "Группа" column from the name field.
 */
#include "goods/goods_groups_model.h"

#include <QColor>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kGoodsGroup(235, 255, 234);
const QColor kServiceGroup(240, 236, 255);

} // namespace

GoodsGroupsModel::GoodsGroupsModel(QObject *parent)
    : RowsModel({QStringLiteral("Группа")}, {QStringLiteral("name")}, parent)
{
}

QVariant GoodsGroupsModel::data(const QModelIndex &index, int role) const
{
    switch (role) {
    case Qt::BackgroundRole:
        // Any usl but 1, including a missing value read as 0, gets the goods background.
        return row(index.row()).value(QStringLiteral("usl")).toInt() == 1 ? kServiceGroup : kGoodsGroup;
    case Qt::ForegroundRole:
        return kNavy;
    default:
        return RowsModel::data(index, role);
    }
}
