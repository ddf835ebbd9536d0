/*
 * Works out the sizes, title and colours of a page frame in free functions that hold no state, and
 * offers them to QML through RootChrome, which only converts arguments and results. The two header
 * URLs are the exception: they live in one static object shared by every instance.
 * setHeaderComponents() has to run before QML reads them, since their properties are constant and
 * announce no change.
 */
#include "foundation/appearance/root_chrome.h"

#include <QRegularExpression>

#include <cmath>

namespace RootChromeRules {

double pageMargin(double windowWidth)
{
    // The widest limit is tested first and each limit is inclusive, so 800 gives 32 and 799 gives
    // 24.
    if (windowWidth >= 1200)
        return 48;
    if (windowWidth >= 800)
        return 32;
    if (windowWidth >= 600)
        return 24;
    return 18;
}

bool headerStacked(double availableWidth, double textScale)
{
    // A scale of 1.25 gives exactly 20 and does not count as enlarged; 1.3 gives 20.8 and stacks
    // the header at any width.
    const bool enlarged = 16.0 * textScale > 20.0;
    return availableWidth < wideHeaderWidth || enlarged;
}

QString pageTitle(const QString &title)
{
    // White space is required after the word: "Root Comptes" becomes "Comptes", while "Rooted" and
    // a bare "Root" stay whole.
    static const QRegularExpression rootPrefix(QStringLiteral("^root\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString shown = title;
    shown.remove(rootPrefix);
    return shown;
}

double compactButtonHeight(std::optional<double> styleMinimumHeight)
{
    // NaN needs the isfinite test, because comparing it with the minimum is false and it would be
    // returned as a height.
    if (!styleMinimumHeight || !std::isfinite(*styleMinimumHeight) || *styleMinimumHeight < minimumButtonHeight)
        return minimumButtonHeight;
    return *styleMinimumHeight;
}

QRgb readableAccent(QRgb color, bool dark, QRgb success, QRgb warning, QRgb danger, QRgb primary)
{
    // The whole ARGB value is compared, so one of these colours with another alpha is not matched
    // and goes on to the rules below.
    switch (color) {
    case 0xFF1FD18A:
        return success;
    case 0xFFFFC24D:
        return warning;
    case 0xFFFF5B7A:
        return danger;
    case 0xFF8B5CF6:
    case 0xFF7C3AED:
        return primary;
    default:
        break;
    }
    if (dark)
        return color;
    // This colour has a lightness of about 0.53 and would be lowered to 0.4 below. It gets a
    // fixed, darker form instead, at about 0.25.
    if (color == 0xFF22D3EE)
        return 0xFF086B7A;
    const QColor c = QColor::fromRgba(color);
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    c.getHslF(&hue, &saturation, &lightness, &alpha);
    if (lightness <= 0.4f)
        return color;
    // Hue, saturation and alpha are kept and only the lightness drops: pure red at 0.5 becomes
    // about 0xFFCC0000.
    return QColor::fromHslF(hue, saturation, 0.4f, alpha).rgba();
}

QString statCardSpeech(const QString &label, const QString &value)
{
    return label + QStringLiteral(" : ") + value;
}

} // namespace RootChromeRules

qreal RootChrome::pageMargin(qreal windowWidth) const
{
    return RootChromeRules::pageMargin(windowWidth);
}

bool RootChrome::headerStacked(qreal availableWidth, qreal textScale) const
{
    return RootChromeRules::headerStacked(availableWidth, textScale);
}

QString RootChrome::pageTitle(const QString &title) const
{
    return RootChromeRules::pageTitle(title);
}

qreal RootChrome::compactButtonHeight(qreal styleMinimumHeight) const
{
    // A plain number from QML cannot be empty, so a negative one stands for no value: -1 gives 48,
    // and 56 stays 56.
    return RootChromeRules::compactButtonHeight(styleMinimumHeight < 0 ? std::nullopt
                                                                       : std::optional<double>(styleMinimumHeight));
}

QColor RootChrome::readableAccent(const QColor &color, bool dark, const ZorvanePaletteColors &palette) const
{
    // fromRgba() keeps the alpha channel, which the QColor constructor taking a QRgb would ignore.
    return QColor::fromRgba(RootChromeRules::readableAccent(color.rgba(), dark, palette.success.rgba(),
                                                            palette.warning.rgba(), palette.danger.rgba(),
                                                            palette.primary.rgba()));
}

QString RootChrome::statCardSpeech(const QString &label, const QString &value) const
{
    return RootChromeRules::statCardSpeech(label, value);
}

namespace {

struct HeaderComponents {
    QUrl workspaceNavigation;
    QUrl interfaceSwitcher;
};

HeaderComponents &headerComponents()
{
    // Created on first use, so the URLs can be set even before other static objects are ready.
    static HeaderComponents components;
    return components;
}

} // namespace

void RootChrome::setHeaderComponents(const QUrl &workspaceNavigation, const QUrl &interfaceSwitcher)
{
    headerComponents() = {workspaceNavigation, interfaceSwitcher};
}

QUrl RootChrome::workspaceNavigationUrl() const
{
    return headerComponents().workspaceNavigation;
}

QUrl RootChrome::interfaceSwitcherUrl() const
{
    return headerComponents().interfaceSwitcher;
}
