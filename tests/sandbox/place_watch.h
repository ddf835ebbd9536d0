#pragma once

// Where a control stands in its window, followed frame by frame: a page
// that jumps and comes back (scrolled to its top as the keys fell there,
// then back to the control) moves it as surely as one that stays moved.
//     PlaceWatch watch(button);
//     ... the step ...
//     QVERIFY2(watch.moved().isEmpty(), qPrintable(watch.moved()));

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <cmath>

class PlaceWatch : public QObject
{
public:
    explicit PlaceWatch(QQuickItem *item)
        : item_(item)
    {
        if (!item || !item->window())
            return;
        start_ = item->mapToScene(QPointF(0, 0));
        for (QQuickItem *up = item->parentItem(); up && !area_; up = up->parentItem()) {
            if (up->property("contentY").isValid() && up->property("contentItem").isValid())
                area_ = up;
        }
        startY_ = area_ ? area_->property("contentY").toReal() : 0;
        // Every frame, once its animations (a scroll's among them) have run.
        connect(item->window(), &QQuickWindow::afterAnimating, this, &PlaceWatch::look);
        // Where the keys went meanwhile, told with a move: what took them
        // is most often what the page scrolled to.
        connect(item->window(), &QQuickWindow::activeFocusItemChanged, this, [this] {
            if (!item_ || !item_->window())
                return;
            const QQuickItem *focused = item_->window()->activeFocusItem();
            keys_.append(focused ? QStringLiteral("%1 \"%2\" at y %3")
                                       .arg(QString::fromLatin1(focused->metaObject()->className()),
                                            focused->objectName())
                                       .arg(focused->mapToScene(QPointF(0, 0)).y())
                                 : QStringLiteral("none"));
        });
    }

    // How the control moved since the watch began; empty when it never did.
    QString moved()
    {
        look();
        if (!item_)
            return QStringLiteral("the control is gone");
        if (furthest_ < 1)
            return QString();
        return QStringLiteral("the control moved from (%1, %2) as far as (%3, %4), %5 px away")
            .arg(start_.x())
            .arg(start_.y())
            .arg(at_.x())
            .arg(at_.y())
            .arg(furthest_)
            + (area_ ? QStringLiteral("; its page scrolled from %1 to %2 then").arg(startY_).arg(areaY_) : QString())
            + QStringLiteral("; the keys went to: ") + keys_.join(QStringLiteral(", "))
            + QStringLiteral("; when it moved, they were on: ") + keysWhenMoved_;
    }

private:
    void look()
    {
        if (!item_ || !item_->window())
            return;
        const QPointF now = item_->mapToScene(QPointF(0, 0));
        const qreal away = std::hypot(now.x() - start_.x(), now.y() - start_.y());
        if (away > furthest_) {
            furthest_ = away;
            at_ = now;
            areaY_ = area_ ? area_->property("contentY").toReal() : 0;
            keysWhenMoved_ = keys_.isEmpty() ? QStringLiteral("(where they were)") : keys_.constLast();
        }
    }

    QPointer<QQuickItem> item_;
    // The scrolling area around it, and where it stood.
    QPointer<QQuickItem> area_;
    qreal startY_ = 0;
    qreal areaY_ = 0;
    QPointF start_;
    QPointF at_;
    qreal furthest_ = 0;
    QStringList keys_;
    QString keysWhenMoved_;
};
