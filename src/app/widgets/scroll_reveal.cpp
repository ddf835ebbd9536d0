#include "widgets/scroll_reveal.h"

#include "widgets/veil_watch.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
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

// The window's overlay, where the popups' items and their veils stand.
const QQuickItem *overlayOf(const QQuickItem *item)
{
    const QQuickWindow *window = item ? item->window() : nullptr;
    if (!window || !window->contentItem())
        return nullptr;
    const QList<QQuickItem *> children = window->contentItem()->childItems();
    for (const QQuickItem *child : children) {
        if (child->inherits("QQuickOverlay"))
            return child;
    }
    return nullptr;
}

} // namespace

bool ScrollReveal::behindVeil(const QQuickItem *item)
{
    const QQuickItem *overlay = overlayOf(item);
    if (!overlay)
        return false;
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (up == overlay)
            return false;
    }
    const QList<QQuickItem *> children = overlay->childItems();
    return std::any_of(children.begin(), children.end(),
                       [overlay](const QQuickItem *child) { return VeilWatch::isVeil(child, overlay); });
}

void ScrollReveal::revealFocusedWhenPlaced(QQuickItem *item, qreal margin) const
{
    if (item && !behindVeil(item))
        revealNowAndPlaced(item, margin, true);
}

QQuickItem *ScrollReveal::nearestArea(QQuickItem *item)
{
    QQuickItem *area = item ? item->parentItem() : nullptr;
    while (area && !scrolls(area))
        area = area->parentItem();
    return area;
}

std::pair<qreal, qreal> ScrollReveal::seenBand(const QQuickItem *area)
{
    qreal top = 0;
    qreal bottom = area->height();
    // Up to the next area out: what that one clips is made seen by
    // revealing the item in it in turn.
    bool outermost = true;
    for (const QQuickItem *up = area->parentItem(); up; up = up->parentItem()) {
        if (up->clip()) {
            const qreal upTop = up->mapToItem(area, QPointF(0, 0)).y();
            top = std::max(top, upTop);
            bottom = std::min(bottom, upTop + up->height());
        }
        if (scrolls(up)) {
            outermost = false;
            break;
        }
    }
    if (const QQuickWindow *window = area->window(); outermost && window && window->height() > 0) {
        const qreal windowTop = area->mapFromScene(QPointF(0, 0)).y();
        top = std::max(top, windowTop);
        bottom = std::min(bottom, windowTop + window->height());
    }
    return {top, std::max(top, bottom)};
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
    // Only the band seen counts as in view; an area wholly clipped away
    // shows nothing to scroll to.
    const auto [seenTop, seenBottom] = seenBand(area);
    if (seenBottom - seenTop <= 0)
        return;
    qreal y = now;
    if (at + item->height() + margin > y + seenBottom)
        y = at + item->height() + margin - seenBottom;
    if (at - margin < y + seenTop)
        y = at - margin - seenTop;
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
    revealAllAround(item, margin);
}

void ScrollReveal::revealAllAround(QQuickItem *item, qreal margin)
{
    if (!item || !item->isVisible())
        return;
    for (QQuickItem *area = nearestArea(item); area; area = nearestArea(area))
        revealIn(item, area, margin);
}

void ScrollReveal::revealWhenPlaced(QQuickItem *item, qreal margin) const
{
    revealNowAndPlaced(item, margin, false);
}

void ScrollReveal::revealNowAndPlaced(QQuickItem *item, qreal margin, bool whileFocused)
{
    if (!item)
        return;
    revealAllAround(item, margin);
    QQuickWindow *window = item->window();
    if (!window)
        return;
    // The window's next frame polishes its layouts first: the item then
    // stands where it will stay, in an area as long as its content.
    // A scroll made in between (the person's wheel, a page placing itself)
    // is left alone: the item was in view once, and the person moved on.
    QPointer<QQuickItem> placed(item);
    QPointer<QQuickItem> area(nearestArea(item));
    const qreal scrolledTo = area ? number(area, "contentY") : 0;
    auto *once = new QObject(window);
    connect(window, &QQuickWindow::afterAnimating, once, [placed, area, scrolledTo, margin, whileFocused, once] {
        once->deleteLater();
        if (!placed || (area && number(area, "contentY") != scrolledTo))
            return;
        // Keys that passed on meanwhile (into a sheet opening over the
        // page) leave the page where it is.
        if (whileFocused && (!placed->hasActiveFocus() || behindVeil(placed)))
            return;
        ScrollReveal::revealAllAround(placed, margin);
    });
    window->update();
}
