/*
 * Loads the list of rules, turns it into rows for display, and writes one changed rule back at a
 * time. The raw objects stay in rules_, and rules() rebuilds the rows from them on request, so a
 * row's position is also its position in rules_. A switch goes through setAllowed() to doSave(),
 * which sets the message and then starts a new load. Both coroutines can outlive the object, so
 * they check a QPointer after waiting before they touch a member.
 */
#include "root_entity_rules_sheet_state.h"

#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/exact_money.h"
#include "root_network_values.h"

#include "client/outcomes/unsettled_items.h"

#include <QPointer>

using namespace RootNetworkValues;

const QString RootEntityRulesSheetState::saveFallback = QStringLiteral("La règle n’a pas été enregistrée.");

RootEntityRulesSheetState::RootEntityRulesSheetState(QObject *parent)
    : QObject(parent)
{
}

RootEntityRulesSheetState::~RootEntityRulesSheetState() = default;

// Gives one row per stored rule, in the same order, because setAllowed() takes its index from this
// list. A missing or null type or tier shows as a dash: type "agency" without a tier gives "AGENCY
// - -".
QVariantList RootEntityRulesSheetState::rules() const
{
    QVariantList list;
    for (const OrderedJson &rule : rules_) {
        const OrderedJson *type = rule.find(u"entity_type");
        const OrderedJson *tier = rule.find(u"tier_code");
        const QString kind = type && !type->isNull() ? text(*type) : QStringLiteral("-");
        const bool allowed = flag(rule.value(u"can_create"));
        QVariantList chips{QVariantMap{{"label", QStringLiteral("MAX ") + QString::number(integer(rule.value(u"max_owned")))},
                                       {"tone", "accent"}}};
        if (flag(rule.value(u"requires_root_approval")))
            chips.append(QVariantMap{{"label", "VALIDATION ROOT"}, {"tone", "warning"}});
        if (flag(rule.value(u"requires_bank_deposit")))
            chips.append(QVariantMap{{"label", "DÉPÔT BANQUE"}, {"tone", "primary"}});
        // The fee chip is added even when the rule has no fee: amount "0" and currency "USD" then
        // stand in.
        const OrderedJson *fee = rule.find(u"creation_fee_amount");
        const OrderedJson *currency = rule.find(u"creation_fee_currency");
        // The fee as the money texts of the app write it (25,00 USD).
        const QString feeText = fee && !fee->isNull() ? text(*fee) : QStringLiteral("0");
        const QString feeCurrency = currency && !currency->isNull() ? text(*currency) : QStringLiteral("USD");
        chips.append(QVariantMap{{"label", financialMoneyText(feeText, feeCurrency)}, {"tone", "success"}});
        QString icon = QStringLiteral("shopping_bag");
        if (kind == u"bank")
            icon = QStringLiteral("account_balance");
        else if (kind == u"agency")
            icon = QStringLiteral("storefront");
        else if (kind == u"institution")
            icon = QStringLiteral("apartment");
        list.append(QVariantMap{{"title", kind.toUpper() + QStringLiteral(" - ")
                                              + (tier && !tier->isNull() ? text(*tier) : QStringLiteral("-")).toUpper()},
                                {"icon", icon},
                                {"allowed", allowed},
                                {"chips", chips}});
    }
    return list;
}

void RootEntityRulesSheetState::load()
{
    // Dropping the task does not stop it: a QCoro coroutine starts at once and runs on after its
    // handle is gone.
    QCoro::Task<void> running = doLoad();
    Q_UNUSED(running);
}

QCoro::Task<void> RootEntityRulesSheetState::doLoad()
{
    QPointer<RootEntityRulesSheetState> self(this);
    RootProvider *root = RootProvider::current();
    OrderedJson answer;
    if (root) {
        try {
            QCoro::Task<OrderedJson> read = root->entityCreationRules();
            answer = co_await std::move(read);
        } catch (...) {
            // A failed read ends like an answer without rules: the list becomes empty and loading
            // still finishes.
            answer = OrderedJson::object();
        }
    }
    if (!self)
        co_return;
    rules_ = objects(answer.isObject() ? answer.value(u"rules") : OrderedJson());
    loading_ = false;
    Q_EMIT changed();
}

void RootEntityRulesSheetState::setAllowed(int index, bool allowed)
{
    if (index < 0 || index >= rules_.size())
        return;
    // Only a copy is changed. The stored rule keeps its old value until the reload replaces it, so
    // a refused save leaves nothing to undo.
    OrderedJson copy = rules_.at(index);
    copy.set(QStringLiteral("can_create"), OrderedJson(allowed));
    QCoro::Task<void> running = doSave(std::move(copy));
    Q_UNUSED(running);
}

QCoro::Task<void> RootEntityRulesSheetState::doSave(OrderedJson rule)
{
    QPointer<RootEntityRulesSheetState> self(this);
    RootProvider *root = RootProvider::current();
    message_.clear();
    Q_EMIT changed();
    // Starting from a refusal lets a missing provider fall through to the fallback message below.
    WriteOutcome outcome = WriteOutcome::refused(QString());
    if (root) {
        QCoro::Task<WriteOutcome> write = root->saveEntityCreationRule(std::move(rule));
        outcome = co_await std::move(write);
    }
    if (!self)
        co_return;
    if (outcome.isApplied()) {
        message_ = QStringLiteral("Règle enregistrée.");
    } else if (outcome.isHeld()) {
        message_ = outcome.text();
    } else if (outcome.isNotConfirmed()) {
        message_ = UnsettledItems::resultToVerify();
    } else {
        // The provider is fetched again, since the current one may have changed during the wait.
        RootProvider *now = RootProvider::current();
        const QString refused = now ? now->errorText() : QString();
        message_ = refused.isEmpty() ? saveFallback : refused;
    }
    // The message is announced before the reload, which leaves message_ alone, so the outcome
    // stays readable while the rules are read.
    Q_EMIT changed();
    // Read again in every case: a rule left to check is released by it.
    load();
}
