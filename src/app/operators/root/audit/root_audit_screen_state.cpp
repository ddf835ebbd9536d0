/*
 * Feeds an audit page with a journal and a risk report, runs CSV exports, and carries an
 * operation's reversal from its proof to its outcome. Service answers pass through journalOf and
 * riskOf, which turn them into maps of display text with rowOf and sort them by seriousness.
 * epoch_ ties work to one root session and generation_ to the latest reading; coroutines compare
 * saved copies after a wait and drop results that no longer belong. A reversal records its outcome
 * in the provider's unsettled items, and a later successful journal reading in doReload releases
 * it there.
 */
#include "root_audit_screen_state.h"

#include "client/outcomes/unsettled_items.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_root_control_operations.h"
#include "client/wallet/wallet_service_base.h"
#include "operators/root/workspace/root_provider.h"
#include "client/core/identifiers.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"

#include <QHash>
#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace {

struct KeyLabel {
    const char *key;
    const char *label;
};

// Serves users and operations alike: rowOf skips a key the entry lacks, so one table fits both
// shapes. The order here is the order of the details on the row.
const KeyLabel riskDetails[] = {{"email", "E-mail"},          {"phone", "Téléphone"},
                                {"user_id", "Utilisateur"},   {"kyc_status", "Vérification"},
                                {"risk_score", "Score de risque"}, {"operation_id", "Opération"},
                                {"status", "État de l’opération"}, {"amount", "Montant"},
                                {"currency", "Devise"}};
const KeyLabel journalDetails[] = {
    {"actor_email", "Auteur"}, {"user_email", "Utilisateur"}, {"entity_type", "Type de dossier"}, {"entity_id", "Référence du dossier"}};

// Absent, null and blank values come out as an empty string, so callers need a single isEmpty
// test.
QString textOf(const OrderedJson *value)
{
    if (!value || value->isNull())
        return {};
    return value->scalarText().trimmed();
}

// The kinds of records the journal names.
QString recordKind(const QString &word)
{
    static const QHash<QString, QString> kinds{
        {QStringLiteral("user"), QStringLiteral("Utilisateur")},
        {QStringLiteral("operation"), QStringLiteral("Opération")},
        {QStringLiteral("personnel"), QStringLiteral("Personnel")},
        {QStringLiteral("platform"), QStringLiteral("Plateforme")},
        {QStringLiteral("partner_bank"), QStringLiteral("Banque partenaire")},
        {QStringLiteral("fee_rule"), QStringLiteral("Règle de frais")},
    };
    // A word outside the table goes through DisplayLabels::readable instead of being dropped.
    return kinds.value(word, DisplayLabels::readable(word));
}

// A journal event's title in French: the kind of change, then its state
// when the word ends with one ("root_fee_rule_change_pending" is
// "Modification d’une règle de frais en attente"); a word neither table
// knows reads as its words separated by spaces.
QString eventTitle(const QString &word)
{
    static const QList<std::pair<QString, QString>> kinds{
        {QStringLiteral("operation_reversal"), QStringLiteral("Extourne d’opération")},
        {QStringLiteral("root_fee_rule_change"), QStringLiteral("Modification d’une règle de frais")},
        {QStringLiteral("legal_treasury"), QStringLiteral("Trésorerie légale")},
        {QStringLiteral("company_account_fee_policy_change"), QStringLiteral("Modification de la politique de frais d’un compte entreprise")},
        {QStringLiteral("financial_account_tier_change"), QStringLiteral("Changement de niveau de compte")},
        {QStringLiteral("client_premium_tier_request"), QStringLiteral("Demande de niveau Premium")},
        {QStringLiteral("personnel_assignment_change"), QStringLiteral("Changement d’affectation du personnel")},
        {QStringLiteral("personnel_payroll_change"), QStringLiteral("Changement de paie du personnel")},
        {QStringLiteral("root_agency_rule_change"), QStringLiteral("Modification d’une règle de cabine")},
        {QStringLiteral("root_bank_status_change"), QStringLiteral("Changement de statut d’une banque")},
        {QStringLiteral("root_partner_bank_branch_update"), QStringLiteral("Mise à jour d’une agence de banque partenaire")},
        {QStringLiteral("root_partner_bank_certification"), QStringLiteral("Certification d’une banque partenaire")},
        {QStringLiteral("root_partner_bank_update"), QStringLiteral("Mise à jour d’une banque partenaire")},
        {QStringLiteral("zorvane_revenue_activation_change"), QStringLiteral("Activation des comptes recettes")},
        {QStringLiteral("zorvane_account_mandate_change"), QStringLiteral("Modification d’un mandat de compte Zorvane")},
        {QStringLiteral("root_user_details_change"), QStringLiteral("Modification des coordonnées d’un utilisateur")},
        {QStringLiteral("root_user_email_change"), QStringLiteral("Changement d’adresse e-mail d’un utilisateur")},
        {QStringLiteral("root_user_role_change"), QStringLiteral("Changement de rôle d’un utilisateur")},
        {QStringLiteral("founder_personal_role_change"), QStringLiteral("Changement du rôle personnel du fondateur")},
        {QStringLiteral("vote_residence_change"), QStringLiteral("Changement du domicile de vote")},
        {QStringLiteral("mobile_money_channel_change"), QStringLiteral("Modification d’un canal Mobile Money")},
        {QStringLiteral("reserved_financial_layout_change"), QStringLiteral("Modification de la structure financière réservée")},
        {QStringLiteral("reserved_business_setup_change"), QStringLiteral("Modification de la configuration réservée")},
        {QStringLiteral("admin_fee_rule_change"), QStringLiteral("Modification d’une règle de frais de l’administration")},
    };
    // The state agrees with the kind: "Modification … validée",
    // "Changement … validé".
    struct State {
        const char16_t *word;
        const char16_t *feminine;
        const char16_t *masculine;
    };
    static const State states[] = {
        {u"pending", u"en attente", u"en attente"}, {u"approved", u"validée", u"validé"},
        {u"applied", u"appliquée", u"appliqué"},    {u"rejected", u"refusée", u"refusé"},
        {u"cancelled", u"annulée", u"annulé"},      {u"withdrawn", u"retirée", u"retiré"},
        {u"expired", u"expirée", u"expiré"},        {u"failed", u"en échec", u"en échec"},
    };
    // For example "root_user_role_change_approved" matches the kind root_user_role_change, leaves
    // "approved", and gives "Changement de rôle d’un utilisateur validé".
    for (const auto &[kind, label] : kinds) {
        if (word == kind)
            return label;
        // The underscore is part of the test so that a kind matches at a word boundary; the plus
        // one below then skips it as well.
        if (!word.startsWith(kind + u'_'))
            continue;
        const QString rest = word.mid(kind.size() + 1);
        // The gender is read off the label's first word: labels starting with "Changement" are
        // masculine and the others take the feminine. A new kind with another masculine noun would
        // get the feminine form unless this test is extended.
        const bool masculine = label.startsWith(u"Changement");
        // When the rest is no known state, the search goes on through the other kinds and the word
        // ends as plain words below.
        for (const State &state : states)
            if (rest == QStringView(state.word))
                return label + u' ' + QString::fromUtf16(masculine ? state.masculine : state.feminine);
    }
    return QString(word).replace(u'_', u' ');
}

// A person as root reads him: his name and account number where the
// service gives them, else the short form of his id.
QString personOf(const OrderedJson &entry, const QString &id)
{
    QString name;
    // The first of the three keys with a non-empty text wins; the later ones are then not read.
    for (const char16_t *key : {u"user_name", u"display_name", u"full_name"})
        if (name.isEmpty())
            name = textOf(entry.find(key));
    QString number = textOf(entry.find(u"user_account_number"));
    if (number.isEmpty())
        number = textOf(entry.find(ZorvaneAccountNumber::jsonKey));
    const QString account = number.isEmpty() ? QString() : QStringLiteral("compte ") + ZorvaneAccountNumber::format(number);
    // Name and number give "name · compte number", one alone gives just that part, and with
    // neither the id is shortened.
    if (!name.isEmpty())
        return account.isEmpty() ? name : name + QStringLiteral(" · ") + account;
    return account.isEmpty() ? DisplayLabels::shortReference(id) : account;
}

// One row: the details a person reads, each "label · value" in French
// (a person by name, an amount in the money form, a status in words, an
// id by its short reference), and apart the whole ids root copies (the
// reversal takes the operation's).
template <std::size_t N>
QVariantMap rowOf(const OrderedJson &entry, const QString &title, const QString &level, const KeyLabel (&labels)[N])
{
    QStringList details;
    QStringList references;
    // Read ahead of the loop because the amount needs the currency of the same entry to be put in
    // money form.
    const QString currency = textOf(entry.find(u"currency"));
    for (const KeyLabel &label : labels) {
        const QString key = QString::fromLatin1(label.key);
        QString value = textOf(entry.find(key));
        if (value.isEmpty())
            continue;
        const QString name = QString::fromUtf8(label.label);
        if (key == u"user_id" || key == u"operation_id" || key == u"entity_id") {
            // value still holds the whole id here; the copyable reference has to be taken before
            // value is rewritten below for reading.
            references << (key == u"user_id"        ? QStringLiteral("Identifiant de l’utilisateur")
                           : key == u"operation_id" ? QStringLiteral("Identifiant de l’opération")
                                                    : QStringLiteral("Identifiant du dossier"))
                              + QStringLiteral(" · ") + value;
            // The reference a person reads (UNI-…) when the service gives
            // it, else the short form of the id.
            const QString human = textOf(entry.find(key == u"operation_id" ? u"reference" : u"entity_reference"));
            // A user is named through personOf; an operation or a record takes human first and
            // falls back to the shortened id.
            value = key == u"user_id" ? personOf(entry, value)
                  : !human.isEmpty()  ? human
                                      : DisplayLabels::shortReference(value);
        } else if (key == u"amount") {
            value = financialMoneyText(value, currency).trimmed();
        } else if (key == u"status" || key == u"kyc_status") {
            value = DisplayLabels::status(value);
        } else if (key == u"entity_type") {
            value = recordKind(value);
        }
        details << name + QStringLiteral(" · ") + value;
    }
    // What the change is about, as the service names it, first.
    if (const QString about = textOf(entry.find(u"entity_label")); !about.isEmpty())
        details.prepend(QStringLiteral("Objet · ") + about);
    // An entry without created_at keeps its row and says that the date is not given.
    const QString date = textOf(entry.find(u"created_at"));
    // level keeps the service's own word because ordered() ranks on it, while importance carries
    // the French word for the same level.
    return {{QStringLiteral("title"), title},
            {QStringLiteral("date"), date.isEmpty() ? QStringLiteral("Date non renseignée") : Formatter::formatServiceTime(date)},
            {QStringLiteral("level"), level},
            {QStringLiteral("importance"), RootAuditScreenState::importance(level)},
            {QStringLiteral("details"), details},
            {QStringLiteral("references"), references}};
}

const std::vector<OrderedJson> &listOf(const OrderedJson &answer, QStringView key)
{
    // The result is a reference, so the empty case needs a vector that outlives the call.
    // Otherwise it points into answer, which must stay alive as long as the loop that walks it.
    static const std::vector<OrderedJson> none;
    const OrderedJson *list = answer.isObject() ? answer.find(key) : nullptr;
    return list && list->isArray() ? list->elements() : none;
}

int rank(const QString &level)
{
    // The smaller number comes first. critical and urgent share 0, and an unknown or empty level
    // gets 4, which places it last.
    if (level == u"critical" || level == u"urgent")
        return 0;
    if (level == u"high")
        return 1;
    if (level == u"medium")
        return 2;
    if (level == u"low")
        return 3;
    return 4;
}

// The operation a reversal concerns, as the guard of unsettled writes
// names it.
QString reversalItem(const QString &operationId)
{
    // The prefix must stay the same as the one doReload gives to readAll, or a held reversal would
    // not be released there.
    return QStringLiteral("reversal:") + operationId;
}

} // namespace

RootAuditScreenState::RootAuditScreenState(QObject *parent)
    : QObject(parent)
{
    outcome_ = new MoneyStepOutcome(this);
    // Relayed because reversing() depends on the outcome's busy state, so the page has to read it
    // again when that changes.
    connect(outcome_, &MoneyStepOutcome::changed, this, &RootAuditScreenState::changed);
    root_ = RootProvider::current();
    // Without a provider epoch_ is -1; the methods that use it test root_ before comparing.
    epoch_ = root_ ? root_->sessionEpoch() : -1;
    if (root_)
        root_->listen(this, [this] {
            // The listener acts on a changed session number alone; other notices leave the page as
            // it is.
            if (!root_ || root_->sessionEpoch() == epoch_)
                return;
            // A new root session: a fresh workspace on the first tab.
            epoch_ = root_->sessionEpoch();
            // Readings under way hold the old number and discard their answers, so they cannot
            // refill the lists emptied below.
            ++generation_;
            tab_ = 0;
            risk_ = QStringLiteral("all");
            journal_.clear();
            risky_.clear();
            auditLoading_ = riskLoading_ = exporting_ = false;
            auditError_.clear();
            riskError_.clear();
            message_.clear();
            operationId_.clear();
            reason_.clear();
            outcome_->dismiss();
            previewTitle_.clear();
            previewText_.clear();
            Q_EMIT changed();
            Q_EMIT rowsChanged();
        });
}

RootAuditScreenState::~RootAuditScreenState()
{
    ++generation_;
}

QString RootAuditScreenState::importance(const QString &level)
{
    // critical and urgent keep separate words here although rank() puts them level. An unknown
    // level gives an empty string.
    if (level == u"critical")
        return QStringLiteral("Critique");
    if (level == u"urgent")
        return QStringLiteral("Urgent");
    if (level == u"high")
        return QStringLiteral("Élevée");
    if (level == u"medium")
        return QStringLiteral("Moyenne");
    if (level == u"low")
        return QStringLiteral("Faible");
    return {};
}

QVariantList RootAuditScreenState::ordered(QVariantList rows)
{
    // The sort is stable, so rows of equal rank stay in the order they came: low, urgent, high,
    // critical becomes urgent, critical, high, low.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariant &a, const QVariant &b) {
        return rank(a.toMap().value(QStringLiteral("level")).toString()) < rank(b.toMap().value(QStringLiteral("level")).toString());
    });
    return rows;
}

QVariantList RootAuditScreenState::journalOf(const OrderedJson &answer)
{
    QVariantList rows;
    for (const OrderedJson &event : listOf(answer, u"events")) {
        // An element that is not an object is passed over, so one bad entry does not cost the rest
        // of the journal.
        if (!event.isObject())
            continue;
        const OrderedJson *type = event.find(u"event_type");
        // A missing or null event_type gets the general title; eventTitle sees a word the service
        // really gave.
        const QString title = type && !type->isNull() ? eventTitle(textOf(type)) : QStringLiteral("Événement");
        rows.append(rowOf(event, title, textOf(event.find(u"risk_level")), journalDetails));
    }
    return ordered(rows);
}

QVariantList RootAuditScreenState::riskOf(const OrderedJson &answer)
{
    QVariantList rows;
    for (const OrderedJson &user : listOf(answer, u"users")) {
        if (!user.isObject())
            continue;
        const QString scoreText = textOf(user.find(u"risk_score"));
        bool whole = false;
        // Read as a whole number first, then as a decimal: "85" gives 85, "79.5" gives 79.5, and
        // text that is no number counts as 0.
        double score = scoreText.toLongLong(&whole);
        if (!whole) {
            bool ok = false;
            score = scoreText.toDouble(&ok);
            if (!ok)
                score = 0;
        }
        const OrderedJson *active = user.find(u"is_active");
        // A missing is_active does not count as inactive; a boolean false does, and so does a
        // value whose text is 0.
        const bool inactive = active && ((active->isBool() && !active->toBool()) || textOf(active) == u"0");
        // The level of a user is worked out here, not read from the entry: an active user at 79.5
        // is high, one at 80 is critical, and an inactive one at 12 is critical too.
        rows.append(rowOf(user, QStringLiteral("Compte à risque"),
                          score >= 80 || inactive ? QStringLiteral("critical") : QStringLiteral("high"), riskDetails));
    }
    for (const OrderedJson &operation : listOf(answer, u"transactions")) {
        if (!operation.isObject())
            continue;
        // The service's word for the kind ("transfer") read as a person
        // reads it ("Transfert").
        const QString type = textOf(operation.find(u"operation_type"));
        // Operations, unlike users, keep the service's risk_level, so one without a known level
        // sinks to the end of the list.
        rows.append(rowOf(operation, type.isEmpty() ? QStringLiteral("Opération") : DisplayLabels::operationKind(type),
                          textOf(operation.find(u"risk_level")), riskDetails));
    }
    // Users were added before operations, and the stable sort keeps them ahead within the same
    // rank.
    return ordered(rows);
}

QString RootAuditScreenState::preview(const QString &csv)
{
    // Text of exactly previewLimit characters stays whole. Longer text is cut there and gains four
    // characters, the line break and three dots.
    return csv.size() > previewLimit ? csv.left(previewLimit) + QStringLiteral("\n...") : csv;
}

void RootAuditScreenState::say(const QString &text, const QString &tone)
{
    // Text and tone are both set before the one signal, so the page does not show a new message in
    // the old tone.
    message_ = text;
    tone_ = tone;
    Q_EMIT changed();
}

void RootAuditScreenState::clearMessage()
{
    say(QString(), QString());
}

void RootAuditScreenState::selectTab(int tab)
{
    if (tab == tab_ || tab < 0 || tab > 1)
        return;
    tab_ = tab;
    Q_EMIT changed();
    // Going back to tab 0 starts no reading; what was read before stays in place.
    if (tab_ == 1)
        reload();
}

void RootAuditScreenState::setRisk(const QString &key)
{
    // "urgent" is a level that rank() knows, but it is not accepted as a filter.
    static const QStringList keys{QStringLiteral("all"), QStringLiteral("low"), QStringLiteral("medium"),
                                  QStringLiteral("high"), QStringLiteral("critical")};
    if (!keys.contains(key))
        return;
    risk_ = key;
    Q_EMIT changed();
    reload(); // the chip already chosen reads again too
}

void RootAuditScreenState::reload()
{
    QCoro::Task<void> running = doReload();
    Q_UNUSED(running);
}

QCoro::Task<void> RootAuditScreenState::doReload()
{
    // Leaves before the loading flags are set, so a session that is no longer current cannot leave
    // the page waiting.
    if (!root_ || !root_->isCurrent(epoch_))
        co_return;
    // The new number supersedes an older reading. It also ends a reversal still being prepared,
    // since doReversal compares the same counter.
    const qint64 generation = ++generation_;
    QPointer<RootAuditScreenState> self(this);
    // A guarded copy of its own lets the provider be tested after each wait without reading a
    // member of an object that may be gone.
    QPointer<RootProvider> root = root_;
    auditLoading_ = riskLoading_ = true;
    auditError_.clear();
    riskError_.clear();
    Q_EMIT changed();
    // "all" is passed on as no filter at all, not as a level named "all".
    const std::optional<QString> risk = risk_ == u"all" ? std::nullopt : std::optional<QString>(risk_);
    // The holder's error then tells whether the journal was read.
    root->clearError();
    // Both reads start at once.
    QCoro::Task<OrderedJson> audit = root->audit(risk);
    // QCoro tasks start when called, so this report is already under way while the journal is
    // awaited below.
    QCoro::Task<OrderedJson> report = root->riskReport();
    QVariantList journal;
    QString auditFailure;
    bool journalRead = false;
    try {
        OrderedJson answer = co_await std::move(audit);
        // The throw lands in the catch below, so an answer of the wrong shape and a failed call
        // end in the same message; the text given here is not shown.
        if (!answer.isObject())
            throw std::runtime_error("journal");
        journal = journalOf(answer);
        // An error noted by the provider without an exception leaves this false even when the
        // answer could be turned into rows. It decides at the end whether held reversals are
        // released.
        journalRead = root && !root->error();
    } catch (...) {
        auditFailure = QStringLiteral("Le journal d’audit reçu est invalide.");
    }
    if (!self || generation != generation_)
        co_return;

    // The journal is published as soon as it is there, with riskLoading_ still true, so a slow
    // report does not hold it back.
    auditLoading_ = false;
    auditError_ = auditFailure;
    journal_ = journal;
    // A fresh reading goes back to five visible rows, whatever showMoreJournal had added.
    journalVisible_ = 5;
    Q_EMIT changed();
    Q_EMIT rowsChanged();
    QVariantList risky;
    QString riskFailure;
    try {
        OrderedJson answer = co_await std::move(report);
        if (!answer.isObject())
            throw std::runtime_error("risk");
        risky = riskOf(answer);
    } catch (...) {
        riskFailure = QStringLiteral("Le rapport de risque reçu est invalide.");
    }
    // The second wait needs its own check, because the filter or the session may have changed
    // since the first one.
    if (!self || generation != generation_)
        co_return;
    riskLoading_ = false;
    riskError_ = riskFailure;
    risky_ = risky;
    riskVisible_ = 5;
    // The journal was read again: a reversal whose outcome was unknown may
    // be looked at anew. A failed reading leaves it held.
    if (journalRead && root)
        root->unsettledItems().readAll(u"reversal:");
    Q_EMIT changed();
    Q_EMIT rowsChanged();
}

void RootAuditScreenState::showMoreJournal()
{
    // The limit goes 5, 15, 25 and so on without regard to the number of rows, so it can pass the
    // end of the list.
    journalVisible_ += 10;
    Q_EMIT rowsChanged();
}

void RootAuditScreenState::showMoreRisk()
{
    riskVisible_ += 10;
    Q_EMIT rowsChanged();
}

void RootAuditScreenState::exportCsv(const QString &kind)
{
    // doExport sets the flag before its first wait, so a second press finds it and starts nothing.
    if (exporting_)
        return;
    QCoro::Task<void> running = doExport(kind);
    Q_UNUSED(running);
}

QCoro::Task<void> RootAuditScreenState::doExport(QString kind)
{
    static const QHash<QString, QString> titles{{QStringLiteral("users"), QStringLiteral("Export utilisateurs")},
                                                {QStringLiteral("transactions"), QStringLiteral("Export transactions")},
                                                {QStringLiteral("agencies"), QStringLiteral("Export agences et cabines")},
                                                {QStringLiteral("revenue"), QStringLiteral("Export revenus Zorvane")},
                                                {QStringLiteral("audit"), QStringLiteral("Export audit root")},
                                                {QStringLiteral("compliance"), QStringLiteral("Export conformite")}};
    // Leaves before exporting_ is set, so an unknown kind or an ended session cannot leave the
    // flag on.
    if (!titles.contains(kind) || !root_ || !root_->isCurrent(epoch_))
        co_return;
    QPointer<RootAuditScreenState> self(this);
    QPointer<RootProvider> root = root_;
    // epoch_ itself moves on when a new session begins; the copy keeps the session the export was
    // asked under.
    const qint64 epoch = epoch_;
    exporting_ = true;
    Q_EMIT changed();
    std::optional<QString> csv;
    try {
        if (kind == u"users")
            csv = co_await root->exportUsersCsv();
        else if (kind == u"transactions")
            csv = co_await root->exportTransactionsCsv();
        else if (kind == u"agencies")
            csv = co_await root->exportAgenciesCsv();
        else if (kind == u"revenue")
            csv = co_await root->exportZorvaneRevenueCsv();
        else if (kind == u"audit")
            csv = co_await root->exportAuditCsv();
        else
            csv = co_await root->exportComplianceCsv();
    } catch (...) {
        // An exception ends in the same state as an absent result, so one test below covers both.
        csv.reset();
    }
    if (!self)
        co_return;
    // Cleared ahead of the session check, so the early exit below does not leave the page
    // exporting.
    exporting_ = false;
    if (!root || !root->isCurrent(epoch)) {
        Q_EMIT changed();
        co_return;
    }
    // An export above 5 MiB (counted in bytes, as it came) is not shown;
    // the client does not read one further.
    if (!csv || csv->toUtf8().size() > WalletRootControlOperations::csvExportLimit) {
        // say() raises changed itself, which also announces that exporting_ has gone back to
        // false.
        say(exportUnavailable, QStringLiteral("danger"));
        co_return;
    }
    previewTitle_ = titles.value(kind);
    // previewText_ holds the shortened text; the whole export is not kept once the coroutine ends.
    previewText_ = preview(*csv);
    Q_EMIT changed();
}

void RootAuditScreenState::closePreview()
{
    previewTitle_.clear();
    previewText_.clear();
    Q_EMIT changed();
}

QString RootAuditScreenState::confirmation(const QString &operationId, const QString &reason) const
{
    // A blank id gives an empty string instead of a question that names no operation. A blank
    // reason is written out as "Non renseigné".
    const QString id = operationId.trimmed();
    if (id.isEmpty())
        return {};
    const QString why = reason.trimmed();
    return QStringLiteral("Extourner l’opération ") + id + QStringLiteral(" ?\n\nCette action modifie les soldes liés à l’opération.\nMotif : ")
        + (why.isEmpty() ? QStringLiteral("Non renseigné") : why);
}

QString RootAuditScreenState::operationOf(const OrderedJson &proof)
{
    const OrderedJson *receipt = proof.isObject() ? proof.find(u"receipt") : nullptr;
    const OrderedJson *id = receipt && receipt->isObject() ? receipt->find(u"operation_id") : nullptr;
    // The id has to be a JSON string. A number gives an empty result, which doReversal treats as
    // an operation it could not read.
    return id && id->isString() ? id->toString().trimmed() : QString();
}

void RootAuditScreenState::setOperationId(const QString &text)
{
    if (text == operationId_)
        return;
    // While a step is busy the outcome is kept, since it belongs to the operation being sent and
    // not to the text now typed.
    operationId_ = text;
    // Another operation typed: what was told of the earlier one goes.
    if (!outcome_->busy())
        outcome_->dismiss();
    Q_EMIT changed();
}

void RootAuditScreenState::setReason(const QString &text)
{
    if (text == reason_)
        return;
    reason_ = text;
    Q_EMIT changed();
}

bool RootAuditScreenState::reversing() const
{
    // preparing_ covers the reading of the proof and busy() the step that follows, so a second
    // reversal is turned away in both phases.
    return preparing_ || outcome_->busy();
}

void RootAuditScreenState::prepareReversal(const QString &operationId, const QString &reason)
{
    const QString id = operationId.trimmed();
    if (id.isEmpty() || reversing())
        return;
    // The fields keep the text as typed while the coroutine gets trimmed copies, so editing the
    // form later does not alter a reversal under way.
    operationId_ = operationId;
    reason_ = reason;
    QCoro::Task<void> running = doReversal(id, reason.trimmed());
    Q_UNUSED(running);
}

QCoro::Task<void> RootAuditScreenState::doReversal(QString operationId, QString reason)
{
    if (!root_ || !root_->isCurrent(epoch_))
        co_return;
    const QString name = MoneyStepNames::rootReversal;
    QPointer<RootAuditScreenState> self(this);
    QPointer<RootProvider> root = root_;
    const qint64 epoch = epoch_;
    // Copied and not raised: a reversal does not stop a reading, but a later reload() or a new
    // session makes still() false.
    const qint64 generation = generation_;
    const auto still = [self, root, epoch, generation] {
        // self is tested before generation_ is read through it. The captures are copies, so the
        // lambda can also be handed to the step as its check.
        return self && root && root->isCurrent(epoch) && self->generation_ == generation;
    };
    preparing_ = true;
    message_.clear();
    outcome_->dismiss();
    Q_EMIT changed();
    // What moves back is read first: the operation's amount, its parties
    // and whether it was reversed already.
    std::optional<OrderedJson> proof;
    try {
        QCoro::Task<std::optional<OrderedJson>> reading = root->receiptProofDetail(operationId);
        proof = co_await std::move(reading);
    } catch (...) {
        proof.reset();
    }
    if (!self)
        co_return;
    // Switched off before still() is asked, so a reversal dropped for a changed session does not
    // keep the page locked.
    preparing_ = false;
    Q_EMIT changed();
    if (!still())
        co_return;
    const OrderedJson *receipt = proof && proof->isObject() ? proof->find(u"receipt") : nullptr;
    const auto field = [receipt](QStringView key) {
        const OrderedJson *value = receipt && receipt->isObject() ? receipt->find(key) : nullptr;
        return value && !value->isNull() ? value->scalarText().trimmed() : QString();
    };
    // From here on the id is the one in the receipt, not the one typed; it is the id sent and the
    // one recorded.
    const QString found = proof ? operationOf(*proof) : QString();
    const QString amount = field(u"amount");
    const QString currency = field(u"currency");
    // Without an id, an amount and a currency the review could not say what moves back, so it
    // stops before anything is sent.
    if (found.isEmpty() || amount.isEmpty() || currency.isEmpty()) {
        outcome_->refuse(name, PageToldOutcome::Place::Code, operationUnread);
        co_return;
    }
    const QString status = field(u"status");
    // Reversed already, or not (or no longer) completed: nothing to give
    // back. Unless its reversal went from here and its answer was lost:
    // sent again under its key, the service tells what became of it.
    OrderedJson asked = OrderedJson::object();
    // The body is part of the intent looked up below, so its shape decides which earlier attempt
    // it matches. An empty reason is left out rather than set to empty text.
    asked.set(QStringLiteral("operation_id"), OrderedJson(found));
    if (!reason.isEmpty())
        asked.set(QStringLiteral("reason"), OrderedJson(reason));
    const bool lostHere = root->unsettledItems().unsettled(
        UnsettledItems::intentOf("POST", WalletServiceBase::rootPath("operations/reverse"), asked));
    if (status == u"reversed" && !lostHere) {
        outcome_->refuse(name, PageToldOutcome::Place::Code, alreadyReversed);
        co_return;
    }
    // "pending" is refused here. An empty status goes through, and so does "reversed", which
    // reaches this line only when lostHere is true.
    if (!status.isEmpty() && status != u"completed" && status != u"reversed") {
        outcome_->refuse(name, PageToldOutcome::Place::Code, notCompleted);
        co_return;
    }
    // Its outcome is unknown until the journal was read again: never sent
    // twice blindly.
    if (root->unsettledItems().holds(reversalItem(found))) {
        outcome_->tell(PageToldOutcome::Place::Action, lostAnswer, OperationFeedbackTone::Warning);
        co_return;
    }
    // When the receipt gives no reference, the typed id takes its place in the review, the closing
    // question and the receipt line.
    const QString reference = field(u"reference");
    // The operation named by the reference a person reads, not its id.
    const QString named = reference.isEmpty() ? operationId : reference;

    MoneyStep step(name);
    // A reversal takes the amount back from the payee and gives it to the
    // payer; it carries no fee.
    step.review = MoneyStepReview(QStringLiteral("Confirmer l’extourne"))
                      .line(QStringLiteral("Opération"), named)
                      .amount(amount, currency)
                      .fee(QStringLiteral("0"))
                      .total(amount)
                      .recipient(field(u"payer_label"), QStringLiteral("Compte crédité"))
                      .debited(field(u"payee_label"), QStringLiteral("Compte débité"))
                      .closing(confirmation(named, reason))
                      .confirmLabel(QStringLiteral("Confirmer l’extourne"));
    // No PIN is asked for, which is why send leaves its QString parameter unnamed and unused.
    step.asksPin = false;
    step.receiptTitle = QStringLiteral("Extourne");
    // The payee stands as payer on this receipt because the money leaves that account.
    step.receiptPayer = field(u"payee_label");
    step.receiptLines = {{QStringLiteral("Opération extournée"), named}};
    step.notConfirmedText = lostAnswer;
    step.current = still;
    // The captures live in the closure and not in the coroutine's frame, so the closure has to
    // stay alive until the sending has ended.
    step.send = [self, root, found, reason](QString) -> QCoro::Task<WriteOutcome> {
        // A provider that has gone before the sending gives a refusal: nothing went out, so there
        // is nothing to hold.
        if (!root)
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        QCoro::Task<WriteOutcome> sending = root->reverseOperation(found, reason);
        const WriteOutcome outcome = co_await std::move(sending);
        // Recorded on the provider, with no test of self, so an unknown outcome is still held if
        // the page was closed during the sending.
        if (root)
            root->unsettledItems().record(reversalItem(found), reason, outcome);
        if (outcome.isApplied()) {
            // Keeps the service's answer and replaces the text alone.
            const WriteOutcome done = WriteOutcome::applied(outcome.answer(), reversed);
            co_return done;
        }
        co_return outcome;
    };
    step.clear = [self] {
        if (!self)
            return;
        // The members are emptied directly, because setOperationId could dismiss the outcome that
        // the page is about to show.
        self->operationId_.clear();
        self->reason_.clear();
        Q_EMIT self->changed();
    };
    // The journal and the risk report read again.
    step.reload = [self] {
        // reload() raises generation_, so once it has run still() is false and the end of
        // doReversal starts no second reading.
        if (self)
            self->reload();
    };
    step.askReview = reviewAsk_;
    // Started from the page: nothing may escape it.
    MoneyStepOutcome::Result result = MoneyStepOutcome::Result::Abandoned;
    // An exception leaves result at Abandoned, so a step that broke off does not start the reading
    // below.
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        result = co_await std::move(running);
    } catch (...) {
    }
    if (!self)
        co_return;
    // Its outcome unknown: the journal read again tells what became of it
    // (and until then the same operation takes no new reversal).
    if (result == MoneyStepOutcome::Result::NotConfirmed && still())
        reload();
    // reversing() may have changed with the end of the step, so the page is told even when no
    // reading starts.
    Q_EMIT changed();
}
