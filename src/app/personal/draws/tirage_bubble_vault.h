#pragma once

// The vault of a draw game, painted over the hero panel at every frame of
// its animation: a glow, the game's bubbles drifting around the positions a
// seed gives them (one seed, one vault), and the tray at the bottom.

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class TirageBubbleVault : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor accent MEMBER accent_ NOTIFY changed)
    Q_PROPERTY(QColor primary MEMBER primary_ NOTIFY changed)
    Q_PROPERTY(QColor success MEMBER success_ NOTIFY changed)
    Q_PROPERTY(QColor warning MEMBER warning_ NOTIFY changed)
    // The animation's value, from 0 to 1.
    Q_PROPERTY(qreal progress MEMBER progress_ NOTIFY changed)
    // The bubbles drawn (TirageGamesScreenState::vaultBubblesFor).
    Q_PROPERTY(int bubbles MEMBER bubbles_ NOTIFY changed)
    Q_PROPERTY(int seed MEMBER seed_ NOTIFY changed)
    Q_PROPERTY(bool won MEMBER won_ NOTIFY changed)

public:
    struct Bubble {
        QPointF centre;
        qreal radius = 0;
        int colour = 0; // accent, primary, success, warning
        qreal opacity = 0;
    };

    explicit TirageBubbleVault(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    // Where the bubbles are in an area of `size` at `progress`.
    static QList<Bubble> layout(QSizeF size, qreal progress, int bubbles, int seed);

Q_SIGNALS:
    void changed();

private:
    QColor accent_;
    QColor primary_;
    QColor success_;
    QColor warning_;
    qreal progress_ = 0;
    int bubbles_ = 56;
    int seed_ = 140219;
    bool won_ = false;
};
