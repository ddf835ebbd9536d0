#pragma once

// The components that other modules give to the shell's empty slots (the
// header's account switcher, the account banner of focused flows and sliver
// pages, the payment follow-up banner of focused flows, the account-hold
// strip above every page of the navigation shell, the notification and
// message bells of the header actions, the avatar menu of the header bars,
// the update offer above every page, the sheet that explains a refusal for a
// too low identity level, the actions under a confirmed receipt of the
// receipt dialog), by the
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
    // The update offer above every page (the router view included), loaded
    // only while there is an offer to show.
    Q_PROPERTY(QUrl updateBanner READ updateBanner CONSTANT)
    Q_PROPERTY(bool updateOffered READ updateOffered NOTIFY updateOfferedChanged)
    Q_PROPERTY(QUrl avatarMenu READ avatarMenu CONSTANT)
    Q_PROPERTY(QUrl messageBell READ messageBell CONSTANT)
    Q_PROPERTY(QUrl kycInsufficientSheet READ kycInsufficientSheet CONSTANT)
    Q_PROPERTY(QUrl receiptActions READ receiptActions CONSTANT)

public:
    explicit ShellSlots(QObject *parent = nullptr);
    ~ShellSlots() override;

    static QUrl accountSwitcher();
    static QUrl contextBanner();
    static QUrl holdBanner();
    static QUrl intentBanner();
    static QUrl notificationBell();
    static QUrl updateBanner();
    static QUrl avatarMenu();
    static QUrl messageBell();
    static QUrl kycInsufficientSheet();
    static QUrl receiptActions();
    static void setAccountSwitcher(const QUrl &url);
    static void setContextBanner(const QUrl &url);
    static void setHoldBanner(const QUrl &url);
    static void setIntentBanner(const QUrl &url);
    static void setNotificationBell(const QUrl &url);
    static void setUpdateBanner(const QUrl &url);
    static void setAvatarMenu(const QUrl &url);
    static void setMessageBell(const QUrl &url);
    static void setKycInsufficientSheet(const QUrl &url);
    static void setReceiptActions(const QUrl &url);
    // Whether the module of the update banner has an offer now (the run's
    // automatic check found a newer build); the shell loads the banner
    // then, and nothing of that module before.
    static bool updateOffered();
    static void setUpdateOffered(bool offered);

Q_SIGNALS:
    void updateOfferedChanged();
};
