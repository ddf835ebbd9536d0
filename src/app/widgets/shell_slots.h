#pragma once

// The components that other modules give to the shell's empty slots (the
// header's account switcher, the account banner of focused flows and sliver
// pages, the payment follow-up banner of focused flows, the account-hold
// strip above every page of the navigation shell, the notification bell and the
// message bell of the header actions), by the
// address of their QML file. A module sets them when its holders are
// provided, before any page loads; an empty address leaves the slot empty.

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class ShellSlots : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl accountSwitcher READ accountSwitcher CONSTANT)
    Q_PROPERTY(QUrl contextBanner READ contextBanner CONSTANT)
    Q_PROPERTY(QUrl holdBanner READ holdBanner CONSTANT)
    Q_PROPERTY(QUrl intentBanner READ intentBanner CONSTANT)
    Q_PROPERTY(QUrl notificationBell READ notificationBell CONSTANT)
    Q_PROPERTY(QUrl messageBell READ messageBell CONSTANT)

public:
    using QObject::QObject;

    static QUrl accountSwitcher();
    static QUrl contextBanner();
    static QUrl holdBanner();
    static QUrl intentBanner();
    static QUrl notificationBell();
    static QUrl messageBell();
    static void setAccountSwitcher(const QUrl &url);
    static void setContextBanner(const QUrl &url);
    static void setHoldBanner(const QUrl &url);
    static void setIntentBanner(const QUrl &url);
    static void setNotificationBell(const QUrl &url);
    static void setMessageBell(const QUrl &url);
};
