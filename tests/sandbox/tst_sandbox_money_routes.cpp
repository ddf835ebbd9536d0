// The sandbox and the client agree on which requests move money. Every
// route of a feature that the client's operation table keeps uncertain
// after sending is flagged `money`, so that the service runs it once per
// idempotency key in one transaction and the ledger test drives it; and
// every flagged route is one the client keeps uncertain, so that its key
// survives a lost answer. A route the client keeps uncertain that moves no
// balance of the service (a till's count, cash counted at a counter) is
// flagged `keyed`: once per key all the same. The few exceptions are
// listed below with what keeps them from running twice. The service
// refuses a money write without its key, so the client must send one on
// every money route.

#include "sandbox_feature.h"

#include "client/outcomes/operation_spec.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// A request of the route's pattern: each `{name}` becomes one plain segment.
QString samplePath(const char *pattern)
{
    // A parameter that names a step takes one of the client's own words.
    QString path = QString::fromLatin1(pattern).replace(QStringLiteral("{stage}"), QStringLiteral("deposit"));
    static const QRegularExpression parameter(QStringLiteral("\\{[^}/]+\\}"));
    return path.replace(parameter, QStringLiteral("x1"));
}

// Money for the client that no balance of the service follows and whose
// handler keeps a repeat from running twice itself:
const QSet<QString> keyedByTheirHandler = {
    // the collected cash carries its key in its body, one transfer per key;
    QStringLiteral("POST /v1/cabine-network/operator/transfers"),
    // once per key of the body (`once`);
    QStringLiteral("POST /v1/cagnottes/{id}/close"),
    QStringLiteral("POST /v1/cagnottes/{id}/cancel"),
    QStringLiteral("POST /v1/company-funding"),
    // a step of a funded campaign, refused once the campaign moved on;
    QStringLiteral("POST /v1/group-purchases/order"),
    // one open deposit ticket per source reference;
    QStringLiteral("POST /v1/bank/cash/initiate-deposit"),
    // always refused here: the demo cash points have no owner account.
    QStringLiteral("POST /v1/cabine/fund-from-wallet"),
};

// Money routes of the service that the client's table does not keep
// uncertain yet; a route that joins this list is a fault to mend in the
// table, not here.
const QSet<QString> notYetMoneyForTheClient = {
    // the provider's decision applied to a payment it already settled or
    // refused: a second re-check reads the same decision and moves nothing.
    QStringLiteral("POST /v1/services/bills/payments/{id}/provider-recheck"),
};

bool clientCallsMoney(const SandboxRoute &route)
{
    const QByteArray method(route.method);
    const QString path = samplePath(route.pattern);
    if (OperationSpec::uncertainAfterSending(method, path, std::nullopt))
        return true;
    // A step whose word says whether it moves money.
    for (const char *word : {"pay", "refund"}) {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("action"), OrderedJson(QString::fromLatin1(word)));
        if (OperationSpec::uncertainAfterSending(method, path, body))
            return true;
    }
    return false;
}

} // namespace

class TestSandboxMoneyRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theServiceAndTheClientAgree()
    {
        QStringList unflagged;
        QStringList uncertainOnlyHere;
        for (const SandboxFeature *feature : SandboxFeatures::all()) {
            for (const SandboxRoute &route : feature->routes) {
                const QString name = QString::fromLatin1(route.method) + u' ' + QString::fromLatin1(route.pattern);
                const bool money = clientCallsMoney(route);
                if (money && !route.money && !route.keyed && !keyedByTheirHandler.contains(name))
                    unflagged.append(name + QStringLiteral(" (") + feature->name + u')');
                if ((route.money || route.keyed) && !money && !notYetMoneyForTheClient.contains(name))
                    uncertainOnlyHere.append(name + QStringLiteral(" (") + feature->name + u')');
            }
        }
        QVERIFY2(unflagged.isEmpty(),
                 qPrintable(QStringLiteral("money for the client, not flagged in the sandbox: ") + unflagged.join(u", ")));
        QVERIFY2(uncertainOnlyHere.isEmpty(),
                 qPrintable(QStringLiteral("flagged in the sandbox, not money for the client: ")
                            + uncertainOnlyHere.join(u", ")));
    }

    // The exceptions above stay true: each names a route that exists, as
    // the client reads it.
    void theExceptionsNameRealRoutes()
    {
        QSet<QString> seen;
        for (const SandboxFeature *feature : SandboxFeatures::all()) {
            for (const SandboxRoute &route : feature->routes) {
                const QString name = QString::fromLatin1(route.method) + u' ' + QString::fromLatin1(route.pattern);
                if (keyedByTheirHandler.contains(name)) {
                    QVERIFY2(!route.money && !route.keyed && clientCallsMoney(route), qPrintable(name));
                    seen.insert(name);
                }
                if (notYetMoneyForTheClient.contains(name)) {
                    QVERIFY2(route.money && !clientCallsMoney(route), qPrintable(name));
                    seen.insert(name);
                }
                // The one money route the client sends without a key is the
                // one the service takes without one.
                QVERIFY2(route.repeatSafe == notYetMoneyForTheClient.contains(name), qPrintable(name));
            }
        }
        QCOMPARE(seen, keyedByTheirHandler + notYetMoneyForTheClient);
    }

    // The service refuses a money write without its key: the client sends
    // one on every money route, whatever the body says (an `action` word
    // included), so that no write of the client meets that refusal.
    void theClientKeysEveryMoneyRoute()
    {
        QStringList unkeyed;
        for (const SandboxFeature *feature : SandboxFeatures::all()) {
            for (const SandboxRoute &route : feature->routes) {
                if (!route.money || route.repeatSafe)
                    continue;
                const QByteArray method(route.method);
                const QString path = samplePath(route.pattern);
                OrderedJson otherAction = OrderedJson::object();
                otherAction.set(QStringLiteral("action"), OrderedJson(QStringLiteral("release_claim")));
                if (!OperationSpec::uncertainAfterSending(method, path, std::nullopt)
                    || !OperationSpec::uncertainAfterSending(method, path, otherAction))
                    unkeyed.append(QString::fromLatin1(route.method) + u' ' + QString::fromLatin1(route.pattern));
            }
        }
        QVERIFY2(unkeyed.isEmpty(), qPrintable(QStringLiteral("money routes the client may send without a key: ")
                                               + unkeyed.join(u", ")));
    }
};

QTEST_GUILESS_MAIN(TestSandboxMoneyRoutes)
#include "tst_sandbox_money_routes.moc"
