// Root's partner banks: their records with their certification and
// subscription (a change of a bank waits for a second root), and the
// onboarding fee paid from the root's wallet with his PIN, once per
// idempotency key.

#include "sandbox_root_finance_internal.h"

using namespace SandboxRootFinanceFeature;

namespace SandboxRootFinanceFeature {

// ---- partner banks ------------------------------------------------------------

// The record's fields kept beside the bank's own columns.
const char *const recordKeys[] = {"legal_name", "bank_organization_id", "license_number", "settlement_account_code",
                                  "pool_account_iban", "pool_account_usd", "pool_account_cdf", "subscription_fee_monthly",
                                  "onboarding_fee_amount", "onboarding_fee_currency", "zorvane_revenue_share_pct",
                                  "contact_email", "contact_phone", "website_url", "logo_url", "api_base_url",
                                  "api_auth_type"};

// The column order is a contract with fullBank, which reads by position: bank_id is index 0 and
// record is index 7. A column added in the middle shifts the reads after it, so a new one belongs
// at the end. The text stops after the table name because bankOf and list append their own
// clauses, each starting with a space.
const QString bankSelect = QStringLiteral("SELECT bank_id, name, country_code, swift_bic, provisional, subscription_status,"
                                          " certification_status, record FROM banks_partners");

// Stored text that is not valid JSON, or that holds something other than an object, gives an empty
// object instead of an error. Such a bank still loads: its record fields come out null and its
// onboarding fee status comes out as pending.
QJsonObject recordOf(const QVariant &stored)
{
    return QJsonDocument::fromJson(stored.toString().toUtf8()).object();
}

// The query must come from bankSelect and already stand on a row; nothing here calls next(). The
// result merges the table's columns with the JSON record, and the other functions read a bank
// through it rather than through the columns.
QJsonObject fullBank(QSqlQuery &q)
{
    const QJsonObject record = recordOf(q.value(7));
    // Some members are derived. is_active is true when subscription_status is exactly "active",
    // whatever the certification says. The two onboarding defaults apply when the record has no
    // text under that key, as for a new bank whose record is '{}': status "pending", paid total
    // "0".
    QJsonObject bank{{QStringLiteral("bank_id"), q.value(0).toString()},
                     {QStringLiteral("bank_name"), q.value(1).toString()},
                     {QStringLiteral("name"), q.value(1).toString()},
                     {QStringLiteral("country_code"), q.value(2).toString()},
                     {QStringLiteral("swift_bic"), q.value(3).toString()},
                     {QStringLiteral("configuration_provisional"), q.value(4).toInt() == 1},
                     {QStringLiteral("subscription_status"), q.value(5).toString()},
                     {QStringLiteral("certification_status"), q.value(6).toString()},
                     {QStringLiteral("is_active"), q.value(5).toString() == u"active"},
                     {QStringLiteral("onboarding_fee_status"),
                      record.value(QLatin1String("onboarding_fee_status")).toString(QStringLiteral("pending"))},
                     {QStringLiteral("onboarding_paid_total"),
                      record.value(QLatin1String("onboarding_paid_total")).toString(QStringLiteral("0"))}};
    // edit_values is the snapshot that updatePartnerBank compares with the caller's expected
    // values. It holds the fields that checkedBankFields accepts and leaves out the statuses and
    // the paid total, which change through their own routes.
    QJsonObject editValues{{QStringLiteral("bank_name"), bank.value(QLatin1String("bank_name"))},
                           {QStringLiteral("country_code"), bank.value(QLatin1String("country_code"))},
                           {QStringLiteral("swift_bic"), bank.value(QLatin1String("swift_bic"))}};
    // A key missing from the record is shown as JSON null instead of being left out, so the set of
    // members is the same for each bank. It also gives a field that was never filled a definite
    // value to compare: the expected value for it is null, not an empty text.
    for (const char *key : recordKeys) {
        const QJsonValue value = record.value(QLatin1String(key));
        const QJsonValue shown = value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
        bank.insert(QString::fromLatin1(key), shown);
        editValues.insert(QString::fromLatin1(key), shown);
    }
    // This must come after the loop. QJsonObject is a value type, so inserting it earlier would
    // store a copy without the record fields.
    bank.insert(QStringLiteral("edit_values"), editValues);
    return bank;
}

// Gives nullopt for an unknown id, so that the caller decides what absence means; requireBank
// turns it into a 404.
std::optional<QJsonObject> bankOf(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(bankSelect + QStringLiteral(" WHERE bank_id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return fullBank(q);
}

// Handlers call this before they write. The updates in these functions match on bank_id, and an
// UPDATE that matches no row changes nothing, so without this check an unknown id could be
// answered as a success.
QJsonObject requireBank(SandboxContext &c, const QString &id)
{
    std::optional<QJsonObject> bank = bankOf(c, id);
    if (!bank)
        throw refusal(404, QStringLiteral("Banque partenaire introuvable."), QStringLiteral("bank_not_found"));
    return *bank;
}

// Changes one member of the JSON record by reading it whole, replacing the key and writing it
// whole again. The record is read afresh on each call, so several calls in a row, as in
// writeBankFields, keep each other's changes. A copy of the record held across calls would lose
// them.
void storeRecordField(SandboxStore &store, const QString &bankId, const QString &key, const QJsonValue &value)
{
    QJsonObject record = recordOf(store.scalar(QStringLiteral("SELECT record FROM banks_partners WHERE bank_id = ?"), {bankId}));
    record.insert(key, value);
    store.exec(QStringLiteral("UPDATE banks_partners SET record = ? WHERE bank_id = ?"),
               {QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)), bankId});
}

// The fields of a bank body, checked as the editor checks them; only the
// keys present.
QJsonObject checkedBankFields(const QJsonObject &body, bool creating)
{
    // What is collected here is the trimmed text as sent, even for numbers: "25.5" stays "25.5"
    // once it has passed the check. A key outside the known list is ignored, so a body cannot
    // carry onboarding_fee_status or onboarding_paid_total into the record through this path.
    QJsonObject fields;
    // Absent and blank are different answers. nullopt means the key was not sent and the field
    // stays as it is; an empty text means it was sent blank, which clears a field that allows it.
    // Amounts have to arrive as JSON texts, because toString gives an empty text for a JSON
    // number.
    const auto text = [&body](const char *key, int max) -> std::optional<QString> {
        if (!body.contains(QLatin1String(key)))
            return std::nullopt;
        const QString value = body.value(QLatin1String(key)).toString().trimmed();
        // Control characters are tested after trimming, so a line break at the end of the value is
        // dropped while one in the middle is refused. The length is also that of the trimmed
        // value, counted in UTF-16 units.
        static const QRegularExpression control(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}]"));
        if (value.size() > max || value.contains(control))
            throw refusal(400, QStringLiteral("%1 : %2 caractères maximum, sans retour à la ligne.").arg(QString::fromLatin1(key)).arg(max),
                          QStringLiteral("invalid_value"));
        return value;
    };
    // The name may be left out of a change, but once sent it cannot be blank. On creation it is
    // required in both senses.
    if (const auto name = text("bank_name", 150)) {
        if (name->isEmpty())
            throw refusal(400, QStringLiteral("Nom du partenaire requis."), QStringLiteral("bank_name_required"));
        fields.insert(QStringLiteral("bank_name"), *name);
    } else if (creating) {
        throw refusal(400, QStringLiteral("Nom du partenaire requis."), QStringLiteral("bank_name_required"));
    }
    if (const auto country = text("country_code", 2)) {
        // Exactly two capitals: "CD" passes, while "cd" and an empty text are refused. A country
        // can therefore be replaced but not cleared.
        static const QRegularExpression two(QStringLiteral("\\A[A-Z]{2}\\z"));
        if (!two.match(*country).hasMatch())
            throw refusal(400, QStringLiteral("Saisissez un code pays de deux lettres, par exemple CD."), QStringLiteral("invalid_country"));
        fields.insert(QStringLiteral("country_code"), *country);
    }
    if (const auto bic = text("swift_bic", 11)) {
        // Six letters, two letters or digits, then an optional group of three, so the length is 8
        // or 11 and a value of 9 or 10 characters is refused. Blank is let through and clears the
        // code.
        static const QRegularExpression pattern(QStringLiteral("\\A[A-Z]{6}[A-Z0-9]{2}(?:[A-Z0-9]{3})?\\z"));
        if (!bic->isEmpty() && !pattern.match(*bic).hasMatch())
            throw refusal(400, QStringLiteral("Code SWIFT / BIC invalide (8 ou 11 caractères)."), QStringLiteral("invalid_bic"));
        fields.insert(QStringLiteral("swift_bic"), *bic);
    }
    // One row per record field: its key, its longest text and its number of decimals, where -1
    // marks plain text that is not parsed as a number. The keys have to stay in step with
    // recordKeys: a key listed here alone would be stored but not shown, and updatePartnerBank
    // would find no current value to compare it with.
    static const struct {
        const char *key;
        int max;
        int decimals;
    } record[] = {{"legal_name", 180, -1},        {"bank_organization_id", 36, -1}, {"license_number", 80, -1},
                  {"settlement_account_code", 120, -1}, {"pool_account_iban", 34, -1}, {"pool_account_usd", 160, -1},
                  {"pool_account_cdf", 160, -1},  {"subscription_fee_monthly", 16, 2}, {"onboarding_fee_amount", 19, 4},
                  {"onboarding_fee_currency", 3, -1}, {"zorvane_revenue_share_pct", 6, 2}, {"contact_email", 150, -1},
                  {"contact_phone", 30, -1},      {"website_url", 255, -1},        {"logo_url", 255, -1},
                  {"api_base_url", 255, -1},      {"api_auth_type", 20, -1}};
    for (const auto &field : record) {
        const auto value = text(field.key, field.max);
        if (!value)
            continue;
        // The parsed number serves the check and is then dropped. With two decimals, "12.50" is
        // 1250 units.
        if (field.decimals >= 0) {
            const std::optional<qint64> units = decimalUnits(*value, field.decimals);
            if (!units)
                throw refusal(400, QStringLiteral("Saisissez un nombre positif ou nul, avec %1 décimales maximum.").arg(field.decimals),
                              QStringLiteral("invalid_value"));
            // The share is counted in hundredths of a percent, so 10000 is 100.00 %. The maximum
            // length of 6 in the table is just enough for the text "100.00".
            if (qstrcmp(field.key, "zorvane_revenue_share_pct") == 0 && *units > 10000)
                throw refusal(400, QStringLiteral("Le pourcentage doit être compris entre 0 et 100."), QStringLiteral("invalid_share"));
        }
        // Unlike the BIC or the addresses, the currency has no blank form: once the key is sent,
        // it has to be one of the two codes.
        if (qstrcmp(field.key, "onboarding_fee_currency") == 0 && *value != u"USD" && *value != u"CDF")
            throw refusal(400, QStringLiteral("Choisissez USD ou CDF."), QStringLiteral("invalid_currency"));
        // The suffix picks website_url, logo_url and api_base_url, and would pick up a later key
        // ending the same way. Strict parsing leaves an invalid address without scheme or host, so
        // it fails the test below; "example.com" fails as well, since it has no scheme.
        if (QByteArray(field.key).endsWith("_url") && !value->isEmpty()) {
            const QUrl url(*value, QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty())
                throw refusal(400, QStringLiteral("Saisissez une URL complète HTTP ou HTTPS."), QStringLiteral("invalid_url"));
        }
        fields.insert(QString::fromLatin1(field.key), *value);
    }
    return fields;
}

// The same key goes into the proposal and into bankEditApplier, which ties an approved change to
// the function that applies it. It must stay defined above bankEditApplier, because objects at
// namespace scope in one file are built in order of definition.
const QString bankEditAction = QStringLiteral("root_partner_bank_update");

// Sends three keys to their own columns and the rest to the JSON record. Nothing is validated
// here, so the fields must come from checkedBankFields, directly or through an approval's payload.
// The bank's row must already exist, since each branch is an UPDATE.
void writeBankFields(SandboxStore &store, const QString &bankId, const QJsonObject &fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == u"bank_name")
            store.exec(QStringLiteral("UPDATE banks_partners SET name = ? WHERE bank_id = ?"), {it.value().toString(), bankId});
        else if (it.key() == u"country_code")
            store.exec(QStringLiteral("UPDATE banks_partners SET country_code = ? WHERE bank_id = ?"), {it.value().toString(), bankId});
        else if (it.key() == u"swift_bic")
            store.exec(QStringLiteral("UPDATE banks_partners SET swift_bic = ? WHERE bank_id = ?"), {it.value().toString(), bankId});
        else
            storeRecordField(store, bankId, it.key(), it.value());
    }
}

// Runs with the payload that updatePartnerBank built and reads its "changes" member, so that name
// has to match on both sides. The bank is looked up again because the proposal and its application
// are separate moments.
void applyBankEdit(SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload)
{
    requireBank(c, entityId);
    writeBankFields(c.store(), entityId, payload.value(QLatin1String("changes")).toObject());
}

const SandboxApprovalApplier bankEditApplier{bankEditAction, applyBankEdit};

// The reply shared by updatePartnerBank and certify when nothing has been applied yet.
// requires_second_approval is what tells the caller that success means proposed, not done.
QJsonObject proposed(const QString &approvalId, const QString &message)
{
    return {{QStringLiteral("success"), true},
            {QStringLiteral("requires_second_approval"), true},
            {QStringLiteral("approval_id"), approvalId},
            {QStringLiteral("message"), message}};
}

// GET /v1/root/partner-banks/{bank}
SandboxReply partnerBank(SandboxContext &c)
{
    // The returned caller is not needed for a read, but the call must stay first: it stops a
    // caller who is not root before the bank is looked up, so the answer does not reveal whether
    // the id exists.
    SandboxRoot::requireRoot(c);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("bank"), requireBank(c, c.param(u"bank"))}});
}

// POST /v1/root/partner-banks: a new bank, always a draft waiting for its
// onboarding fee and its certification.
SandboxReply createPartnerBank(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    QJsonObject fields = checkedBankFields(c.body(), true);
    // The organisation link is dropped even if the body has a valid one, so a new bank starts
    // without it. It can still be proposed afterwards through updatePartnerBank.
    fields.remove(QStringLiteral("bank_organization_id"));
    const QString id = newId();
    // The row is inserted before the record fields are written, because writeBankFields updates an
    // existing row. The record starts as '{}', and a country that was not sent becomes "CD". The
    // status pending_payment is the one that onboardingPayment later moves to pending_review.
    c.store().exec(QStringLiteral("INSERT INTO banks_partners (bank_id, name, country_code, swift_bic, provisional,"
                                  " subscription_status, certification_status, record) VALUES (?, ?, ?, ?, 0, 'pending',"
                                  " 'pending_payment', '{}')"),
                   {id, fields.value(QLatin1String("bank_name")).toString(),
                    fields.value(QLatin1String("country_code")).toString(QStringLiteral("CD")),
                    fields.value(QLatin1String("swift_bic")).toString()});
    // These three went in with the INSERT, so they are taken out and what remains goes to the JSON
    // record.
    fields.remove(QStringLiteral("bank_name"));
    fields.remove(QStringLiteral("country_code"));
    fields.remove(QStringLiteral("swift_bic"));
    writeBankFields(c.store(), id, fields);
    SandboxRoot::recordAction(c, caller, QStringLiteral("partner_bank"), QStringLiteral("partner_bank"), id,
                              QStringLiteral("create"), QString());
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("bank_id"), id},
                             {QStringLiteral("message"), QStringLiteral("Fiche créée en attente de certification.")}});
}

// PUT /v1/root/partner-banks {bank_id, changed fields, expected}: the
// change waits for a second root; a change based on stale values is refused.
SandboxReply updatePartnerBank(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QString id = body.value(QLatin1String("bank_id")).toString();
    const QJsonObject bank = requireBank(c, id);
    // With creating set to false the name may be absent. A bad value is refused now, before it can
    // reach the second root.
    QJsonObject changes = checkedBankFields(body, false);
    // Empty means that the body named no editable field; bank_id and expected do not count as
    // fields.
    if (changes.isEmpty())
        throw refusal(400, QStringLiteral("Aucune information n’a été modifiée."), QStringLiteral("nothing_changed"));
    const QJsonObject expected = body.value(QLatin1String("expected")).toObject();
    const QJsonObject current = bank.value(QLatin1String("edit_values")).toObject();
    // Each changed key needs an expected value equal to the current one, so a missing expectation
    // is refused like a stale one. The comparison is on JSON values, type included: for a
    // legal_name that was never filled, null matches and "" gives a 409. Amounts compare as texts,
    // so "25" does not match a stored "25.00".
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (!expected.contains(it.key()) || expected.value(it.key()) != current.value(it.key()))
            throw refusal(409, QStringLiteral("La fiche a changé depuis son ouverture. Rouvrez-la avant de proposer."),
                          QStringLiteral("bank_changed"));
    }
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = bankEditAction;
    proposal.title = QStringLiteral("Fiche bancaire %1").arg(bank.value(QLatin1String("bank_name")).toString());
    // QJsonObject returns its keys sorted, so the subtitle lists the fields alphabetically, for
    // example "contact_email, legal_name".
    proposal.subtitle = QStringList(changes.keys()).join(QStringLiteral(", "));
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("partner_bank");
    proposal.entityId = id;
    proposal.route = QStringLiteral("/root/partner-banks");
    // applyBankEdit takes the new values from "changes". The "before" member is the caller's
    // expected object, whose entries for the changed keys were just found equal to the current
    // ones.
    proposal.payload = {{QStringLiteral("kind"), QStringLiteral("partner_bank")},
                        {QStringLiteral("id"), id},
                        {QStringLiteral("before"), expected},
                        {QStringLiteral("changes"), changes}};
    const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
    return SandboxReply::ok(proposed(approvalId, QStringLiteral("Modification proposée. Un autre root doit la valider.")));
}

// Tells whether certification may be proposed. Besides a paid or waived fee, a bank whose amount
// is zero or cannot be read as a number counts as settled, so a bank without a fee is not blocked.
bool feeSettled(const QJsonObject &bank)
{
    const QString status = bank.value(QLatin1String("onboarding_fee_status")).toString();
    const std::optional<qint64> fee = decimalUnits(bank.value(QLatin1String("onboarding_fee_amount")), 4);
    return status == u"paid" || status == u"waived" || !fee || *fee == 0;
}

// POST /v1/root/partner-banks/certify {bank_id, certification_status, notes}:
// a certification waits for a second root; the other decisions apply.
SandboxReply certify(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QString id = body.value(QLatin1String("bank_id")).toString();
    const QJsonObject bank = requireBank(c, id);
    const QString status = body.value(QLatin1String("certification_status")).toString();
    // pending_payment is not among the decisions, so a root cannot put a bank back to that state
    // here; createPartnerBank sets it.
    static const QStringList decisions{QStringLiteral("certified"), QStringLiteral("pending_review"),
                                       QStringLiteral("rejected"), QStringLiteral("suspended")};
    if (!decisions.contains(status))
        throw refusal(400, QStringLiteral("Décision de certification inconnue."), QStringLiteral("invalid_certification"));
    const QString notes = body.value(QLatin1String("notes")).toString().trimmed();
    // This branch returns before the UPDATE below, so the bank keeps its present
    // certification_status until certificationApplier runs. The fee is checked first, so a
    // proposal is not created for a bank that still owes it.
    if (status == u"certified") {
        if (!feeSettled(bank))
            throw refusal(409, QStringLiteral("Les frais de création doivent être réglés avant la certification."),
                          QStringLiteral("onboarding_fee_unpaid"));
        SandboxRootApprovals::Proposal proposal;
        proposal.actionKey = QStringLiteral("root_partner_bank_certification");
        proposal.title = QStringLiteral("Certification de %1").arg(bank.value(QLatin1String("bank_name")).toString());
        proposal.subtitle = notes;
        proposal.requestedBy = caller.user.id;
        proposal.entityType = QStringLiteral("partner_bank");
        proposal.entityId = id;
        proposal.route = QStringLiteral("/root/partner-banks");
        proposal.payload = {{QStringLiteral("kind"), QStringLiteral("partner_bank_certification")},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("changes"), QJsonObject{{QStringLiteral("certification_status"), status}}}};
        const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
        return SandboxReply::ok(proposed(approvalId, QStringLiteral("Certification proposée. Un autre root doit la valider.")));
    }
    // The three remaining decisions take effect at once. The status is one of the fixed words
    // checked above, and it also serves as the name of the recorded action.
    c.store().exec(QStringLiteral("UPDATE banks_partners SET certification_status = ? WHERE bank_id = ?"), {status, id});
    SandboxRoot::recordAction(c, caller, QStringLiteral("partner_bank"), QStringLiteral("partner_bank"), id, status, notes);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Décision enregistrée.")}});
}

// The key must be spelled exactly as the actionKey in certify, since the two are separate
// literals. The new status is read from the payload's "changes" object, where certify put it.
const SandboxApprovalApplier certificationApplier{
    QStringLiteral("root_partner_bank_certification"),
    [](SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload) {
        requireBank(c, entityId);
        c.store().exec(QStringLiteral("UPDATE banks_partners SET certification_status = ? WHERE bank_id = ?"),
                       {payload.value(QLatin1String("changes")).toObject().value(QLatin1String("certification_status")).toString(),
                        entityId});
    }};

// PUT /v1/root/partner-banks/status {bank_id, subscription_status}
SandboxReply subscriptionStatus(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QString id = body.value(QLatin1String("bank_id")).toString();
    const QJsonObject bank = requireBank(c, id);
    const QString status = body.value(QLatin1String("subscription_status")).toString();
    static const QStringList statuses{QStringLiteral("pending"), QStringLiteral("active"), QStringLiteral("suspended"),
                                      QStringLiteral("terminated")};
    if (!statuses.contains(status))
        throw refusal(400, QStringLiteral("Statut d’abonnement inconnu."), QStringLiteral("invalid_status"));
    // Activation is the one status with a condition, tested on the certification stored now: a
    // certification that is still waiting for its second root does not count. The other three can
    // be set from any state.
    if (status == u"active" && bank.value(QLatin1String("certification_status")).toString() != u"certified")
        throw refusal(409, QStringLiteral("La banque doit être certifiée avant de demander son activation."),
                      QStringLiteral("bank_not_certified"));
    c.store().exec(QStringLiteral("UPDATE banks_partners SET subscription_status = ? WHERE bank_id = ?"), {status, id});
    SandboxRoot::recordAction(c, caller, QStringLiteral("partner_bank"), QStringLiteral("partner_bank"), id, status, QString());
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Statut mis à jour.")}});
}

// POST /v1/root/partner-banks/onboarding-payment {bank_id,
// source_account_id, transaction_pin, payment_method, amount, currency}:
// the bank's published fee, exactly, from the root's own wallet, once per
// idempotency key.
SandboxReply onboardingPayment(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    // The checks and the writes all sit inside the callback, so they run under the idempotency key
    // together. The callback captures by reference, so it relies on being run before this handler
    // returns.
    return c.once(caller, QStringLiteral("partner_bank_onboarding"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString id = body.value(QLatin1String("bank_id")).toString();
        const QJsonObject bank = requireBank(c, id);
        // The source account has to be the caller's own; the transfer below then takes the account
        // from the caller and not from the body.
        if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
            throw accountForbidden();
        if (body.value(QLatin1String("payment_method")).toString() != u"wallet")
            throw refusal(400, QStringLiteral("Moyen de paiement inconnu."), QStringLiteral("invalid_payment_method"));
        if (bank.value(QLatin1String("onboarding_fee_status")).toString() == u"paid")
            throw refusal(409, QStringLiteral("Les frais de création de cette banque sont déjà réglés."),
                          QStringLiteral("onboarding_fee_paid"));
        // A currency that was never filled is null in the bank and reads as an empty text, so it
        // ends in the onboarding_fee_none refusal below, as does an amount that is missing,
        // unreadable or zero.
        const QString currency = bank.value(QLatin1String("onboarding_fee_currency")).toString();
        const std::optional<qint64> fee = decimalUnits(bank.value(QLatin1String("onboarding_fee_amount")), 4);
        const std::optional<qint64> sent = decimalUnits(body.value(QLatin1String("amount")), 4);
        if (!fee || *fee <= 0 || (currency != u"USD" && currency != u"CDF"))
            throw refusal(409, QStringLiteral("Aucun frais de création n’est à régler pour cette banque."),
                          QStringLiteral("onboarding_fee_none"));
        // The amount and currency sent are a confirmation of what the root saw, and the bank's own
        // values are what is charged. Both amounts are compared in ten-thousandths, so "250" and
        // "250.00" are both 2500000 units and match, while a fee changed in the meantime gives a
        // 409.
        if (!sent || *sent != *fee || body.value(QLatin1String("currency")).toString() != currency)
            throw refusal(409, QStringLiteral("Le montant ne correspond plus au tarif publié. Actualisez la fiche."),
                          QStringLiteral("onboarding_fee_changed"));
        const QString bankName = bank.value(QLatin1String("bank_name")).toString();
        // The bank id is part of the destination's name, so each bank's fee has its own pot. The
        // move comes before the fee is marked paid: if it throws, the lines below do not run and
        // the bank still shows the fee as due. The designated initialisers must follow the order
        // of the struct's members.
        const SandboxOperation paid = SandboxLedger::move(
            c.store(), {.from = caller.user.accountId,
                        .to = SandboxLedger::heldPot(QStringLiteral("partner_bank_onboarding:") + id),
                        .currency = currency,
                        .units = *fee,
                        .kind = QStringLiteral("partner_bank_onboarding"),
                        .fromText = QStringLiteral("Frais de création — %1").arg(bankName)});
        storeRecordField(c.store(), id, QStringLiteral("onboarding_fee_status"), QStringLiteral("paid"));
        // The total is stored as text because fullBank reads it with a text default: a JSON number
        // here would be shown as "0".
        storeRecordField(c.store(), id, QStringLiteral("onboarding_paid_total"), SandboxMoney::text(*fee));
        // The certification no longer waits for the payment: it is reviewed.
        c.store().exec(QStringLiteral("UPDATE banks_partners SET certification_status = 'pending_review'"
                                      " WHERE bank_id = ? AND certification_status = 'pending_payment'"),
                       {id});
        c.console(QStringLiteral("Frais de création de %1 réglés : %2").arg(bankName, SandboxMoney::shown(*fee, currency)));
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("transaction_id"), paid.id},
                                 {QStringLiteral("reference"), paid.reference},
                                 {QStringLiteral("message"), QStringLiteral("Paiement confirmé par Zorvane.")}});
    });
}

} // namespace SandboxRootFinanceFeature

SandboxReply SandboxRootPartnerBanks::list(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString status = c.query(QStringLiteral("status")).trimmed();
    const QString search = c.query(QStringLiteral("search")).trimmed().toLower();
    // The status is bound twice. An empty text makes the first test true and lets all banks
    // through; any other value has to equal subscription_status, so an unknown one gives an empty
    // list and not an error.
    QSqlQuery q = c.store().exec(bankSelect + QStringLiteral(" WHERE (? = '' OR subscription_status = ?) ORDER BY name"),
                                 {status, status});
    QJsonArray banks;
    while (q.next()) {
        QJsonObject bank = fullBank(q);
        // The list leaves out the editing snapshot; partnerBank returns it for a single bank.
        bank.remove(QStringLiteral("edit_values"));
        if (!search.isEmpty()) {
            // The search runs here and not in the SQL because contact_email lives inside the JSON
            // record. Both sides are lower-cased, and the spaces keep the end of one field from
            // joining the start of the next.
            const QString haystack = (bank.value(QLatin1String("bank_name")).toString() + u' '
                                      + bank.value(QLatin1String("swift_bic")).toString() + u' '
                                      + bank.value(QLatin1String("contact_email")).toString())
                                         .toLower();
            if (!haystack.contains(search))
                continue;
        }
        banks.append(bank);
    }
    // The total counts the banks left after both filters, so it matches the length of the list and
    // not the size of the table.
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("banks"), banks},
                             {QStringLiteral("total"), banks.size()}});
}
