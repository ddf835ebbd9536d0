#pragma once

// The badge of the header's message bell: the chat's unread count, "99+"
// from 100 on, nothing at 0.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ChatProvider;

class MessageBellState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)

public:
    explicit MessageBellState(QObject *parent = nullptr);

    // For tests: the holder to use instead of the application's.
    void bind(ChatProvider *provider);
    QString badgeText() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<ChatProvider> provider_;
    QMetaObject::Connection relay_;
};
