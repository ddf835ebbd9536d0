#include "widgets/scroll_reveal.h"

#include <QQuickItem>
#include <QVariant>

#include <algorithm>

namespace {

bool scrolls(const QQuickItem *item)
{
    return item->property("contentItem").isValid() && item->property("contentY").isValid()
        && item->property("originY").isValid();
}

qreal number(const QQuickItem *item, const char *name)
{
    return item->property(name).toReal();
}

} // namespace

QQuickItem *ScrollReveal::nearestArea(QQuickItem *item)
{
    QQuickItem *area = item ? item->parentItem() : nullptr;
    while (area && !scrolls(area))
        area = area->parentItem();
    return area;
}

void ScrollReveal::revealIn(QQuickItem *item, QQuickItem *area, qreal margin)
{
    if (!item || !area || area->height() <= 0)
        return;
    auto *content = qvariant_cast<QQuickItem *>(area->property("contentItem"));
    if (!content)
        return;
    const qreal at = item->mapToItem(content, QPointF(0, 0)).y();
    // The area's own margins (a collapsing header's room above the
    // content) are part of where it may rest.
    const qreal originY = number(area, "originY");
    const qreal top = originY - number(area, "topMargin");
    const qreal bottom = std::max(top, originY + number(area, "contentHeight") + number(area, "bottomMargin") - area->height());
    const qreal now = number(area, "contentY");
    qreal y = now;
    if (at + item->height() + margin > y + area->height())
        y = at + item->height() + margin - area->height();
    if (at - margin < y)
        y = at - margin;
    if (y == now)
        return;
    area->setProperty("contentY", std::clamp(y, top, bottom));
}

void ScrollReveal::reveal(QQuickItem *item, qreal margin) const
{
    if (item && item->isVisible())
        revealIn(item, nearestArea(item), margin);
}

void ScrollReveal::revealEverywhere(QQuickItem *item, qreal margin) const
{
    if (!item || !item->isVisible())
        return;
    for (QQuickItem *area = nearestArea(item); area; area = nearestArea(area))
        revealIn(item, area, margin);
}
