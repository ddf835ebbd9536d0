/*
 * Loads one user's dossier for a root and turns it into the French texts and rows that the screen
 * displays. loadDossier fetches the answer, accept stores it, and rebuild derives the dossier_ map
 * from it, so code that changes detail_ calls rebuild and then emits changed. The edits, the
 * founder proposal and the residence request are coroutines guarded by a flag or a pointer, which
 * keeps one of each kind open at a time. After a wait they check that the screen still exists and
 * that the context captured at the start still holds before they announce a success or a pending
 * approval. A new session epoch or viewer drops the dossier and makes loads in flight stale.
 */
#include "root_user_detail_screen_state.h"

#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "operators/root/tiers/root_tier_texts.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "personal/identity/founder_role_request.h"
#include "personal/identity/secure_identity_documents_state.h"
#include "operators/root/workspace/root_provider.h"
#include "root_user_rules.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"
#include "personal/transfers/public_user_number.h"
#include "personal/transfers/published_account_number.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

using namespace RootUserRules;

namespace {

// An instant of the service as a person reads it (Kinshasa time, French
// form); a text that is no instant stays as it came.
QString instantText(const QString &given)
{
    return given.isEmpty() ? given : Formatter::formatServiceTime(given);
}

// The step of the sign-up as a word a person reads.
QString onboardingLabel(const QString &step)
{
    // An empty step stays empty instead of going through the status labels below.
    if (step.isEmpty())
        return step;
    if (step == u"completed" || step == u"complete" || step == u"done")
        return QStringLiteral("Terminée");
    return DisplayLabels::status(step);
}


// Sent as the second argument of notice when a change waits for another root; the other notices
// carry an empty route.
const QString approvalsRoute = QStringLiteral("/root/sensitive-approvals");

// Anything that is not a JSON object becomes an empty map, so the "user" entry of dossier_ is a
// map in both cases.
QVariantMap variant(const OrderedJson &value)
{
    return value.isObject() ? value.toQJson().toObject().toVariantMap() : QVariantMap();
}

// The key is read as Latin-1, which is enough for the plain ASCII names used here.
QString field(const OrderedJson &record, const char *key)
{
    return text(record, QString::fromLatin1(key));
}

// An amount of a record in the French form ("450,00 USD"); nothing when the
// record gave none.
QString money(const OrderedJson &r, const char *key, const QString &fallback = QString())
{
    // The fallback decides whether a missing amount is shown: balances pass "0" and so get a
    // formatted zero, while a missing fee has no fallback and gives an empty text. The currency
    // comes from the same record, so amount and currency cannot be mixed between records.
    const QString value = text(r, QString::fromLatin1(key), fallback);
    return value.isEmpty() ? QString() : financialMoneyText(value, field(r, "currency"));
}

// The panel key picks the set of rows. The last return has no test of its own: it serves
// "known_by" and would also serve a key that matches none above, so a new panel needs its branch
// before it. Only "structures" uses the title, because its name can come from one of several
// fields that recordItem has already tried.
QVariantList recordRows(const OrderedJson &r, const QString &panel, const QString &title)
{
    if (panel == u"balances")
        return rowsOf({{QStringLiteral("Identifiant du compte"), field(r, "account_id")},
                       {QStringLiteral("Code comptable"), field(r, "account_code")},
                       {QStringLiteral("Type de compte"), field(r, "account_type")},
                       {QStringLiteral("Solde"), money(r, "balance", QStringLiteral("0"))},
                       {QStringLiteral("Créé le"), field(r, "created_at")}});
    if (panel == u"transactions")
        return rowsOf({{QStringLiteral("Référence"), field(r, "reference")},
                       {QStringLiteral("Identifiant opération"), field(r, "operation_id")},
                       {QStringLiteral("Type d’opération"), operationLabel(r.find(u"operation_type"))},
                       {QStringLiteral("Montant"), money(r, "amount")},
                       {QStringLiteral("Frais"), money(r, "fee_amount")},
                       {QStringLiteral("Total"), money(r, "total_amount")},
                       {QStringLiteral("Statut"), statusLabel(r.find(u"status"))},
                       {QStringLiteral("Date"), field(r, "created_at")},
                       {QStringLiteral("Correspondant"), joined(r, {"counterparty_first_name", "counterparty_last_name"})},
                       {QStringLiteral("Email du correspondant"), field(r, "counterparty_email")},
                       {QStringLiteral("Téléphone du correspondant"), field(r, "counterparty_phone")}});
    if (panel == u"structures")
        return rowsOf({{QStringLiteral("Nom"), title},
                       {QStringLiteral("Statut"), statusLabel(r.find(u"status"))},
                       {QStringLiteral("Ville"), field(r, "city")},
                       {QStringLiteral("Rôle"), field(r, "role")}});
    if (panel == u"contacts")
        return rowsOf({{QStringLiteral("Nom"), field(r, "display_name")},
                       {QStringLiteral("Email"), field(r, "contact_email")},
                       {QStringLiteral("Téléphone"), field(r, "phone")},
                       {QStringLiteral("Type de contact"), field(r, "contact_type")},
                       {QStringLiteral("Favori"), active(r.find(u"is_favorite")) ? QStringLiteral("Oui") : QStringLiteral("Non")},
                       {QStringLiteral("Note"), field(r, "notes")},
                       {QStringLiteral("Ajouté le"), field(r, "created_at")}});
    return rowsOf({{QStringLiteral("Email"), field(r, "owner_email")},
                   {QStringLiteral("Téléphone"), field(r, "owner_phone")},
                   {QStringLiteral("Nom du contact"), field(r, "display_name")},
                   {QStringLiteral("Type de relation"), field(r, "contact_type")},
                   {QStringLiteral("Ajouté le"), field(r, "created_at")}});
}

// Builds the folded line (title and subtitle) and the rows shown under it. The same panel key must
// be handled here and in recordRows; the final else is the "known_by" form.
QVariantMap recordItem(const OrderedJson &r, const QString &panel)
{
    QString title;
    QString subtitle;
    if (panel == u"balances") {
        title = money(r, "balance", QStringLiteral("0"));
        subtitle = field(r, "account_type");
    } else if (panel == u"transactions") {
        const QString amount = money(r, "amount");
        // The separator is added only together with an amount: an operation of 450 reads "label ·
        // 450,00 USD", one without an amount reads just "label" with no dangling dot. The subtitle
        // treats the date the same way.
        title = operationLabel(r.find(u"operation_type")) + (amount.isEmpty() ? QString() : QStringLiteral(" · ") + amount);
        const QString when = field(r, "created_at");
        subtitle = statusLabel(r.find(u"status")) + (when.isEmpty() ? QString() : QStringLiteral(" · ") + when);
    } else if (panel == u"structures") {
        title = first(r, {"agency_name", "name", "business_name"});
        subtitle = statusLabel(r.find(u"status"));
    } else if (panel == u"contacts") {
        // The first name in the list wins, so a contact without a display name is titled by its
        // e-mail, then by its phone.
        title = first(r, {"display_name", "contact_email", "phone"});
        subtitle = first(r, {"contact_email", "phone"});
    } else {
        title = first(r, {"owner_email", "owner_phone", "display_name"});
        subtitle = joined(r, {"owner_first_name", "owner_last_name"});
    }
    return {{QStringLiteral("title"), title.trimmed()},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("rows"), recordRows(r, panel, title)}};
}

// The panel key is stored with the items and also selects their layout. The count comes from the
// records themselves: three contacts give "Contacts (3)", none gives "Contacts (0)" with an empty
// item list beside emptyText.
QVariantMap recordsPanel(const QString &title, const QString &emptyText, const QList<OrderedJson> &records, const QString &panel)
{
    QVariantList items;
    for (const OrderedJson &r : records)
        items.append(recordItem(r, panel));
    return {{QStringLiteral("key"), panel},
            {QStringLiteral("title"), title + QStringLiteral(" (") + QString::number(records.size()) + u')'},
            {QStringLiteral("emptyText"), emptyText},
            {QStringLiteral("items"), items}};
}

} // namespace

// Takes the application's own providers. The client is null when no WalletApp is running, and the
// founder and residence actions then return at their first check.
RootUserDetailScreenState::RootUserDetailScreenState(QObject *parent)
    : RootUserDetailScreenState(RootUserSession::appRoot(), RootUserSession::appAuth(),
                                WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

RootUserDetailScreenState::RootUserDetailScreenState(RootProvider *root, AuthProvider *auth, HttpClient *client,
                                                     QObject *parent)
    : QObject(parent)
    , root_(root)
    , auth_(auth)
    , client_(client)
    , emailDialog_(new AdminPrompt(this))
{
    // The starting epoch and viewer are noted before the signals are connected. securityChanged
    // compares against them, so a changed signal that alters neither leaves the dossier in place.
    // Without a root provider the epoch counts as -1, here and there.
    seenEpoch_ = root_ ? root_->sessionEpoch() : -1;
    seenViewer_ = RootUserSession::viewerOf(auth_);
    if (root_)
        connect(root_, &RootProvider::changed, this, &RootUserDetailScreenState::securityChanged);
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &RootUserDetailScreenState::securityChanged);
    // The refresh callback holds a guarded pointer, so it yields null rather than a dangling
    // address once the provider is destroyed.
    QPointer<AuthProvider> authRef = auth_;
    // Background refreshes go through the silent form of loadDossier: if one fails while a dossier
    // is on display, the dossier stays and no notice appears.
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [authRef]() -> const AuthProvider * { return authRef.data(); },
        [this]() -> QCoro::Task<void> { return loadDossier(true); });
}

// Coroutines may still be waiting when the screen goes away. They hold their own shared copy of
// alive_, so the false written here reaches them after the members are gone, and they return
// without touching this object.
RootUserDetailScreenState::~RootUserDetailScreenState()
{
    *alive_ = false;
    ++generation_;
}

// Switching user empties the dossier at once, so the previous person's data is not shown under the
// new id. Setting the same id again does nothing and starts no reload.
void RootUserDetailScreenState::setUserId(const QString &id)
{
    if (id == userId_)
        return;
    userId_ = id;
    // Answers still on their way for the previous user carry an older generation and are dropped
    // on arrival.
    ++generation_;
    detail_.reset();
    publicAccountNumber_.reset();
    // Set now, not when the queued load starts, so that body() answers "loading" in between
    // instead of "unavailable".
    loading_ = true;
    rebuild();
    Q_EMIT changed();
    // Another user: his dossier is read after the current event.
    QPointer<RootUserDetailScreenState> self(this);
    // If the id is set twice within one event, from A to B to C, two loads are queued and both
    // read C; the second raises generation_ and the answer of the first is ignored.
    QMetaObject::invokeMethod(this, [self] { if (self) self->load(); }, Qt::QueuedConnection);
}

void RootUserDetailScreenState::setDocumentsFirst(bool value)
{
    if (value == documentsFirst_)
        return;
    documentsFirst_ = value;
    rebuild();
    Q_EMIT changed();
}

bool RootUserDetailScreenState::isAllowed() const
{
    return RootUserSession::allowed(auth_);
}

// The order of the tests is the rule. Access comes first, so a viewer without the right sees
// "locked" even if data is held. Loading and error count only while detail_ is empty: a refresh
// that runs or fails over a displayed dossier still answers "dossier", although loading_ or error_
// is set.
QString RootUserDetailScreenState::body() const
{
    if (!isAllowed())
        return QStringLiteral("locked");
    if (loading_ && !detail_)
        return QStringLiteral("loading");
    if (sessionChanged_)
        return QStringLiteral("changed");
    if (error_ && !detail_)
        return QStringLiteral("error");
    if (!detail_)
        return QStringLiteral("unavailable");
    return QStringLiteral("dossier");
}

RootUserSession::Key RootUserDetailScreenState::capture() const
{
    return RootUserSession::capture(root_, auth_, userId_);
}

// Reads alive_ through this object, so it may be called only while the object exists. After a
// co_await, test the local copy of the flag first, as the callers do with *alive && current(key).
bool RootUserDetailScreenState::current(const RootUserSession::Key &key) const
{
    return *alive_ && RootUserSession::current(key, root_, auth_, userId_);
}

// Both providers emit changed for many reasons; only another epoch or another viewer passes the
// comparison. Then what was loaded for the earlier session is dropped, and body() gives "changed"
// to an allowed viewer until loadDossier clears sessionChanged_.
void RootUserDetailScreenState::securityChanged()
{
    const qint64 epoch = root_ ? root_->sessionEpoch() : -1;
    const QString viewer = RootUserSession::viewerOf(auth_);
    if (epoch == seenEpoch_ && viewer == seenViewer_)
        return;
    seenEpoch_ = epoch;
    seenViewer_ = viewer;
    ++generation_;
    detail_.reset();
    publicAccountNumber_.reset();
    // The load that was running will find its generation outdated and leave without resetting this
    // flag, so it has to be cleared here.
    loading_ = false;
    sessionChanged_ = true;
    error_.reset();
    rebuild();
    Q_EMIT changed();
}

// The loud form: a failure over a dossier already on display also raises a notice.
void RootUserDetailScreenState::load()
{
    loadDossier(false);
}

// Looks for the account number of exactly this user in a search answer. A search can return other
// kinds of results and other people, so both the type and the id must match before a number is
// read.
std::optional<QString> RootUserDetailScreenState::publicNumberFromSearch(const OrderedJson &answer, const QString &userId)
{
    // Matches a whole subtitle made of a lower-case word, " - ", then digits with spaces or
    // hyphens. "client - 1234-5678" captures "1234-5678"; "Client - 1234" fails on the capital
    // letter, and trailing words fail because the pattern is anchored.
    static const QRegularExpression subtitleForm(QRegularExpression::anchoredPattern(QStringLiteral("[a-z_]+ - ([0-9][0-9 -]*)")));
    for (const OrderedJson &result : objects(answer.find(u"results"))) {
        const OrderedJson *type = result.find(u"type");
        const OrderedJson *id = result.find(u"id");
        if (!type || type->toString() != u"user" || !id || id->scalarText() != userId)
            continue;
        // The dedicated field is preferred. If it is absent or is not accepted as a published
        // number, the subtitle of the same result is tried next.
        if (const OrderedJson *number = result.find(u"zorvane_account_number")) {
            if (std::optional<QString> published = publishedZorvaneAccountNumber(*number))
                return published;
        }
        const OrderedJson *subtitle = result.find(u"subtitle");
        if (subtitle && subtitle->isString()) {
            const QRegularExpressionMatch match = subtitleForm.match(subtitle->toString());
            if (match.hasMatch()) {
                // The captured digits are normalized and then pass the same check as the dedicated
                // field, so a number found in free text gets no easier entry.
                if (std::optional<QString> published = publishedZorvaneAccountNumber(OrderedJson(ZorvaneAccountNumber::normalize(match.captured(1)))))
                    return published;
            }
        }
    }
    return std::nullopt;
}

// Reads the dossier, then, if it carries no published account number, looks for one by a search.
// silent only suppresses the notice on failure; the state changes are the same either way.
QCoro::Task<void> RootUserDetailScreenState::loadDossier(bool silent)
{
    // Without access, an id or a provider there is nothing to ask for: what was held is cleared
    // and loading_ ends, so the screen does not wait forever.
    if (!isAllowed() || userId_.trimmed().isEmpty() || !root_) {
        detail_.reset();
        publicAccountNumber_.reset();
        loading_ = false;
        rebuild();
        Q_EMIT changed();
        co_return;
    }
    // Each load that gets this far takes a new generation, so when two overlap only the later one
    // may store its answer, whatever order the answers come in.
    const quint64 generation = ++generation_;
    const RootUserSession::Key key = capture();
    loading_ = true;
    error_.reset();
    sessionChanged_ = false;
    Q_EMIT changed();
    // What is needed after the waits is copied into the coroutine, since members cannot be read
    // once the screen is destroyed. stillCurrent tests alive first for the same reason.
    const std::shared_ptr<bool> alive = alive_;
    QPointer<RootProvider> root = root_;
    const QString userId = userId_;
    auto stillCurrent = [&] { return *alive && generation == generation_ && current(key); };
    std::optional<OrderedJson> answer;
    bool failed = false;
    try {
        answer = co_await root->userDetail(userId);
    } catch (...) {
        failed = true;
    }
    // A stale load leaves without touching loading_ or error_: whoever raised generation_ has
    // already set loading_ for the new situation.
    if (!*alive || !stillCurrent())
        co_return;
    const OrderedJson user = answer ? map(answer->find(u"user")) : OrderedJson::object();
    const OrderedJson *success = answer ? answer->find(u"success") : nullptr;
    // The answer must hold a non-empty user whose id equals the trimmed one asked for. A missing
    // "success", or one that is not a boolean, does not refuse it; only an explicit false does.
    const bool accepted = !failed && answer && !user.members().empty() && text(user, u"user_id") == userId.trimmed()
        && !(success && success->isBool() && !success->toBool());
    if (!accepted) {
        loading_ = false;
        error_ = loadFailure;
        // With a dossier on display body() does not show the error, so a loud load reports it by
        // notice. With none, body() gives "error" and a notice would say it twice.
        if (!silent && detail_)
            Q_EMIT notice(refreshFailure, QString());
        Q_EMIT changed();
        co_return;
    }
    const OrderedJson *number = user.find(u"zorvane_account_number");
    std::optional<QString> published = number ? publishedZorvaneAccountNumber(*number) : std::nullopt;
    if (published) {
        // Cleared before accept, because accept emits changed and the view reads the flag at that
        // moment.
        loading_ = false;
        accept(*answer, published);
        co_return;
    }
    loading_ = false;
    // The dossier is shown before the second request, with the account as "Non disponible"
    // meanwhile, so a slow search does not hold back the rest.
    accept(*answer, std::nullopt);
    std::optional<QString> found;
    try {
        const OrderedJson search = co_await root->globalSearch(userId, 8);
        found = publicNumberFromSearch(search, userId);
    } catch (...) {
        found.reset();
    }
    if (!*alive || !stillCurrent())
        co_return;
    accept(*answer, found);
}

// The one place that fills detail_. Both values are set before rebuild, which reads them together,
// and changed comes last so that listeners see the finished map.
void RootUserDetailScreenState::accept(const OrderedJson &answer, std::optional<QString> number)
{
    detail_ = answer;
    publicAccountNumber_ = std::move(number);
    rebuild();
    Q_EMIT changed();
}

// Recomputes the whole display map from detail_ and publicAccountNumber_. It is cleared first
// because some entries are optional: a "founder" block from an earlier answer would otherwise
// survive. It emits nothing; the caller does.
void RootUserDetailScreenState::rebuild()
{
    dossier_.clear();
    if (!detail_)
        return;
    const OrderedJson &d = *detail_;
    const OrderedJson user = map(d.find(u"user"));
    const OrderedJson *numberValue = user.find(u"user_number");
    const std::optional<qint64> userNumber = numberValue ? publicUserNumber(*numberValue) : std::nullopt;
    const QString numberText = userNumber ? QString::number(*userNumber) : QString();
    const bool isActiveUser = active(user.find(u"is_active"));
    const QString roleWord = text(user, u"user_type");
    // Three steps: the label of this module if it knows the word, else the general role label, and
    // "Non disponible" when the record gives no role at all.
    const QString role = roleLabel(roleWord).isEmpty()
        ? (roleWord.isEmpty() ? QStringLiteral("Non disponible") : DisplayLabels::role(roleWord))
        : roleLabel(roleWord);
    const QString fullName = joined(user, {"first_name", "middle_name", "last_name"});
    const QString account = publicAccountNumber_ && !publicAccountNumber_->trimmed().isEmpty()
        ? ZorvaneAccountNumber::format(*publicAccountNumber_)
        : QStringLiteral("Non disponible");

    const OrderedJson founder = map(d.find(u"founder_role_request"));
    const QString founderStatus = text(founder, u"status");
    const QString founderLabel = founderStatusLabel(founderStatus);
    // A status without a label, which includes having no request to show, adds no "founder" entry.
    if (!founderLabel.isEmpty()) {
        const QString requestId = founder.find(u"request_id") && founder.find(u"request_id")->isString()
            ? founder.find(u"request_id")->toString()
            : QString();
        // The status decides what the block offers. "pending_root_proposal" passes on the request
        // id that endorseFounderRequest needs; "pending_root_approval" sets showApprovals instead.
        // Any other labelled status shows its text and reason with neither.
        dossier_.insert(QStringLiteral("founder"),
                        QVariantMap{{QStringLiteral("status"), founderLabel},
                                    {QStringLiteral("reason"), text(founder, u"reason")},
                                    {QStringLiteral("requestId"), founderStatus == u"pending_root_proposal" ? requestId : QString()},
                                    {QStringLiteral("showApprovals"), founderStatus == u"pending_root_approval"}});
    }
    // The name falls back to the e-mail, then to "Utilisateur", so the header has a title even for
    // an empty profile.
    dossier_.insert(QStringLiteral("header"),
                    QVariantMap{{QStringLiteral("name"), fullName.isEmpty() ? text(user, u"email", QStringLiteral("Utilisateur")) : fullName},
                                {QStringLiteral("numberLine"), userNumber ? QStringLiteral("Utilisateur n°") + numberText : QString()},
                                {QStringLiteral("accessText"), isActiveUser ? QStringLiteral("Actif") : QStringLiteral("Banni")},
                                {QStringLiteral("active"), isActiveUser},
                                {QStringLiteral("role"), role},
                                {QStringLiteral("kyc"), QStringLiteral("KYC : ") + statusLabel(user.find(u"kyc_status"))},
                                {QStringLiteral("account"), account}});
    // The user number takes the first row only when publicUserNumber accepted it; otherwise the
    // list begins with the first name.
    QList<Row> identity;
    if (userNumber)
        identity.append({QStringLiteral("N° utilisateur"), numberText});
    identity += QList<Row>{{QStringLiteral("Prénom"), field(user, "first_name")},
                           {QStringLiteral("Deuxième prénom"), field(user, "middle_name")},
                           {QStringLiteral("Nom"), field(user, "last_name")},
                           {QStringLiteral("Date de naissance"), field(user, "date_of_birth")},
                           {QStringLiteral("Genre"), genderLabel(user.find(u"gender"))},
                           {QStringLiteral("Profession"), field(user, "occupation")},
                           {QStringLiteral("Employeur"), field(user, "employer")},
                           {QStringLiteral("Niveau du compte"),
                            field(user, "account_tier_code").isEmpty() ? QString()
                                                                       : RootTierTexts::tierName({}, field(user, "account_tier_code"))},
                           {QStringLiteral("Étape d’inscription"), onboardingLabel(field(user, "onboarding_step"))},
                           {QStringLiteral("Inscription"), instantText(field(user, "created_at"))},
                           {QStringLiteral("Profil mis à jour"), instantText(field(user, "updated_at"))}};
    dossier_.insert(QStringLiteral("identity"), rowsOf(identity));
    dossier_.insert(QStringLiteral("contact"),
                    rowsOf({{QStringLiteral("Email"), field(user, "email")},
                            {QStringLiteral("Téléphone"), field(user, "phone")},
                            {QStringLiteral("Adresse"), field(user, "address_line")},
                            {QStringLiteral("Commune"), field(user, "commune")},
                            {QStringLiteral("Ville"), field(user, "city")},
                            {QStringLiteral("Province"), field(user, "province")},
                            {QStringLiteral("Pays"), field(user, "country")}}));
    // The photo row tells only whether a path is recorded; the path itself goes into "photoPath"
    // further down.
    dossier_.insert(QStringLiteral("verification"),
                    rowsOf({{QStringLiteral("Statut KYC"), statusLabel(user.find(u"kyc_status"))},
                            {QStringLiteral("Compte vérifié"), active(user.find(u"is_verified")) ? QStringLiteral("Oui") : QStringLiteral("Non")},
                            {QStringLiteral("Type de pièce"), documentTypeLabel(user.find(u"identity_document_type"))},
                            {QStringLiteral("Numéro de pièce"), field(user, "identity_document_number")},
                            {QStringLiteral("Pays de délivrance"), field(user, "identity_document_country")},
                            {QStringLiteral("Date de délivrance"), field(user, "identity_document_issued_at")},
                            {QStringLiteral("Date d’expiration"), field(user, "identity_document_expires_at")},
                            {QStringLiteral("Photo de profil"),
                             field(user, "profile_photo_path").isEmpty() ? QStringLiteral("Non fourni") : QStringLiteral("Fourni")}}));
    // A record without a score reads "0/100", the same as a real score of zero.
    dossier_.insert(QStringLiteral("risk"),
                    rowsOf({{QStringLiteral("Score de risque"), text(user, u"risk_score", QStringLiteral("0")) + QStringLiteral("/100")},
                            {QStringLiteral("Accès au compte"), isActiveUser ? QStringLiteral("Actif") : QStringLiteral("Banni")},
                            {QStringLiteral("Rôle actuel"), role},
                            {QStringLiteral("Dernière connexion"), instantText(field(user, "last_login"))}}));
    // Agencies, organizations and institutions share one panel, in this order. recordItem copes
    // with their different name fields by trying "agency_name", "name" and "business_name" in
    // turn.
    QList<OrderedJson> structures = objects(d.find(u"agencies"));
    structures += objects(d.find(u"organizations"));
    structures += objects(d.find(u"institutions"));
    QVariantList records;
    records.append(recordsPanel(QStringLiteral("Comptes et soldes"), QStringLiteral("Aucun compte disponible."),
                                objects(d.find(u"balances")), QStringLiteral("balances")));
    records.append(recordsPanel(QStringLiteral("Activité récente"), QStringLiteral("Aucune opération récente."),
                                objects(d.find(u"transactions")), QStringLiteral("transactions")));
    // This panel is left out when there is nothing to list, so its empty text can be blank; the
    // other four stay and show theirs.
    if (!structures.isEmpty())
        records.append(recordsPanel(QStringLiteral("Structures liées"), QString(), structures, QStringLiteral("structures")));
    records.append(recordsPanel(QStringLiteral("Contacts"), QStringLiteral("Aucun contact enregistré."),
                                objects(d.find(u"contacts")), QStringLiteral("contacts")));
    records.append(recordsPanel(QStringLiteral("Présent dans les contacts de"), QStringLiteral("Aucune relation enregistrée."),
                                objects(d.find(u"known_by")), QStringLiteral("known_by")));
    dossier_.insert(QStringLiteral("records"), records);
    dossier_.insert(QStringLiteral("technicalId"), field(user, "user_id"));
    dossier_.insert(QStringLiteral("photoPath"), field(user, "profile_photo_path"));
    dossier_.insert(QStringLiteral("user"), variant(user));
}

// An empty text means that the address is accepted; doEditEmail relies on this reading before it
// sends anything.
QString RootUserDetailScreenState::emailError(const QString &typed) const
{
    return RootUserRules::emailError(typed).value_or(QString());
}

void RootUserDetailScreenState::showPending(const std::optional<QString> &message)
{
    // The service's own words when it gave some; an empty message would
    // leave the notice unseen.
    const bool given = message && !message->trimmed().isEmpty();
    Q_EMIT notice(given ? message->trimmed() : pendingDefault, approvalsRoute);
}

void RootUserDetailScreenState::editEmail()
{
    doEditEmail();
}

// Asks for a new address, sends it, and then reports one of three outcomes: waiting for another
// root, changed, or refused. Nothing is sent if the prompt is dismissed or the typed text has an
// error.
QCoro::Task<void> RootUserDetailScreenState::doEditEmail()
{
    if (!isAllowed() || savingEmail_ || !detail_)
        co_return;
    const OrderedJson user = map(detail_->find(u"user"));
    // The loaded record must belong to the user now selected, since its address is shown in the
    // prompt and sent along with the new one.
    if (text(user, u"user_id") != userId_)
        co_return;
    // Taken before the prompt opens: the person may leave it open for long, and an answer given
    // after the user or session has changed must not be applied.
    const RootUserSession::Key key = capture();
    const QString currentEmail = text(user, u"email");
    savingEmail_ = true;
    Q_EMIT changed();
    const std::shared_ptr<bool> alive = alive_;
    QPointer<RootProvider> root = root_;
    QPointer<AuthProvider> auth = auth_;
    try {
        AdminPrompt::Question question;
        question.title = QStringLiteral("Modifier l’adresse e-mail");
        question.subject = currentEmail;
        question.consequence =
            QStringLiteral("La demande sera examinée par l’autre root. L’adresse actuelle reste utilisée jusqu’à sa validation.");
        question.confirmLabel = QStringLiteral("Enregistrer");
        const std::optional<QString> typed = co_await emailDialog_->ask(std::move(question));
        if (*alive && typed && current(key) && emailError(*typed).isEmpty()) {
            // Both sides are compared trimmed and in lower case, so a difference of capitals or
            // outer spaces alone sends no request.
            const QString chosen = typed->trimmed().toLower();
            if (chosen != currentEmail.trimmed().toLower()) {
                const bool done = co_await root->updateUserEmail(chosen, currentEmail, userId_);
                if (*alive && current(key)) {
                    // An accepted change may still be only a proposal. Then the old address stays
                    // valid, so the dossier is not reloaded and no success is announced.
                    if (done && root->userActionRequiresApproval()) {
                        showPending(root->userActionMessage());
                    } else if (done) {
                        // When the root edits his own address, his signed-in profile is refreshed
                        // too. That is another wait, hence the new check before the reload.
                        if (auth && auth->userIdText() == userId_)
                            co_await auth->refreshProfile();
                        if (*alive && current(key)) {
                            co_await loadDossier(false);
                            if (*alive && current(key))
                                Q_EMIT notice(QStringLiteral("Adresse e-mail mise à jour."), QString());
                        }
                    } else {
                        const QString error = root->errorText();
                        Q_EMIT notice(error.isEmpty() ? QStringLiteral("Impossible de modifier cette adresse e-mail.") : error, QString());
                    }
                }
            }
        }
    } catch (...) {
        if (*alive)
            Q_EMIT notice(QStringLiteral("Impossible de modifier cette adresse e-mail."), QString());
    }
    if (!*alive)
        co_return;
    // Released even if another user is selected by now: the flag belongs to the screen, and left
    // set it would block every later e-mail or details edit.
    savingEmail_ = false;
    Q_EMIT changed();
}

void RootUserDetailScreenState::editDetails()
{
    doEditDetails();
}

// Opens the editor and waits until it finishes; the saving itself happens in submitDetails, which
// the editor calls. An e-mail change in progress also blocks it.
QCoro::Task<void> RootUserDetailScreenState::doEditDetails()
{
    if (!isAllowed() || savingDetails_ || savingEmail_ || !detail_ || editor_)
        co_return;
    const RootUserSession::Key key = capture();
    const OrderedJson user = map(detail_->find(u"user"));
    const OrderedJson *payloadValues = detail_->find(u"edit_values");
    // Values at the top of the answer take precedence over those inside the user record, and the
    // list of editable fields follows the same rule. With no list in either place an empty value
    // is handed over.
    const OrderedJson values = payloadValues ? map(payloadValues) : map(user.find(u"edit_values"));
    const OrderedJson *payloadFields = detail_->find(u"editable_fields");
    const OrderedJson *userFields = user.find(u"editable_fields");
    const OrderedJson fields = payloadFields ? *payloadFields : (userFields ? *userFields : OrderedJson());
    savingDetails_ = true;
    const std::shared_ptr<bool> alive = alive_;
    QPointer<RootProvider> root = root_;
    const QString userId = userId_;
    // The key and id of the moment of opening are bound into the callback, so a submission is
    // judged against the user the editor was opened for, not the one selected later.
    RootUserEditorState::Submit submit = [this, key, userId](RootUserEditRequest request) {
        return submitDetails(std::move(request), key, userId);
    };
    editor_ = new RootUserEditorState(user, values, fields, std::move(submit), this);
    Q_EMIT changed();
    QPointer<RootUserEditorState> editor = editor_;
    const bool recorded = co_await qCoro(editor.data(), &RootUserEditorState::finished);
    if (!*alive)
        co_return;
    // The guarded pointer is tested because the editor may be gone already. deleteLater lets the
    // signal that resumed this coroutine finish before the object is destroyed.
    if (editor)
        editor->deleteLater();
    editor_.clear();
    if (recorded && current(key)) {
        // A recorded edit either waits for approval, and the dossier stays as it is, or took
        // effect, and a silent reload fetches the new values.
        if (root->userActionRequiresApproval())
            showPending(root->userActionMessage());
        else
            co_await loadDossier(true);
    }
    if (!*alive)
        co_return;
    savingDetails_ = false;
    Q_EMIT changed();
}

void RootUserDetailScreenState::endorseFounderRequest(const QString &requestId)
{
    doEndorse(requestId);
}

// Proposes the founder request to a second root. An empty request id returns at once, and that is
// what rebuild supplies for every status but "pending_root_proposal".
QCoro::Task<void> RootUserDetailScreenState::doEndorse(QString requestId)
{
    if (!isAllowed() || !auth_ || auth_->userIdText().isEmpty() || endorsing_ || !client_ || requestId.isEmpty())
        co_return;
    const RootUserSession::Key key = capture();
    endorsing_ = true;
    Q_EMIT changed();
    const std::shared_ptr<bool> alive = alive_;
    QPointer<HttpClient> client = client_;
    const QString rootId = auth_->userIdText();
    try {
        const QJsonObject answer = co_await FounderRoleRequestService::endorse(*client, rootId, requestId, userId_);
        if (*alive && current(key)) {
            const QJsonValue held = answer.value(QStringLiteral("requires_second_approval"));
            const QJsonValue approval = answer.value(QStringLiteral("approval_id"));
            // The call counts as done only with a boolean true and an approval id that is a
            // string; "true" as text is refused. The exception goes to the handler below, which
            // shows its message in place of the pending notice.
            if (!(held.isBool() && held.toBool()) || !approval.isString())
                throw WalletException(endorseUnconfirmed);
            showPending(QStringLiteral("Proposition transmise. Un autre Root doit la valider avec son PIN."));
            // The status of the request may have moved on, so the record is read again for the
            // founder block to follow it.
            co_await loadDossier(true);
        }
    } catch (const WalletException &error) {
        if (*alive && current(key))
            Q_EMIT notice(error.message(), QString());
    } catch (...) {
    }
    if (!*alive)
        co_return;
    endorsing_ = false;
    Q_EMIT changed();
}

void RootUserDetailScreenState::openVoteResidence()
{
    doOpenResidence();
}

// Opens the residence dialog and waits for its end. residence_ doubles as the "already open" mark,
// so it must be cleared before another can be opened.
QCoro::Task<void> RootUserDetailScreenState::doOpenResidence()
{
    if (!isAllowed() || !root_ || !auth_ || auth_->userIdText().isEmpty() || residence_ || !client_)
        co_return;
    const qint64 epoch = root_->sessionEpoch();
    const QString actor = auth_->userIdText();
    const QString userId = userId_;
    const std::shared_ptr<bool> alive = alive_;
    // Everything is captured by value because the dialog state keeps this test and calls it after
    // this line's scope has moved on. It compares the live epoch, actor and user with those at
    // opening, and is used once more after the dialog closes.
    auto stillCurrent = [this, alive, epoch, actor, userId] {
        return *alive && isAllowed() && root_ && root_->sessionEpoch() == epoch && auth_ && auth_->userIdText() == actor
            && userId_ == userId;
    };
    residence_ = new RootVoteResidenceState(client_, userId, actor, stillCurrent, this);
    // A change in either provider is passed on as a change of the dialog state, so its view reads
    // its state again when the session moves.
    connect(root_, &RootProvider::changed, residence_, &RootVoteResidenceState::changed);
    connect(auth_, &AuthProvider::changed, residence_, &RootVoteResidenceState::changed);
    Q_EMIT changed();
    residence_->reload();
    QPointer<RootVoteResidenceState> dialog = residence_;
    const bool proposed = co_await qCoro(dialog.data(), &RootVoteResidenceState::finished);
    if (!*alive)
        co_return;
    if (dialog)
        dialog->deleteLater();
    // Cleared before changed is emitted, so that the view finds no dialog when it reads the state
    // again.
    residence_.clear();
    Q_EMIT changed();
    if (proposed && stillCurrent())
        showPending(QStringLiteral("Demande de domicile enregistrée dans Double validation. Un autre Root doit l’approuver."));
}

// The reload callback holds a guarded pointer, so the documents object may outlive this screen; it
// then receives an empty object.
void RootUserDetailScreenState::attachDocuments(SecureIdentityDocumentsState *documents)
{
    if (!documents)
        return;
    QPointer<RootUserDetailScreenState> self(this);
    documents->setReload([self] { return documentsReload(self); });
}

// Static, with the pointer as a parameter: a coroutine copies its parameters into its own frame,
// whereas the captures of a lambda would last only as long as the lambda itself.
QCoro::Task<QJsonObject> RootUserDetailScreenState::documentsReload(QPointer<RootUserDetailScreenState> self)
{
    if (!self)
        co_return QJsonObject();
    const OrderedJson fresh = co_await self->reloadIdentityDocuments();
    co_return fresh.toQJson().toObject();
}

// Returns nothing on success and the text to display otherwise. The arguments are taken by value
// so that they last through the wait for the service.
QCoro::Task<std::optional<QString>> RootUserDetailScreenState::submitDetails(RootUserEditRequest request,
                                                                             RootUserSession::Key key, QString userId)
{
    if (!*alive_ || !current(key))
        co_return sessionChangedText;
    const std::shared_ptr<bool> alive = alive_;
    QPointer<RootProvider> root = root_;
    const bool done = co_await root->updateUserDetails(request.changes, request.expected, request.reason, userId);
    // If the context changed during the request, the editor gets the session text whatever the
    // service answered, because the result no longer concerns what is on screen.
    if (!*alive || !current(key) || !root)
        co_return sessionChangedText;
    if (done)
        co_return std::nullopt;
    QString error = root->errorText();
    if (error.isEmpty())
        error = RootUserEditorState::failedText;
    co_return error;
}

// Fetches a fresh user record for the documents view without touching detail_, loading_ or
// generation_, so it does not disturb a load in progress. Each refusal or mismatch gives an empty
// object.
QCoro::Task<OrderedJson> RootUserDetailScreenState::reloadIdentityDocuments()
{
    static const QRegularExpression owner(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    // The id must be a complete UUID, 8-4-4-4-12 hexadecimal digits, in either case; one with a
    // space around it fails and no request is sent.
    if (!isAllowed() || !root_ || !owner.match(userId_).hasMatch())
        co_return OrderedJson::object();
    const RootUserSession::Key key = capture();
    const std::shared_ptr<bool> alive = alive_;
    QPointer<RootProvider> root = root_;
    const QString userId = userId_;
    const std::optional<OrderedJson> answer = co_await root->userDetail(userId);
    if (!*alive || !current(key) || !answer)
        co_return OrderedJson::object();
    const OrderedJson *success = answer->find(u"success");
    if (success && success->isBool() && !success->toBool())
        co_return OrderedJson::object();
    const OrderedJson user = map(answer->find(u"user"));
    // The record must carry exactly the id that was asked for, so that one person's documents do
    // not appear in another's dossier.
    if (text(user, u"user_id") != userId)
        co_return OrderedJson::object();
    co_return user;
}
