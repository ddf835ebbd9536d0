/*
 * Turns the JSON record of a bill payment into the French wording and the card style the payer
 * sees. status picks the state text that historyLabel and receiptHeading branch on, while the
 * provider flags and the OperationReceipts checks decide how much a settled payment may claim.
 * Both test special cases before general ones, so the order of the tests is part of the result.
 * The lookups read top-level keys, which is why merged lifts the nested payment and receipt
 * fields. The functions hold no state.
 */
#include "personal/bills/bill_payment_texts.h"

#include "client/outcomes/operation_receipts.h"

namespace BillPaymentTexts {

namespace {

// Strict on type: a missing key, the text "true" and the number 1 all count as false.
bool isTrue(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value && value->isBool() && value->toBool();
}

} // namespace

QString status(const OrderedJson &record)
{
    // A null or empty settlement_status does not hide the plain one: "" with status "pending"
    // gives "pending".
    const OrderedJson *settlement = record.find(u"settlement_status");
    if (settlement && !settlement->isNull() && !settlement->scalarText().isEmpty())
        return settlement->scalarText();
    const OrderedJson *plain = record.find(u"status");
    return plain ? plain->scalarText() : QString();
}

bool isConnected(const OrderedJson &record)
{
    return isTrue(record, u"provider_connected");
}

QString historyLabel(const OrderedJson &record)
{
    const QString s = status(record);
    const bool connected = isConnected(record);
    // Tested ahead of the plain pending and processing cases, which would otherwise catch the
    // record and lose the reconciliation wording.
    if ((s == u"pending" || s == u"processing") && isTrue(record, u"provider_reconciliation"))
        return QStringLiteral("Vérification par Zorvane auprès de REGIDESO");
    if (s == u"pending")
        return connected ? QStringLiteral("Confirmation du fournisseur en cours") : QStringLiteral("Réservé · à traiter");
    if (s == u"processing")
        return QStringLiteral("Règlement en cours");
    if (s == u"awaiting_review")
        return QStringLiteral("Justificatif en attente de validation indépendante");
    // Proof comes first: a confirmed bill, then a reconciled one. With neither, a connected bill
    // is described as lacking its confirmation, and an unconnected one as a documented settlement.
    if (s == u"settled") {
        if (OperationReceipts::isConfirmedProviderBill(record))
            return QStringLiteral("Paiement confirmé par le fournisseur");
        if (OperationReceipts::isReconciledProviderBill(record))
            return QStringLiteral("Règlement REGIDESO documenté et validé");
        return connected ? QStringLiteral("Confirmation du fournisseur indisponible")
                         : QStringLiteral("Règlement documenté et validé");
    }
    if (s == u"rejected" || s == u"cancelled")
        return QStringLiteral("Réservation restituée");
    // Unknown and empty states land here too, so a new service status reads as an old record until
    // it gets its own case.
    return QStringLiteral("Ancien enregistrement · à vérifier");
}

OrderedJson merged(const OrderedJson &record)
{
    OrderedJson result = record.isObject() ? record : OrderedJson::object();
    // The later object wins: status "pending" outside, "processing" in payment and "settled" in
    // receipt gives "settled". Both are looked up in the untouched input, so a receipt nested
    // inside payment is copied as a value and not unfolded.
    for (const QStringView key : {QStringView(u"payment"), QStringView(u"receipt")}) {
        const OrderedJson *inner = record.find(key);
        if (inner && inner->isObject()) {
            for (const OrderedJson::Member &member : inner->members())
                result.set(member.first, member.second);
        }
    }
    return result;
}

Heading receiptHeading(const OrderedJson &record)
{
    const QString s = status(record);
    const bool connected = isConnected(record);
    // Must precede the general pending case, whose text speaks of a settlement not yet documented.
    if (s == u"pending" && connected)
        return {QStringLiteral("Confirmation du fournisseur en cours"),
                QStringLiteral("Le montant et les frais sont réservés. Utilisez « Vérifier le règlement » dans le "
                               "suivi de cette facture.")};
    if (s == u"pending")
        return {QStringLiteral("Montant réservé · à traiter"),
                QStringLiteral("Le montant et les frais sont réservés dans Zorvane. Le règlement du fournisseur "
                               "n’a pas encore été documenté.")};
    if (s == u"processing")
        return {QStringLiteral("Règlement en cours"),
                QStringLiteral("Un responsable traite ce règlement. Une annulation simple n’est plus possible "
                               "pendant cette vérification.")};
    if (s == u"awaiting_review")
        return {QStringLiteral("Justificatif à vérifier"),
                QStringLiteral("Un justificatif a été proposé. Un second responsable doit vérifier le règlement "
                               "avant validation.")};
    if (s == u"settled" && OperationReceipts::isConfirmedProviderBill(record))
        return {QStringLiteral("Paiement confirmé par le fournisseur"),
                QStringLiteral("Le fournisseur a confirmé ce règlement. Sa référence figure sur le reçu.")};
    // Reached when the bill is not confirmed. Without this stop a connected bill would fall to the
    // next case and be described as validated by two people.
    if (s == u"settled" && connected)
        return {QStringLiteral("Confirmation du fournisseur indisponible"),
                QStringLiteral("Consultez le suivi de cette facture pour vérifier son règlement.")};
    if (s == u"settled")
        return {QStringLiteral("Règlement documenté et validé"),
                QStringLiteral("Le règlement est documenté et validé par deux responsables. Cette validation "
                               "manuelle ne remplace pas une confirmation automatique du fournisseur.")};
    if (s == u"rejected" || s == u"cancelled")
        return {QStringLiteral("Réservation remboursée"),
                QStringLiteral("La réservation a été restituée dans Zorvane. Consultez la transaction de "
                               "restitution.")};
    const QString legacy = QStringLiteral("Ce reçu atteste l’enregistrement dans Zorvane. La confirmation et le "
                                          "solde du fournisseur ne sont pas disponibles.");
    // The explanation is shared with the fallback below; just the heading differs. An empty or
    // unknown status takes the fallback, which claims no more than a record in Zorvane.
    if (s == u"legacy_unverified")
        return {QStringLiteral("Ancien paiement · à vérifier"), legacy};
    return {QStringLiteral("Paiement enregistré dans Zorvane"), legacy};
}

QString title(const OrderedJson &record)
{
    // The first key with text wins: an empty bill_label and a label "Maison" give "Maison".
    for (const QStringView key : {QStringView(u"bill_label"), QStringView(u"label"), QStringView(u"biller")}) {
        const OrderedJson *value = record.find(key);
        if (value && !value->isNull() && !value->scalarText().isEmpty())
            return value->scalarText();
    }
    return QStringLiteral("Facture");
}

// Ids are compared exactly, case included, so "Water" gets the generic receipt icon.
BillerStyle billerStyle(const QString &billerId)
{
    if (billerId == u"electricity")
        return {QStringLiteral("bolt"), QStringLiteral("#F59E0B")};
    if (billerId == u"regideso" || billerId == u"water")
        return {QStringLiteral("water_drop"), QStringLiteral("#2563EB")};
    if (billerId == u"canal_plus")
        return {QStringLiteral("tv"), QStringLiteral("#7C3AED")};
    if (billerId == u"internet")
        return {QStringLiteral("public"), QStringLiteral("#0891B2")};
    if (billerId == u"taxes")
        return {QStringLiteral("account_balance"), QStringLiteral("#4338CA")};
    if (billerId == u"education")
        return {QStringLiteral("school"), QStringLiteral("#8D6E63")};
    return {QStringLiteral("receipt"), QString()};
}

} // namespace BillPaymentTexts
