/*
 * Keeps the typed agency rules as cards whose edits live apart from the rules read. load() fills
 * rules_ and gives each rule a key from keyOf(); the edited text, the validation message and the
 * saving mark are all looked up by that key, so it must come out the same in every method. save()
 * checks a card and hands copies to runSave(), which writes through RootProvider and either leaves
 * the card pending or reads the list again. Both coroutines look at a QPointer after waiting,
 * because the screen may be gone by then.
 */
#include "root_agency_rules_screen_state.h"

#include "client/wallet/wallet_root_network_operations.h"
#include "operators/root/workspace/root_provider.h"
#include "root_network_values.h"

#include <QPointer>

using namespace RootNetworkValues;

// Shown when an answer came without a `rules` array; listFailed is for a read that threw or had no
// root holder.
const QString RootAgencyRulesScreenState::listUnavailable = QStringLiteral("La liste des règles ne peut pas être chargée.");
const QString RootAgencyRulesScreenState::listFailed = QStringLiteral("La liste des règles ne peut pas être chargée. Réessayez.");
const QString RootAgencyRulesScreenState::pendingText = QStringLiteral("Demande en attente de validation par un autre root.");
const QString RootAgencyRulesScreenState::appliedText = QStringLiteral("Règle mise à jour");
const QString RootAgencyRulesScreenState::incompleteRule =
    QStringLiteral("Cette règle est incomplète : elle ne peut pas être enregistrée.");

namespace {

// A rule of another type still gets a card, but save() stops it with incompleteRule once its value
// has passed the check.
const QStringList knownTypes{QStringLiteral("boolean"), QStringLiteral("integer"), QStringLiteral("decimal"),
                             QStringLiteral("string")};

// A member absent or a text; false for a present member of another type.
bool optionalText(const OrderedJson &rule, QStringView key)
{
    const OrderedJson *value = rule.find(key);
    return !value || value->isNull() || value->isString();
}

// An empty text counts as not given, so a rule with currency "" is sent with its currency unset.
std::optional<QString> givenText(const OrderedJson &rule, QStringView key)
{
    const OrderedJson *value = rule.find(key);
    if (!value || !value->isString() || value->toString().isEmpty())
        return std::nullopt;
    return value->toString();
}

} // namespace

RootAgencyRulesScreenState::RootAgencyRulesScreenState(QObject *parent)
    : QObject(parent)
{
    // Connected before anything outside can connect, so revision_ has already moved when other
    // directly connected receivers of `changed` read it. refresh() must come after, since load()
    // emits during this constructor.
    connect(this, &RootAgencyRulesScreenState::changed, this, [this] { ++revision_; });
    refresh();
}

RootAgencyRulesScreenState::~RootAgencyRulesScreenState() = default;

// The prefix keeps the three sources apart: rule_id 7 gives id:7, a rule with only rule_key 7
// gives key:7, and one with neither at place 2 gives at:2. That last form depends on the order of
// the list.
QString RootAgencyRulesScreenState::keyOf(const OrderedJson &rule, int index)
{
    const OrderedJson *id = rule.find(u"rule_id");
    if (id && !id->isNull())
        return QStringLiteral("id:") + text(*id);
    const OrderedJson *key = rule.find(u"rule_key");
    if (key && !key->isNull())
        return QStringLiteral("key:") + text(*key);
    return QStringLiteral("at:") + QString::number(index);
}

QVariantList RootAgencyRulesScreenState::cards() const
{
    QVariantList list;
    for (int i = 0; i < rules_.size(); ++i) {
        const OrderedJson &rule = rules_.at(i);
        const QString key = keyOf(rule, i);
        const OrderedJson *typeValue = rule.find(u"value_type");
        const QString type = typeValue && !typeValue->isNull() ? text(*typeValue) : QStringLiteral("decimal");
        QString title = text(rule.value(u"rule_name"));
        if (title.isEmpty())
            title = text(rule.value(u"rule_key"));
        if (title.isEmpty())
            title = QStringLiteral("Regle");
        const OrderedJson *description = rule.find(u"description");
        // The label names the currency when there is one and the type otherwise: EUR gives Valeur
        // (EUR), an integer rule without currency gives Valeur (integer).
        const OrderedJson *currency = rule.find(u"currency");
        // The text comes from values_, not from the rule, so unsaved typing survives each rebuild
        // of the cards. A switch is on for "true" or "1".
        const QString value = values_.value(key);
        list.append(QVariantMap{
            {"cardKey", key},
            {"title", title},
            {"description", description && !description->isNull() ? text(*description) : QString()},
            {"boolean", type == u"boolean"},
            {"on", value == u"true" || value == u"1"},
            {"label", QStringLiteral("Valeur (") + (currency && !currency->isNull() ? text(*currency) : type) + u')'},
            {"inputKind", type},
            {"valueText", value},
            {"validation", validation_.value(key)},
            {"saving", saving_.contains(key)}});
    }
    return list;
}

void RootAgencyRulesScreenState::refresh()
{
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

QCoro::Task<void> RootAgencyRulesScreenState::load()
{
    QPointer<RootAgencyRulesScreenState> self(this);
    RootProvider *root = RootProvider::current();
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    OrderedJson answer;
    bool failed = !root;
    if (root) {
        try {
            QCoro::Task<OrderedJson> read = root->listAgencyRules();
            answer = co_await std::move(read);
        } catch (...) {
            failed = true;
        }
    }
    if (!self)
        co_return;
    // Asked for again, since the current holder may have changed during the wait. Its error text
    // counts even when the call returned normally, and is checked before the answer is read.
    RootProvider *now = RootProvider::current();
    error_ = now ? now->errorText() : QString();
    // All three are emptied on failure too, so no value or message is left under a key that has no
    // rule.
    rules_.clear();
    values_.clear();
    validation_.clear();
    if (failed) {
        error_ = listFailed;
    } else if (error_.isEmpty()) {
        const OrderedJson *rules = answer.isObject() ? answer.find(u"rules") : nullptr;
        if (rules && rules->isArray())
            rules_ = objects(*rules);
        else
            error_ = listUnavailable;
    }
    for (int i = 0; i < rules_.size(); ++i)
        values_.insert(keyOf(rules_.at(i), i), initialRuleText(rules_.at(i)));
    loading_ = false;
    Q_EMIT changed();
}

void RootAgencyRulesScreenState::edit(const QString &cardKey, const QString &value)
{
    if (!values_.contains(cardKey) || saving_.contains(cardKey))
        return;
    values_.insert(cardKey, value);
    if (validation_.remove(cardKey) > 0)
        Q_EMIT changed();
}

void RootAgencyRulesScreenState::save(const QString &cardKey)
{
    // Refused during a read, which is about to replace rules_ and values_, and while the same
    // card's write is still out.
    if (loading_ || saving_.contains(cardKey))
        return;
    const OrderedJson *rule = nullptr;
    // No break: with equal keys the last rule wins, which is also the one whose value load() left
    // in values_.
    for (int i = 0; i < rules_.size(); ++i)
        if (keyOf(rules_.at(i), i) == cardKey)
            rule = &rules_.at(i);
    if (!rule)
        return;
    const OrderedJson *type = rule->find(u"value_type");
    const bool sendable = type && type->isString() && knownTypes.contains(type->toString())
        && rule->value(u"rule_key").isString() && rule->value(u"rule_name").isString()
        && optionalText(*rule, u"description") && optionalText(*rule, u"currency");
    // The field is read as the editor shows it (a rule without a type as a
    // decimal) before the rule's own shape is looked at.
    const RuleValue value = ruleValue(type && type->isString() ? type->toString() : QStringLiteral("decimal"),
                                      values_.value(cardKey));
    if (!value.value) {
        validation_.insert(cardKey, value.error);
        Q_EMIT changed();
        return;
    }
    if (!sendable) {
        validation_.insert(cardKey, incompleteRule);
        Q_EMIT changed();
        return;
    }
    QCoro::Task<void> running = runSave(cardKey, *rule, *value.value);
    Q_UNUSED(running);
}

QCoro::Task<void> RootAgencyRulesScreenState::runSave(QString cardKey, OrderedJson rule, OrderedJson value)
{
    QPointer<RootAgencyRulesScreenState> self(this);
    RootProvider *root = RootProvider::current();
    saving_.insert(cardKey);
    Q_EMIT changed();
    RootAgencyRule typed;
    if (const std::optional<qint64> id = ruleId(rule))
        typed.ruleId = OrderedJson::integer(*id);
    typed.ruleKey = rule.value(u"rule_key").toString();
    typed.ruleName = rule.value(u"rule_name").toString();
    typed.description = givenText(rule, u"description");
    typed.valueType = rule.value(u"value_type").toString();
    typed.value = value;
    typed.currency = givenText(rule, u"currency");
    typed.isActive = flag(rule.value(u"is_active")) || text(rule.value(u"is_active")) == u"1";
    bool accepted = false;
    if (root) {
        QCoro::Task<bool> write = acceptedOrFalse(root->saveTypedAgencyRule(std::move(typed)));
        accepted = co_await std::move(write);
    }
    if (!self)
        co_return;
    saving_.remove(cardKey);
    RootProvider *now = RootProvider::current();
    // Tested before the plain success: a save waiting for approval is accepted as well, and
    // reading the list again here would replace the typed value by the one read.
    if (accepted && now && now->agencyRuleSaveRequiresApproval()) {
        notice_.show(now->agencyRuleSaveMessage().value_or(pendingText), pendingSnackMs);
    } else if (accepted) {
        notice_.show(appliedText, appliedSnackMs);
        refresh();
    } else {
        const QString held = now ? now->errorText() : QString();
        notice_.show(held.isEmpty() ? QStringLiteral("Erreur") : held, standardSnackMs);
    }
    Q_EMIT changed();
}

void RootAgencyRulesScreenState::dismissSnack()
{
    notice_.dismiss();
}
