#pragma once

// Small helpers of the shared widgets that the theme does not carry: the
// text scale the layouts measure with, colour tints and the logo file.
// Every colour itself comes from the theme's palette (ZorvaneTheme).

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class WidgetStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY changed)
    // How much of the pages' bottom the navigation shell's chrome covers
    // (the completion strip and the navigation bar, on the pages that run
    // under them): the scaffolds keep that much room at the end of their
    // content, so every page scrolls to its end. Set by the shell.
    Q_PROPERTY(qreal bottomOverlay READ bottomOverlay WRITE setBottomOverlay NOTIFY bottomOverlayChanged)
    // The logo file beside the program, or an empty address when missing.
    Q_PROPERTY(QUrl logoUrl READ logoUrl CONSTANT)

public:
    explicit WidgetStyle(QObject *parent = nullptr);

    qreal textScale() const { return textScale_; }
    void setTextScale(qreal scale);
    qreal bottomOverlay() const { return bottomOverlay_; }
    void setBottomOverlay(qreal height);
    QUrl logoUrl() const;

    // `colour` at `opacity` laid over `base`.
    Q_INVOKABLE QColor tint(const QColor &colour, qreal opacity, const QColor &base) const;
    // Black or white, whichever reads on `background` (a chosen day on the
    // theme's accent, for one).
    Q_INVOKABLE QColor textOn(const QColor &background) const;

Q_SIGNALS:
    void changed();
    void bottomOverlayChanged();

private:
    qreal textScale_ = 1.0;
    qreal bottomOverlay_ = 0.0;
};
