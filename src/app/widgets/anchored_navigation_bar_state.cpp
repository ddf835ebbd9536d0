/*
 * Derives a navigation bar's slot layout from a few inputs: item count, selection, visible limit,
 * width and text scale. The getters compute their results on each call and cache nothing, so the
 * setters only store a value and emit the one shared signal that makes bindings read everything
 * again. Item indices and slot numbers agree up to 3; on overflow, slot 4 stands for all later
 * items.
 */
#include "anchored_navigation_bar_state.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>

AnchoredNavigationBarState::AnchoredNavigationBarState(QObject *parent)
    : QObject(parent)
{
}

void AnchoredNavigationBarState::setItemCount(int count)
{
    // Clamped before the comparison, so a negative count on an empty bar emits nothing.
    count = std::max(0, count);
    if (itemCount_ == count)
        return;
    itemCount_ = count;
    Q_EMIT changed();
}

void AnchoredNavigationBarState::setSelectedIndex(int index)
{
    if (selectedIndex_ == index)
        return;
    selectedIndex_ = index;
    Q_EMIT changed();
}

void AnchoredNavigationBarState::setMaxVisible(int max)
{
    if (maxVisible_ == max)
        return;
    maxVisible_ = max;
    Q_EMIT changed();
}

void AnchoredNavigationBarState::setWidth(qreal width)
{
    if (qFuzzyCompare(width_, width))
        return;
    width_ = width;
    Q_EMIT changed();
}

void AnchoredNavigationBarState::setTextScale(qreal scale)
{
    if (qFuzzyCompare(textScale_, scale))
        return;
    textScale_ = scale;
    Q_EMIT changed();
}

void AnchoredNavigationBarState::setLabelFontFamily(const QString &family)
{
    if (fontFamily_ == family)
        return;
    fontFamily_ = family;
    Q_EMIT changed();
}

void AnchoredNavigationBarState::setMeasurer(Measurer measurer)
{
    // A std::function cannot be compared with another, so setting one emits each time.
    measurer_ = std::move(measurer);
    Q_EMIT changed();
}

bool AnchoredNavigationBarState::overflow() const
{
    return maxVisible_ < itemCount_;
}

int AnchoredNavigationBarState::shownCount() const
{
    // With a limit of 5 and 7 items, four items are shown, the fifth slot opens the rest, and
    // moreIndices gives 4, 5 and 6.
    return overflow() ? 4 : itemCount_;
}

int AnchoredNavigationBarState::slotCount() const
{
    return overflow() ? 5 : itemCount_;
}

int AnchoredNavigationBarState::selectedSlot() const
{
    // Without this return, an empty bar would call std::clamp with an upper bound of -1 below its
    // lower bound of 0, which is undefined.
    if (itemCount_ == 0)
        return -1;
    if (overflow() && selectedIndex_ > 3)
        return kMoreSlot;
    return std::clamp(selectedIndex_, 0, shownCount() - 1);
}

qreal AnchoredNavigationBarState::slotWidth() const
{
    const int slots = slotCount();
    return slots > 0 ? width_ / slots : width_;
}

QList<int> AnchoredNavigationBarState::moreIndices() const
{
    QList<int> indices;
    if (!overflow())
        return indices;
    for (int i = 4; i < itemCount_; ++i)
        indices.append(i);
    return indices;
}

int AnchoredNavigationBarState::indexForSlot(int slot) const
{
    // Two negative results are kept apart: -2 for a slot that does not exist, -1 for the overflow
    // slot.
    if (slot < 0 || slot >= slotCount())
        return -2;
    if (overflow() && slot == kMoreSlot)
        return -1;
    return slot;
}

qreal AnchoredNavigationBarState::measure(const QString &label) const
{
    // The scale is capped: a text scale of 2.0 measures as 1.3.
    const qreal scale = std::min(textScale_, kMaxLabelScale);
    if (measurer_)
        return measurer_(label, scale);
    QFont font;
    if (!fontFamily_.isEmpty())
        font.setFamily(fontFamily_);
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    return QFontMetricsF(font).horizontalAdvance(label) * scale;
}

QString AnchoredNavigationBarState::shortenedLabel(const QString &label, qreal slotWidth, qreal measuredWidth)
{
    // At width 400 with five slots, a slot is 80 wide, so this label shortens; the other one does
    // so once it measures more than 76.
    if (label == QLatin1String("Accueil public") && slotWidth < 96)
        return QStringLiteral("Public");
    if (label == QLatin1String("Transactions") && measuredWidth > slotWidth - 4)
        return QStringLiteral("Activité");
    return label;
}

QString AnchoredNavigationBarState::displayLabel(const QString &label) const
{
    // Only this label's rule reads the measured width, so the others skip the font work.
    const qreal measured = label == QLatin1String("Transactions") ? measure(label) : 0.0;
    return shortenedLabel(label, slotWidth(), measured);
}
