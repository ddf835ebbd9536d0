#pragma once

// What a page frame asks of the buttons inside it. A frame sets the values
// on itself (`ButtonFrame.compact: true`, `ButtonFrame.minimumHeight: 48`);
// a button reads, through its own attached object, the values of the
// nearest enclosing item that set them (`ButtonFrame.inCompactFrame`,
// `ButtonFrame.frameMinimumHeight`): compact buttons keep their natural
// width and are at least that tall.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

class ButtonFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ButtonFrame is an attached property.")
    QML_ATTACHED(ButtonFrame)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY ownChanged)
    Q_PROPERTY(qreal minimumHeight READ minimumHeight WRITE setMinimumHeight NOTIFY ownChanged)
    Q_PROPERTY(bool inCompactFrame READ inCompactFrame NOTIFY frameChanged)
    Q_PROPERTY(qreal frameMinimumHeight READ frameMinimumHeight NOTIFY frameChanged)

public:
    explicit ButtonFrame(QObject *attachee);

    static ButtonFrame *qmlAttachedProperties(QObject *object);

    bool compact() const { return compact_; }
    void setCompact(bool compact);
    qreal minimumHeight() const { return minimumHeight_; }
    void setMinimumHeight(qreal height);
    bool inCompactFrame() const;
    qreal frameMinimumHeight() const;

Q_SIGNALS:
    void ownChanged();
    void frameChanged();

private:
    // Finds the nearest frame again and follows its changes.
    void resolve();

    QPointer<QQuickItem> item_;
    bool set_ = false; // this item is a frame
    bool compact_ = false;
    qreal minimumHeight_ = 0;
    QPointer<ButtonFrame> frame_;
    QList<QMetaObject::Connection> watched_;
};
