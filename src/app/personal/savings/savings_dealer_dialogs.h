#pragma once

// The dialog of a car project's dealer: the choice among the dealers
// registered on the platform. Asked by the goal page, it answers once; it
// turns into "Session modifiée" when the session moved since it was opened.
// (The dealer payment takes the shared money step.)

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class MoneyAccountsProvider;

class SavingsDealerChoiceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit SavingsDealerChoiceState(QObject *parent = nullptr);
    ~SavingsDealerChoiceState() override;

    void setAuth(AuthProvider *auth);
    // The chosen merchant id, or none.
    QCoro::Task<std::optional<QString>> ask(QString actorId, QList<OrderedJson> dealers);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString title() const;
    QVariantList rows() const;

    Q_INVOKABLE void choose(const QString &merchantId);
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

private:
    QPointer<AuthProvider> auth_;
    QString actorId_;
    QList<OrderedJson> dealers_;
    bool open_ = false;
    std::optional<QString> chosen_;
};
