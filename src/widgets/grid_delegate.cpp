/*
 * Paints every list cell in one style and sizes rows to match. GridDelegate draws background, text
 * and cell borders from the model's roles, and sizeHint doubles the height of cells with a second
 * line. setupGrid installs the delegate on a table view with the same font and a fixed row height.
 */
#include "widgets/grid_delegate.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

// Red comes from the low byte, green from the next and blue from the third; for example 0x0000FF
// gives (255, 0, 0).
QColor colorFromBgr(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

QFont gridFont()
{
    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(9);
    return font;
}

} // namespace

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // Saving and restoring keeps this cell's pen and font from carrying over into the next cell
    // painted.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    // A selected cell always shows the selection colour; the model's background applies only to
    // unselected cells and only when it is a valid colour.
    QColor background = colorFromBgr(selected ? kSelected : kBackground);
    const QVariant modelBackground = index.data(Qt::BackgroundRole);
    if (!selected && modelBackground.canConvert<QColor>() && modelBackground.value<QColor>().isValid())
        background = modelBackground.value<QColor>();
    painter->fillRect(option.rect, background);

    const QVariant foreground = index.data(Qt::ForegroundRole);
    painter->setPen(foreground.canConvert<QColor>() && foreground.value<QColor>().isValid()
                        ? foreground.value<QColor>()
                        : QColor(Qt::black));
    QFont font = gridFont();
    const QVariant modelFont = index.data(Qt::FontRole);
    if (modelFont.canConvert<QFont>())
        font = modelFont.value<QFont>();
    painter->setFont(font);

    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    const int align = alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    const QString second = index.data(SecondLineRole).toString();
    // The text keeps 3 pixels of margin left and right and 1 pixel top and bottom. A 100×40 cell
    // gives a 94×38 area, split into two 19-pixel halves for a second line.
    const QRect text = option.rect.adjusted(3, 1, -3, -1);
    if (second.isEmpty()) {
        painter->drawText(text, align, index.data(Qt::DisplayRole).toString());
    } else {
        const QRect top(text.left(), text.top(), text.width(), text.height() / 2);
        const QRect bottom(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2);
        // Both lines keep the model's horizontal alignment but are always vertically centred in
        // their half.
        painter->drawText(top, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                          index.data().toString());
        painter->drawText(bottom, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, second);
    }
    // Only the right and bottom edges are drawn, so adjacent cells share single lines; setupGrid
    // turns the view's own grid off.
    painter->setPen(Qt::black);
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (!index.data(SecondLineRole).toString().isEmpty())
        size.setHeight(size.height() * 2);
    return size;
}

void setupGrid(QTableView *view, bool twoLines)
{
    view->setItemDelegate(new GridDelegate(view));
    view->setFont(gridFont());
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    // Each row is one grid-font line plus 4 pixels; a 15-pixel line gives 19, or 38 for two-line
    // rows.
    const int line = QFontMetrics(gridFont()).height() + 4;
    view->verticalHeader()->setDefaultSectionSize(twoLines ? 2 * line : line);
}
