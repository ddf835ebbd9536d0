#pragma once

// The company accounts assigned to a professional agent, one card per row
// of the money-accounts holder with the actions its rights allow; an
// action's route is followed by a refresh only when the account context
// held while it was open. Money moved by any page (a transfer, a
// withdrawal) reads the positions again.

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class MoneyAccountsProvider;
class WalletProvider;

class AgentAccountsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // {accountId, title, number, kind, lines, rights, active, view, spend,
    //  qrLabel, canUse} per row, in the holder's order.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool showClientsButton READ showClientsButton NOTIFY changed)
    // "Espace bancaire affecté" or "Cabine affectée", empty for none.
    Q_PROPERTY(QString workspaceLabel READ workspaceLabel NOTIFY changed)
    Q_PROPERTY(QString workspaceIcon READ workspaceIcon NOTIFY changed)
    Q_PROPERTY(QString homeRoute READ homeRoute NOTIFY changed)

public:
    explicit AgentAccountsScreenState(QObject *parent = nullptr);
    AgentAccountsScreenState(AuthProvider *auth, MoneyAccountsProvider *accounts, QObject *parent = nullptr,
                             WalletProvider *wallet = nullptr);

    bool loading() const;
    QString errorText() const;
    QVariantList cards() const;
    bool showClientsButton() const;
    QString workspaceLabel() const;
    QString workspaceIcon() const;
    QString homeRoute() const;

    // After the first frame: a refresh unless the holder loads already.
    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void useAccount(const QString &accountId);
    // The route of an action of the active card, remembering the account
    // context; `returned()` refreshes only when it is unchanged.
    Q_INVOKABLE QString openAction(const QString &action, const QString &accountId);
    Q_INVOKABLE bool returned();

Q_SIGNALS:
    void changed();

private:
    QPointer<AuthProvider> auth_;
    QPointer<MoneyAccountsProvider> accounts_;
    std::optional<qint64> openedGeneration_;
};
