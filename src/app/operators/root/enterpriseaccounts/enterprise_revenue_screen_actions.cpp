// The enterprise revenue screen's actions: routes and their activation, the
// reserves, the mandates, the partners' commissions and the FX reserve.

#include "enterprise_revenue_screen_state.h"
#include "enterprise_revenue_screen_internal.h"

#include "foundation/shell/exact_money.h"

#include "enterprise_revenue_service.h"
#include "revenue_activation_review.h"
#include "revenue_rules.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "platform/preferences_store.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using RevenueRules::text;

using namespace EnterpriseRevenueScreenParts;

// ---- routes and activation

QCoro::Task<std::optional<QVariantMap>> EnterpriseRevenueScreenState::scopedRead(QString scope, ServiceRead read)
{
    // The screen can be destroyed or change its scope while the read is suspended. The guarded
    // pointer tells whether the object still exists, and the scope string given by the caller
    // tells whether the answer still belongs to the context that asked. Callers get nullopt alike
    // for a missing service, a failed read and an answer that came too late, so they need no error
    // handling of their own.
    QPointer<EnterpriseRevenueScreenState> self(this);
    // This local copy shares ownership, so the service handed to read() by reference stays valid
    // through the suspension even if service_ is replaced meanwhile.
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    if (!service)
        co_return std::nullopt;
    try {
        QCoro::Task<QVariantMap> reading = read(*service);
        QVariantMap result = co_await std::move(reading);
        // self has to be tested first: scopeKey_ is a member, and reading it once the screen is
        // gone would touch freed memory.
        if (!self || scopeKey_ != scope)
            co_return std::nullopt;
        co_return result;
    } catch (...) {
        // The exception is kept as a pointer so that failureText can build a message from whatever
        // type was thrown. A failure that belongs to an old scope is dropped silently, because the
        // user has already left the data it concerns.
        const std::exception_ptr failure = std::current_exception();
        if (self && scopeKey_ == scope)
            showNotice(RevenueRules::failureText(failure));
    }
    // Only the catch block falls through to here; the try block returns on both of its paths.
    co_return std::nullopt;
}

// Reads the activation check through scopedRead, which reports its own failures. An empty result
// leaves the previous preflight_ on show, and changed() is emitted just when there is something
// new to draw.
QCoro::Task<void> EnterpriseRevenueScreenState::doPreflight()
{
    ServiceRead read = [](const EnterpriseRevenueService &service) {
        return service.read(EnterpriseRevenueService::preflightPath);
    };
    // scopeKeyText() is evaluated before the wait, so the answer is held against the scope in
    // force when the check was requested.
    QCoro::Task<std::optional<QVariantMap>> reading = scopedRead(scopeKeyText(), std::move(read));
    const std::optional<QVariantMap> result = co_await std::move(reading);
    if (!result)
        co_return;
    // A value here means scopedRead found the screen alive and in the same scope when the answer
    // arrived, so the members can be written without a second test.
    preflight_ = *result;
    Q_EMIT changed();
}

// Depends on an earlier doPreflight: the preflight_hash of that result goes out with the request
// and ties the activation to the check on screen. Without a stored check the call does nothing.
void EnterpriseRevenueScreenState::activateCircuit()
{
    if (!preflight_)
        return;
    Action action;
    action.path = QStringLiteral("/v1/root/revenue-accounts/activate");
    // publishRoute posts to the same path, so the body makes the difference: enabled with
    // preflight_hash concerns the whole circuit, while route_id names a single route.
    action.body = {{QStringLiteral("enabled"), true},
                   {QStringLiteral("preflight_hash"), preflight_->value(QStringLiteral("preflight_hash"))}};
    action.title = QStringLiteral("Publier le circuit");
    action.message = QStringLiteral("Les dépôts deviennent gratuits. Les commissions indiquées sur les devis de retrait "
                                    "suivent les affectations vérifiées.");
    perform(action);
}

void EnterpriseRevenueScreenState::publishRoute(const QVariantMap &route)
{
    const std::optional<qint64> id = RevenueRules::integer(route.value(QStringLiteral("route_id")));
    if (!id) {
        // A route whose id is not a whole number cannot be named to the service.
        showNotice(QStringLiteral("Cette affectation n’a pas d’identifiant valide. Actualisez les données."));
        return;
    }
    Action action;
    action.path = QStringLiteral("/v1/root/revenue-accounts/activate");
    // The whole number accepted by integer() is sent, not the variant as it was read.
    action.body = {{QStringLiteral("route_id"), *id}};
    action.title = QStringLiteral("Publier l’affectation");
    action.message = RevenueRules::revenueLabel(route.value(QStringLiteral("revenue_code"))) + QStringLiteral(" · ")
        + currencyShown(text(route.value(QStringLiteral("currency"))))
        + QStringLiteral("\nLes anciennes recettes resteront attachées à leur affectation initiale.");
    perform(action);
}

// Runs its checks first, then asks for the target account and builds the request from the answer.
// What the callback needs is copied into it, because route is a reference that may no longer be
// valid when the user answers.
void EnterpriseRevenueScreenState::assignRoute(const QVariantMap &route)
{
    const QString code = text(route.value(QStringLiteral("revenue_code")));
    const QString currency = text(route.value(QStringLiteral("currency")));
    // Candidates are worked out before the version is read, so a route with no possible target
    // gets that notice even if its version is unreadable too.
    const QVariantList candidates = RevenueRules::routeCandidates(code, moneyAccounts_, statementTargets_);
    if (candidates.isEmpty()) {
        showNotice(code == u"account_statement_fee"
                       ? QStringLiteral("Aucune réserve de recettes active et disponible pour les relevés.")
                       : QStringLiteral("Préparez d’abord l’activation des comptes recettes 21–50 et faites-la valider "
                                        "par un autre Root."));
        return;
    }
    const std::optional<qint64> version = RevenueRules::integer(route.value(QStringLiteral("version")));
    if (!version) {
        showNotice(QStringLiteral("La version de cette affectation est illisible. Actualisez les données."));
        return;
    }
    Field choice;
    choice.key = QStringLiteral("account_id");
    choice.label = QStringLiteral("Compte Enterprise");
    // elidedItems shortens just the displayed text. The value of each item is left alone, so the
    // account_id that comes back is complete.
    choice.items = elidedItems(RevenueRules::accountItems(candidates));
    choice.required = true;
    const QString label = RevenueRules::revenueLabel(code);
    // Fixed before the form opens. If the route was shown at version 3, expected_version is 3 even
    // when a refresh has brought version 4 in the meantime, so the request states which version
    // the choice was based on.
    const qint64 expected = *version;
    openForm(QStringLiteral("Affecter la recette"), {choice},
             label + QStringLiteral(" · ") + currency
                 + QStringLiteral("\nUne nouvelle version sera préparée sans déplacer les anciennes recettes."),
             [this, code, currency, expected, label](FormResult result) {
                 // No result means no choice was made, so nothing is prepared.
                 if (!result)
                     return;
                 Action action;
                 action.path = QStringLiteral("/v1/root/revenue-accounts/routes");
                 action.body = {{QStringLiteral("revenue_code"), code},
                                {QStringLiteral("currency"), currency},
                                {QStringLiteral("target_account_id"), result->value(QStringLiteral("account_id"))},
                                {QStringLiteral("expected_version"), expected}};
                 action.title = QStringLiteral("Préparer l’affectation");
                 action.message = label + QStringLiteral(" · ") + currency;
                 perform(action);
             });
}

// False as long as no preview has been read, and for a preview with another status.
bool EnterpriseRevenueScreenState::activationPending() const
{
    return preview_ && text(preview_->value(QStringLiteral("status"))) == u"pending";
}

// A missing preview and an unknown status both reach the last title, so a status this method does
// not know is presented as an activation still to be prepared.
QString EnterpriseRevenueScreenState::activationTitle() const
{
    const QString status = preview_ ? text(preview_->value(QStringLiteral("status"))) : QString();
    if (status == u"active")
        return QStringLiteral("Comptes recettes actifs");
    if (status == u"pending")
        return QStringLiteral("En double validation");
    return QStringLiteral("Préparer l’activation des recettes");
}

// An empty list has two meanings, a preview without blockers or no preview at all, so it cannot by
// itself be taken as permission. activationCanPropose decides that.
QStringList EnterpriseRevenueScreenState::activationBlockers() const
{
    return preview_ ? RevenueRules::texts(*preview_, QStringLiteral("blockers")) : QStringList();
}

// Three conditions must hold together: a preview has been read, the service marked it eligible,
// and isReviewable accepts its content.
bool EnterpriseRevenueScreenState::activationCanPropose() const
{
    if (!preview_)
        return false;
    // toBool() would also turn the text "true" or the number 1 into true. Testing the stored type
    // first means that a real boolean is required, and a missing or oddly typed field counts as
    // not eligible.
    const QVariant eligible = preview_->value(QStringLiteral("eligible"));
    return eligible.typeId() == QMetaType::Bool && eligible.toBool() && RevenueActivation::isReviewable(*preview_);
}

// Fetches the preview and opens the activation dialog on it. The dialog opens after a successful
// read, so preview_, activationOpen_ and activationScope_ change together. A failure shows a
// notice and leaves an earlier preview as it was.
QCoro::Task<void> EnterpriseRevenueScreenState::doPrepareActivation()
{
    if (busy_ || !service_)
        co_return;
    QPointer<EnterpriseRevenueScreenState> self(this);
    const QString scope = scopeKeyText();
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    try {
        QVariantMap result = co_await service->read(EnterpriseRevenueService::previewPath);
        // The same pair of tests as in scopedRead, in the same order: first that the screen
        // exists, then that its scope has not moved.
        if (!self || scopeKey_ != scope)
            co_return;
        preview_ = result;
        activationOpen_ = true;
        // Remembered so that closeActivation can tell whether the context changed while the dialog
        // was open.
        activationScope_ = scope;
        Q_EMIT changed();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && scopeKey_ == scope)
            showNotice(RevenueRules::failureText(failure));
    }
}

// Handles both ways out of the dialog; propose tells them apart. The open flag is cleared before
// anything else, so a second call, even one made in reaction to changed(), returns at once and
// cannot send a second proposal.
void EnterpriseRevenueScreenState::closeActivation(bool propose)
{
    if (!activationOpen_)
        return;
    activationOpen_ = false;
    Q_EMIT changed();
    // These tests run again at the moment of closing instead of relying on what was drawn earlier.
    // activationCanPropose is false without a preview, which is what makes the dereference of
    // preview_ below valid.
    if (!propose || activationScope_ != scopeKeyText() || !activationCanPropose())
        return;
    Action action;
    action.path = QStringLiteral("/v1/root/revenue-accounts/activation-proposals");
    // The hash comes from the preview held by the dialog, so the proposal refers to the content
    // that was reviewed. The reason is the fixed shared text, not something the user types.
    action.body = {{QStringLiteral("preflight_hash"), preview_->value(QStringLiteral("preflight_hash"))},
                   {QStringLiteral("reason"), activationReason}};
    action.title = QStringLiteral("Proposer l’activation");
    action.message = QStringLiteral("30 comptes, 18 catégories en USD et CDF. Un autre Root doit ensuite valider avec "
                                    "son PIN. Aucun fonds ni mandat ne sera créé.");
    perform(action);
}

// ---- reserves

void EnterpriseRevenueScreenState::setReserveSearch(const QString &value)
{
    // Setting the same text again keeps the list as it is, including the pages already opened with
    // showMoreReserves.
    if (value == reserveSearch_)
        return;
    reserveSearch_ = value;
    // A new search starts from one page again; otherwise the limit that had grown for the previous
    // list would carry over to this one.
    visibleReserves_ = reservePage;
    Q_EMIT changed();
}

// The limit grows by one page without an upper bound. That is harmless, because tailPanels also
// stops at the end of the matches and reserveMoreText turns empty when nothing is left.
void EnterpriseRevenueScreenState::showMoreReserves()
{
    visibleReserves_ += reservePage;
    Q_EMIT changed();
}

// Counts the full list of matches, before tailPanels cuts it to visibleReserves_.
QString EnterpriseRevenueScreenState::reserveCountLine() const
{
    return QString::number(RevenueRules::matchingReserves(moneyAccounts_, reserveSearch_).size())
        + QStringLiteral(" emplacement(s) visible(s) correspondant à la recherche");
}

QString EnterpriseRevenueScreenState::reserveMoreText() const
{
    // qsizetype is signed, so a limit beyond the end gives a negative number and an empty text.
    // With 130 matches and a limit of 50, hidden is 80 and the text ends in "(80)"; with 30
    // matches it is -20 and nothing is offered.
    const qsizetype hidden = RevenueRules::matchingReserves(moneyAccounts_, reserveSearch_).size() - visibleReserves_;
    return hidden > 0 ? QStringLiteral("Afficher la suite (") + QString::number(hidden) + u')' : QString();
}

// Explains why a reserve cannot be converted here; neither branch changes anything on the service.
// A company-owned enterprise account gets a fixed explanation without a request, while another
// account gets the reasons returned by reservePreflight.
QCoro::Task<void> EnterpriseRevenueScreenState::doInspect(QVariantMap account)
{
    const QString scope = scopeKeyText();
    // As with eligible, the flag must be a real boolean. An account whose flag is missing or has
    // another type goes on to the service check.
    const QVariant owned = account.value(QStringLiteral("is_zorvane_owned"));
    if (text(account.value(QStringLiteral("product"))) == u"enterprise" && owned.typeId() == QMetaType::Bool
        && owned.toBool()) {
        // With no fields and an empty callback, the form serves purely as a message.
        openForm(QStringLiteral("Compte entreprise réservé"), {},
                 RevenueRules::accountLabel(account)
                     + QStringLiteral("\nCet emplacement appartient à la société et ne correspond pas à un compte "
                                      "utilisateur à convertir. Les comptes recettes 21–50 s’activent depuis « Préparer "
                                      "l’activation des recettes », après validation d’un autre Root. Les emplacements "
                                      "banque et cabine suivent leur propre affectation."),
                 {});
        co_return;
    }
    if (!service_)
        co_return;
    // account and scope already live in the coroutine frame as copies. The pointer and the shared
    // service cover the two things that could otherwise disappear during the wait.
    QPointer<EnterpriseRevenueScreenState> self(this);
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    try {
        const QString id = text(account.value(QStringLiteral("account_id")));
        QVariantMap result = co_await service->reservePreflight(id);
        if (!self || scopeKey_ != scope)
            co_return;
        const QStringList reasons = RevenueRules::texts(result, QStringLiteral("reasons"));
        openForm(QStringLiteral("Conversion personnelle indisponible"), {},
                 RevenueRules::accountLabel(account)
                     + QStringLiteral("\nCe parcours ne convertit aucune identité personnelle ou professionnelle. Un "
                                      "examen distinct est requis.\n")
                     + reasons.join(u'\n'),
                 {});
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && scopeKey_ == scope)
            showNotice(RevenueRules::failureText(failure));
    }
}

// ---- mandates

QCoro::Task<void> EnterpriseRevenueScreenState::doMembers(QVariantMap account)
{
    // The scope is kept in a variable because it is used twice: to filter the answer, and then
    // stored in the sheet, where the later proposals compare it with the current one.
    const QString scope = scopeKeyText();
    const QString id = text(account.value(QStringLiteral("account_id")));
    // id is captured by value, so the request does not depend on a reference into the account map.
    ServiceRead read = [id](const EnterpriseRevenueService &service) { return service.members(id); };
    QCoro::Task<std::optional<QVariantMap>> reading = scopedRead(scope, std::move(read));
    const std::optional<QVariantMap> result = co_await std::move(reading);
    if (!result)
        co_return;
    // The sheet is filled completely before it replaces sheet_, so the screen does not see an
    // account paired with the members of another one.
    Sheet sheet;
    sheet.account = account;
    sheet.members = RevenueRules::rows(*result, QStringLiteral("members"));
    sheet.scope = scope;
    sheet_ = std::move(sheet);
    Q_EMIT changed();
}

QString EnterpriseRevenueScreenState::sheetTitle() const
{
    return sheet_ ? QStringLiteral("Mandats · ") + text(sheet_->account.value(QStringLiteral("label"))) : QString();
}

// Turns the members of the open sheet into display rows, one for one and in the same order.
// sheetRevoke relies on that, since it uses the row's index to find the member again.
QVariantList EnterpriseRevenueScreenState::sheetRows() const
{
    QVariantList out;
    if (!sheet_)
        return out;
    int index = 0;
    for (const QVariant &row : sheet_->members) {
        const QVariantMap member = row.toMap();
        // The name is chosen in three steps: display_name if it is text, then the email, then the
        // user_id. A display_name made of two spaces is blank after trimming and therefore gives
        // way to the email.
        QString name = member.value(QStringLiteral("display_name")).typeId() == QMetaType::QString
            ? member.value(QStringLiteral("display_name")).toString()
            : QString();
        if (name.trimmed().isEmpty())
            name = text(member.value(QStringLiteral("email")));
        if (name.isEmpty())
            name = text(member.value(QStringLiteral("user_id")));
        out.append(QVariantMap{
            {QStringLiteral("title"), name},
            {QStringLiteral("subtitle"), RevenueRules::mandatePermissions(member) + QStringLiteral(" · ")
                 + (RevenueRules::granted(member.value(QStringLiteral("is_active"))) ? QStringLiteral("actif")
                                                                                     : QStringLiteral("révoqué"))},
            {QStringLiteral("removable"), text(member.value(QStringLiteral("role"))) != u"owner"},
            {QStringLiteral("index"), index++},
        });
    }
    return out;
}

// Does nothing when no sheet is open, which avoids a needless changed().
void EnterpriseRevenueScreenState::closeSheet()
{
    if (!sheet_)
        return;
    sheet_.reset();
    Q_EMIT changed();
}

void EnterpriseRevenueScreenState::sheetPropose()
{
    if (!sheet_)
        return;
    // Copied before closeSheet(), which resets sheet_ and would leave a reference into it
    // dangling.
    const Sheet sheet = *sheet_;
    closeSheet();
    // A sheet opened in another scope is closed without going further, as is one used while
    // another action is running.
    if (sheet.scope == scopeKeyText() && !busy_)
        grant(sheet.account, sheet.scope);
}

void EnterpriseRevenueScreenState::sheetRevoke(int index)
{
    // The index comes from the display, so its range is checked before at() is called. With three
    // members, 0 to 2 are accepted, while -1 and 3 leave the sheet open and do nothing.
    if (!sheet_ || index < 0 || index >= sheet_->members.size())
        return;
    // As in sheetPropose, the copy has to precede closeSheet(); the member is then taken from the
    // copy.
    const Sheet sheet = *sheet_;
    const QVariantMap member = sheet.members.at(index).toMap();
    closeSheet();
    if (sheet.scope == scopeKeyText() && !busy_ && text(member.value(QStringLiteral("role"))) != u"owner")
        requestRevoke(sheet.account, member, sheet.scope);
}

// First of two forms for a mandate. It collects a search text, the access level, the reason and an
// optional expiry. doFindAgents then looks up the people and asks for one of them, and only after
// that second form is a request prepared.
void EnterpriseRevenueScreenState::grant(const QVariantMap &account, const QString &scope)
{
    Field search;
    search.key = QStringLiteral("search");
    search.label = QStringLiteral("Email ou nom de l’agent");
    search.required = true;
    Field access;
    access.key = QStringLiteral("access");
    access.label = QStringLiteral("Permissions");
    access.required = true;
    // These values are codes that mandateAccess later turns into request fields. A value added
    // here that mandateAccess answers with an empty map would end the second form without a
    // request.
    access.items = QVariantList{
        QVariantMap{{QStringLiteral("value"), QStringLiteral("view")}, {QStringLiteral("text"), QStringLiteral("Consultation")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("spend")},
                    {QStringLiteral("text"), QStringLiteral("Consultation et sorties")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("approve")},
                    {QStringLiteral("text"), QStringLiteral("Consultation et approbation")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("spend_approve")},
                    {QStringLiteral("text"), QStringLiteral("Consultation, opérations et validation")}}};
    Field reason;
    reason.key = QStringLiteral("reason");
    reason.label = QStringLiteral("Motif de l’affectation");
    reason.required = true;
    reason.maxLength = 1000;
    reason.minLength = 8;
    Field expires;
    // The one field not marked as required. An empty answer is later left out of the request
    // altogether.
    expires.key = QStringLiteral("expires_at");
    expires.label = QStringLiteral("Expiration UTC facultative");
    expires.hint = QStringLiteral("AAAA-MM-JJ HH:MM:SS");
    openForm(QStringLiteral("Mandat nominatif"), {search, access, reason, expires},
             QStringLiteral("Root propose les droits sur ce seul compte Zorvane. Un autre root doit approuver avant leur "
                            "activation. L’agent conserve sa propre connexion."),
             [this, account, scope](FormResult result) {
                 // The scope is compared again because it may have changed while the form was
                 // open. The account chosen earlier would then belong to a context the user has
                 // left.
                 if (result && scopeKeyText() == scope)
                     doFindAgents(account, *result, scope);
             });
}

// Takes its arguments by value because they must survive the wait, while the caller's references
// need not. It searches for matching users, then opens the second form of the mandate flow.
QCoro::Task<void> EnterpriseRevenueScreenState::doFindAgents(QVariantMap account, QVariantMap values, QString scope)
{
    if (!service_)
        co_return;
    QPointer<EnterpriseRevenueScreenState> self(this);
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    // Declared outside the try block because both the item list and the callback below use it
    // after the read has finished.
    QVariantList agents;
    try {
        const QString search = values.value(QStringLiteral("search")).toString();
        QVariantMap result = co_await service->users(search);
        if (!self || scopeKey_ != scope)
            co_return;
        // mandateAgents reduces the answer to the users that can be offered; what it leaves out
        // does not appear in the form.
        agents = RevenueRules::mandateAgents(RevenueRules::rows(result, QStringLiteral("users")));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && scopeKey_ == scope)
            showNotice(RevenueRules::failureText(failure));
        // Without this return, a failed search would continue with an empty list and show the "no
        // agent" notice on top of the error.
        co_return;
    }
    // There is no suspension between the scope test above and this point, so the screen can be
    // used here without testing self again.
    if (agents.isEmpty()) {
        showNotice(QStringLiteral("Aucun agent Zorvane actif ne correspond à cette recherche."));
        co_return;
    }
    QVariantList items;
    // as_const keeps the range loop on the const iterators, so the implicitly shared list is not
    // detached and copied.
    for (const QVariant &row : std::as_const(agents)) {
        const QVariantMap user = row.toMap();
        // The value is passed through text() because the callback compares it with text(user_id);
        // both sides then have the same form even if the id did not arrive as a string.
        items.append(QVariantMap{
            {QStringLiteral("value"), text(user.value(QStringLiteral("user_id")))},
            {QStringLiteral("text"), elided(text(user.value(QStringLiteral("first_name"))) + u' '
                                            + text(user.value(QStringLiteral("last_name"))) + QStringLiteral(" · ")
                                            + text(user.value(QStringLiteral("email"))))}});
    }
    Field choice;
    choice.key = QStringLiteral("user_id");
    choice.label = QStringLiteral("Gestionnaire");
    choice.items = items;
    choice.required = true;
    openForm(QStringLiteral("Choisir la personne"), {choice}, QString(),
             [this, account, values, agents, scope](FormResult result) {
                 // The second form gets its own scope test, since it can stay open just as long as
                 // the first.
                 if (!result || scopeKeyText() != scope)
                     return;
                 const QString chosen = result->value(QStringLiteral("user_id")).toString();
                 QVariantMap user;
                 // The chosen id is looked up in the list that was offered. This brings back the
                 // full user, whose email is shown in the confirmation, and an id that was not
                 // offered leaves user empty and ends the flow.
                 for (const QVariant &row : agents)
                     if (text(row.toMap().value(QStringLiteral("user_id"))) == chosen) {
                         user = row.toMap();
                         break;
                     }
                 if (user.isEmpty())
                     return;
                 const QString level = values.value(QStringLiteral("access")).toString();
                 // The access level supplies the starting fields of the body. An unknown level
                 // gives an empty map and stops here, before a mandate without permissions could
                 // be proposed.
                 QVariantMap body = RevenueRules::mandateAccess(level);
                 if (body.isEmpty())
                     return;
                 const QString reason = values.value(QStringLiteral("reason")).toString().trimmed();
                 body.insert(QStringLiteral("user_id"), chosen);
                 body.insert(QStringLiteral("reason"), reason);
                 // The key is added only when a date was typed, so a blank field leaves expires_at
                 // absent instead of sending an empty text.
                 const QString expires = values.value(QStringLiteral("expires_at")).toString().trimmed();
                 if (!expires.isEmpty())
                     body.insert(QStringLiteral("expires_at"), expires);
                 Action action;
                 action.path = EnterpriseRevenueService::accountPath(text(account.value(QStringLiteral("account_id"))),
                                                                     QStringLiteral("/members"));
                 action.body = body;
                 action.title = QStringLiteral("Proposer l’affectation");
                 action.message = text(account.value(QStringLiteral("zorvane_account_number"))) + u'\n'
                     + text(user.value(QStringLiteral("email"))) + QStringLiteral(" · ") + level
                     + QStringLiteral("\nMotif : ") + reason
                     + QStringLiteral("\nLes accès restent inchangés avant la seconde validation.");
                 perform(action);
             });
}

// Asks for a reason and prepares the withdrawal of one member. account and member are references,
// so the callback holds copies of both until the form is answered.
void EnterpriseRevenueScreenState::requestRevoke(const QVariantMap &account, const QVariantMap &member,
                                                 const QString &scope)
{
    Field reason;
    reason.key = QStringLiteral("reason");
    reason.label = QStringLiteral("Motif du retrait");
    reason.required = true;
    reason.maxLength = 1000;
    reason.minLength = 8;
    openForm(QStringLiteral("Proposer le retrait du mandat"), {reason},
             QStringLiteral("Le mandat actuel reste actif tant qu’un autre root n’a pas approuvé ce retrait."),
             [this, account, member, scope](FormResult result) {
                 // Same scope test as in the grant flow, for the time the form was open.
                 if (!result || scopeKeyText() != scope)
                     return;
                 const QString reasonText = result->value(QStringLiteral("reason")).toString().trimmed();
                 // A missing or null display_name falls back to the email, so the confirmation
                 // still names somebody.
                 const QVariant display = member.value(QStringLiteral("display_name"));
                 const QString name = display.isValid() && !display.isNull() ? text(display)
                                                                              : text(member.value(QStringLiteral("email")));
                 Action action;
                 // The user id becomes part of the path, so it is encoded as a single segment; a
                 // slash inside it would otherwise split the path in two.
                 action.path = EnterpriseRevenueService::accountPath(
                     text(account.value(QStringLiteral("account_id"))),
                     QStringLiteral("/members/")
                         + encodedPathSegment(text(member.value(QStringLiteral("user_id")))) + QStringLiteral("/revoke"));
                 action.body = {{QStringLiteral("reason"), reasonText}};
                 action.title = QStringLiteral("Confirmer la proposition de retrait");
                 action.message = text(account.value(QStringLiteral("zorvane_account_number"))) + u'\n' + name
                     + QStringLiteral("\nMotif : ") + reasonText
                     + QStringLiteral("\nLes accès restent inchangés avant la seconde validation.");
                 perform(action);
             });
}

// ---- partners

void EnterpriseRevenueScreenState::chooseCommission(bool bank, const QVariantMap &partner)
{
    // A bank needs a linked organization before an account can be chosen, so this case stops
    // before any candidates are computed. A cabin has no such condition.
    if (bank && text(partner.value(QStringLiteral("bank_organization_id"))).isEmpty()) {
        showNotice(QStringLiteral("Faites d’abord valider l’organisation liée à cette banque dans sa fiche partenaire. "
                                  "La destination historique reste inchangée."));
        return;
    }
    // The same flag decides whose accounts qualify: those of the bank's organization or those of
    // the cabin's owner.
    const QVariantList candidates = RevenueRules::commissionCandidates(bank, partner, commissionAccounts_);
    if (candidates.isEmpty()) {
        showNotice(bank ? QStringLiteral("Aucun compte Enterprise bancaire disponible hors réserve.")
                        : QStringLiteral("Aucun compte Money personnel du propriétaire disponible hors réserve."));
        return;
    }
    Field choice;
    choice.key = QStringLiteral("account_id");
    choice.label = QStringLiteral("Bénéficiaire");
    choice.items = elidedItems(RevenueRules::accountItems(candidates));
    choice.required = true;
    openForm(QStringLiteral("Compte de commission"), {choice},
             bank ? QStringLiteral("Le compte doit appartenir à l’organisation bancaire déjà validée. La modification "
                                   "restera en attente de l’autre root.")
                  : QStringLiteral("Le propriétaire de la cabine reçoit sa part sur son compte Money personnel."),
             [this, bank, partner, candidates](FormResult result) {
                 if (!result)
                     return;
                 const QString chosen = result->value(QStringLiteral("account_id")).toString();
                 QVariantMap account;
                 // The callback searches its own copy of the candidates, so the choice is resolved
                 // against the list the user saw even if commissionAccounts_ has been refreshed
                 // since.
                 for (const QVariant &row : candidates)
                     if (text(row.toMap().value(QStringLiteral("account_id"))) == chosen) {
                         account = row.toMap();
                         break;
                     }
                 if (account.isEmpty())
                     return;
                 // bank selects both the partner_type and the field that holds the id: bank_id for
                 // a bank, agency_id for a cabin. The two have to change together, or the id would
                 // be read as belonging to the wrong kind of partner.
                 QVariantMap body{
                     {QStringLiteral("partner_type"), bank ? QStringLiteral("bank") : QStringLiteral("agency")},
                     {QStringLiteral("partner_id"),
                      partner.value(bank ? QStringLiteral("bank_id") : QStringLiteral("agency_id"))},
                     {QStringLiteral("account_id"), chosen}};
                 // organization_id is taken from the holder of the chosen account, not from the
                 // partner record, and is sent for banks only.
                 if (bank)
                     body.insert(QStringLiteral("organization_id"), account.value(QStringLiteral("holder_id")));
                 Action action;
                 action.path = QStringLiteral("/v1/root/revenue-accounts/commissions");
                 action.body = body;
                 action.title = QStringLiteral("Confirmer le bénéficiaire");
                 action.message = text(partner.value(bank ? QStringLiteral("bank_name") : QStringLiteral("agency_name")))
                     + u'\n' + RevenueRules::accountLabel(account);
                 perform(action);
             });
}

// ---- FX reserve

void EnterpriseRevenueScreenState::fund()
{
    // One movement has to be settled before another begins. While pendingFx_ is set its outcome is
    // still open, and the way forward is resumeFx.
    if (pendingFx_) {
        showNotice(QStringLiteral("Vérifiez ou reprenez d’abord l’affectation en attente."));
        return;
    }
    // Without a known actor an empty id is passed, so fxAccounts is still called and decides what
    // can be offered.
    const QVariantList offered = RevenueRules::fxAccounts(moneyAccounts_, actorId_.value_or(QString()));
    if (offered.isEmpty()) {
        showNotice(QStringLiteral("Aucun compte Zorvane actif disponible pour financer le change."));
        return;
    }
    Field account;
    account.key = QStringLiteral("account_id");
    account.label = QStringLiteral("Compte de trésorerie");
    account.items = elidedItems(RevenueRules::accountItems(offered));
    account.required = true;
    Field direction;
    direction.key = QStringLiteral("direction");
    direction.label = QStringLiteral("Sens du mouvement");
    direction.required = true;
    // The words fund and return are sent as they are in the request, and the callback also tests
    // for fund to word the confirmation.
    direction.items = QVariantList{
        QVariantMap{{QStringLiteral("value"), QStringLiteral("fund")},
                    {QStringLiteral("text"), QStringLiteral("Compte → réserve de change")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("return")},
                    {QStringLiteral("text"), QStringLiteral("Réserve de change → compte")}}};
    Field currency;
    currency.key = QStringLiteral("currency");
    currency.label = QStringLiteral("Devise");
    currency.required = true;
    currency.items = QVariantList{
        QVariantMap{{QStringLiteral("value"), QStringLiteral("USD")}, {QStringLiteral("text"), QStringLiteral("USD")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("CDF")}, {QStringLiteral("text"), QStringLiteral("CDF")}}};
    Field amount;
    amount.key = QStringLiteral("amount");
    amount.label = QStringLiteral("Montant");
    amount.numeric = true;
    amount.required = true;
    amount.hint = QStringLiteral("0.0000");
    openForm(QStringLiteral("Liquidité de change"), {account, direction, currency, amount},
             QStringLiteral("Les fonds sont transférés depuis un solde existant. Cette affectation ne crée pas de monnaie."),
             [this](FormResult result) {
                 if (!result)
                     return;
                 // The amount stays text from the form to the request. "12.3456" leaves with
                 // exactly those digits, with no trip through a floating point number that could
                 // alter the last decimals.
                 const QString value = result->value(QStringLiteral("amount")).toString().trimmed();
                 if (!RevenueRules::isFxAmount(value)) {
                     showNotice(QStringLiteral("Saisissez un montant positif avec au plus quatre décimales."));
                     return;
                 }
                 const QString currencyCode = result->value(QStringLiteral("currency")).toString();
                 const QString directionWord = result->value(QStringLiteral("direction")).toString();
                 Action action;
                 action.path = QStringLiteral("/v1/root/money/fx-inventory/fund");
                 // idempotency_key is null in a new request. resumeFx, by contrast, sends the
                 // stored payload unchanged, including whatever key it holds.
                 action.body = {{QStringLiteral("account_id"), result->value(QStringLiteral("account_id"))},
                                {QStringLiteral("direction"), directionWord},
                                {QStringLiteral("currency"), currencyCode},
                                {QStringLiteral("amount"), value},
                                {QStringLiteral("idempotency_key"), QVariant()}};
                 action.title = QStringLiteral("Confirmer l’affectation");
                 action.message = value + u' ' + currencyCode + u'\n'
                     + (directionWord == u"fund" ? QStringLiteral("Financement de la réserve de change")
                                                 : QStringLiteral("Retour vers le compte sélectionné"));
                 // Set on both reserve requests, the new one and the resumed one, and on no other
                 // action built here, so perform can tell them apart.
                 action.fx = true;
                 perform(action);
             });
}

// Repeats the pending movement instead of building a new one. Nothing is asked again, because
// account, direction, currency and amount are already in the stored payload.
void EnterpriseRevenueScreenState::resumeFx()
{
    if (!pendingFx_)
        return;
    Action action;
    action.path = QStringLiteral("/v1/root/money/fx-inventory/fund");
    // The payload is reused as a whole. Rebuilding it from form values would lose the reference
    // that identifies the first attempt, and the service could take it for a second movement.
    action.body = pendingFx_->value(QStringLiteral("payload")).toMap();
    action.title = QStringLiteral("Reprendre la demande");
    action.message = QStringLiteral("La même référence sera utilisée ; aucun nouveau mouvement ne doit être créé.");
    action.fx = true;
    perform(action);
}
