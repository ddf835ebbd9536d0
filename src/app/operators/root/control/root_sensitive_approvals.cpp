/*
 * Lets a second root read, approve or reject sensitive requests. The free functions sort requests
 * into tabs, word them and judge whether they can be approved; the page state loads one tab
 * through readTab, and a tile state handles one request. A decision runs through decide: checks, a
 * PIN for an approval, one request to the service, then a notice and the decided signal. Session
 * epoch and viewer scope are recorded first and compared after each wait, so an answer never lands
 * in another session. A decision with an uncertain result is held in the shared unsettled items
 * until a tab is read again.
 */
#include "root_sensitive_approvals.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/auth/pin_dialog_state.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_service.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "operators/root/enterpriseaccounts/revenue_activation_review.h"
#include "operators/root/workspace/root_data_screen_state.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_records.h"
#include "operators/root/workspace/root_tier_review.h"
#include "root_change_review.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/wallet_app.h"

#include <QJsonObject>

#include <algorithm>

namespace {

using SensitiveApprovals::Tab;

QString approvalText(const QVariant &value)
{
    return RootRecordRules::text(value);
}

QString actionKeyOf(const QVariantMap &approval)
{
    return approvalText(approval.value(QStringLiteral("action_key")));
}

bool isKey(const QVariantMap &approval, QStringView key)
{
    return actionKeyOf(approval) == key;
}

// Requires a real boolean: the text "true" or the number 1 does not count as the flag.
bool verifiesIdentity(const QVariantMap &approval)
{
    const QVariant flag = approval.value(QStringLiteral("kyc_approval_verifies_identity"));
    return flag.typeId() == QMetaType::Bool && flag.toBool();
}

// For these two kinds an approval is not the end: the plan is carried out later, during
// maintenance, and notes() says so while the status is "approved".
bool maintenancePlan(const QVariantMap &approval)
{
    return isKey(approval, u"prelaunch_reset_v3") || isKey(approval, u"reserved_financial_layout_change");
}

const QString sessionChanged = QStringLiteral("La session Root a changé.");

} // namespace

// The statuses a tab covers. readTab sends one read for each, and tabAnswer filters with the same
// list, so a status added here reaches both.
QStringList SensitiveApprovals::statusesOf(Tab tab)
{
    switch (tab) {
    case Tab::pending:
        return {QStringLiteral("pending")};
    case Tab::validated:
        // "failed" belongs here because the request was approved and it was its application that
        // failed.
        return {QStringLiteral("approved"), QStringLiteral("applied"), QStringLiteral("failed")};
    case Tab::rejected:
        return {QStringLiteral("rejected")};
    }
    return {};
}

QString SensitiveApprovals::labelOf(Tab tab)
{
    switch (tab) {
    case Tab::pending:
        return QStringLiteral("À valider");
    case Tab::validated:
        return QStringLiteral("Validées");
    case Tab::rejected:
        return QStringLiteral("Rejetées");
    }
    return {};
}

QString SensitiveApprovals::emptyTextOf(Tab tab)
{
    switch (tab) {
    case Tab::pending:
        return QStringLiteral("Aucune demande à valider.");
    case Tab::validated:
        return QStringLiteral("Aucune demande validée.");
    case Tab::rejected:
        return QStringLiteral("Aucune demande rejetée.");
    }
    return {};
}

// Joins the answers of a tab into one object of the same shape as a single answer. Rows are
// filtered by status again, so an entry that is no object, or that carries a status of another
// tab, is dropped.
OrderedJson SensitiveApprovals::tabAnswer(Tab tab, const QList<OrderedJson> &answers)
{
    const QStringList statuses = statusesOf(tab);
    std::vector<OrderedJson> kept;
    for (const OrderedJson &answer : answers) {
        const OrderedJson list = answer.value(u"approvals");
        for (const OrderedJson &row : list.elements())
            if (row.isObject() && statuses.contains(row.value(u"status").toString()))
                kept.push_back(row);
    }
    if (tab == Tab::validated) {
        // A row without a decision time is placed by the time of its request.
        const auto key = [](const OrderedJson &row) {
            const QString decided = row.value(u"decided_at").toString().trimmed();
            return decided.isEmpty() ? row.value(u"requested_at").toString().trimmed() : decided;
        };
        // Rows arrive grouped by status, so they are sorted together here, the greatest stamp
        // first, compared as text. Rows with equal stamps keep their order: approved before
        // applied before failed.
        std::stable_sort(kept.begin(), kept.end(), [&key](const OrderedJson &a, const OrderedJson &b) { return key(a) > key(b); });
    }
    OrderedJson answer = OrderedJson::object();
    answer.set(QStringLiteral("approvals"), OrderedJson::array(std::move(kept)));
    return answer;
}

// One of the three marks is enough; the action key is searched with an underscore, the route with
// a hyphen. Such a record cannot be approved, but decide() still lets it be rejected.
bool SensitiveApprovals::isSuspendedMobileMoneyRecord(const QVariantMap &approval)
{
    return approvalText(approval.value(QStringLiteral("entity_type"))) == u"mobile_money"
        || actionKeyOf(approval).contains(u"mobile_money") || approvalText(approval.value(QStringLiteral("route"))).contains(u"mobile-money");
}

// Tells whether the payload can be read well enough to be judged. Kinds not named here count as
// ready, so a new kind whose payload must be checked needs its own branch.
bool SensitiveApprovals::isReviewReady(const QVariantMap &approval)
{
    const QVariant payload = approval.value(QStringLiteral("payload_parsed"));
    if (isKey(approval, u"vote_residence_change"))
        return RootChangeReview::canReviewVoteResidence(payload);
    if (isKey(approval, u"company_account_fee_policy_change"))
        return readCompanyFeePolicyReview(payload).has_value();
    if (isKey(approval, u"zorvane_revenue_activation_change"))
        return payload.typeId() == QMetaType::QVariantMap && RevenueActivation::isReviewable(payload.toMap());
    return true;
}

QString SensitiveApprovals::titleOf(const QVariantMap &approval)
{
    return RootRecordRules::text(approval.value(QStringLiteral("title")),
                                 RootRecordRules::text(approval.value(QStringLiteral("action_key")), QStringLiteral("Action sensible")));
}

QString SensitiveApprovals::approvalIdOf(const QVariantMap &approval)
{
    const QString id = approvalText(approval.value(QStringLiteral("approval_id")));
    return id.isEmpty() ? approvalText(approval.value(QStringLiteral("id"))) : id;
}

// The lines that tell the approver what would move. Without a "movement" object the list is empty,
// and a blank field drops its line: an amount and a "to" alone give two lines.
QStringList SensitiveApprovals::movementLines(const QVariantMap &approval)
{
    const QVariantMap payload = approval.value(QStringLiteral("payload_parsed")).toMap();
    const QVariant movedValue = payload.value(QStringLiteral("movement"));
    if (movedValue.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap moved = movedValue.toMap();
    auto field = [&](const char *key) { return approvalText(moved.value(QString::fromLatin1(key))).trimmed(); };
    QStringList lines;
    const QString amount = field("amount");
    const QString currency = field("currency");
    if (!amount.isEmpty())
        lines << QStringLiteral("Montant : ") + financialMoneyText(amount, currency);
    if (const QString from = field("from"); !from.isEmpty())
        lines << QStringLiteral("De : ") + from;
    if (const QString to = field("to"); !to.isEmpty())
        lines << QStringLiteral("À : ") + to;
    if (const QString reference = field("reference"); !reference.isEmpty())
        lines << QStringLiteral("Référence : ") + reference;
    return lines;
}

// The text of the PIN dialog: the title, what approving leads to, then the movement lines if there
// are any.
QString SensitiveApprovals::approvalMessage(const QVariantMap &approval)
{
    // The general sentence stands unless a branch below replaces it. The identity flag is tested
    // last, so a kind named by its key keeps its own sentence even when the flag is set.
    QString what = QStringLiteral("Votre décision applique la modification.");
    if (isKey(approval, u"prelaunch_reset_v3"))
        what = QStringLiteral("La remise à zéro sera exécutée pendant la maintenance.");
    else if (isKey(approval, u"reserved_financial_layout_change"))
        what = QStringLiteral("Le plan sera appliqué après les contrôles de maintenance.");
    else if (isKey(approval, u"reserved_business_setup_change"))
        what = QStringLiteral("Les cabines attendront leur capital et leur activation.");
    else if (isKey(approval, u"zorvane_revenue_activation_change"))
        what = QStringLiteral("Votre décision active les comptes et leurs catégories.");
    else if (isKey(approval, u"company_account_fee_policy_change"))
        what = QStringLiteral("Le tarif prendra effet à la date prévue.");
    else if (verifiesIdentity(approval))
        what = QStringLiteral("Votre décision enregistre la pièce et valide l’identité.");
    const QStringList moved = movementLines(approval);
    return titleOf(approval) + QStringLiteral(". ") + what
        + (moved.isEmpty() ? QString() : u'\n' + moved.join(u'\n'));
}

// The sentence shown once an approval went through. Kinds that still wait for maintenance, a date
// or an activation say so, so the reader does not take the approval for the finished change.
QString SensitiveApprovals::approvedNotice(const QVariantMap &approval)
{
    if (isKey(approval, u"prelaunch_reset_v3"))
        return QStringLiteral("Plan approuvé. La réinitialisation attend la maintenance.");
    if (isKey(approval, u"reserved_financial_layout_change"))
        return QStringLiteral("Plan approuvé par un second root. La réorganisation n’est pas encore appliquée.");
    if (isKey(approval, u"reserved_business_setup_change"))
        return QStringLiteral("Configuration appliquée. Les cabines attendent leur capital et leur activation.");
    if (isKey(approval, u"zorvane_revenue_activation_change"))
        return QStringLiteral("Comptes recettes et destinations activés après seconde validation.");
    if (isKey(approval, u"company_account_fee_policy_change"))
        return QStringLiteral("Politique programmée. La règle actuelle s’applique jusqu’à l’échéance.");
    if (isKey(approval, u"personnel_payroll_change")) {
        // Approved is not paid: what remains is said.
        const QVariantMap payload = approval.value(QStringLiteral("payload_parsed")).toMap();
        // Other payroll operations fall through to the general sentence at the end.
        if (approvalText(payload.value(QStringLiteral("operation"))) == u"salary")
            return QStringLiteral("Salaire approuvé, pas encore versé. Reste à faire : « Vérifier et verser » dans la paie du personnel n° ")
                + approvalText(payload.value(QStringLiteral("user_number"))) + u'.';
    }
    return QStringLiteral("Action validée par un second root.");
}

// Sends one decision directly to the wallet service and returns normally only if the answer
// confirms it; every check that fails throws JsonFormatError. The texts are taken by value because
// the coroutine still needs them after its first wait, when the caller's temporaries are gone.
QCoro::Task<void> SensitiveApprovals::decideFinancialAccountApproval(WalletService &service, QString action,
                                                                     QString approvalId, QString expectedActor,
                                                                     QString notes, std::optional<QString> pin)
{
    const bool approve = action == u"approve";
    // Checked before anything is sent: an actor, one of the two known actions and, for an
    // approval, a well-formed PIN. A rejection needs no PIN.
    if (expectedActor.trimmed().isEmpty() || (!approve && action != u"reject")
        || (approve && (!pin || !isValidTransactionPin(*pin))))
        throw JsonFormatError(QStringLiteral("Confirmez la décision avec votre PIN."));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("approval_id"), OrderedJson(approvalId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    body.set(QStringLiteral("notes"), OrderedJson(notes.trimmed()));
    // The PIN is part of the body for an approval only; one passed along with a rejection is not
    // sent.
    if (approve)
        body.set(QStringLiteral("transaction_pin"), OrderedJson(*pin));
    QCoro::Task<OrderedJson> sending = service.rootDecideSensitiveApproval(body, expectedActor);
    const OrderedJson answer = co_await std::move(sending);
    if (!answer.isObject())
        throw JsonFormatError(QStringLiteral("Le registre reçu est incomplet."));
    // Success must be the boolean true and an error must be absent or null, so an answer with
    // success true and an error text still throws.
    if (answer.value(u"success") != OrderedJson(true) || (answer.contains(u"error") && !answer.value(u"error").isNull()))
        throw JsonFormatError(QStringLiteral("Le serveur n’a pas confirmé la réponse."));
    // An approval must come back as "applied" here; "approved" alone counts as not confirmed, and
    // so does an answer that names another approval.
    const QString expected = approve ? QStringLiteral("applied") : QStringLiteral("rejected");
    if (answer.value(u"approval_id").toString() != approvalId || answer.value(u"approval_status").toString() != expected)
        throw JsonFormatError(QStringLiteral("La décision n’a pas été confirmée. Actualisez avant de recommencer."));
}

RootDecisionTabsState::RootDecisionTabsState(QObject *parent)
    : QObject(parent)
{
}

void RootDecisionTabsState::setTab(int tab)
{
    // 1 is validated and 2 is rejected; any other number, such as -1 or 7, falls back to pending.
    const Tab value = tab == 1 ? Tab::validated : tab == 2 ? Tab::rejected : Tab::pending;
    if (value == tab_)
        return;
    tab_ = value;
    Q_EMIT changed();
}

QStringList RootDecisionTabsState::tabLabels() const
{
    // The position in this list is the number setTab expects: 0, 1, 2. Both must change together.
    return {SensitiveApprovals::labelOf(Tab::pending), SensitiveApprovals::labelOf(Tab::validated),
            SensitiveApprovals::labelOf(Tab::rejected)};
}

namespace {

// One read per status of the tab, all sent at once; a holder error fails
// the whole tab (an empty answer: the page shows the holder's message).
QCoro::Task<OrderedJson> readTab(RootProvider &holder, Tab tab)
{
    // The provider can disappear during one of the waits, so it is reached through this guard
    // afterwards.
    QPointer<RootProvider> guard(&holder);
    std::vector<QCoro::Task<OrderedJson>> reads;
    for (const QString &status : SensitiveApprovals::statusesOf(tab))
        reads.push_back(holder.sensitiveApprovals(status));
    QList<OrderedJson> answers;
    // Awaited in the order they were sent, so the answers follow the order of statusesOf whichever
    // read finishes first.
    for (QCoro::Task<OrderedJson> &read : reads) {
        // Named first: a temporary beside a co_await is not safe with GCC 12.
        const OrderedJson answer = co_await std::move(read);
        answers.append(answer);
    }
    if (!guard || guard->error())
        co_return OrderedJson::object();
    // Every approval's state was read: those held after a lost decision
    // take decisions again.
    guard->unsettledItems().readAll(u"approval:");
    co_return SensitiveApprovals::tabAnswer(tab, answers);
}

} // namespace

RootSensitiveApprovalsState::RootSensitiveApprovalsState(QObject *parent)
    : RootDecisionTabsState(parent)
{
    // A notice belongs to the tab it was given on. Moving to another tab removes it, while a
    // change signal on the same tab leaves it in place.
    connect(this, &RootDecisionTabsState::changed, this, [this] {
        if (tab() == noticeTab_ || notice_.isEmpty())
            return;
        notice_.clear();
        Q_EMIT noticeChanged();
    });
}

// Stamps the notice with the open tab, which the handler in the constructor compares later. A
// blank text empties the notice.
void RootSensitiveApprovalsState::tell(const QString &text, int tone)
{
    notice_ = text.trimmed();
    noticeTone_ = tone;
    noticeTab_ = tab();
    Q_EMIT noticeChanged();
}

void RootSensitiveApprovalsState::attach(RootDataScreenState *screen) const
{
    if (!screen)
        return;
    // The tab is copied into the loader, so the loader does not depend on this object and goes on
    // reading that tab: attach must be called again after the tab has changed.
    const Tab tab = currentTab();
    screen->setLoader([tab](RootProvider &holder) { return readTab(holder, tab); });
}

SensitiveApprovalTileState::SensitiveApprovalTileState(QObject *parent)
    : QObject(parent)
{
    // canApprove and statusText depend on the held items, so a change there must refresh the tile
    // even when its own approval stays the same.
    if (HttpClient *http = client())
        connect(&UnsettledItems::of(*http), &UnsettledItems::changed, this, &SensitiveApprovalTileState::changed);
}

SensitiveApprovalTileState::~SensitiveApprovalTileState() = default;

AuthProvider *SensitiveApprovalTileState::auth() const
{
    return WalletApp::current() ? WalletApp::current()->authProvider() : nullptr;
}

RootProvider *SensitiveApprovalTileState::holder() const
{
    return RootProvider::current();
}

HttpClient *SensitiveApprovalTileState::client() const
{
    return WalletApp::current() ? &WalletApp::current()->client() : nullptr;
}

// The prefix must stay equal to the one readTab passes to readAll, or held approvals would not be
// released by a new read.
QString SensitiveApprovalTileState::itemOf(const QString &approvalId)
{
    return QStringLiteral("approval:") + approvalId;
}

bool SensitiveApprovalTileState::unsettled() const
{
    HttpClient *http = client();
    const QString approvalId = SensitiveApprovals::approvalIdOf(approval_);
    // Without a client or an approval id nothing can be looked up, and the tile counts as settled.
    return http && !approvalId.isEmpty() && UnsettledItems::of(*http).holds(itemOf(approvalId));
}

QString SensitiveApprovalTileState::viewerScope() const
{
    return rootTierViewerScope(auth(), holder(), client());
}

void SensitiveApprovalTileState::setApproval(const QVariantMap &approval)
{
    if (approval == approval_)
        return;
    approval_ = approval;
    Q_EMIT changed();
}

QString SensitiveApprovalTileState::title() const
{
    return SensitiveApprovals::titleOf(approval_);
}

QString SensitiveApprovalTileState::dateText() const
{
    const QString at = approvalText(approval_.value(QStringLiteral("requested_at")));
    // A missing stamp gets a fixed text; one that formats to nothing is shown as it was received.
    if (at.isEmpty())
        return QStringLiteral("Date non renseignée");
    const QString shown = Formatter::formatServiceTime(at);
    return shown.isEmpty() ? at : shown;
}

bool SensitiveApprovalTileState::pending() const
{
    return approvalText(approval_.value(QStringLiteral("status"))) == u"pending";
}

// An unknown requester or an unknown viewer counts as the viewer's own request, so missing
// identity data blocks an approval instead of allowing it.
bool SensitiveApprovalTileState::ownRequest() const
{
    const AuthProvider *viewer = auth();
    const QString requester = approvalText(approval_.value(QStringLiteral("requested_by")));
    const QString me = viewer && viewer->userId() ? *viewer->userId() : QString();
    return requester.isEmpty() || me.isEmpty() || requester == me;
}

// Whether the page may offer approval. All conditions must hold together: nothing running, no
// uncertain earlier decision, still pending, asked by someone else, readable and not suspended.
bool SensitiveApprovalTileState::canApprove() const
{
    return !busy_ && !unsettled() && pending() && !ownRequest() && SensitiveApprovals::isReviewReady(approval_)
        && !SensitiveApprovals::isSuspendedMobileMoneyRecord(approval_);
}

bool SensitiveApprovalTileState::companyFeePolicy() const
{
    return isKey(approval_, u"company_account_fee_policy_change");
}

QString SensitiveApprovalTileState::subtitle() const
{
    return approvalText(approval_.value(QStringLiteral("subtitle")));
}

QString SensitiveApprovalTileState::statusText() const
{
    // An uncertain decision goes before the stored status, which may be older than that decision.
    if (unsettled())
        return UnsettledItems::resultToVerify();
    const QString status = approvalText(approval_.value(QStringLiteral("status")));
    return status.isEmpty() ? QString() : RootRecordRules::statusLabel(status);
}

// The conditions are independent, so several lines can appear: a pending request of the viewer's
// own with an unreadable payload gets the first two.
QStringList SensitiveApprovalTileState::notes() const
{
    QStringList lines;
    const QString status = approvalText(approval_.value(QStringLiteral("status")));
    if (pending() && !SensitiveApprovals::isReviewReady(approval_))
        lines << QStringLiteral("Dossier à actualiser avant de valider.");
    if (pending() && ownRequest())
        lines << QStringLiteral("Un autre Root identifié doit valider cette demande.");
    if (status == u"failed")
        lines << QStringLiteral("Échec d’application de la décision.");
    if (maintenancePlan(approval_) && status == u"approved")
        lines << QStringLiteral("Décision approuvée. Son application attend la maintenance.");
    if (isKey(approval_, u"reserved_business_setup_change") && status == u"applied")
        lines << QStringLiteral("Configuration appliquée. Les cabines attendent leur capital et leur activation.");
    return lines;
}

QString SensitiveApprovalTileState::route() const
{
    return approvalText(approval_.value(QStringLiteral("route")));
}

void SensitiveApprovalTileState::approve()
{
    QCoro::Task<void> running = decide(QStringLiteral("approve"), QString());
    Q_UNUSED(running);
}

// First step of a rejection: it reserves the tile and asks the page for a note. The page then ends
// it with reject or cancelReject.
void SensitiveApprovalTileState::beginReject()
{
    if (busy_ || rejecting_ || SensitiveApprovals::approvalIdOf(approval_).isEmpty() || !holder())
        return;
    const AuthProvider *viewer = auth();
    if (!viewer || !viewer->isAuthenticated() || viewer->isLocked() || !viewer->userId() || viewer->role() != AppRole::root)
        return;
    rejecting_ = true;
    // Stays set while the note is being typed, so no approval or document preview can start on
    // this tile meanwhile.
    busy_ = true;
    // The session is recorded when the rejection begins, not when the note is sent, so a note
    // typed across a session change is not sent in the new one.
    rejectEpoch_ = holder()->sessionEpoch();
    rejectScope_ = viewerScope();
    Q_EMIT changed();
    Q_EMIT noteRequested();
}

// The identity pictures this viewer may open. The list is empty unless the request is pending,
// verifies an identity and was made by another known person.
QVariantList SensitiveApprovalTileState::documents() const
{
    QVariantList out;
    const AuthProvider *viewer = auth();
    if (!pending() || !verifiesIdentity(approval_) || !viewer || !viewer->userId() || ownRequest())
        return out;
    const QStringList listed = approval_.value(QStringLiteral("kyc_documents")).toStringList();
    const QList<QPair<QString, QString>> known = {
        {QStringLiteral("identity_document_front_path"), QStringLiteral("Recto")},
        {QStringLiteral("identity_document_back_path"), QStringLiteral("Verso")},
        {QStringLiteral("passport_scan_path"), QStringLiteral("Page d’identité du passeport")},
    };
    // The order comes from the table, not from the service, and keys the table does not know are
    // ignored.
    for (const auto &[key, label] : known)
        if (listed.contains(key))
            out.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}});
    return out;
}

QImage SensitiveApprovalTileState::previewImage() const
{
    // The scope is compared at each read, so the picture is withheld as soon as the viewer differs
    // from the one who opened it.
    return previewOpen_ && previewScope_ == viewerScope() ? previewImage_ : QImage();
}

QString SensitiveApprovalTileState::previewText() const
{
    if (!previewOpen_)
        return QString();
    if (previewScope_ != viewerScope())
        return QStringLiteral("Session terminée.");
    return previewImage_.isNull() ? QStringLiteral("Aperçu de la pièce indisponible.") : QString();
}

void SensitiveApprovalTileState::viewDocument(const QString &key, const QString &label)
{
    QCoro::Task<void> running = previewDocument(key, label);
    Q_UNUSED(running);
}

void SensitiveApprovalTileState::closePreview()
{
    // Raises no signal when nothing is open.
    if (!previewOpen_ && previewImage_.isNull())
        return;
    previewOpen_ = false;
    previewImage_ = QImage();
    previewLabel_.clear();
    Q_EMIT previewChanged();
}

// Reads one identity picture and opens the preview. It shares busy_ with the decisions, so neither
// can start while the other runs.
QCoro::Task<void> SensitiveApprovalTileState::previewDocument(QString key, QString label)
{
    const AuthProvider *viewer = auth();
    QPointer<RootProvider> root = holder();
    if (busy_ || !root || !viewer || !viewer->userId() || viewer->role() != AppRole::root || !viewer->isAuthenticated()
        || viewer->isLocked())
        co_return;
    QPointer<SensitiveApprovalTileState> self(this);
    const QString actor = *viewer->userId();
    // Taken before the wait; the same call afterwards must give the same text, or the picture
    // belongs to an earlier viewer.
    const QString scope = viewerScope();
    const QString approvalId = approvalText(approval_.value(QStringLiteral("approval_id")));
    busy_ = true;
    Q_EMIT changed();
    QByteArray bytes;
    bool failed = false;
    try {
        QCoro::Task<QByteArray> reading = root->rootIdentityDocument(actor, approvalId, key);
        bytes = co_await std::move(reading);
    } catch (...) {
        failed = true;
    }
    if (!self) {
        bytes.fill('\0');
        co_return;
    }
    // Released before the scope is compared, so a tile that outlives the session is not left busy.
    busy_ = false;
    Q_EMIT changed();
    if (viewerScope() != scope) {
        bytes.fill('\0');
        co_return;
    }
    // A failed read gives a notice and opens nothing; bytes that arrive but cannot be decoded do
    // open the preview, with its unavailable text.
    if (failed) {
        Q_EMIT notice(QStringLiteral("Aperçu de la pièce indisponible."));
        co_return;
    }
    // Decoded within the proof preview's limits; bytes that are no picture
    // show the unavailable text.
    QImage image;
    try {
        image = FundingProofPreviewState::decode(bytes);
    } catch (...) {
        image = QImage();
    }
    bytes.fill('\0');
    previewImage_ = image;
    previewLabel_ = label;
    previewScope_ = scope;
    previewOpen_ = true;
    Q_EMIT previewChanged();
}

void SensitiveApprovalTileState::reject(const QString &note)
{
    // A note without a started rejection is ignored; this also covers a second confirmation, since
    // decide has cleared the flag by then.
    if (!rejecting_)
        return;
    QCoro::Task<void> running = decide(QStringLiteral("reject"), note.trimmed());
    Q_UNUSED(running);
}

void SensitiveApprovalTileState::cancelReject()
{
    if (!rejecting_)
        return;
    rejecting_ = false;
    // Gives back the busy state that beginReject took.
    busy_ = false;
    Q_EMIT changed();
}

// Carries out an approval or a rejection from the first checks to the notice. An approval starts
// here, while a rejection continues what beginReject reserved, so the two treat busy_ and the
// recorded session differently.
QCoro::Task<void> SensitiveApprovalTileState::decide(QString action, std::optional<QString> note)
{
    const bool approving = action == u"approve";
    // For a started rejection busy_ is already true and must not stop it, which is why the busy
    // test below applies to approvals only.
    const bool continuingReject = !approving && rejecting_;
    QPointer<SensitiveApprovalTileState> self(this);
    if (unsettled()) {
        Q_EMIT notice(UnsettledItems::resultToVerify());
        co_return;
    }
    if (approving && (busy_ || !SensitiveApprovals::isReviewReady(approval_)
                      || SensitiveApprovals::isSuspendedMobileMoneyRecord(approval_)))
        co_return;
    const QString approvalId = SensitiveApprovals::approvalIdOf(approval_);
    QPointer<RootProvider> root = holder();
    const AuthProvider *viewer = auth();
    if (approvalId.isEmpty() || !root || !viewer || viewer->role() != AppRole::root || !viewer->isAuthenticated()
        || viewer->isLocked() || !viewer->userId()) {
        // Frees the tile that beginReject reserved; without this it would stay busy after the
        // viewer was locked or signed out.
        if (continuingReject)
            cancelReject();
        co_return;
    }
    const QString actor = *viewer->userId();
    // A rejection is measured against the session in which it began, an approval against the
    // present one.
    const qint64 epoch = continuingReject ? rejectEpoch_ : root->sessionEpoch();
    const QString scope = continuingReject ? rejectScope_ : viewerScope();
    // A copy, because setApproval can give the tile another request during a wait; the dialog, the
    // choice of path and the notice must all speak of the one decided.
    const QVariantMap approval = approval_;
    if (approving && (ownRequest() || approvalText(approval.value(QStringLiteral("requested_by"))).isEmpty()))
        co_return;
    // True while the tile, the provider, the session and the viewer are those of the start. The
    // two pointers are tested first because the rest reads through them.
    const auto current = [self, root, epoch, scope]() {
        return self && root && root->sessionEpoch() == epoch && self->viewerScope() == scope;
    };
    busy_ = true;
    // From here the rejection can no longer be cancelled or confirmed a second time.
    rejecting_ = false;
    Q_EMIT changed();
    // Holds the guarded pointer instead of this, so it can be called after a wait even if the tile
    // is gone.
    const auto finish = [self]() {
        if (self) {
            self->busy_ = false;
            Q_EMIT self->changed();
        }
    };
    // A missing note stops the decision, an empty one does not: approve() passes an empty text.
    if (!note || !current()) {
        finish();
        co_return;
    }
    std::optional<QString> pin;
    if (approving) {
        // Asked before the dialog opens, so a viewer without a PIN is told where to set one
        // instead of being asked for it.
        if (viewer->transactionPinStatus() != AuthEnums::TransactionPinStatus::present) {
            Q_EMIT notice(QStringLiteral("Configurez votre PIN dans Sécurité avant de valider une action sensible."));
            finish();
            co_return;
        }
        // The PIN is judged by the service; the dialog only refuses it once
        // the root session or the viewer changed.
        PinValidator validator = [current](QString typed) -> QCoro::Task<PinValidationResult> {
            if (!current())
                co_return PinValidationResult::refused(sessionChanged);
            co_return PinValidationResult::accepted(typed);
        };
        const QString title = QStringLiteral("PIN de seconde validation");
        const std::optional<QString> subtitle = SensitiveApprovals::approvalMessage(approval);
        QCoro::Task<std::optional<PinValidationResult>> asking = showPinDialog(this, validator, title, subtitle);
        const std::optional<PinValidationResult> result = co_await std::move(asking);
        // A cancelled dialog leaves pin empty, and the decision ends below without a request.
        if (result && result->isValid)
            pin = result->pin;
        if (!current() || !pin) {
            finish();
            co_return;
        }
    }
    // The decision's notice and the one the client publishes for its
    // request share a key: the person reads the outcome once.
    const QString feedbackKey = QStringLiteral("sensitive-approval|") + approvalId + u'|' + action;
    WriteOutcome outcome;
    // The fee policy goes through the wallet service and its stricter confirmation, other kinds
    // through the provider. The first path reports by exceptions, which are turned into a
    // WriteOutcome so that the steps after it handle both alike.
    if (isKey(approval, u"company_account_fee_policy_change")) {
        try {
            // Created at the first such decision and kept by the tile for later ones.
            if (!register_ && client())
                register_ = std::make_unique<WalletService>(*client(), false);
            if (!register_)
                throw JsonFormatError(QString());
            WalletService &service = *register_;
            QCoro::Task<void> sending = OperationOutcomes::withOperationFeedbackKey(feedbackKey, [&] {
                return SensitiveApprovals::decideFinancialAccountApproval(service, action, approvalId, actor, *note, pin);
            });
            co_await std::move(sending);
            outcome = WriteOutcome::applied(OrderedJson::object(), QString());
        } catch (...) {
            outcome = WriteOutcome::ofFailure(std::current_exception());
            // A plain refusal gets its wording from the account tiers service; the other outcomes
            // keep the text ofFailure gave them.
            if (outcome.isRefused())
                outcome = WriteOutcome::refused(RootAccountTiersService::failure(std::current_exception()));
        }
    } else {
        QCoro::Task<WriteOutcome> sending = OperationOutcomes::withOperationFeedbackKey(
            feedbackKey, [&] { return root->decideSensitiveApproval(action, approvalId, *note, pin); });
        outcome = co_await std::move(sending);
    }
    if (pin)
        pin->fill(QLatin1Char('0'));
    if (!current()) {
        finish();
        co_return;
    }
    // A decision that may have been applied (a payroll paid) holds this
    // approval until the list was read again.
    if (HttpClient *http = client())
        UnsettledItems::of(*http).record(itemOf(approvalId), action, outcome);
    // Applied, held and unconfirmed results go on to decided() below, because the request's state
    // may have changed. A refusal returns early, so decided() is not raised.
    switch (outcome.kind()) {
    case WriteOutcome::Kind::Applied:
        Q_EMIT decisionNotice(approving ? SensitiveApprovals::approvedNotice(approval) : QStringLiteral("Demande rejetée."),
                              OperationFeedbackTone::Success, feedbackKey);
        break;
    case WriteOutcome::Kind::Held:
        Q_EMIT decisionNotice(outcome.text(), OperationFeedbackTone::Pending, feedbackKey);
        break;
    case WriteOutcome::Kind::NotConfirmed:
        Q_EMIT decisionNotice(outcome.text(), OperationFeedbackTone::Warning, feedbackKey);
        break;
    case WriteOutcome::Kind::Refused:
        Q_EMIT decisionNotice(outcome.text(), OperationFeedbackTone::Error, feedbackKey);
        finish();
        co_return;
    }
    // The busy state ends before decided() is raised. Handlers of changed may destroy the tile,
    // hence the check of self before the last signal.
    finish();
    if (self)
        Q_EMIT self->decided();
}
