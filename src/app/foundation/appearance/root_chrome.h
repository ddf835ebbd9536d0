#pragma once

// The rules of the root workspace's page frame and panels, which the QML
// of RootScaffold, RootChip and RootStatCard draws: page margins by window
// width, when the header stacks, the shown title, the compact button height
// of the root role, and the readable form of an accent colour.

#include "theme/zorvane_theme_values.h"

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QRgb>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ZorvanePalette;

namespace RootChromeRules {

inline constexpr double maxContentWidth = 1280;
inline constexpr double wideHeaderWidth = 720;
inline constexpr double minimumButtonHeight = 48;

// 48 from 1200, 32 from 800, 24 from 600, else 18.
double pageMargin(double windowWidth);
// Title and actions side by side from 720 wide, unless the text is enlarged
// so that a 16-size font grows beyond 20.
bool headerStacked(double availableWidth, double textScale);
// The title without a leading "Root" followed by white space (any case).
QString pageTitle(const QString &title);
// The minimum height a root button keeps: the style's own when it is a
// finite number of at least 48, else 48.
double compactButtonHeight(std::optional<double> styleMinimumHeight);
// The accent as it reads on the theme: the built-in status and violet
// colours follow the palette; in the light theme the cyan gets its dark
// form and any other colour a lightness of at most 0.4.
QRgb readableAccent(QRgb color, bool dark, QRgb success, QRgb warning, QRgb danger, QRgb primary);
// What a figure card says to assistive technologies.
QString statCardSpeech(const QString &label, const QString &value);

} // namespace RootChromeRules

class RootChrome : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal maxContentWidth READ maxContentWidth CONSTANT)
    // The root header's workspace menu and interface switcher, given by the
    // module that holds them (empty while none is linked).
    Q_PROPERTY(QUrl workspaceNavigationUrl READ workspaceNavigationUrl CONSTANT)
    Q_PROPERTY(QUrl interfaceSwitcherUrl READ interfaceSwitcherUrl CONSTANT)

public:
    using QObject::QObject;

    static void setHeaderComponents(const QUrl &workspaceNavigation, const QUrl &interfaceSwitcher);
    QUrl workspaceNavigationUrl() const;
    QUrl interfaceSwitcherUrl() const;

    qreal maxContentWidth() const { return RootChromeRules::maxContentWidth; }
    Q_INVOKABLE qreal pageMargin(qreal windowWidth) const;
    Q_INVOKABLE bool headerStacked(qreal availableWidth, qreal textScale) const;
    Q_INVOKABLE QString pageTitle(const QString &title) const;
    // `styleMinimumHeight` below 0 means the style sets none.
    Q_INVOKABLE qreal compactButtonHeight(qreal styleMinimumHeight) const;
    Q_INVOKABLE QColor readableAccent(const QColor &color, bool dark, const ZorvanePaletteColors &palette) const;
    Q_INVOKABLE QString statCardSpeech(const QString &label, const QString &value) const;
};
