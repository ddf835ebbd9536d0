#pragma once

// The three surfaces screens all over the application share, so that cards,
// the sign-in pages' primary button and pinned page headers look alike under
// every palette and appearance. Each reads the theme it is given (the global
// ZorvaneTheme, or the subtree theme an item sits under) when it is called,
// so a change of theme takes effect at the next binding update; a binding
// names the theme's palette first so that it is updated with the theme:
//
//   Rectangle {
//       readonly property boxDecoration look: (ZorvaneTheme.palette, ZorvaneDecorations.surfaceCard(ZorvaneTheme, 16))
//       color: look.color; radius: look.radius
//       border.color: look.borderColor; border.width: look.borderWidth
//       ZorvaneShadow { anchors.fill: parent; z: -1; radius: parent.radius; shadows: parent.look.shadows }
//   }

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "theme/zorvane_theme.h"

// One box decoration: a fill (a colour, or a gradient when `gradient` is
// not empty), rounded corners, an outline (none when its width is 0) and
// the shadows ZorvaneShadow draws.
class ZorvaneBoxDecoration
{
    Q_GADGET
    QML_VALUE_TYPE(boxDecoration)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QVariantMap gradient MEMBER gradient CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(QColor borderColor MEMBER borderColor CONSTANT)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth CONSTANT)
    Q_PROPERTY(QVariantList shadows MEMBER shadows CONSTANT)

public:
    QColor color = Qt::transparent;
    QVariantMap gradient;
    qreal radius = 0;
    QColor borderColor = Qt::transparent;
    qreal borderWidth = 0;
    QVariantList shadows;
};

class ZorvaneDecorations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ZorvaneDecorations(QObject *parent = nullptr);

    // Cards, tiles and panels: the palette's `card` with a one-pixel
    // `glassBorderLight` outline under a glass appearance, else `surface`
    // without outline; the theme's card shadows.
    static ZorvaneBoxDecoration surfaceCard(const ZorvaneThemeView &theme, qreal radius = 20);
    // The authentication pages' primary button: the primary button
    // gradient, corners of 18, the accent's glow, no outline.
    static ZorvaneBoxDecoration primaryButton(const ZorvaneThemeView &theme);
    // A pinned header: the palette's `appBackground` while content is
    // scrolled under it, transparent otherwise.
    static QColor pinnedHeaderBackground(const ZorvaneThemeView &theme, bool scrolledUnder);

    Q_INVOKABLE ZorvaneBoxDecoration surfaceCard(ZorvaneThemeView *theme, qreal radius = 20) const;
    Q_INVOKABLE ZorvaneBoxDecoration primaryButton(ZorvaneThemeView *theme) const;
    Q_INVOKABLE QColor pinnedHeaderBackground(ZorvaneThemeView *theme, bool scrolledUnder) const;
};
