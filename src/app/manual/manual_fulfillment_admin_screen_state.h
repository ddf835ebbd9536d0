#pragma once

// The operators' queue of manual Mobile Money requests: the rows the
// service lists (50 a page), each with its status, its amounts and the
// decisions offered (the service's `allowed_actions` the authority), and
// one decision at a time as a financial intent carrying the row's
// `expected_revision`, confirmed with the transaction PIN. Every wait is
// tied to a generation with the signed-in operator, his role and the lock:
// a late answer changes nothing.

#include "manual_fulfillment.h"
#include "manual_pin.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;

class ManualFulfillmentAdminScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    // [{key, requestId, title, statusLabel, amountText, feeText, lines: [text], actions: [{word, label, danger}]}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    using PinAsk = ManualPinAsk;

    static inline const QString referenceRefusedText =
        QStringLiteral("Indiquez la référence réelle de l’opérateur : 6 à 40 lettres, chiffres ou tirets.");
    static inline const QString reasonRefusedText = QStringLiteral("Indiquez le motif (10 caractères au moins).");

    explicit ManualFulfillmentAdminScreenState(QObject *parent = nullptr);
    ManualFulfillmentAdminScreenState(HttpClient *client, AuthProvider *auth, FinancialIntentProvider *intents, PinAsk askPin,
                                      QObject *parent = nullptr);
    ~ManualFulfillmentAdminScreenState() override;

    // The French label of an operator action.
    static QString actionLabel(const QString &word);

    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    QString errorText() const { return error_; }
    QString noticeText() const { return notice_; }
    bool hasMore() const { return hasMore_; }
    QVariantList rows() const;

    QCoro::Task<void> loadPage(bool next);
    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();
    // One decision on one row: `reference` for an approval, `reason` for a
    // refusal or a verification request; refused before anything is sent
    // when the action is not offered, a field is missing, or another
    // decision is running.
    QCoro::Task<void> runDecision(QString requestId, QString action, QString reference, QString reason);
    Q_INVOKABLE void decide(const QString &requestId, const QString &action, const QString &reference = QString(),
                            const QString &reason = QString());

Q_SIGNALS:
    void changed();

private:
    QString viewerKey() const;
    bool current(quint64 generation, const QString &viewer) const;
    std::optional<OrderedJson> rowOf(const QString &requestId) const;
    QStringList offered(const OrderedJson &row) const;

    QPointer<AuthProvider> auth_;
    QPointer<FinancialIntentProvider> intents_;
    std::unique_ptr<ManualFulfillmentService> service_;
    PinAsk askPin_;
    QList<OrderedJson> rows_;
    bool loading_ = false;
    bool busy_ = false;
    bool hasMore_ = false;
    QString error_;
    QString notice_;
    quint64 generation_ = 0;
};
