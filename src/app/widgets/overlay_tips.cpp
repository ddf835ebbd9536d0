#include "overlay_tips.h"

#include <QEvent>
#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

OverlayTips::OverlayTips(QObject *parent)
    : QObject(parent)
{
}

OverlayTips::~OverlayTips()
{
    if (window_)
        window_->removeEventFilter(this);
}

QQuickItem *OverlayTips::overlay() const
{
    return overlay_.data();
}

void OverlayTips::setOverlay(QQuickItem *overlay)
{
    if (overlay == overlay_)
        return;
    QObject::disconnect(windowWatch_);
    overlay_ = overlay;
    if (overlay_)
        windowWatch_ = connect(overlay_.data(), &QQuickItem::windowChanged, this, &OverlayTips::watchWindow);
    watchWindow();
    Q_EMIT overlayChanged();
}

void OverlayTips::watchWindow()
{
    QQuickWindow *window = overlay_ ? overlay_->window() : nullptr;
    if (window == window_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
}

void OverlayTips::closeAll()
{
    if (!overlay_)
        return;
    // The overlay's children are the open popups' items; a tip's item holds
    // its text item, which names the tip. The tips are gathered first: a
    // closing tip's handlers may take other popups away.
    QList<QPointer<QObject>> tips;
    const QList<QQuickItem *> popups = overlay_->childItems();
    for (QQuickItem *popup : popups) {
        const QList<QQuickItem *> parts = popup->childItems();
        for (QQuickItem *part : parts) {
            if (QObject *tip = part->property("tip").value<QObject *>())
                tips.append(tip);
        }
    }
    for (const QPointer<QObject> &tip : std::as_const(tips)) {
        // A tip whose page is being torn down has lost its QML context: its
        // closing transition can no longer run, and it goes with its page.
        const QQmlContext *context = tip ? qmlContext(tip) : nullptr;
        if (!context || !context->isValid())
            continue;
        if (!tip->property("visible").toBool())
            continue;
        // Gone at once, without its fading: a tip fading out is still
        // drawn, under the menu or dialog that the press opens.
        const QMetaProperty exit = tip->metaObject()->property(tip->metaObject()->indexOfProperty("exit"));
        const QVariant fading = exit.isValid() ? exit.read(tip) : QVariant();
        if (fading.isValid())
            exit.write(tip, QVariant(exit.metaType())); // no transition
        QMetaObject::invokeMethod(tip, "close");
        if (tip && fading.isValid())
            exit.write(tip, fading);
    }
}

bool OverlayTips::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        closeAll();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
