/*
 * Turns the service's JSON records into the values and French texts that airtime screens show,
 * keeping no changing state between calls. Most member reads go through text, isTrue and integer,
 * which turn an absent or wrongly typed member into an empty text, false or no value, while rows
 * throws when the list itself is missing. Typed amounts and offer bounds pass through the same
 * parser and become whole hundredths before they are compared. Orders are judged by delivered,
 * which orderActions, orderStatus and orderSummary all consult, so the three agree on when an
 * order counts as delivered. Unknown words from the service fall back to a neutral label instead
 * of failing.
 */
#include "personal/airtime/airtime_records.h"

#include "client/core/wallet_exception.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"

#include <QDateTime>
#include <QHash>

namespace Airtime {

QString text(const OrderedJson &record, QStringView key)
{
    return jsonScalarText(record.find(key));
}

// Strict on purpose of type: the text "true" or the number 1 gives false, as does an absent
// member. Callers can therefore use it as a permission or state test without checking the member
// first.
bool isTrue(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value && value->isBool() && value->toBool();
}

// Parses the number's own text, so no value passes through a double and loses digits. "42" gives
// 42, while "42.0", "4e1" or a number beyond the qint64 range fails the conversion and gives none.
std::optional<qint64> integer(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    if (!value || !value->isNumber())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value->numberText().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QList<OrderedJson> rows(const OrderedJson &answer, QStringView key)
{
    // An answer that is not an object is treated like one without the key, so both end in the same
    // exception.
    const OrderedJson *list = answer.isObject() ? answer.find(key) : nullptr;
    if (!list || !list->isArray())
        throw WalletException(QStringLiteral("La liste reçue est incomplète."));
    QList<OrderedJson> result;
    // Elements that are not objects are dropped silently, so the result can be shorter than the
    // received list. An empty list is valid and returns no rows; it does not throw.
    for (const OrderedJson &element : list->elements())
        if (element.isObject())
            result.append(element);
    return result;
}

std::optional<QString> priceInput(QStringView typed, QStringView currency)
{
    // The checks below expect the normalised form to carry a point and exactly four decimals, and
    // refuse anything else.
    const std::optional<QString> normal = normalizeMoneyInput(typed);
    if (!normal)
        return std::nullopt;
    const qsizetype point = normal->indexOf(u'.');
    if (point < 0)
        return std::nullopt;
    const QString whole = normal->left(point);
    const QString decimals = normal->mid(point + 1);
    // Fourteen whole digits plus the two decimals kept make at most 16 digits, which hundredths
    // can hold in a qint64 with room to spare.
    if (whole.size() > 14 || decimals.size() != 4)
        return std::nullopt;
    // Refuses finer than a hundredth instead of rounding: "12.3400" goes on and becomes "12.34",
    // while "12.3450" ends here because its last two decimals are "50".
    if (decimals.mid(2) != u"00")
        return std::nullopt;
    // CDF takes whole francs, so "500.0000" passes and becomes "500.00", but "500.5000" is
    // refused. The two decimals stay in the result for CDF too, which keeps one shape for both
    // currencies.
    if (currency == u"CDF" && decimals != u"0000")
        return std::nullopt;
    return whole + u'.' + decimals.left(2);
}

namespace {

// Relies on priceInput returning exactly two decimals: dropping the point then multiplies by 100
// without any floating point. "12.50" becomes "1250" and so 1250.
std::optional<qint64> hundredths(QStringView typed, QStringView currency)
{
    const std::optional<QString> price = priceInput(typed, currency);
    if (!price)
        return std::nullopt;
    QString digits = *price;
    digits.remove(u'.');
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

// The typed amount and both bounds are read in the offer's currency. With bounds "1.0000" and
// "50.0000" in USD, a typed amount normalised to "12.5000" is compared as 100 <= 1250 <= 5000 and
// accepted.
bool amountInBounds(QStringView typed, const OrderedJson &offer)
{
    const QString currency = text(offer, u"currency");
    const std::optional<qint64> amount = hundredths(typed, currency);
    const std::optional<qint64> low = hundredths(text(offer, u"min_amount"), currency);
    const std::optional<qint64> high = hundredths(text(offer, u"max_amount"), currency);
    // A bound that is missing or does not parse refuses the amount, so an offer without both
    // limits never counts as unlimited.
    if (!amount || !low || !high)
        return false;
    // Both ends are inclusive: the minimum and the maximum themselves can be bought.
    return *low <= *amount && *amount <= *high;
}

namespace {

// Tries the keys in the given order. Because text returns an empty string for an absent member, an
// absent key and an empty one are both skipped, and the fallback is used when no key has a text.
QString firstText(const OrderedJson &row, std::initializer_list<QStringView> keys, const QString &fallback)
{
    for (const QStringView key : keys) {
        const QString value = text(row, key);
        if (!value.isEmpty())
            return value;
    }
    return fallback;
}

} // namespace

// The order of the keys is the priority: the specific cabine_name wins over agency_name, and the
// generic name comes last.
QString cabineName(const OrderedJson &row)
{
    return firstText(row, {u"cabine_name", u"agency_name", u"name"}, QStringLiteral("Cabine Zorvane"));
}

QString offerName(const OrderedJson &row)
{
    return firstText(row, {u"offer_name", u"name"}, QStringLiteral("Offre Zorvane"));
}

QString providerName(const QString &word)
{
    if (word == u"vodacom")
        return QStringLiteral("Vodacom");
    if (word == u"orange")
        return QStringLiteral("Orange");
    if (word == u"airtel")
        return QStringLiteral("Airtel");
    if (word == u"africell")
        return QStringLiteral("Africell");
    // An empty word and an unknown one get the same label, so a caller that wants to show an
    // unknown code must test for it before calling.
    return QStringLiteral("Opérateur non renseigné");
}

QString productLabel(const QString &word)
{
    if (word == u"free_credit")
        return QStringLiteral("Crédit à montant libre");
    if (word == u"mobile_bundle")
        return QStringLiteral("Forfait mobile");
    if (word == u"internet_bundle")
        return QStringLiteral("Forfait internet");
    // Any other product type, including an empty one, is labelled as a historical offer;
    // isPurchasable refuses those same words.
    return QStringLiteral("Offre historique");
}

bool isBundle(const QString &productType)
{
    return productType == u"mobile_bundle" || productType == u"internet_bundle";
}

bool isPurchasable(const QString &productType)
{
    return productType == u"free_credit" || isBundle(productType);
}

// Delivery can be told by two members, and one is enough. An order whose status is still
// "processing" but whose delivery_status is "delivered" counts as delivered, which stops
// orderActions from offering confirm_delivery again.
bool delivered(const OrderedJson &order)
{
    const QString status = text(order, u"status");
    return text(order, u"delivery_status") == u"delivered" || status == u"delivered_pending_settlement"
           || status == u"delivered";
}

// Speaks of the payout to the cabine, not of the customer's debit. It is separate from delivered:
// an order can be delivered and not yet paid.
bool paid(const OrderedJson &order)
{
    return text(order, u"payout_status") == u"completed";
}

bool cabineEnabled(const OrderedJson &answer)
{
    // Both conditions are needed: an enabled service that works under another fulfilment model is
    // reported as not enabled.
    return isTrue(answer, u"enabled") && text(answer, u"fulfillment_model") == u"cabine";
}

// Narrows the service's allowed_actions by the order's state and never adds an action the service
// did not list. For ["cancel", "claim", "cancel", "settle"], an undelivered order gives ["cancel",
// "claim"] and a delivered one gives ["settle"].
QStringList orderActions(const OrderedJson &order)
{
    QStringList allowed;
    if (const OrderedJson *list = order.find(u"allowed_actions"); list && list->isArray())
        for (const OrderedJson &element : list->elements())
            if (element.isString())
                allowed.append(element.toString());
    // Orders under another model offer no action, whatever the service listed for them.
    if (text(order, u"fulfillment_model") != u"cabine")
        return {};
    // Once delivery is recorded, settling is the one action left. This test must come before the
    // list below, or a delivered order could again offer claim, cancel or a second delivery.
    if (delivered(order))
        return allowed.contains(u"settle") ? QStringList{QStringLiteral("settle")} : QStringList{};
    static const QStringList beforeDelivery = {
        QStringLiteral("claim"),  QStringLiteral("confirm_delivery"), QStringLiteral("confirm_failure"),
        QStringLiteral("mark_uncertain"), QStringLiteral("cancel"), QStringLiteral("reauthorize"),
        QStringLiteral("takeover")};
    QStringList result;
    // Keeps the service's order and the first occurrence of each action. Names that are not in
    // beforeDelivery, settle among them, are dropped.
    for (const QString &action : allowed)
        if (beforeDelivery.contains(action) && !result.contains(action))
            result.append(action);
    return result;
}

QString orderStatus(const OrderedJson &order)
{
    if (text(order, u"fulfillment_model") != u"cabine")
        return QStringLiteral("Demande antérieure · suivi historique");
    // Tested before the status word because delivery_status may be ahead of it: a "processing"
    // order that is already delivered must not read as unconfirmed.
    if (delivered(order))
        return paid(order) ? QStringLiteral("Livraison déclarée · cabine encaissée")
                           : QStringLiteral("Livraison déclarée · encaissement en attente");
    const QString status = text(order, u"status");
    if (status == u"pending")
        return QStringLiteral("Demande enregistrée · fonds réservés");
    if (status == u"processing")
        return QStringLiteral("Prise en charge · livraison non confirmée");
    if (status == u"uncertain")
        return QStringLiteral("À vérifier · ne pas livrer de nouveau");
    if (status == u"failed")
        return QStringLiteral("Non-livraison confirmée · fonds restitués");
    if (status == u"cancelled")
        return QStringLiteral("Annulée avant prise en charge");
    // A status this code does not know is shown as a result to verify, so it is not mistaken for a
    // success or a failure.
    return QStringLiteral("Résultat à vérifier");
}

QVariantMap orderSummary(const OrderedJson &order)
{
    // When the order has no snapshot object this is the order itself, so the reads below still
    // find an offer name or content stored directly on the order.
    const OrderedJson snapshot = snapshotOf(order);
    QVariantList lines;
    // A secondary line is small print under the others: the technical
    // follow-up id, kept whole for support.
    auto line = [&](const QString &value, bool selectable = false, bool secondary = false) {
        lines.append(QVariantMap{{QStringLiteral("text"), value}, {QStringLiteral("selectable"), selectable},
                                 {QStringLiteral("secondary"), secondary}});
    };
    auto orElse = [](const QString &first, const QString &second) { return first.isEmpty() ? second : first; };
    // The title line is the first non-empty of the snapshot's offer_name, its name and the label
    // of the product type, so the card always begins with a text.
    line(orElse(orElse(text(snapshot, u"offer_name"), text(snapshot, u"name")),
                productLabel(text(order, u"product_type"))));
    if (const QString cabine = text(order, u"cabine_name"); !cabine.isEmpty())
        line(QStringLiteral("Cabine : ") + cabine);
    if (const QString content = text(snapshot, u"content"); !content.isEmpty())
        line(content);
    if (const QString validity = text(snapshot, u"validity_text"); !validity.isEmpty())
        line(QStringLiteral("Validité : ") + validity);
    line(QStringLiteral("Numéro : ") + orElse(text(order, u"phone_number"), QStringLiteral("—")));
    // The provider comes from the snapshot first, whereas the amount and currency below come from
    // the order first and use the snapshot only to fill a gap.
    line(QStringLiteral("Opérateur : ") + providerName(orElse(text(snapshot, u"provider"), text(order, u"provider"))));
    line(QStringLiteral("Montant : ")
         + financialMoneyText(orElse(text(order, u"amount"), text(snapshot, u"amount")),
                              orElse(text(order, u"currency"), text(snapshot, u"currency"))));
    // Warns in the window between delivery and payout, where the open matter is the cabine's
    // payment and a repeated delivery would serve the customer twice.
    if (delivered(order) && !paid(order))
        line(QStringLiteral("La livraison est déjà enregistrée. Vérifiez le paiement de la cabine ; ne livrez pas une "
                            "deuxième fois."));
    if (const QString account = text(order, u"destination_account_number"); !account.isEmpty())
        line(QStringLiteral("Compte cabine fixé : ") + account, true);
    if (const QString reference = text(order, u"external_reference"); !reference.isEmpty())
        line(QStringLiteral("Référence de livraison déclarée : ") + reference, true);
    if (const QString message = text(order, u"message"); !message.isEmpty())
        line(message);
    // The order by a short reference a person reads and says; the whole id
    // below it, in small print, for the support.
    const QString orderId = text(order, u"order_id");
    if (!orderId.isEmpty())
        line(QStringLiteral("Référence : ") + DisplayLabels::shortReference(orderId), true);
    // Added even without an order id, with a dash in its place, so the card keeps its follow-up
    // line. This is the one line marked secondary.
    line(QStringLiteral("Suivi : ") + orElse(orderId, QStringLiteral("—")), true, true);
    return {{QStringLiteral("status"), orderStatus(order)}, {QStringLiteral("lines"), lines}};
}

// Returns a record by value, so the result does not depend on the order staying alive. A snapshot
// that is null or a text is ignored in favour of the record.
OrderedJson snapshotOf(const OrderedJson &record)
{
    const OrderedJson *snapshot = record.find(u"offer_snapshot");
    return snapshot && snapshot->isObject() ? *snapshot : record;
}

OrderMoney orderMoney(const OrderedJson &order)
{
    OrderMoney money{text(order, u"amount"), text(order, u"currency"), text(order, u"fee_amount"),
                     text(order, u"total_debited")};
    // The missing fee must become "0" before the total is computed, since the sum below uses it.
    if (money.fee.isEmpty())
        money.fee = QStringLiteral("0");
    // A total given by the service is kept as it is and not checked against the sum. Without one,
    // amount and fee are added as exact decimals; if they cannot be added, the total stays empty.
    if (money.total.isEmpty())
        money.total = addExactDecimals(money.amount, money.fee).value_or(QString());
    return money;
}

QString listingModeText(const OrderedJson &policy)
{
    // An unconfigured policy is answered before its mode is read, so a leftover mode is not
    // presented as being in force.
    if (!isTrue(policy, u"configured"))
        return QStringLiteral("Visibilité publique non configurée");
    const QString mode = text(policy, u"mode");
    if (mode == u"partners_paid")
        return QStringLiteral("Cabines Zorvane et partenaires abonnés");
    // After this test only the exclusive mode remains, and the lines below merely tell whether its
    // transition is still under way.
    if (mode != u"zor_vane_only")
        return QStringLiteral("Mode public à vérifier");
    if (isTrue(policy, u"transitioning_to_exclusive"))
        return QStringLiteral("Passage aux seules cabines Zorvane · périodes payées honorées");
    return QStringLiteral("Service réservé aux cabines Zorvane");
}

QString listingReasonText(const QString &code)
{
    static const QHash<QString, QString> texts = {
        {QStringLiteral("ready"),
         QStringLiteral("Vous pouvez demander un devis et payer explicitement une période pour cette cabine.")},
        {QStringLiteral("policy_not_configured"),
         QStringLiteral("Zorvane doit configurer le mode public et le tarif avant toute souscription.")},
        {QStringLiteral("zorvane_exempt"),
         QStringLiteral("Cette cabine Zorvane est explicitement classée et exemptée d’abonnement. Les autres "
                        "autorisations de vente restent nécessaires.")},
        {QStringLiteral("partners_disabled"),
         QStringLiteral("Les souscriptions et renouvellements partenaires sont fermés. Les périodes déjà payées "
                        "restent honorées jusqu’au terme, sous réserve des autres droits.")},
        {QStringLiteral("seller_not_authorized"),
         QStringLiteral("Zorvane doit autoriser cette cabine à vendre et rendre son compte de vente disponible avant "
                        "une souscription.")},
        {QStringLiteral("revenue_unavailable"),
         QStringLiteral("Le paiement de visibilité doit être activé par Zorvane. Vos reçus restent consultables.")},
        {QStringLiteral("money_mandate_required"),
         QStringLiteral("Un mandat de dépense actif sur un compte Money de cette cabine est requis.")},
        {QStringLiteral("subscription_active"),
         QStringLiteral("La période payée est active, sous réserve des autres autorisations de vente.")},
        {QStringLiteral("subscription_required"),
         QStringLiteral("Cette cabine partenaire doit payer une période pour sa visibilité publique.")},
        {QStringLiteral("subscription_expired"),
         QStringLiteral("La période payée est arrivée à son terme. Les commandes existantes et leurs encaissements "
                        "restent suivis.")},
    };
    // A code missing from the table gets a text that asks for a refresh, so a new reason from the
    // service still shows something readable.
    return texts.value(code, QStringLiteral("Actualisez pour vérifier la visibilité et les conditions de paiement de "
                                            "cette cabine."));
}

QString listingDate(const QString &time)
{
    // Two ISO forms are tried, and the first that gives a valid time is used. Empty text is valid
    // in neither and ends in the "to verify" label.
    QDateTime when = QDateTime::fromString(time, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(time, Qt::ISODate);
    if (!when.isValid())
        return QStringLiteral("À vérifier");
    // Business time, whatever the device's time zone.
    return Formatter::formatKinshasa(when, QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
}

QStringList listingPolicyLines(const OrderedJson &policy, bool details)
{
    QStringList lines{listingModeText(policy)};
    const bool configured = isTrue(policy, u"configured");
    if (details && configured) {
        // The duration and both tariffs hang together: without a whole duration_days no price is
        // listed, even when price_usd or price_cdf is present.
        if (const std::optional<qint64> days = integer(policy, u"duration_days")) {
            lines << QStringLiteral("Durée d’une période : ") + QString::number(*days) + QStringLiteral(" jours");
            if (const QString usd = text(policy, u"price_usd"); !usd.isEmpty())
                lines << QStringLiteral("Tarif USD : ") + financialMoneyText(usd, u"USD");
            if (const QString cdf = text(policy, u"price_cdf"); !cdf.isEmpty())
                lines << QStringLiteral("Tarif CDF : ") + financialMoneyText(cdf, u"CDF");
            lines << QStringLiteral("Une seule période de visibilité pour toute la cabine, quel que soit le tarif "
                                    "choisi pour payer.");
        }
    }
    // Shown with or without details, because the closing of partner subscriptions matters on the
    // short card too. The planned date is added only while the transition runs and a date is
    // given.
    if (text(policy, u"mode") == u"zor_vane_only") {
        lines << QStringLiteral("Les partenaires ne peuvent plus souscrire ni renouveler. Les périodes déjà payées "
                                "restent honorées jusqu’à leur échéance, sous réserve des autres autorisations.");
        const QString at = text(policy, u"effective_exclusive_at");
        if (isTrue(policy, u"transitioning_to_exclusive") && !at.isEmpty())
            lines << QStringLiteral("Exclusivité complète prévue le ") + listingDate(at) + u'.';
    }
    if (details) {
        // The terms are taken only when they are a JSON text, unlike text(), which would also
        // accept a number.
        const OrderedJson *terms = policy.find(u"terms_text");
        if (terms && terms->isString())
            lines << terms->toString();
    }
    return lines;
}

} // namespace Airtime
