#pragma once

// A member's request for funds: an amount in the household's currency, a
// category, the member's own Money account that will receive the payment
// and a reason, all fixed to the household's month. The dialog is bound to
// the session, the money-accounts revision and the active account it
// opened under, and answers once.

#include "personal/family/family_form_state.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class FamilyRequestState : public FamilyFormState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY changed)
    Q_PROPERTY(int destinationIndex READ destinationIndex NOTIFY changed)
    Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
    // The service's refusal of the last try, until the form is edited.
    Q_PROPERTY(QString refusalText READ refusalText NOTIFY changed)
    Q_PROPERTY(QString refusalTitle READ refusalTitle CONSTANT)

public:
    struct Request {
        FamilySession session;
        QString currency;
        QString period;
        QString referenceAccountId;
        QList<OrderedJson> accounts;
        // The service refused the last try: the form opens again as it was
        // typed, this refusal told under it.
        QString refusal;
    };

    FamilyRequestState(FamilyContext context, QObject *parent);
    ~FamilyRequestState() override;

    // The result (amount, period_key, category, destination_account_id,
    // reason), or none when dismissed.
    QCoro::Task<std::optional<OrderedJson>> ask(Request request);

    bool isCurrent() const override;
    QString title() const override;
    QString currency() const { return request_.currency; }
    QString amountText() const { return amountText_; }
    void setAmountText(const QString &text);
    QString amountError() const { return amountError_; }
    QString reason() const { return reason_; }
    void setReason(const QString &reason);
    QString reasonError() const { return reasonError_; }
    static QVariantList categories();
    int categoryIndex() const;
    QVariantList destinations() const;
    int destinationIndex() const;
    QString periodText() const;
    QString refusalText() const { return refusal_; }
    static QString refusalTitle();

    Q_INVOKABLE void chooseCategory(int index);
    Q_INVOKABLE void chooseDestination(int index);
    Q_INVOKABLE void submit();
    Q_INVOKABLE void close();

private:

    Request request_;
    QString amountText_;
    QString amountError_;
    QString reason_;
    QString reasonError_;
    QString category_ = QStringLiteral("other");
    QString destination_;
    QString refusal_;
};
