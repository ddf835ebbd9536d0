/*
 * Loads one revenue report through the root holder and turns its four lists into display cards on
 * demand. load() fetches and checks a report, then hands it to settle() together with report_. The
 * getters rebuild their result from report_ at each call and return empty values while it is
 * unset. Each card is given a key made of a prefix for its list and values of its row, so cards of
 * different lists do not share one.
 */
#include "root_zorvane_revenue_screen_state.h"

#include "revenue_cards.h"
#include "revenue_values.h"

#include "operators/root/enterpriseaccounts/revenue_rules.h"
#include "operators/root/workspace/root_provider.h"

#include "client/json/ordered_json.h"

using namespace RevenueRules;
using namespace RevenueValues;

namespace {



// Missing, null and empty values all give the fallback. Validity is tested before text(), so the
// result does not depend on how text() renders a missing value.
QString textOr(const QVariant &value, const QString &fallback)
{
    const QString t = value.isValid() && !value.isNull() ? text(value) : QString();
    return t.isEmpty() ? fallback : t;
}

} // namespace

RootZorvaneRevenueScreenState::RootZorvaneRevenueScreenState(QObject *parent)
    : RootZorvaneRevenueScreenState(appAuth(), RootProvider::current(), appClient(), parent)
{
}

RootZorvaneRevenueScreenState::RootZorvaneRevenueScreenState(AuthProvider *auth, RootProvider *root, HttpClient *client,
                                                             QObject *parent)
    : RevenuePageState(auth, root, client, parent)
{
    // Called from this constructor's body, when report_ exists and virtual calls already reach
    // this class's load() and clear().
    start();
}

bool RootZorvaneRevenueScreenState::acceptable(const QVariantMap &report)
{
    const QVariant success = report.value(s("success"));
    // Only a boolean false refuses here; a missing success, or one of another type, goes on to the
    // list checks.
    if (success.typeId() == QMetaType::Bool && !success.toBool())
        return false;
    return isList(report.value(s("summary"))) && isList(report.value(s("by_operation"))) && isList(report.value(s("recent")))
        && isList(report.value(s("by_entity")));
}

QCoro::Task<void> RootZorvaneRevenueScreenState::load(bool silent)
{
    RootProvider *root = rootHolder();
    if (loading() || !canRead() || !root)
        co_return;
    // The page may be destroyed while the coroutine is suspended, and self then turns null. The
    // generation and scope taken before the request are compared after it, to tell whether the
    // answer still belongs to this page.
    QPointer<RootZorvaneRevenueScreenState> self(this);
    QPointer<RootProvider> holder(root);
    const qint64 generation = bump();
    const QString scope = this->scope();
    setLoading(true);
    std::optional<QVariantMap> answer;
    try {
        QCoro::Task<OrderedJson> request = holder->revenueReport();
        const OrderedJson body = co_await std::move(request);
        // An answer the holder emptied after a session change is no report.
        const QVariantMap report = revenueBody(body);
        if (acceptable(report))
            answer = report;
    } catch (...) {
        // A request that throws ends like a refused report: answer is empty, and settle() is told
        // so.
        answer.reset();
    }
    // self is tested first, since current() cannot be called on a destroyed page. An outdated
    // answer leaves before settle(), so it does not replace the report.
    if (!self || !self->current(generation, scope))
        co_return;
    settle(report_, std::move(answer), silent, s("Rapport non actualisé. Les dernières données restent affichées."));
}

QString RootZorvaneRevenueScreenState::reportLine() const
{
    const QVariant at = report_ ? report_->value(s("generated_at")) : QVariant();
    if (!at.isValid() || at.isNull())
        return {};
    return s("Rapport du ") + revenueDate(at);
}

QVariantList RootZorvaneRevenueScreenState::summary() const
{
    QVariantList out;
    if (report_)
        for (const QVariant &element : revenueRows(report_->value(s("summary")))) {
            const QVariantMap row = element.toMap();
            out.append(RevenueCards::amounts(row, QString(), QString(), s("summary-") + text(row.value(s("currency")))));
        }
    return out;
}

QVariantList RootZorvaneRevenueScreenState::operations() const
{
    QVariantList out;
    if (report_)
        for (const QVariant &element : revenueRows(report_->value(s("by_operation")))) {
            const QVariantMap row = element.toMap();
            // One operation type can come in several currencies, so the key joins both values.
            out.append(RevenueCards::amounts(row, revenueLabel(row.value(s("operation_type"))), QString(),
                                             s("operation-") + text(row.value(s("operation_type"))) + u'-'
                                                 + text(row.value(s("currency")))));
        }
    return out;
}

QVariantList RootZorvaneRevenueScreenState::entities() const
{
    QVariantList out;
    if (report_)
        for (const QVariant &element : revenueRows(report_->value(s("by_entity")))) {
            const QVariantMap row = element.toMap();
            // The id identifies the partner, or the name when the id is empty; the title has its
            // own fallback. A row with id e7, no name and currency USD gets the key entity-e7-USD
            // and the title Partenaire.
            const QString identity = textOr(row.value(s("entity_id")), text(row.value(s("entity_name"))));
            out.append(RevenueCards::amounts(row, textOr(row.value(s("entity_name")), s("Partenaire")), QString(),
                                             s("entity-") + identity + u'-' + text(row.value(s("currency")))));
        }
    return out;
}

QVariantList RootZorvaneRevenueScreenState::recent() const
{
    QVariantList out;
    if (report_)
        for (const QVariant &element : revenueRows(report_->value(s("recent")))) {
            const QVariantMap row = RevenueCards::recentRow(element.toMap());
            // The first filled id wins. With no share_id and a transaction_id of t4 in USD, the
            // key is recent-t4-USD.
            const QString identity = textOr(row.value(s("share_id")),
                                            textOr(row.value(s("transaction_id")), text(row.value(s("financial_operation_id")))));
            out.append(RevenueCards::amounts(row, revenueLabel(row.value(s("operation_type"))), revenueDate(row.value(s("created_at"))),
                                             s("recent-") + identity + u'-' + text(row.value(s("currency")))));
        }
    return out;
}
