// The root's financial account register and reserved accounts: every demo
// account with its fee classification, mandates and billing, the company
// zero-tariff policy for internal transfers (a change is proposed with the
// root's PIN and held in the four-eyes approvals; once approved it waits
// for its date and applies once then), and the plans for the reserved
// account references, the five cash points at Bunia and the reset before
// launch, each previewed with its fingerprint and proposed for a second
// root. Nothing here moves money.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// The same key is stored with a proposal, searched for when looking for a pending one, and bound
// to the applier below. If the three ever differed, an approved change would no longer reach
// applyPolicy.
const QString policyAction = QStringLiteral("company_account_fee_policy_change");
// The reserved range exempt from the platform's own fees.
constexpr qint64 exemptThrough = 10;

// Authenticates first and compares the role afterwards, so a request without a valid session fails
// inside authenticate and a signed-in user of another type gets the 403. Each handler here calls
// it before reading parameters or data.
SandboxCaller requireRoot(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Cet outil est réservé aux Root."), QStringLiteral("root_required"));
    return caller;
}

// An instant with whole seconds and the letter Z.
QString utcText(const QDateTime &time)
{
    // The fixed width and the conversion to UTC matter beyond display: these texts are compared as
    // strings in SQL, and for this layout alphabetical order is also time order. Milliseconds are
    // dropped.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

QDateTime kinshasaMidnight(QDate day)
{
    return SandboxStore::kinshasaTime(day, QTime(0, 0));
}

// Accepts only the exact spelling that utcText produces, by parsing the text and writing it out
// again. A value ending in "+01:00" or carrying a fraction such as ".500Z" is a valid instant but
// comes back spelled differently, so it yields nullopt, as does anything that is not a string.
std::optional<QDateTime> canonicalTime(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!time.isValid() || utcText(time) != value.toString())
        return std::nullopt;
    return time.toUTC();
}

// Turns an empty text, which is also what a NULL column reads as, into a JSON null, so the client
// sees one form of "no value".
QJsonValue nullable(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// An approved change whose date came applies now, once.
void applyDuePolicy(SandboxStore &store)
{
    // Selects the row only when a date is set and has been reached; an instant equal to now
    // already counts as due. The text comparison is sound because both sides are in the utcText
    // format.
    QSqlQuery q = store.exec(QStringLiteral("SELECT scheduled_enabled, scheduled_at, billing_protected FROM company_fee_policy"
                                            " WHERE id = 1 AND scheduled_at IS NOT NULL AND scheduled_at <= ?"),
                             {utcText(QDateTime::currentDateTimeUtc())});
    if (!q.next())
        return;
    // These values are read before the UPDATE, since that statement clears the scheduled columns.
    const bool enabled = q.value(0).toInt() == 1;
    const QString at = q.value(1).toString();
    const bool protectedBefore = q.value(2).toInt() == 1;
    // effective_version catches up with version here, and effective_at takes the planned instant
    // rather than the moment of this call, so a late read still records the right date. Billing
    // protection is one-way: enabling sets it, a later suspension leaves it set, and COALESCE
    // keeps the first start date. Matching on scheduled_at again makes a repeated run touch no
    // row.
    store.exec(QStringLiteral("UPDATE company_fee_policy SET enabled = ?, effective_version = version, effective_at = ?,"
                              " scheduled_enabled = NULL, scheduled_at = NULL, billing_protected = ?,"
                              " billing_protected_from = COALESCE(billing_protected_from, ?) WHERE id = 1 AND scheduled_at = ?"),
               {enabled ? 1 : 0, at, protectedBefore || enabled ? 1 : 0, enabled ? QVariant(at) : QVariant(), at});
}

// Builds the policy as the given viewer sees it. It first applies a change that has fallen due, so
// even a plain GET of the register can write to the policy row, and callers never receive a
// schedule whose date had already passed at that point.
QJsonObject policyJson(SandboxContext &c, const QString &viewerId)
{
    applyDuePolicy(c.store());
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT version, effective_version, enabled, billing_protected,"
                                                " billing_protected_from, scheduled_enabled, scheduled_at FROM company_fee_policy"
                                                " WHERE id = 1"));
    // The policy lives in a single row with id 1 that the seed inserts; without it there is no
    // state to report, so the request fails instead of inventing defaults.
    if (!q.next())
        throw refusal(500, QStringLiteral("La politique tarifaire est introuvable."), QStringLiteral("policy_missing"));
    QJsonObject policy{{"version", q.value(0).toLongLong()},
                       {"effective_version", q.value(1).toLongLong()},
                       {"enabled", q.value(2).toInt() == 1},
                       {"billing_protected", q.value(3).toInt() == 1},
                       {"billing_protected_from", nullable(q.value(4).toString())},
                       {"scheduled", QJsonValue::Null},
                       {"pending", QJsonValue::Null}};
    // The date decides whether a schedule exists. The enabled flag alone could not, because NULL
    // and a planned suspension would both read as 0.
    if (!q.value(6).isNull())
        policy.insert("scheduled", QJsonObject{{"enabled", q.value(5).toInt() == 1}, {"effective_at", q.value(6).toString()}});
    // Only rows still waiting for the second root count as pending. Once approved, a change leaves
    // this query and appears under "scheduled" through the columns that applyPolicy fills.
    QSqlQuery p = c.store().exec(QStringLiteral("SELECT id, requested_by, payload FROM root_sensitive_approvals"
                                                " WHERE action_key = ? AND status = 'pending' ORDER BY requested_at DESC LIMIT 1"),
                                 {policyAction});
    if (p.next()) {
        // The payload has the shape proposePolicy stores: the proposed state under "changes", with
        // the reason beside it. The key names in both methods must stay in step.
        const QJsonObject payload = QJsonDocument::fromJson(p.value(2).toString().toUtf8()).object();
        const QJsonObject changes = payload.value(QLatin1String("changes")).toObject();
        policy.insert("pending", QJsonObject{{"approval_id", p.value(0).toString()},
                                             {"requested_by_self", p.value(1).toString() == viewerId},
                                             {"enabled", changes.value(QLatin1String("enabled")).toBool()},
                                             {"effective_at", changes.value(QLatin1String("effective_at"))},
                                             {"reason", payload.value(QLatin1String("reason")).toString()}});
    }
    return policy;
}

// Result of classify: the scope also serves as the register's filter value, the tariff becomes
// tariff_mode, and an empty usage is sent as null.
struct Classification {
    QString scope;
    QString tariff;
    QString usage;
};

// The order of the tests decides overlapping cases. Root comes first, so a root holding an
// enterprise product stays in "reserve"; the enterprise product comes next, so an individual with
// it is "company", not "personal". The partner test matches prefixes and covers each type
// beginning with "agency" or "bank". A type that fits nothing falls to "review".
Classification classify(const QString &userType, const QString &product)
{
    if (userType == u"root")
        return {QStringLiteral("reserve"), QStringLiteral("unassigned"), QStringLiteral("Compte personnel Root")};
    if (product == u"enterprise" || userType == u"merchant")
        return {QStringLiteral("company"), QStringLiteral("company_eligible"), QStringLiteral("Encaissements commerciaux")};
    if (userType.startsWith(u"agency") || userType.startsWith(u"bank"))
        return {QStringLiteral("partner"), QStringLiteral("standard"), QStringLiteral("Réseau partenaire")};
    if (userType == u"individual")
        return {QStringLiteral("personal"), QStringLiteral("standard"), QString()};
    return {QStringLiteral("review"), QStringLiteral("review"), QString()};
}

// GET /v1/root/financial-account-register?search=&scope=&offset=&limit=
SandboxReply registerPage(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    bool offsetOk = false;
    bool limitOk = false;
    // The offset is mandatory: an empty or non-numeric text fails the conversion and is refused,
    // as is a negative number. The limit is treated more leniently below.
    const qint64 offset = c.query(QStringLiteral("offset")).toLongLong(&offsetOk);
    qint64 limit = c.query(QStringLiteral("limit")).toLongLong(&limitOk);
    if (!offsetOk || offset < 0)
        throw refusal(400, QStringLiteral("Les paramètres de recherche sont invalides."), QStringLiteral("invalid_paging"));
    // A missing, invalid, zero or negative limit becomes 30, and a larger one is cut to 30: 10
    // stays 10, 50 becomes 30.
    limit = limitOk && limit > 0 ? qMin<qint64>(limit, 30) : 30;
    const QString scope = c.query(QStringLiteral("scope")).trimmed();
    const QString search = c.query(QStringLiteral("search")).trimmed().toLower();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT account_id, account_number, first_name, last_name, email, user_type,"
                                                " account_product FROM users ORDER BY account_number"));
    QJsonArray matching;
    // One filter serves both kinds of row, so platform and user accounts obey the same scope and
    // search rules. The search text is already in lower case, hence the lowering of the other
    // side. An empty scope or "all" lets each scope through, and usage and status are not
    // searched.
    const auto keep = [&](const QString &number, const QString &holder, const QString &label, const QString &email,
                          const QString &rowScope) {
        return (scope.isEmpty() || scope == u"all" || scope == rowScope)
            && (search.isEmpty() || number.contains(search) || holder.toLower().contains(search)
                || label.toLower().contains(search) || email.toLower().contains(search));
    };
    // The platform's own revenue accounts first, by reference.
    QSqlQuery platform = c.store().exec(QStringLiteral("SELECT id, number, slot, label, status FROM revenue_company_accounts"
                                                       " ORDER BY slot"));
    while (platform.next()) {
        const QString number = platform.value(1).toString();
        const QString label = platform.value(3).toString();
        if (!keep(number, QStringLiteral("Zorvane"), label, QString(), QStringLiteral("reserve")))
            continue;
        // For platform accounts the sequence is the stored slot, whereas user accounts derive
        // theirs from the account number.
        const qint64 sequence = platform.value(2).toLongLong();
        matching.append(QJsonObject{{"account_id", platform.value(0).toString()},
                                    {"zorvane_account_number", number},
                                    {"account_sequence", sequence},
                                    {"label", label},
                                    {"holder_name", "Zorvane"},
                                    {"scope", "reserve"},
                                    {"usage", "Recettes de la plateforme"},
                                    {"status", platform.value(4).toString()},
                                    {"tariff_mode", "unassigned"},
                                    {"reserved_fee_exempt", sequence <= exemptThrough},
                                    {"mandates", QJsonObject{{"active", 1}, {"can_spend", 0}, {"can_approve", 1}}},
                                    {"billing", QJsonObject{{"contracts", 0}, {"open_invoices", 0}, {"scheduled_changes", 0}}}});
    }
    while (q.next()) {
        const QString number = q.value(1).toString();
        const QString holder = (q.value(2).toString() + u' ' + q.value(3).toString()).trimmed();
        // The scope has to be known before filtering, because both the label and the scope filter
        // depend on it.
        const Classification kind = classify(q.value(5).toString(), q.value(6).toString());
        const QString label = kind.scope == u"company" ? QStringLiteral("Compte entreprise") : QStringLiteral("Compte principal");
        if (!keep(number, holder, label, q.value(4).toString(), kind.scope))
            continue;
        // The last nine digits give the sequence: 243000000000409 ends in 000000409, which is 409.
        // A text that does not convert gives 0.
        const qint64 sequence = number.right(9).toLongLong();
        // Exemption needs both a root account and a sequence from 1 to 10. Sequence 10 is exempt
        // and 11 is not, a personal account numbered 5 is not either, and the lower bound keeps
        // out the 0 of an unreadable number.
        const bool exempt = kind.scope == u"reserve" && sequence >= 1 && sequence <= exemptThrough;
        const bool company = kind.scope == u"company";
        matching.append(QJsonObject{{"account_id", q.value(0).toString()},
                                    {"zorvane_account_number", number},
                                    {"account_sequence", sequence},
                                    {"label", label},
                                    {"holder_name", nullable(holder)},
                                    {"scope", kind.scope},
                                    {"usage", nullable(kind.usage)},
                                    {"status", kind.scope == u"reserve" ? QStringLiteral("reserved") : QStringLiteral("active")},
                                    {"tariff_mode", kind.tariff},
                                    {"reserved_fee_exempt", exempt},
                                    {"mandates", QJsonObject{{"active", company ? 2 : 1}, {"can_spend", 1}, {"can_approve", company ? 1 : 0}}},
                                    {"billing", QJsonObject{{"contracts", company ? 1 : 0}, {"open_invoices", company ? 1 : 0},
                                                            {"scheduled_changes", 0}}}});
    }
    // Filtering comes before paging, so the total counts matches rather than accounts. The offset
    // then runs over the joined list, platform rows first and users by account number after them.
    const qint64 total = matching.size();
    QJsonArray rows;
    // An offset past the end gives an empty page, not an error. With 65 matches and a limit of 30,
    // offset 30 returns 30 rows and has_more is true since 60 < 65; offset 60 returns the last 5
    // and has_more is false.
    for (qint64 i = offset; i < total && i < offset + limit; ++i)
        rows.append(matching.at(i));
    return SandboxReply::ok({{"success", true},
                             {"policy", policyJson(c, caller.user.id)},
                             {"accounts", rows},
                             {"total", total},
                             {"offset", offset},
                             {"limit", limit},
                             {"has_more", offset + rows.size() < total},
                             {"reserved_fee_exempt_through", exemptThrough}});
}

// POST /v1/root/financial-account-register/policy/proposals
//     {enabled, effective_at, expected_version, reason, pin}
SandboxReply proposePolicy(SandboxContext &c)
{
    // The steps run from cheap to binding: role, field checks, PIN, then the comparison with the
    // stored policy. A malformed request is thus refused before its PIN is looked at, and the
    // policy state is revealed only after the PIN passes.
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject &body = c.body();
    // Matches ASCII control characters, line breaks and tabs included, which keeps the reason on
    // one line. The reason is trimmed first, so a trailing newline is harmless while one in the
    // middle is refused.
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
    // toUcs4 counts code points, not UTF-16 units, so an emoji stored as a surrogate pair counts
    // once towards the 500.
    if (reason.isEmpty() || reason.toUcs4().size() > 500 || controls.match(reason).hasMatch())
        throw refusal(422, QStringLiteral("Renseignez un motif sur une ligne, de 500 caractères au plus."),
                      QStringLiteral("invalid_reason"));
    const std::optional<QDateTime> at = canonicalTime(body.value(QLatin1String("effective_at")));
    if (!at || *at <= QDateTime::currentDateTimeUtc())
        throw refusal(422, QStringLiteral("Choisissez une date future."), QStringLiteral("invalid_effective_at"));
    // Requires a real JSON boolean. Otherwise toBool below would turn a missing value or the text
    // "true" into false, and a suspension would be proposed by mistake.
    if (!body.value(QLatin1String("enabled")).isBool())
        throw refusal(422, QStringLiteral("Indiquez l’état proposé du tarif zéro."), QStringLiteral("invalid_enabled"));
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    // Read after the PIN check, and with any due change already applied, so the comparisons below
    // use the state in force now.
    const QJsonObject policy = policyJson(c, caller.user.id);
    // Guards against proposing from an outdated page. The version rises when a change is approved,
    // not when its date comes, so a page loaded at version 3 is refused once an approval has made
    // it 4. The comparison is typed: the text "3" does not equal the number 3, and a missing field
    // is refused too.
    if (body.value(QLatin1String("expected_version")) != policy.value(QLatin1String("version")))
        throw refusal(409, QStringLiteral("La politique a changé. Actualisez le registre avant de proposer."),
                      QStringLiteral("policy_version_changed"));
    // Allows one waiting proposal at a time. A change that is approved and still waiting for its
    // date does not block a new proposal.
    if (!policy.value(QLatin1String("pending")).isNull())
        throw refusal(409, QStringLiteral("Une proposition attend déjà la double validation."),
                      QStringLiteral("policy_change_pending"));
    // policyJson leaves effective_at out of its answer, so it is read here for the "before" part.
    // That call has already thrown if the row were absent.
    QSqlQuery current = c.store().exec(QStringLiteral("SELECT effective_at FROM company_fee_policy WHERE id = 1"));
    current.next();
    const bool enabled = body.value(QLatin1String("enabled")).toBool();
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = policyAction;
    proposal.title = QStringLiteral("Politique tarifaire des comptes entreprise");
    proposal.subtitle = enabled ? QStringLiteral("Activation du tarif zéro") : QStringLiteral("Suspension du tarif zéro");
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("company_fee_policy");
    proposal.route = QStringLiteral("/root/financial-account-register");
    // The second root decides on this snapshot, and applyPolicy later reads only "changes" from
    // it. The date is stored in the canonical form because applyPolicy parses it with the same
    // strict canonicalTime.
    proposal.payload = {{"format", "root-entity-change-v1"},
                        {"kind", "company_fee_policy"},
                        {"version", policy.value(QLatin1String("version"))},
                        {"before", QJsonObject{{"enabled", policy.value(QLatin1String("enabled"))},
                                               {"effective_at", nullable(current.value(0).toString())}}},
                        {"changes", QJsonObject{{"enabled", enabled}, {"effective_at", utcText(*at)}}},
                        {"reason", reason}};
    const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
    c.console(QStringLiteral("Politique tarifaire proposée par %1 pour le %2.").arg(caller.user.email, utcText(*at)));
    SandboxReply reply = SandboxReply::ok({{"success", true},
                                           {"approval_id", approvalId},
                                           {"approval_status", "pending"},
                                           {"changed", false},
                                           {"requires_second_approval", true},
                                           {"message", QStringLiteral("Proposition enregistrée. Un autre Root doit la valider.")}});
    // 202 rather than 200: the request is recorded, but the policy row keeps its values until
    // another root approves.
    reply.status = 202;
    return reply;
}

// An approved policy change waits for its date.
void applyPolicy(SandboxContext &c, const QString &, const QString &, const QJsonObject &payload)
{
    // The payload comes back from storage, so its date and flag are checked again before they
    // reach the table. Whether the date still lies ahead is not tested: if approval comes after
    // it, the next policyJson call applies the change at once.
    const QJsonObject changes = payload.value(QLatin1String("changes")).toObject();
    const std::optional<QDateTime> at = canonicalTime(changes.value(QLatin1String("effective_at")));
    if (!at || !changes.value(QLatin1String("enabled")).isBool())
        throw refusal(422, QStringLiteral("La proposition tarifaire est incomplète."), QStringLiteral("invalid_policy_change"));
    // The version rises while enabled and effective_version stay put. From the seed, 3 and 3
    // become 4 and 3 on approval, then 4 and 4 when applyDuePolicy runs. An approval given while
    // another change is scheduled overwrites that schedule.
    c.store().exec(QStringLiteral("UPDATE company_fee_policy SET version = version + 1, scheduled_enabled = ?, scheduled_at = ?"
                                  " WHERE id = 1"),
                   {changes.value(QLatin1String("enabled")).toBool() ? 1 : 0, utcText(*at)});
}

// Built during static initialisation, which follows the order of definition within a file, so it
// has to stay below policyAction.
const SandboxApprovalApplier policyApplier{policyAction, applyPolicy};

// The three reserved-accounts steps: their approval's action key.
struct Step {
    // Compared in manifestOf, previewOf and proposeStep to choose a plan, so a renamed segment
    // must be changed there as well as in the routes.
    const char *segment;
    const char *actionKey;
    // Holds accented UTF-8 text and is therefore read with fromUtf8, unlike the two ASCII fields
    // above.
    const char *title;
};

// The position in this array is the template argument used in the routes: 0, 1 and 2. Reordering
// the rows without the routes would make one step's address serve another's plan.
const Step steps[] = {
    {"financial-layout", "reserved_financial_layout_change", "Réorganisation des comptes réservés"},
    {"business-setup", "reserved_business_setup_change", "Cinq cabines Zorvane à Bunia"},
    {"prelaunch-reset", "prelaunch_reset_v3", "Réinitialisation avant lancement"},
};

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// QJsonObject keeps its keys sorted, so equal objects always give the same text here, whatever
// order they were built in. The fingerprint relies on that.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The manifest is the part of a plan that gets fingerprinted. Editing any value changes the hash,
// and a proposal sent from an earlier preview is then refused with plan_changed.
QJsonObject manifestOf(const Step &step)
{
    if (QLatin1String(step.segment) == u"financial-layout")
        return {{"plan", "reserved-financial-layout"},
                {"ranges", QJsonArray{QJsonObject{{"from", 1}, {"to", 10}, {"use", "root_personal"}},
                                      QJsonObject{{"from", 11}, {"to", 26}, {"use", "revenue"}},
                                      QJsonObject{{"from", 27}, {"to", 126}, {"use", "bank_agencies"}},
                                      QJsonObject{{"from", 127}, {"to", 726}, {"use", "cabines"}},
                                      QJsonObject{{"from", 727}, {"to", 1000}, {"use", "reserve"}}}},
                {"keep_personal", 3}};
    if (QLatin1String(step.segment) == u"business-setup")
        return {{"plan", "reserved-business-setup"},
                {"city", "Bunia"},
                {"cabines", QJsonArray{"127", "128", "129", "130", "131"}},
                {"bank_assignments_kept", 10}};
    return {{"plan", "prelaunch-reset"}, {"scope", QJsonArray{"test_operations", "demo_accounts"}}};
}

// Used both to show a plan and to check a proposal against it, so what a root saw and what is
// accepted come from the same code. Apart from the waiting check, the result is built from
// constants and is identical on each call.
QJsonObject previewOf(SandboxContext &c, const Step &step)
{
    // An approved row blocks the step as well as a pending one, unlike the fee policy, where only
    // pending rows do.
    const bool waiting = c.store()
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM root_sensitive_approvals WHERE action_key = ?"
                                                    " AND status IN ('pending', 'approved')"),
                                     {QString::fromLatin1(step.actionKey)})
                             .toInt()
        > 0;
    const QJsonObject manifest = manifestOf(step);
    QJsonObject preview{{"eligible", !waiting},
                        {"blockers", waiting ? QJsonArray{QJsonObject{{"code", "proposal_pending"},
                                                                      {"message", "Une proposition de cette étape attend déjà un autre Root."}}}
                                             : QJsonArray()},
                        {"manifest_sha256", sha256(compact(manifest).toUtf8())}};
    const QString segment = QString::fromLatin1(step.segment);
    // The reset returns early and without its manifest: its proposal sends back two fingerprints,
    // while the other two steps send back the manifest itself.
    if (segment == u"prelaunch-reset") {
        preview.insert("before_after", QJsonArray{QJsonObject{{"label", "Opérations de test"}, {"before", "1 284 opérations"},
                                                              {"after", "Aucune opération"}},
                                                  QJsonObject{{"label", "Comptes de démonstration"}, {"before", "Actifs"},
                                                              {"after", "Fermés"}}});
        preview.insert("descriptor_sha256", sha256("prelaunch-reset-descriptor-v3"));
        return preview;
    }
    preview.insert("manifest", manifest);
    if (segment == u"financial-layout") {
        preview.insert("review_summary",
                       QJsonObject{{"reference_changes", 14}, {"ownership_changes", 2}, {"historical_sessions_to_revoke", 3},
                                   {"banks_preserved", 4},
                                   {"identity_changes", QJsonArray{QJsonObject{{"user_number", 8},
                                                                               {"before", QJsonObject{{"role", "agent"}}},
                                                                               {"after", QJsonObject{{"role", "agent"}, {"professional_agent", true}}},
                                                                               {"sessions_revoked", true}}}}});
        preview.insert("before_after", QJsonArray{QJsonObject{{"account_label", "Recettes des transferts"},
                                                              {"old_number", "243000000000409"},
                                                              {"new_number", "243000000000116"},
                                                              {"old_holder_label", "Zorvane"},
                                                              {"new_holder_label", "Zorvane Recettes"},
                                                              {"identity_impact", QJsonObject{{"owner_access_revoked", true}}}}});
    } else {
        preview.insert("review_summary", QJsonObject{{"cabines_pending_capital", 5}, {"view_only_mandates", 5},
                                                     {"bank_staff_preserved", 10}, {"professional_identity_changes", 5}});
        QJsonArray cabines;
        // With i = 0 the label ends in 1, the number is 243000000000127 and the operator is 20;
        // with i = 4 they are 5, 243000000000131 and 24. The fixed prefix gives 15 digits only
        // because 127 + i has three.
        for (int i = 0; i < 5; ++i)
            cabines.append(QJsonObject{{"account_label", QStringLiteral("Cabine Zorvane Bunia %1").arg(i + 1)},
                                       {"old_number", QJsonValue::Null},
                                       {"new_number", QStringLiteral("243000000000%1").arg(127 + i)},
                                       {"new_holder_label", "Zorvane Cabines"},
                                       {"operator_user_number", 20 + i}});
        preview.insert("before_after", cabines);
    }
    return preview;
}

// GET /v1/root/{financial-layout|business-setup|prelaunch-reset}/preview
template <int index>
SandboxReply preview(SandboxContext &c)
{
    requireRoot(c);
    return SandboxReply::ok({{"success", true}, {"data", previewOf(c, steps[index])}});
}

// POST /v1/root/{financial-layout|business-setup}/proposals {manifest_sha256, manifest, pin, reason}
//     or, for the reset, {manifest_sha256, descriptor_sha256, transaction_pin}
template <int index>
SandboxReply proposeStep(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const Step &step = steps[index];
    const bool reset = QLatin1String(step.segment) == u"prelaunch-reset";
    const QJsonObject &body = c.body();
    // The reset sends its PIN under another key than the two other steps. The check comes before
    // the plan is built, so a wrong PIN learns nothing about a waiting proposal.
    c.requirePin(caller.user, body.value(reset ? QLatin1String("transaction_pin") : QLatin1String("pin")));
    // The plan is rebuilt on the server instead of being taken from the body, so eligibility and
    // fingerprints reflect the moment of proposing, not of previewing.
    const QJsonObject current = previewOf(c, step);
    if (!current.value(QLatin1String("eligible")).toBool())
        throw refusal(409, QStringLiteral("Une proposition de cette étape attend déjà un autre Root."),
                      QStringLiteral("proposal_pending"));
    // The fingerprint must match, and with it the descriptor for the reset or the whole manifest
    // for the others. The manifest is compared by content, so key order in the request does not
    // matter, while a missing field counts as a difference.
    if (body.value(QLatin1String("manifest_sha256")) != current.value(QLatin1String("manifest_sha256"))
        || (reset ? body.value(QLatin1String("descriptor_sha256")) != current.value(QLatin1String("descriptor_sha256"))
                  : body.value(QLatin1String("manifest")) != current.value(QLatin1String("manifest"))))
        throw refusal(409, QStringLiteral("Le plan a changé. Actualisez le contrôle avant de proposer."),
                      QStringLiteral("plan_changed"));
    // Stores the server's own copy of the plan. The two removed fields describe only whether a
    // proposal was possible just now and would be misleading in the stored record.
    QJsonObject payload = current;
    payload.remove(QStringLiteral("eligible"));
    payload.remove(QStringLiteral("blockers"));
    if (reset) {
        payload.insert("format", "zorvane.prelaunch-reset-approval.v3");
    } else {
        payload.insert("format", QLatin1String(step.segment) == u"financial-layout"
                                     ? QStringLiteral("reserved-financial-layout-approval-v1")
                                     : QStringLiteral("reserved-business-setup-approval-v1"));
        payload.insert("reason", body.value(QLatin1String("reason")).toString().trimmed());
    }
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = QString::fromLatin1(step.actionKey);
    proposal.title = QString::fromUtf8(step.title);
    // The first 12 of the 64 hexadecimal digits are enough for a reader to tell plans apart in a
    // list; the payload keeps the full hash.
    proposal.subtitle = QStringLiteral("Plan ") + current.value(QLatin1String("manifest_sha256")).toString().left(12);
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("platform");
    proposal.route = QStringLiteral("/root/reserved-accounts");
    proposal.payload = payload;
    const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
    c.console(QStringLiteral("Plan %1 proposé par %2.").arg(QLatin1String(step.segment), caller.user.email));
    SandboxReply reply = SandboxReply::ok({{"success", true},
                                           {"requires_second_approval", true},
                                           {"applied", false},
                                           {"approval_id", approvalId},
                                           {"message", QStringLiteral("Proposition enregistrée. Un autre Root doit la valider.")}});
    reply.status = 202;
    return reply;
}

} // namespace

QString SandboxRootApprovals::seededFeePolicySince()
{
    // Going back 30 days before taking the year ensures the policy has been in force for about a
    // month at least. On 20 January this lands in December and gives 1 January of the previous
    // year; on 31 January it lands on the 1st and gives the current year.
    const QDate monthAgo = SandboxStore::kinshasaDay(QDateTime::currentDateTimeUtc().addDays(-30));
    return utcText(kinshasaMidnight(QDate(monthAgo.year(), 1, 1)));
}

QString SandboxRootApprovals::seededFeePolicyChange()
{
    // Takes the first day of the month after the one that today plus seven days falls in, so the
    // date is always more than a week ahead. 10 March gives 17 March and then 1 April; 26 March
    // gives 2 April and then 1 May. Starting from day 1 also keeps addMonths from shortening the
    // day.
    const QDate nextWeek = SandboxStore::kinshasaDay().addDays(7);
    return utcText(kinshasaMidnight(QDate(nextWeek.year(), nextWeek.month(), 1).addMonths(1)));
}

namespace {

// The lambda is called on the spot, so the feature is registered during static initialisation,
// before main runs.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_accounts");
    // The CHECK on id limits the table to one row, which is why the queries above can address id =
    // 1 directly. A NULL scheduled_at means that no change is waiting.
    feature.schema = {QStringLiteral(
        "CREATE TABLE IF NOT EXISTS company_fee_policy (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL,"
        " effective_version INTEGER NOT NULL, enabled INTEGER NOT NULL, effective_at TEXT, billing_protected INTEGER NOT NULL,"
        " billing_protected_from TEXT, scheduled_enabled INTEGER, scheduled_at TEXT)")};
    feature.seed = [](SandboxStore &store) {
        // Version 3 in force since the first of January, the zero tariff
        // still off; root2@'s proposal to switch it on waits in the approvals.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO company_fee_policy (id, version, effective_version, enabled,"
                                  " effective_at, billing_protected) VALUES (1, 3, 3, 0, ?, 0)"),
                   {SandboxRootApprovals::seededFeePolicySince()});
    };
    // Preview and proposal of a step must carry the same index, since the proposal is checked
    // against the plan its preview showed.
    feature.routes = {{"GET", "/v1/root/financial-account-register", registerPage},
                      {"POST", "/v1/root/financial-account-register/policy/proposals", proposePolicy},
                      {"GET", "/v1/root/financial-layout/preview", preview<0>},
                      {"POST", "/v1/root/financial-layout/proposals", proposeStep<0>},
                      {"GET", "/v1/root/business-setup/preview", preview<1>},
                      {"POST", "/v1/root/business-setup/proposals", proposeStep<1>},
                      {"GET", "/v1/root/prelaunch-reset/preview", preview<2>},
                      {"POST", "/v1/root/prelaunch-reset/proposals", proposeStep<2>}};
    return feature;
}()};

} // namespace
