/*
 * Turns tab labels, a screen width, a text scale and a font family into a grid's column count, row
 * count and row height. Each setter ignores an unchanged value; otherwise it stores the value,
 * runs recompute(), then emits inputsChanged(), so a listener to that signal already reads the new
 * grid.
 */
#include "section_tabs_state.h"

#include "flow_rules.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>

SectionTabsState::SectionTabsState(QObject *parent)
    : QObject(parent)
{
    recompute();
}

void SectionTabsState::setLabels(const QStringList &labels)
{
    if (labels_ == labels)
        return;
    labels_ = labels;
    recompute();
    Q_EMIT inputsChanged();
}

void SectionTabsState::setScreenWidth(qreal width)
{
    if (qFuzzyCompare(screenWidth_, width))
        return;
    screenWidth_ = width;
    recompute();
    Q_EMIT inputsChanged();
}

void SectionTabsState::setTextScale(qreal scale)
{
    if (qFuzzyCompare(textScale_, scale))
        return;
    textScale_ = scale;
    recompute();
    Q_EMIT inputsChanged();
}

void SectionTabsState::setFontFamily(const QString &family)
{
    if (fontFamily_ == family)
        return;
    fontFamily_ = family;
    recompute();
    Q_EMIT inputsChanged();
}

qreal SectionTabsState::scrollHeight() const
{
    // Never below 48: scale 1 gives 16.8 + 4 = 20.8, so 48, while scale 3 gives 54.4.
    return std::max<qreal>(48.0, 14.0 * textScale_ * 1.2 + 4.0);
}

void SectionTabsState::recompute()
{
    QFont font;
    if (!fontFamily_.isEmpty())
        font.setFamily(fontFamily_);
    // A font needs a pixel size above zero, and whole pixels: scale 1.3 gives 18.2, so 18.
    font.setPixelSize(std::max(1, qRound(14.0 * textScale_)));
    font.setWeight(QFont::Bold);
    const QFontMetricsF metrics(font);
    const qreal lineHeight = 14.0 * textScale_ * 1.2;

    // Text wraps between words, so the widest single word is measured, not the widest label.
    qreal longest = 0;
    for (const QString &label : std::as_const(labels_)) {
        for (const QString &word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longest = std::max(longest, metrics.horizontalAdvance(word));
    }
    const auto grid = FlowRules::sectionTabGrid(int(labels_.size()), screenWidth_, longest, [&](int i, qreal width) {
        const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignHCenter,
                                                labels_.at(i));
        // The font's own line spacing only serves to count lines; the height then uses the style's
        // line height, so two lines at scale 1 make 33.6.
        const int lines = std::max(1, qRound(box.height() / std::max<qreal>(1.0, metrics.lineSpacing())));
        return lines * lineHeight;
    });
    // Without labels there are no rows, whatever the grid rule answers.
    const int rows = labels_.isEmpty() ? 0 : grid.rows;
    if (grid.columns == columns_ && rows == rows_ && qFuzzyCompare(grid.rowHeight, rowHeight_))
        return;
    columns_ = grid.columns;
    rows_ = rows;
    rowHeight_ = grid.rowHeight;
    Q_EMIT layoutChanged();
}
