/*
 * Holds the operator's queue of manual requests and turns it into the entries, labels and flags
 * the page shows. A reading goes from load or loadMore through loadPage, which asks the service
 * for its capabilities, then for one page, and replaces rows_; rows() builds the visible entries
 * from them. Waiting coroutines share generation_ and the viewer's key: once either changes,
 * current() is false and a late answer is dropped. busy_, ready_ and deliveryEnabled_ settle which
 * actions can be taken, and UnsettledItems holds back rows whose last decision had no sure answer.
 */
#include "manual_fulfillment_admin_screen_state.h"

#include "widgets/page_told_outcome.h"
#include "foundation/moneystep/money_step.h"

#include "manual_pin.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/display_labels.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/services/financial_funding_service.h"
#include "personal/deposit/funding_proof.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/operation_feedback_notice.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QVariantMap>

ManualFulfillmentAdminScreenState::ManualFulfillmentAdminScreenState(QObject *parent)
    : QObject(parent)
{
    // Without a running WalletApp the screen has neither session nor service, and loadPage returns
    // at once.
    WalletApp *app = WalletApp::current();
    if (app) {
        auth_ = app->authProvider();
        intents_ = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
        service_ = std::make_unique<ManualFulfillmentService>(app->client());
        client_ = &app->client();
    }
    // The PIN card restates the step: what moves, for whom.
    askPin_ = manualPinDialogOver(
        this,
        std::function<QString()>(
            [this] { return pinCard_.isEmpty() ? QStringLiteral("Confirmer cette étape manuelle") : pinCard_; }),
        std::function<QString()>());
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &ManualFulfillmentAdminScreenState::changed);
    preview_ = new FundingProofPreviewState(auth_, this);
    // The two follow calls read client_ and auth_, so they come after both are set; each returns
    // without connecting when its object is missing.
    followUnsettled();
    followViewer();
}

ManualFulfillmentAdminScreenState::ManualFulfillmentAdminScreenState(HttpClient *client, AuthProvider *auth,
                                                                     FinancialIntentProvider *intents, PinAsk askPin,
                                                                     QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , intents_(intents)
    , askPin_(std::move(askPin))
{
    // Read from the member, as the parameter has been moved from. It tells runMoneyDecision to use
    // this PinAsk and to skip the review dialog.
    askInjected_ = bool(askPin_);
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &ManualFulfillmentAdminScreenState::changed);
    if (client)
        service_ = std::make_unique<ManualFulfillmentService>(*client);
    client_ = client;
    preview_ = new FundingProofPreviewState(auth, this);
    followUnsettled();
    followViewer();
}

// Another operator, role or lock state: the rows read for the former
// viewer go, and an admin viewer reads the queue again; an open decision
// dialog then only says that the session changed.
void ManualFulfillmentAdminScreenState::followViewer()
{
    if (!auth_)
        return;
    boundViewer_ = viewerKey();
    connect(auth_, &AuthProvider::changed, this, [this]() {
        const QString viewer = viewerKey();
        // A signal that leaves the key as it was keeps the rows and only repaints an open dialog.
        if (viewer == boundViewer_) {
            if (decisionOpen())
                Q_EMIT changed();
            return;
        }
        boundViewer_ = viewer;
        if (busy_) {
            Q_EMIT changed();
            return;
        }
        // A reading under way sees the raised generation and returns without touching loading_,
        // which is why the flag is lowered here. uploaded_ goes too, so that a new viewer does not
        // send an evidence id obtained by the former one.
        ++generation_;
        rows_.clear();
        uploaded_.clear();
        error_.clear();
        notice_.clear();
        ready_ = false;
        loading_ = false;
        hasMore_ = false;
        offset_ = 0;
        Q_EMIT changed();
        if (auth_->isAuthenticated() && !auth_->isLocked() && AppPermissions::isAdmin(AppPermissions::parseRole(auth_->userTypeText())))
            load();
    });
}

void ManualFulfillmentAdminScreenState::setNotice(const QString &text, int tone)
{
    notice_ = text;
    noticeTone_ = tone;
    Q_EMIT changed();
}

// Repaints when an item is held or released, since rows() asks unsettled() about each row it
// shows.
void ManualFulfillmentAdminScreenState::followUnsettled()
{
    if (client_)
        connect(&UnsettledItems::of(*client_), &UnsettledItems::changed, this, &ManualFulfillmentAdminScreenState::changed);
}

// The prefix keeps an airtime order and a mobile money request apart in UnsettledItems, and lets
// readAll release the items of one service without touching the other's.
QString ManualFulfillmentAdminScreenState::family() const
{
    return kind_ == ManualServiceKind::airtime ? QStringLiteral("airtime-order:") : QStringLiteral("mobile-money-request:");
}

bool ManualFulfillmentAdminScreenState::unsettled(const QString &requestId) const
{
    return client_ && UnsettledItems::of(*client_).holds(family() + requestId);
}

ManualFulfillmentAdminScreenState::~ManualFulfillmentAdminScreenState()
{
    // QPointers to this object are cleared only in the QObject destructor, which runs after this
    // body; the raised generation makes current() false for whatever asks in between.
    ++generation_;
}

// Names an action in the same words on the button, the dialog's title, the review and the PIN
// card. A word without a label of its own reads "Action".
QString ManualFulfillmentAdminScreenState::actionLabel(const QString &word)
{
    if (word == u"claim")
        return QStringLiteral("Prendre en charge");
    if (word == u"takeover")
        return QStringLiteral("Reprendre pour vérifier");
    if (word == u"approve")
        return QStringLiteral("Confirmer après vérification opérateur");
    if (word == u"reject")
        return QStringLiteral("Refuser sans paiement externe");
    if (word == u"verification" || word == u"mark_uncertain")
        return QStringLiteral("Signaler un résultat incertain");
    if (word == u"confirm_delivery")
        return QStringLiteral("Déclarer la livraison réelle");
    if (word == u"confirm_failure")
        return QStringLiteral("Attester la non-livraison");
    return QStringLiteral("Action");
}

// Gives the advice for an action. reject and confirm_failure share one text, as both state that
// nothing went out; an unknown word gives an empty string.
QString ManualFulfillmentAdminScreenState::actionExplanation(const QString &word)
{
    if (word == u"claim")
        return QStringLiteral("La prise en charge est exclusive. Attendez sa confirmation avant toute livraison externe. Ne recommencez "
                              "jamais une opération dont le résultat est incertain.");
    if (word == u"takeover")
        return QStringLiteral("Vérifiez uniquement l’opération externe déjà tentée. Cette reprise ne permet aucune nouvelle livraison : "
                              "le dossier reste à vérifier et les fonds restent réservés.");
    if (word == u"approve")
        return QStringLiteral("Vérifiez le relevé réel de l’opérateur et la référence de transaction. Une capture du client ne suffit pas.");
    if (word == u"reject" || word == u"confirm_failure")
        return QStringLiteral("Choisissez ce résultat uniquement après avoir vérifié qu’aucune livraison ou sortie de fonds externe "
                              "n’a eu lieu. Si le résultat est incertain, signalez-le au lieu de rembourser.");
    if (word == u"verification" || word == u"mark_uncertain")
        return QStringLiteral("Les fonds restent réservés. Cette étape ne relance aucune livraison et n’effectue aucune restitution.");
    if (word == u"confirm_delivery")
        return QStringLiteral("Indiquez une livraison réellement effectuée, avec sa référence et son justificatif. Aucune API "
                              "fournisseur ne confirme cette déclaration.");
    return QString();
}

// This text also decides whether a ticked box is required: refusalsOf asks for the attestation
// exactly when the string is not empty. Adding a text for claim, for example, would make claim
// refuse until the box is ticked.
QString ManualFulfillmentAdminScreenState::actionAttestation(const QString &word)
{
    if (word == u"approve")
        return QStringLiteral("J’ai vérifié la réception ou le paiement réel sur le relevé de l’opérateur.");
    if (word == u"reject" || word == u"confirm_failure")
        return QStringLiteral("J’atteste qu’aucune livraison ni sortie de fonds externe n’a eu lieu.");
    if (word == u"confirm_delivery")
        return QStringLiteral("J’atteste que la livraison indiquée a réellement été effectuée.");
    return QString();
}

// Any word other than airtime means mobile money. Rows and uploads go with the former service, and
// the raised generation drops an answer still awaited for it. The new queue is not read here, and
// nothing changes while a decision runs.
void ManualFulfillmentAdminScreenState::setServiceKind(const QString &kind)
{
    const ManualServiceKind parsed = kind == u"airtime" ? ManualServiceKind::airtime : ManualServiceKind::mobileMoney;
    if (kind == serviceKindWord_ || busy_)
        return;
    serviceKindWord_ = kind;
    kind_ = parsed;
    ++generation_;
    rows_.clear();
    uploaded_.clear();
    Q_EMIT changed();
}

bool ManualFulfillmentAdminScreenState::channelsOffered() const
{
    return !airtime() && auth_ && auth_->isRoot();
}

QString ManualFulfillmentAdminScreenState::title() const
{
    return ManualServicePresentation::title(kind_) + QStringLiteral(" · traitement manuel");
}

// Once the session has changed the dialog takes no new proof, so one operator's decision cannot be
// completed with another's file.
void ManualFulfillmentAdminScreenState::setProof(const FundingProofFile &file)
{
    if (file == proof_ || busy_ || decisionSessionChanged())
        return;
    proof_ = file;
    Q_EMIT changed();
}

// Unlike removeProof and setAttested this makes no session test, so what a former viewer attached
// can still be emptied. The typed reference and note are left alone.
void ManualFulfillmentAdminScreenState::clearDecision()
{
    if (busy_ || (proof_.isEmpty() && !attested_))
        return;
    proof_ = FundingProofFile();
    attested_ = false;
    Q_EMIT changed();
}

void ManualFulfillmentAdminScreenState::removeProof()
{
    if (busy_ || proof_.isEmpty() || decisionSessionChanged())
        return;
    proof_ = FundingProofFile();
    Q_EMIT changed();
}

void ManualFulfillmentAdminScreenState::setAttested(bool on)
{
    if (on == attested_ || busy_ || decisionSessionChanged())
        return;
    attested_ = on;
    Q_EMIT changed();
}

// One string for who is looking and in what state: user 42 of type admin, unlocked and signed in,
// gives "42|admin|01", and locking the session turns it into "42|admin|11". A change of user,
// role, lock or sign-in therefore shows as a different key.
QString ManualFulfillmentAdminScreenState::viewerKey() const
{
    if (!auth_)
        return QString();
    return auth_->userIdText() + u'|' + auth_->userTypeText() + u'|' + (auth_->isLocked() ? u'1' : u'0')
        + (auth_->isAuthenticated() ? u'1' : u'0');
}

// The test a coroutine makes after a wait. The session is tested beside the key because the key
// alone is not enough: a viewer already locked at the start would still match himself.
bool ManualFulfillmentAdminScreenState::current(quint64 generation, const QString &viewer) const
{
    return generation == generation_ && viewer == viewerKey() && auth_ && auth_->isAuthenticated() && !auth_->isLocked();
}

// Returns a copy, so a caller may keep the row across a wait; nullopt tells that the last reading
// does not hold the id.
std::optional<OrderedJson> ManualFulfillmentAdminScreenState::rowOf(const QString &requestId) const
{
    for (const OrderedJson &row : rows_) {
        if (manualText(row, idKey()) == requestId)
            return row;
    }
    return std::nullopt;
}

// The buttons in rows() and the checks in openDecision and runDecision all ask here, so an action
// that was not offered is refused as well. Without a session the user id is empty and root is
// false.
QStringList ManualFulfillmentAdminScreenState::offered(const OrderedJson &row) const
{
    const bool root = auth_ && auth_->isRoot();
    return manualOperatorActions(kind_, row, auth_ ? auth_->userIdText() : QString(), root);
}

// Rebuilt from rows_ at each call. The key counts the place in the list, from "manual-request-0"
// on, so after a reading it may stand for another request; requestId is the one to act on.
QVariantList ManualFulfillmentAdminScreenState::rows() const
{
    QVariantList list;
    int i = 0;
    for (const OrderedJson &row : rows_) {
        const QString currency = manualText(row, u"currency");
        const bool withdrawal = manualText(row, u"operation_type") == u"withdrawal";
        const QString id = manualText(row, idKey());
        QString provider = manualText(row, u"provider_label");
        if (provider.isEmpty())
            provider = manualText(row, u"provider");
        QStringList lines;
        QString phone = manualText(row, u"contact_phone");
        if (phone.isEmpty())
            phone = manualText(row, u"phone_number");
        if (!phone.isEmpty())
            lines << QStringLiteral("Numéro : ") + phone;
        // The client by name, his e-mail beside it.
        const QString clientName = manualText(row, u"user_name");
        const QString clientEmail = manualText(row, u"user_email");
        if (!clientName.isEmpty())
            lines << QStringLiteral("Client : ") + clientName
                    + (clientEmail.isEmpty() ? QString() : QStringLiteral(" (") + clientEmail + u')');
        else if (!clientEmail.isEmpty())
            lines << QStringLiteral("Client : ") + clientEmail;
        if (!manualText(row, u"transfer_code").isEmpty())
            lines << QStringLiteral("Transfert déclaré par le client : ") + manualText(row, u"transfer_code");
        QString reference = manualText(row, u"external_reference");
        if (reference.isEmpty())
            reference = manualText(row, u"admin_transfer_code");
        if (!reference.isEmpty())
            lines << QStringLiteral("Référence réelle déclarée : ") + reference;
        if (const OrderedJson *consent = row.find(u"consent_required"); consent && consent->toBool())
            lines << QStringLiteral("Le titulaire doit vérifier son compte et reconfirmer cette demande. Aucune nouvelle livraison "
                                    "autorisée.");
        if (!manualText(row, u"message").isEmpty())
            lines << manualText(row, u"message");
        const OrderedJson *version = row.find(u"workflow_version");
        // Compared as text: a mobile money row counts as current only with version "2", and a
        // missing version counts as earlier history. This adds the line only; the actions come
        // from offered().
        if (!airtime() && (!version || version->numberText() != u"2"))
            lines << QStringLiteral("Historique antérieur · lecture seule");
        // The request by a short reference a person reads and says; the
        // whole id last, in small print.
        if (!id.isEmpty())
            lines << QStringLiteral("Référence : ") + DisplayLabels::shortReference(id);
        lines << QStringLiteral("Suivi : ") + id;
        // A row a lost decision may have changed takes none until the queue
        // was read again.
        const bool held = unsettled(id);
        QVariantList actions;
        if (!busy_ && !held) {
            for (const QString &word : offered(row)) {
                // Taking or declaring a delivery waits for the proofs to be received.
                const bool delivery = word == u"claim" || word == u"confirm_delivery" || word == u"confirm_failure";
                // An action that cannot be taken yet is listed but disabled. With deliveryEnabled_
                // false, claim is disabled while reject, which delivers nothing, stays enabled as
                // long as the rows are ready and the intents are there.
                actions.append(QVariantMap{{QStringLiteral("word"), word},
                                           {QStringLiteral("label"), actionLabel(word)},
                                           {QStringLiteral("danger"), word == u"reject" || word == u"confirm_failure"},
                                           {QStringLiteral("enabled"), ready_ && intents_ && (deliveryEnabled_ || !delivery)}});
            }
        }
        // A held row shows the result to verify in place of its status, because the status read
        // before the lost decision may no longer be true.
        list.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("manual-request-") + QString::number(i++)},
            {QStringLiteral("requestId"), id},
            {QStringLiteral("title"), (airtime() ? QStringLiteral("Crédit ou forfait · ")
                                       : withdrawal ? QStringLiteral("Retrait · ") : QStringLiteral("Dépôt · ")) + provider},
            {QStringLiteral("evidenceId"), manualText(row, u"evidence_id")},
            {QStringLiteral("statusLabel"), held ? UnsettledItems::resultToVerify() : manualRequestStatus(manualText(row, u"status"))},
            {QStringLiteral("unsettled"), held},
            {QStringLiteral("verifyLabel"), held ? UnsettledItems::verifyAction() : QString()},
            {QStringLiteral("amountText"), financialMoneyText(manualText(row, u"amount"), currency)},
            {QStringLiteral("feeText"), QStringLiteral("Frais : ") + financialMoneyText(manualText(row, u"fee_amount"), currency)},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("actions"), actions}});
    }
    return list;
}

void ManualFulfillmentAdminScreenState::load()
{
    loadPage(false);
}

void ManualFulfillmentAdminScreenState::loadMore()
{
    // A page asked for during a reading would count its offset from rows about to be replaced.
    if (hasMore_ && !loading_ && !busy_)
        loadPage(true);
}

QCoro::Task<void> ManualFulfillmentAdminScreenState::loadPage(bool next)
{
    if (!service_ || !auth_)
        co_return;
    QPointer<ManualFulfillmentAdminScreenState> self(this);
    // Each reading takes a new generation, so of two that overlap only the later may write its
    // result: with 7 and then 8, the answer to 7 finds generation_ at 8 and is dropped.
    const quint64 generation = ++generation_;
    const QString viewer = viewerKey();
    const QString actor = auth_->userIdText();
    // Paging replaces the rows: the next page of up to 50 instead of the one shown.
    const qint64 offset = next ? offset_ + rows_.size() : 0;
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    const ManualServiceKind kind = kind_;
    try {
        // No decision without the manual mode, read first.
        const OrderedJson capabilities = co_await service_->capabilities(kind, actor);
        if (!self || !current(generation, viewer))
            co_return;
        const OrderedJson *availability = capabilities.find(u"availability");
        // The mode may stand in an availability object or at the top of the answer; the nested one
        // is preferred when it is there.
        const OrderedJson &mode = availability && availability->isObject() ? *availability : capabilities;
        // Thrown before the queue is asked, so that outside the manual mode no rows are read and
        // the handler below puts this text in error_ and lowers ready_.
        if (manualText(mode, u"mode") != u"manual")
            throw WalletException(notManualText);
        const OrderedJson page = co_await service_->queue(kind, actor, offset);
        if (!self || !current(generation, viewer))
            co_return;
        QList<OrderedJson> rows;
        const OrderedJson *list = page.find(kind == ManualServiceKind::airtime ? u"orders" : u"requests");
        // Not a WalletException, so the page shows the general text of the last handler and not
        // this internal one.
        if (!list || !list->isArray())
            throw std::runtime_error("the queue holds no list");
        for (const OrderedJson &entry : list->elements()) {
            if (entry.isObject())
                rows.append(entry);
        }
        // Mobile money takes deliveries whatever the capabilities say; airtime needs them enabled,
        // and suspension_ then tells why not, in the service's words when it gave some.
        deliveryEnabled_ = kind == ManualServiceKind::mobileMoney || manualServiceEnabled(capabilities);
        suspension_.clear();
        if (!deliveryEnabled_) {
            suspension_ = manualText(capabilities, u"message");
            if (suspension_.isEmpty())
                suspension_ = QStringLiteral("La réception des justificatifs doit être activée avant toute prise en charge ou livraison.");
        }
        // rows_ is replaced only once the whole page was understood. After a failure the former
        // rows stay visible, but ready_ is false and their actions are disabled.
        rows_ = rows;
        offset_ = offset;
        const OrderedJson *more = page.find(u"has_more");
        // A missing has_more, or one that is not a boolean, counts as no further page.
        hasMore_ = more && more->isBool() && more->toBool();
        ready_ = true;
        // The rows read are known again: those a lost decision held take
        // decisions again (the same decision under its first key). The
        // whole queue read releases those it no longer lists.
        if (client_) {
            UnsettledItems &unsettledItems = UnsettledItems::of(*client_);
            for (const OrderedJson &entry : rows)
                unsettledItems.read(family() + manualText(entry, kind == ManualServiceKind::airtime ? u"order_id" : u"request_id"));
            // Offset 0 with no further page is the whole queue. A first page followed by others
            // says nothing about the requests it leaves out, so those stay held.
            if (offset == 0 && !hasMore_)
                unsettledItems.readAll(family());
        }
    } catch (const WalletException &failure) {
        if (!self || !current(generation, viewer))
            co_return;
        error_ = failure.message();
        ready_ = false;
    } catch (const std::exception &) {
        if (!self || !current(generation, viewer))
            co_return;
        error_ = QStringLiteral("File indisponible. Actualisez avant toute opération externe.");
        ready_ = false;
    }
    loading_ = false;
    Q_EMIT changed();
}
