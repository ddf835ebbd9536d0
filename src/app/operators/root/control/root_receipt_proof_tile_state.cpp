/*
 * Turns one operation's proof into what its tile displays. Opening the proof reads it through the
 * root provider, formats the receipt as label and value pairs, keeps the audit and ledger lists,
 * and builds a confirmed receipt when possible. The viewer scope taken before the reading is
 * compared on arrival and again at each access, so the proof getters return nothing unless the
 * tile is open for that same scope. Closing drops the stored proof.
 */
#include "root_receipt_proof_tile_state.h"

#include "client/core/http_client.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_records.h"
#include "operators/root/workspace/root_tier_review.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/wallet_app.h"

#include <QPointer>

namespace {

// Fields written as money when the receipt has a currency.
const QStringList moneyKeys = {QStringLiteral("amount"), QStringLiteral("fee_amount"), QStringLiteral("total_amount"),
                               QStringLiteral("fee")};

// French labels of the receipt's known fields; its ids are not shown.
const QHash<QString, QString> &receiptLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("amount"), QStringLiteral("Montant")},
        {QStringLiteral("fee_amount"), QStringLiteral("Frais")},
        {QStringLiteral("fee"), QStringLiteral("Frais")},
        {QStringLiteral("total_amount"), QStringLiteral("Total débité")},
        {QStringLiteral("currency"), QStringLiteral("Devise")},
        {QStringLiteral("status"), QStringLiteral("Statut")},
        {QStringLiteral("receipt_number"), QStringLiteral("Numéro de reçu")},
        {QStringLiteral("reference"), QStringLiteral("Référence")},
        {QStringLiteral("created_at"), QStringLiteral("Créée le")},
        {QStringLiteral("completed_at"), QStringLiteral("Terminée le")},
        {QStringLiteral("channel"), QStringLiteral("Canal")},
        {QStringLiteral("has_qr_or_code"), QStringLiteral("QR ou code")},
        {QStringLiteral("has_external_proof"), QStringLiteral("Preuve externe")},
        {QStringLiteral("disputed"), QStringLiteral("Litige")},
    };
    return labels;
}

// Keys left out of the displayed entries. The operation and transaction ids still serve as
// references of the confirmed receipt.
const QStringList hiddenKeys = {QStringLiteral("id"), QStringLiteral("operation_id"), QStringLiteral("transaction_id"),
                                QStringLiteral("operation_type")};

QString proofText(const QVariantMap &map, const char *key)
{
    return RootRecordRules::text(map.value(QLatin1String(key)));
}

} // namespace

QVariantList ReceiptProofs::receiptEntries(const QVariantMap &receipt)
{
    const QString currency = proofText(receipt, "currency");
    QVariantList out;
    // The map iterates in key order, so "amount" comes before "channel" whatever the order in the
    // answer.
    for (auto it = receipt.constBegin(); it != receipt.constEnd(); ++it) {
        const QString key = it.key();
        QString value = RootRecordRules::text(*it);
        // Fields without text get no line at all, so an absent fee is not shown as an empty value.
        if (value.isEmpty() || hiddenKeys.contains(key))
            continue;
        // Without a currency, an amount matches none of these branches and keeps its plain text.
        if (moneyKeys.contains(key) && !currency.isEmpty())
            value = financialMoneyText(value, currency);
        else if (key.endsWith(u"_at"))
            value = Formatter::formatServiceTime(value);
        else if (key == u"status")
            value = RootRecordRules::statusLabel(value);
        QString label = receiptLabels().value(key);
        // A field without a French label shows its key: "branch_name" becomes "branch name".
        if (label.isEmpty()) {
            label = key;
            label.replace(QLatin1Char('_'), QLatin1Char(' '));
        }
        out.append(QVariantMap{{QStringLiteral("label"), label.trimmed()}, {QStringLiteral("value"), value}});
    }
    return out;
}

// Works from the ordered JSON rather than the display entries, so the amounts reach the confirmed
// receipt unformatted.
std::optional<ConfirmedReceipt> ReceiptProofs::confirmedReceipt(const OrderedJson &receipt)
{
    if (!receipt.isObject())
        return std::nullopt;
    const OrderedJson completedAt = receipt.value(u"completed_at");
    // The completion time dates the receipt; the creation time stands in only when completion is
    // null.
    const std::optional<QDateTime> date =
        ConfirmedReceipt::parseDate(completedAt.isNull() ? receipt.value(u"created_at") : completedAt);
    // The candidates are passed in this order, with the receipt number first.
    const std::vector<OrderedJson> references = {receipt.value(u"receipt_number"), receipt.value(u"operation_id"),
                                                 receipt.value(u"transaction_id")};
    ConfirmedReceiptExtras extras;
    extras.fee = receipt.value(u"fee_amount");
    extras.totalDebited = receipt.value(u"total_amount");
    // Only the exact status "completed" passes true here; a different case or word passes false.
    return ConfirmedReceipt::create(receipt.value(u"amount"), receipt.value(u"status").toString() == u"completed",
                                    receipt.value(u"currency"), date, references,
                                    QStringLiteral("Preuve de transaction"), extras);
}

RootReceiptProofTileState::RootReceiptProofTileState(QObject *parent)
    : QObject(parent)
{
}

void RootReceiptProofTileState::setRecord(const QVariantMap &record)
{
    if (record == record_)
        return;
    record_ = record;
    Q_EMIT changed();
}

QString RootReceiptProofTileState::title() const
{
    // A reference "R-12" gives "Opération R-12"; if neither field yields text, the record's
    // general title is used.
    const QString reference = RootRecordRules::firstText(record_, {QStringLiteral("reference"), QStringLiteral("receipt_number")});
    return reference.isEmpty() ? RootRecordRules::recordTitle(record_) : QStringLiteral("Opération ") + reference;
}

RootProvider *RootReceiptProofTileState::holder() const
{
    // A holder set explicitly wins; otherwise the current provider is looked up at each call, not
    // remembered.
    return holder_ ? holder_ : RootProvider::current();
}

QString RootReceiptProofTileState::viewerScope() const
{
    WalletApp *app = WalletApp::current();
    // With no running application, the scope is computed from null auth and client pointers.
    return rootTierViewerScope(app ? app->authProvider() : nullptr, holder(), app ? &app->client() : nullptr);
}

bool RootReceiptProofTileState::current() const
{
    // The scope is recomputed on every call instead of being stored as a flag, so the comparison
    // uses the viewer at that moment.
    return open_ && scope_ == viewerScope();
}

QVariant RootReceiptProofTileState::confirmedReceiptValue() const
{
    // hasReceipt() also checks that the optional is filled, which makes the dereference valid.
    return hasReceipt() ? QVariant::fromValue(*confirmed_) : QVariant();
}

void RootReceiptProofTileState::showProof()
{
    QCoro::Task<void> running = readProof();
    Q_UNUSED(running);
}

void RootReceiptProofTileState::close()
{
    // Closing a closed tile emits nothing.
    if (!open_)
        return;
    // The scope may stay as it is, since current() requires the open flag first.
    open_ = false;
    receipt_.clear();
    audit_.clear();
    ledger_.clear();
    confirmed_.reset();
    Q_EMIT changed();
}

QCoro::Task<void> RootReceiptProofTileState::readProof()
{
    const QString operationId = RootRecordRules::text(record_.value(QStringLiteral("operation_id")));
    QPointer<RootProvider> root = holder();
    // A second request during a reading is ignored, as is a record without an operation id.
    if (busy_ || operationId.isEmpty() || !root)
        co_return;
    QPointer<RootReceiptProofTileState> self(this);
    // Taken before the wait: this is the viewer the answer will belong to, whoever is signed in
    // when it arrives.
    const QString scope = viewerScope();
    busy_ = true;
    Q_EMIT changed();
    root->clearError();
    QCoro::Task<std::optional<OrderedJson>> reading = root->receiptProofDetail(operationId);
    const std::optional<OrderedJson> answer = co_await std::move(reading);
    // Members can be used again only once the tile is known to have survived the wait.
    if (!self)
        co_return;
    // Cleared before the outcome is examined, so a failed or dropped reading still allows another
    // try.
    busy_ = false;
    // A failed read leaves its message in the holder and opens nothing.
    if (!answer || !root || viewerScope() != scope) {
        // Stored fields are untouched on this path; the signal only reports the end of the busy
        // state.
        Q_EMIT changed();
        co_return;
    }
    const OrderedJson receipt = answer->value(u"receipt");
    QVariantMap receiptMap;
    // A receipt that is not an object leaves the map empty, giving no entries, and
    // confirmedReceipt() returns none for it too.
    if (receipt.isObject())
        receiptMap = receipt.toQJson().toObject().toVariantMap();
    receipt_ = ReceiptProofs::receiptEntries(receiptMap);
    audit_ = RootRecordRules::listOfMaps(answer->value(u"audit_events").toQJson().toVariant());
    ledger_ = RootRecordRules::listOfMaps(answer->value(u"ledger_entries").toQJson().toVariant());
    confirmed_ = ReceiptProofs::confirmedReceipt(receipt);
    // Stores the scope captured at the start, the one just found equal to the present viewer's;
    // current() measures later accesses against it.
    scope_ = scope;
    open_ = true;
    // Emitted once all the fields are set, so bindings never see a new receipt beside an old
    // ledger.
    Q_EMIT changed();
}
