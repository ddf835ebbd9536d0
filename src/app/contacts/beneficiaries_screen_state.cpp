/*
 * Runs the contact book: it lists and searches contacts, handles requests, invitations and QR
 * codes, and hands a chosen contact to another route as an intent object. A key made of user id
 * and session generation guards the work: dependenciesChanged clears the lists when it changes,
 * and answers are dropped if the key, or the actor for QR work, no longer matches. Counters also
 * discard list answers that a later request has overtaken. Writes do not edit the rows here but
 * load the lists again after success. A contact action goes from openContactActions through
 * chooseAction to runAction, which reads the contact again before most money routes.
 */
#include "contacts/beneficiaries_screen_state.h"

#include "auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "contacts/chat_contact_intent.h"
#include "contacts/contact_intents.h"
#include "contacts/invite_code.h"
#include "shell/background_page_sync.h"
#include "shell/launch_links.h"
#include "shell/wallet_app.h"
#include "transfers/zorvane_qr_identity.h"
#include "widgets/widget_navigator.h"

#include <QClipboard>
#include <QJsonArray>
#include <QGuiApplication>
#include <QTimer>
#include <QCoroTimer>

#include <chrono>

using namespace std::chrono_literals;
using ContactRows::ContactFacts;
using ContactRows::textOf;

namespace {

// Counted from the last change of the search text: typing "a" and then "b" 100 ms later sends one
// request, 300 ms after the "b".
constexpr int debounceMs = 300;
// Also how long the invite code stays marked as copied.
constexpr int snackMs = 4000;

const QString tontinesFailedText = QStringLiteral("Impossible de charger vos tontines.");
const QString sharesFailedText = QStringLiteral("Impossible de charger les invitations.");

// A message of spaces alone counts as missing. Otherwise the text is returned as it came,
// untrimmed.
QString messageOr(const WalletException &error, const QString &fallback)
{
    return error.message().trimmed().isEmpty() ? fallback : error.message();
}

// The failure text of a write whose reply is not read, or none: a 2xx
// without a JSON object counts as done.
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<OrderedJson> write, QString fallback)
{
    // Nothing is thrown to the caller, so the result alone tells the outcome: empty for done, a
    // text for failed. Both parameters are values because the coroutine can run on after the
    // calling expression has ended.
    std::optional<QString> failure;
    try {
        co_await std::move(write);
    } catch (const WalletException &error) {
        failure = messageOr(error, fallback);
    } catch (const WalletDataFormatError &) {
    } catch (...) {
        failure = fallback;
    }
    co_return failure;
}

// The entries of the action sheet, in their order, with their conditions.
struct ActionEntry {
    const char *action;
    // Labels hold accented letters and typographic apostrophes, so actionEntries decodes them as
    // UTF-8, while the action and the icon are read as Latin-1.
    const char *label;
    const char *icon;
};
// The order here is the order in the sheet. A new entry also needs a branch in runAction, and a
// rule in actionShown unless being a user is the right condition.
const ActionEntry actionTable[] = {
    {"transfer", "Envoyer de l’argent", "send"},
    {"message", "Envoyer un message", "chat_bubble"},
    {"tontine", "Proposer une tontine", "group_add"},
    {"escrow", "Créer un séquestre", "lock"},
    {"airtime", "Acheter du crédit ou un forfait", "smartphone"},
    {"gift", "Offrir un bon cadeau", "card_giftcard"},
    {"expense", "Partager une dépense", "receipt_long"},
    {"debt", "Proposer un accord de dette", "handshake"},
    {"family", "Inviter dans Famille Zorvane", "family_restroom"},
    {"fundraiser", "Créer une cagnotte pour ce contact", "volunteer_activism"},
    {"group", "Proposer un achat groupé", "shopping_bag"},
    {"campaign", "Partager une cagnotte", "campaign"},
    {"event", "Partager un événement", "confirmation_num"},
};

// Transfer is offered to a user, or to a contact without a user id whose phone is Congolese; a
// contact with a user id that is not a user does not get it. Airtime needs a phone and nothing
// else.
bool actionShown(QStringView action, const ContactFacts &facts)
{
    if (action == u"transfer")
        return facts.isUser || (facts.contactUserId.isEmpty() && facts.congolesePhone);
    if (action == u"airtime")
        return facts.hasPhone;
    if (action == u"gift" || action == u"expense" || action == u"debt" || action == u"family"
        || action == u"fundraiser")
        return facts.hasAccount;
    // Covers message, tontine, escrow, group, campaign and event.
    return facts.isUser;
}

// The route of the money actions that take the contact's account number.
QString accountRoute(QStringView action)
{
    // Debt is absent because its intent refers to the contact id and runAction handles it on its
    // own. An empty result makes runAction stop.
    if (action == u"gift")
        return QStringLiteral("/gift-cards");
    if (action == u"expense")
        return QStringLiteral("/sharemix");
    if (action == u"family")
        return QStringLiteral("/family");
    if (action == u"fundraiser")
        return QStringLiteral("/cagnottes");
    return QString();
}

// The first array of a list reply under one of `keys` (or the reply itself).
std::optional<QList<OrderedJson>> listOf(const OrderedJson &reply, std::initializer_list<QStringView> keys)
{
    // A bare array keeps its objects and drops other items. Otherwise the first key present
    // decides, in the order given: with both "campaigns" and "data" in the reply, "data" is not
    // looked at. Finding no key gives nullopt, which the caller can tell from an empty list.
    if (reply.isArray()) {
        QList<OrderedJson> rows;
        for (const OrderedJson &item : reply.elements()) {
            if (item.isObject())
                rows.append(item);
        }
        return rows;
    }
    for (QStringView key : keys) {
        if (reply.contains(key))
            return ContactRows::rowsOf(reply, key);
    }
    return std::nullopt;
}

// The same data by the background sync's comparison (members in any order).
bool sameRows(const QList<OrderedJson> &a, const QList<OrderedJson> &b)
{
    QJsonArray left;
    QJsonArray right;
    for (const OrderedJson &row : a)
        left.append(row.toQJson());
    for (const OrderedJson &row : b)
        right.append(row.toQJson());
    return sameSyncData(QVariant(left), QVariant(right));
}

// A list of the signed-in actor's own items: GET sent only for that actor.
QCoro::Task<OrderedJson> getForActor(HttpClient &client, QString path, OrderedJson query, QString actor)
{
    // Transport failures are turned into the WalletException that the rest of the code works with;
    // other exceptions pass through unchanged.
    RequestOptions options = WalletServiceBase::actorOptions(actor);
    std::optional<HttpResponse> response;
    std::optional<WalletException> failure;
    try {
        response = co_await client.get(std::move(path), std::move(query), std::move(options));
    } catch (const TransportFailure &transport) {
        failure = WalletServiceBase::handleError(transport);
    }
    if (failure)
        throw *failure;
    // Reached only when get() returned normally, so response holds a value here.
    co_return response->data;
}

} // namespace

// There is no key unless the user is signed in, unlocked and has a non-empty id. The generation is
// part of it so that work begun in one session can be told from a later session of the same user.
std::optional<ContactSessionKey> contactSessionKey(const AuthProvider *auth)
{
    if (!auth || !auth->isAuthenticated() || auth->isLocked() || !auth->userId() || auth->userId()->isEmpty())
        return std::nullopt;
    return ContactSessionKey{*auth->userId(), auth->sessionGeneration()};
}

// Without a running application there is no auth provider, so the key stays empty and no list is
// requested.
BeneficiariesScreenState::BeneficiariesScreenState(QObject *parent)
    : BeneficiariesScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                               WalletApp::current() ? WalletApp::current()->client() : HttpClient::instance(), parent)
{
}

BeneficiariesScreenState::BeneficiariesScreenState(AuthProvider *auth, HttpClient &client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
    , service_(std::make_unique<WalletService>(client, false))
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(debounceMs);
    connect(debounce_, &QTimer::timeout, this, [this] { loadContacts(false); });
    snackTimer_ = new QTimer(this);
    snackTimer_->setSingleShot(true);
    snackTimer_->setInterval(snackMs);
    connect(snackTimer_, &QTimer::timeout, this, &BeneficiariesScreenState::dismissSnack);
    copiedTimer_ = new QTimer(this);
    copiedTimer_->setSingleShot(true);
    copiedTimer_->setInterval(snackMs);
    connect(copiedTimer_, &QTimer::timeout, this, [this] {
        inviteCopied_ = false;
        Q_EMIT changed();
    });
    // The callback holds a QPointer, so it returns null instead of a dangling pointer if the
    // provider is destroyed before this screen.
    QPointer<AuthProvider> watched = auth_;
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [watched]() -> const AuthProvider * { return watched.data(); },
        [this]() -> QCoro::Task<void> { return refreshPageInBackground(); });
    listen();
    // Called by hand because a session that already exists sends no signal. This first pass adopts
    // the key and starts the first load.
    dependenciesChanged();
}

BeneficiariesScreenState::~BeneficiariesScreenState()
{
    debounce_->stop();
}

void BeneficiariesScreenState::listen()
{
    if (!auth_)
        return;
    // Both signals may arrive for one session change. The second finds the key already adopted and
    // merely emits changed.
    connect(auth_, &AuthProvider::changed, this, &BeneficiariesScreenState::dependenciesChanged);
    connect(auth_, &AuthProvider::sessionGenerationChanged, this, &BeneficiariesScreenState::dependenciesChanged);
}

void BeneficiariesScreenState::dependenciesChanged()
{
    const std::optional<ContactSessionKey> key = contactSessionKey(auth_);
    // keyResolved_ tells "no session" from "not looked at yet". On the first call both keys can be
    // empty, and the reset below must still run once.
    if (keyResolved_ && key == key_) {
        // The session notices of open dialogs follow the session.
        Q_EMIT changed();
        return;
    }
    keyResolved_ = true;
    key_ = key;
    // Raising the counters makes the answers in flight stale. Those answers return before touching
    // the loading flags, so the flags have to be cleared here, or they would stay true.
    ++contactsGeneration_;
    ++requestsGeneration_;
    contacts_.clear();
    requests_.clear();
    contactsError_.clear();
    requestsError_.clear();
    contactsLoading_ = false;
    requestsLoading_ = false;
    busy_ = false;
    debounce_->stop();
    const bool searchChanged = !searchText_.isEmpty();
    searchText_.clear();
    // These two hold rows of the former session and are closed. inviteShare_, codeDialog_ and
    // choice_ stay open, because each carries its own key, which is compared when it is used.
    pendingDelete_.reset();
    actionSheet_.reset();
    if (searchChanged)
        Q_EMIT searchTextChanged();
    Q_EMIT changed();
    // Started last, when the old rows, errors and search text are gone, so the new session's first
    // request goes out with an empty search.
    if (key_)
        refreshContacts();
}

// Compares with the adopted key and with the live one. The provider may already have changed while
// its signal has not yet reached dependenciesChanged.
bool BeneficiariesScreenState::sessionIsCurrent(const ContactSessionKey &key) const
{
    return key_ && *key_ == key && contactSessionKey(auth_) == key;
}

void BeneficiariesScreenState::setEmbedded(bool embedded)
{
    if (embedded == embedded_)
        return;
    embedded_ = embedded;
    Q_EMIT changed();
}

// Numbers other than that of the structures tab mean the people tab. Switching sends no request,
// since both tabs filter the same contacts_.
void BeneficiariesScreenState::setTab(int tab)
{
    const Tab next = tab == int(Tab::structures) ? Tab::structures : Tab::people;
    if (next == tab_)
        return;
    tab_ = next;
    Q_EMIT changed();
}

void BeneficiariesScreenState::setSearchText(const QString &text)
{
    if (text == searchText_)
        return;
    searchText_ = text;
    Q_EMIT searchTextChanged();
    // Starting a running timer restarts it, so each change of the text postpones the request. An
    // answer still on its way for the former text is dropped in loadContacts.
    debounce_->start();
}

// Returns positions in contacts_. With person, structure, person in the list, the people tab gives
// 0 and 2, and the structures tab gives 1.
QList<int> BeneficiariesScreenState::shownRows() const
{
    QList<int> shown;
    const bool structures = tab_ == Tab::structures;
    for (int i = 0; i < contacts_.size(); ++i) {
        if (ContactRows::isStructure(contacts_.at(i)) == structures)
            shown.append(i);
    }
    return shown;
}

// The index counts the cards of the current tab: in a list of person, structure, person, card 1 of
// the people tab is contacts_[2]. An index out of range, for instance after the list has shrunk,
// gives nothing. The row is a copy and survives a reload.
std::optional<OrderedJson> BeneficiariesScreenState::shownRow(int index) const
{
    const QList<int> shown = shownRows();
    if (index < 0 || index >= shown.size())
        return std::nullopt;
    return contacts_.at(shown.at(index));
}

QVariantList BeneficiariesScreenState::contactCards() const
{
    QVariantList cards;
    // Read once, so that the cards of one read are all measured against the same moment.
    const QDateTime now = clock_();
    for (int i : shownRows())
        cards.append(ContactRows::cardOf(contacts_.at(i), now));
    return cards;
}

QVariantList BeneficiariesScreenState::requestTiles() const
{
    QVariantList tiles;
    for (const OrderedJson &row : requests_)
        tiles.append(ContactRows::requestOf(row));
    return tiles;
}

// Stays empty during a load and after a failure, so "no structure" is not claimed before the list
// is known.
QString BeneficiariesScreenState::structuresEmptyText() const
{
    if (tab_ != Tab::structures || !shownRows().isEmpty() || loading() || !contactsError_.isEmpty())
        return QString();
    return searchText_.trimmed().isEmpty() ? QStringLiteral("Aucune structure enregistrée.")
                                           : QStringLiteral("Aucune structure ne correspond à cette recherche.");
}

// The number picks what QML shows: 0 nothing, 1 loading, 2 no match for the search, 3 no contacts
// at all. Pending requests, or an error in loading them, also give 0, because the people page then
// has something to show.
int BeneficiariesScreenState::emptyState() const
{
    if (tab_ != Tab::people || !shownRows().isEmpty() || !requests_.isEmpty() || !requestsError_.isEmpty())
        return 0;
    if (loading())
        return 1;
    if (!contactsError_.isEmpty())
        return 0;
    return searchText_.trimmed().isEmpty() ? 3 : 2;
}

QString BeneficiariesScreenState::generateLabel() const
{
    return busy_ ? QStringLiteral("Patientez…") : QStringLiteral("Générer Code");
}

void BeneficiariesScreenState::showSnack(const QString &text, const QString &tone)
{
    snackText_ = text;
    snackTone_ = tone;
    // Restarts a running timer, so a second message gets its full four seconds instead of the rest
    // of the first one's.
    snackTimer_->start();
    Q_EMIT snackChanged();
}

void BeneficiariesScreenState::dismissSnack()
{
    if (snackText_.isEmpty())
        return;
    snackText_.clear();
    Q_EMIT snackChanged();
}

// Accepts just the two routes compared below and ignores other text. The signal is emitted whether
// or not a navigator exists.
void BeneficiariesScreenState::openRoute(const QString &route)
{
    if (route != u"/cabines" && route != u"/public-institutions")
        return;
    Q_EMIT navigationRequested(route, QVariant());
    if (WidgetNavigator *navigator = WidgetNavigator::current())
        navigator->push(route);
}

// Lists --------------------------------------------------------------------

void BeneficiariesScreenState::refresh()
{
    refreshContacts();
}

void BeneficiariesScreenState::submitSearch()
{
    // Without this stop, the pending timer would send the same search a second time.
    debounce_->stop();
    loadContacts(false);
}

void BeneficiariesScreenState::retryContacts()
{
    loadContacts(false);
}

void BeneficiariesScreenState::retryRequests()
{
    loadRequests(false);
}

// QCoro tasks begin running when they are created, so both requests are on their way before the
// first co_await. Awaiting them in turn does not make them run one after the other.
QCoro::Task<> BeneficiariesScreenState::refreshContacts()
{
    QCoro::Task<> contacts = loadContacts(false);
    QCoro::Task<> requests = loadRequests(false);
    co_await std::move(contacts);
    co_await std::move(requests);
}

// A silent load shows neither a loading state nor an error, while a visible one does both. Without
// a session key it does nothing.
QCoro::Task<> BeneficiariesScreenState::loadContacts(bool silent)
{
    if (!key_)
        co_return;
    const ContactSessionKey key = *key_;
    // Lets the latest request win: if loads 5 and 6 overlap, the answer to 5 is dropped even when
    // it arrives last.
    const qint64 generation = ++contactsGeneration_;
    const QString search = searchText_.trimmed();
    if (!silent) {
        contactsLoading_ = true;
        contactsError_.clear();
        Q_EMIT changed();
    }
    QPointer<BeneficiariesScreenState> self(this);
    std::optional<QList<OrderedJson>> rows;
    // The text used for failures other than a WalletException, whose own message is preferred when
    // it is not blank.
    QString failure = contactsFailedText;
    try {
        const OrderedJson reply = co_await service_->listContacts(search);
        rows = ContactRows::rowsOf(reply, u"contacts");
    } catch (const WalletException &error) {
        failure = messageOr(error, contactsFailedText);
    } catch (...) {
    }
    // self comes first because the other tests read members. The search text needs its own test:
    // letters typed during the wait make this answer outdated although the counter moves only when
    // the debounce fires. contactsLoading_ then stays true until that next load ends it.
    if (!self || !sessionIsCurrent(key) || generation != contactsGeneration_ || search != searchText_.trimmed())
        co_return;
    if (rows) {
        contacts_ = *rows;
        contactsError_.clear();
        contactsLoading_ = false;
    } else {
        // A failed silent load leaves the rows and the error on screen as they were.
        if (silent)
            co_return;
        contactsError_ = failure;
        contactsLoading_ = false;
    }
    Q_EMIT changed();
}

QCoro::Task<> BeneficiariesScreenState::loadRequests(bool silent)
{
    // A silent load gives way to a visible one. Otherwise it would raise the counter, the visible
    // answer would be dropped, and a silent failure would leave requestsLoading_ true.
    if (!key_ || (silent && requestsLoading_))
        co_return;
    const ContactSessionKey key = *key_;
    const qint64 generation = ++requestsGeneration_;
    if (!silent) {
        requestsLoading_ = true;
        requestsError_.clear();
        Q_EMIT changed();
    }
    QPointer<BeneficiariesScreenState> self(this);
    std::optional<QList<OrderedJson>> rows;
    QString failure = requestsFailedText;
    try {
        const OrderedJson reply = co_await service_->listContactRequests();
        rows = ContactRows::rowsOf(reply, u"requests");
    } catch (const WalletException &error) {
        failure = messageOr(error, requestsFailedText);
    } catch (...) {
    }
    if (!self || !sessionIsCurrent(key) || generation != requestsGeneration_)
        co_return;
    if (rows) {
        // Unchanged rows need no redraw. If an error is showing, the same rows must still go on,
        // so that the error is cleared.
        if (silent && requestsError_.isEmpty() && sameRows(*rows, requests_))
            co_return;
        requests_ = *rows;
        requestsError_.clear();
        requestsLoading_ = false;
    } else {
        if (silent)
            co_return;
        requestsError_ = failure;
        requestsLoading_ = false;
    }
    Q_EMIT changed();
}

// Requests are read again each time, contacts only while their last load stands as failed. The
// requests task is created first and so runs alongside the contacts one, although it is awaited
// last.
QCoro::Task<void> BeneficiariesScreenState::refreshPageInBackground()
{
    QCoro::Task<> requests = loadRequests(true);
    if (!contactsError_.isEmpty()) {
        QCoro::Task<> contacts = loadContacts(true);
        co_await std::move(contacts);
    }
    co_await std::move(requests);
}

// Favourites and deletion ----------------------------------------------------

void BeneficiariesScreenState::toggleFavorite(int index)
{
    const std::optional<OrderedJson> row = shownRow(index);
    if (!row || !key_ || !sessionIsCurrent(*key_))
        return;
    runToggleFavorite(*row, *key_);
}

// The row and the key are values, so the work goes on with the contact that was tapped even if the
// list is reloaded meanwhile.
QCoro::Task<> BeneficiariesScreenState::runToggleFavorite(OrderedJson row, ContactSessionKey key)
{
    QPointer<BeneficiariesScreenState> self(this);
    const QString contactId = textOf(row.value(u"contact_id"));
    // The target is the opposite of the loaded value and is sent explicitly: a row with
    // is_favorite true sends false. The row itself is not flipped, and the list loaded afterwards
    // shows the result.
    const bool favorite = !ContactRows::asBool(row.value(u"is_favorite"));
    QCoro::Task<std::optional<QString>> sending
        = failureOf(service_->updateContactFavoriteForActor(contactId, favorite, key.actor),
                    QStringLiteral("Le contact n’a pas pu être modifié. Réessayez."));
    const std::optional<QString> failure = co_await std::move(sending);
    if (!self || !sessionIsCurrent(key))
        co_return;
    if (failure) {
        showSnack(*failure, QStringLiteral("danger"));
        co_return;
    }
    loadContacts(false);
}

void BeneficiariesScreenState::deleteContact(int index)
{
    const std::optional<OrderedJson> row = shownRow(index);
    if (!row || !key_ || !sessionIsCurrent(*key_))
        return;
    // Nothing is sent yet. The copied row fixes what will be deleted, so a reload that reorders
    // the list while the dialog is open cannot point it at another contact.
    pendingDelete_ = PendingDelete{*row, *key_};
    Q_EMIT changed();
}

QString BeneficiariesScreenState::deleteConfirmName() const
{
    return pendingDelete_ ? ContactRows::titleOf(pendingDelete_->row) : QString();
}

// The pending entry is copied and cleared before it is acted on, so a second answer from the
// dialog finds nothing to do.
void BeneficiariesScreenState::answerDelete(bool confirmed)
{
    if (!pendingDelete_)
        return;
    const PendingDelete pending = *pendingDelete_;
    pendingDelete_.reset();
    Q_EMIT changed();
    // The session may have changed while the dialog was open.
    if (confirmed && sessionIsCurrent(pending.key))
        runDelete(pending.row, pending.key);
}

QCoro::Task<> BeneficiariesScreenState::runDelete(OrderedJson row, ContactSessionKey key)
{
    QPointer<BeneficiariesScreenState> self(this);
    const QString contactId = textOf(row.value(u"contact_id"));
    QCoro::Task<std::optional<QString>> sending
        = failureOf(service_->deleteContactForActor(contactId, key.actor),
                    QStringLiteral("Le contact n’a pas pu être supprimé. Réessayez."));
    const std::optional<QString> failure = co_await std::move(sending);
    if (!self || !sessionIsCurrent(key))
        co_return;
    if (failure) {
        showSnack(*failure, QStringLiteral("danger"));
        co_return;
    }
    showSnack(QStringLiteral("Contact supprime"), QStringLiteral("success"));
    loadContacts(false);
}

// Invitations and requests ---------------------------------------------------

void BeneficiariesScreenState::generateInviteCode()
{
    // The live key must equal the adopted one. If the session has changed and the screen has not
    // yet reset, the tap is ignored.
    const std::optional<ContactSessionKey> key = contactSessionKey(auth_);
    if (!key || busy_ || key != key_)
        return;
    runCreateInvite(*key);
}

QCoro::Task<> BeneficiariesScreenState::runCreateInvite(ContactSessionKey key)
{
    // Stays true after success, until closeInviteShare, so no second code is requested while one
    // is on display. A failure clears it below.
    busy_ = true;
    Q_EMIT changed();
    QPointer<BeneficiariesScreenState> self(this);
    std::optional<QString> code;
    QString failure = inviteFailedText;
    try {
        const OrderedJson reply = co_await service_->createContactInvite(key.actor);
        const OrderedJson value = reply.value(u"code");
        // The code is accepted only with a true success member, a text value and a complete form.
        // Otherwise code stays empty and the general failure text is shown.
        if (reply.value(u"success").toBool() && value.isString() && InviteCode::isComplete(value.toString()))
            code = value.toString();
    } catch (const WalletException &error) {
        failure = messageOr(error, inviteFailedText);
    } catch (...) {
    }
    // busy_ is left alone here: dependenciesChanged has cleared it for the new session, which may
    // have set it again for its own work.
    if (!self || !sessionIsCurrent(key))
        co_return;
    if (!code) {
        busy_ = false;
        showSnack(failure, QStringLiteral("danger"));
        Q_EMIT changed();
        co_return;
    }
    inviteShare_ = InviteShare{*code, key};
    inviteCopied_ = false;
    Q_EMIT changed();
}

QString BeneficiariesScreenState::inviteCode() const
{
    return inviteShareCurrent() ? inviteShare_->code : QString();
}

// Compared at each read instead of being cleared on a session change. The code then reads as empty
// and cannot be copied, while the dialog itself can remain open.
bool BeneficiariesScreenState::inviteShareCurrent() const
{
    return inviteShare_ && contactSessionKey(auth_) == inviteShare_->key;
}

void BeneficiariesScreenState::copyInviteCode()
{
    if (!inviteShareCurrent())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(inviteShare_->code);
    inviteCopied_ = true;
    // Copying again restarts the four seconds, after which the timer takes the mark away.
    copiedTimer_->start();
    Q_EMIT changed();
}

void BeneficiariesScreenState::closeInviteShare()
{
    if (!inviteShare_)
        return;
    const ContactSessionKey key = inviteShare_->key;
    inviteShare_.reset();
    inviteCopied_ = false;
    copiedTimer_->stop();
    // busy_ belongs to the invitation only while its session lasts. In another session it may
    // stand for different work, so neither the flag nor the requests are touched.
    if (sessionIsCurrent(key)) {
        busy_ = false;
        loadRequests(false);
    }
    Q_EMIT changed();
}

void BeneficiariesScreenState::enterInviteCode()
{
    const std::optional<ContactSessionKey> key = contactSessionKey(auth_);
    if (!key || busy_ || key != key_)
        return;
    // Keeps the key of the session that opened the dialog, so that codeDialogClosed can hold back
    // the success message if the session has changed since.
    codeDialog_ = *key;
    Q_EMIT changed();
}

void BeneficiariesScreenState::codeDialogClosed(bool sent)
{
    if (!codeDialog_)
        return;
    const ContactSessionKey key = *codeDialog_;
    codeDialog_.reset();
    Q_EMIT changed();
    if (sent && sessionIsCurrent(key))
        showSnack(QStringLiteral("Demande envoyée. Le contact doit l’accepter."), QStringLiteral("success"));
}

// The index points straight into requests_, because request tiles are not split by tab as contact
// cards are.
void BeneficiariesScreenState::decideRequest(int index, bool accept)
{
    if (index < 0 || index >= requests_.size() || !key_ || !sessionIsCurrent(*key_))
        return;
    runDecide(requests_.at(index), accept, *key_);
}

QCoro::Task<> BeneficiariesScreenState::runDecide(OrderedJson row, bool accept, ContactSessionKey key)
{
    QPointer<BeneficiariesScreenState> self(this);
    const QString inviteId = textOf(row.value(u"invite_id"));
    QCoro::Task<std::optional<QString>> sending
        = failureOf(service_->decideContactRequest(accept, key.actor, inviteId),
                    QStringLiteral("La demande n’a pas pu être traitée. Réessayez."));
    const std::optional<QString> failure = co_await std::move(sending);
    if (!self || !sessionIsCurrent(key))
        co_return;
    if (failure) {
        showSnack(*failure, QStringLiteral("danger"));
        co_return;
    }
    if (accept)
        showSnack(QStringLiteral("Contact accepté"), QStringLiteral("success"));
    else
        showSnack(QStringLiteral("Demande refusée"), QStringLiteral("warning"));
    // Reloads both lists, since an accepted request leaves one and can add a contact to the other.
    refreshContacts();
}

// The contact QR -------------------------------------------------------------

void BeneficiariesScreenState::openQrScanner()
{
    if (!key_ || busy_)
        return;
    qrSheetOpen_ = true;
    qrHandled_ = false;
    Q_EMIT changed();
}

void BeneficiariesScreenState::closeQrScanner()
{
    if (!qrSheetOpen_)
        return;
    qrSheetOpen_ = false;
    Q_EMIT changed();
}

// Detections can follow one another quickly, and qrHandled_ lets the first usable one through.
// From "  " and " abc " it takes "abc"; a batch of blank texts leaves the scanner open.
void BeneficiariesScreenState::qrCodesDetected(const QStringList &texts)
{
    if (!qrSheetOpen_ || qrHandled_)
        return;
    QString text;
    for (const QString &candidate : texts) {
        if (!candidate.trimmed().isEmpty()) {
            text = candidate.trimmed();
            break;
        }
    }
    if (text.isEmpty())
        return;
    // Both flags are set before the signal and before the coroutine starts, so a detection that
    // arrives during either is already refused.
    qrHandled_ = true;
    qrSheetOpen_ = false;
    Q_EMIT changed();
    const QString actor = auth_ ? auth_->userIdText() : QString();
    runConfirmQrContact(text, actor);
}

QCoro::Task<> BeneficiariesScreenState::runConfirmQrContact(QString text, QString actor)
{
    QPointer<BeneficiariesScreenState> self(this);
    // The sheet finishes closing before the confirmation opens.
    co_await QCoro::sleepFor(120ms);
    // The actor noted at the scan has to be the same after the pause, and again after the reply
    // below. An empty actor, meaning nobody was signed in, stops here.
    if (!self || actor.isEmpty() || !auth_ || auth_->userIdText() != actor)
        co_return;
    std::optional<ZorvaneQrIdentity> identity;
    try {
        const OrderedJson reply = co_await service_->scanQr(text);
        if (reply.value(u"success").toBool())
            identity = ZorvaneQrIdentity::fromResponse(reply);
    } catch (...) {
    }
    if (!self || !auth_ || auth_->userIdText() != actor)
        co_return;
    // A refusal, an unreadable identity and a network failure all end in this one message.
    if (!identity) {
        showSnack(holderUnconfirmedText, QStringLiteral("danger"));
        co_return;
    }
    // Keeps the scanned text beside the identity: the identity is what the user confirms, and the
    // text is what runCreateContact sends.
    qrConfirm_ = QrConfirm{text, actor, QVariant::fromValue(identity->forActor(actor))};
    Q_EMIT changed();
}

// Gives a default identity when nothing is pending, so QML bindings receive the same type in both
// cases.
QVariant BeneficiariesScreenState::qrIdentity() const
{
    return qrConfirm_ ? qrConfirm_->identity : QVariant::fromValue(ZorvaneQrIdentity());
}

void BeneficiariesScreenState::answerQrContact(bool confirmed)
{
    if (!qrConfirm_)
        return;
    const QrConfirm pending = *qrConfirm_;
    qrConfirm_.reset();
    Q_EMIT changed();
    // The pending entry holds an actor instead of a session key, so the lock and the sign-in,
    // which contactSessionKey would cover, are tested separately.
    if (!confirmed || !auth_ || auth_->userIdText() != pending.actor || auth_->isLocked() || !auth_->isAuthenticated())
        return;
    runCreateContact(pending.text, pending.actor);
}

QCoro::Task<> BeneficiariesScreenState::runCreateContact(QString text, QString actor)
{
    QPointer<BeneficiariesScreenState> self(this);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("qr_payload"), text);
    QCoro::Task<std::optional<QString>> sending
        = failureOf(service_->createContactForActor(std::move(body), actor),
                    QStringLiteral("Le contact n’a pas pu être ajouté. Réessayez."));
    const std::optional<QString> failure = co_await std::move(sending);
    if (!self || !auth_ || auth_->userIdText() != actor)
        co_return;
    if (failure) {
        showSnack(*failure, QStringLiteral("danger"));
        co_return;
    }
    showSnack(QStringLiteral("Contact ajoute"), QStringLiteral("success"));
    loadContacts(false);
}

// Contact actions ------------------------------------------------------------

void BeneficiariesScreenState::openContactActions(int index)
{
    // While a contact is being read again for a money action, another sheet cannot open and start
    // a second check.
    if (checking_)
        return;
    const std::optional<ContactSessionKey> key = contactSessionKey(auth_);
    const std::optional<OrderedJson> row = shownRow(index);
    if (!key || key != key_ || !row)
        return;
    // The permitted actions are worked out once, from the facts at opening, and stored.
    // actionEntries shows exactly these and chooseAction accepts no others.
    ActionSheet sheet{*row, ContactRows::factsOf(*row, key->actor), *key, {}};
    for (const ActionEntry &entry : actionTable) {
        const QString action = QString::fromLatin1(entry.action);
        if (actionShown(action, sheet.facts))
            sheet.actions.append(action);
    }
    actionSheet_ = sheet;
    Q_EMIT changed();
}

QString BeneficiariesScreenState::actionSheetTitle() const
{
    if (!actionSheet_)
        return QString();
    return actionSheet_->facts.name.isEmpty() ? QStringLiteral("Contact Zorvane") : actionSheet_->facts.name;
}

QVariantList BeneficiariesScreenState::actionEntries() const
{
    QVariantList entries;
    if (!actionSheet_)
        return entries;
    // Walks the table and not the stored list, because the labels and icons are found there.
    for (const ActionEntry &entry : actionTable) {
        const QString action = QString::fromLatin1(entry.action);
        if (!actionSheet_->actions.contains(action))
            continue;
        entries.append(QVariantMap{{QStringLiteral("action"), action},
                                   {QStringLiteral("label"), QString::fromUtf8(entry.label)},
                                   {QStringLiteral("icon"), QString::fromLatin1(entry.icon)}});
    }
    return entries;
}

void BeneficiariesScreenState::dismissActions()
{
    if (!actionSheet_)
        return;
    actionSheet_.reset();
    Q_EMIT changed();
}

void BeneficiariesScreenState::chooseAction(const QString &action)
{
    if (!actionSheet_)
        return;
    const ActionSheet sheet = *actionSheet_;
    actionSheet_.reset();
    Q_EMIT changed();
    // The sheet is already closed at this point. An action that was not offered, or a session that
    // has changed, ends without a message.
    if (!sheet.actions.contains(action) || !sessionIsCurrent(sheet.key))
        return;
    runAction(action, sheet.row, sheet.facts, sheet.key);
}

QCoro::Task<> BeneficiariesScreenState::runAction(QString action, OrderedJson row, ContactFacts facts,
                                                  ContactSessionKey key)
{
    QPointer<BeneficiariesScreenState> self(this);
    // Captures the raw this, so call it before the first wait or after self has been tested, as
    // the branches below do.
    const auto open = [this](const QString &route, const QVariant &extra) {
        Q_EMIT navigationRequested(route, extra);
        if (WidgetNavigator *navigator = WidgetNavigator::current())
            navigator->pushWith(route, extra);
    };
    // Prefers the name in the row just read and falls back to the one from the sheet when that is
    // empty.
    const auto nameOf = [&facts](const OrderedJson &fresh) {
        const QString name = textOf(fresh.value(u"display_name"));
        return name.isEmpty() ? facts.name : name;
    };

    if (action == u"message") {
        openChat(facts, key, {}, {}, {}, {}, {});
        co_return;
    }
    if (action == u"escrow") {
        const ContactEscrowIntent intent(key.actor, key.generation, facts.contactUserId, facts.name);
        open(QStringLiteral("/escrow"), QVariant::fromValue(intent));
        co_return;
    }
    if (action == u"airtime") {
        const ContactPaymentIntent intent(key.actor, key.generation, facts.phone);
        open(QStringLiteral("/airtime"), QVariant::fromValue(intent));
        co_return;
    }
    if (action == u"tontine" || action == u"group" || action == u"campaign" || action == u"event") {
        Choice choice;
        choice.action = action;
        choice.facts = facts;
        choice.key = key;
        // Identifies this opening of the picker. The counter also moves when the picker is
        // dismissed or answered, so a late list cannot fill one opened afterwards.
        choice.generation = ++choiceGeneration_;
        choice_ = choice;
        Q_EMIT changed();
        runLoadChoice(choice.generation, action, key.actor);
        co_return;
    }

    // The money actions: the row as the service has it now.
    OrderedJson fresh = row;
    // A transfer to a contact who is not a user skips the second read, since the match is made on
    // the user id and such a contact has none. It goes by phone number instead.
    if (action != u"transfer" || facts.isUser) {
        QCoro::Task<std::optional<OrderedJson>> reread = refreshFinancialContact(row, facts.contactUserId, key);
        const std::optional<OrderedJson> found = co_await std::move(reread);
        // An empty result covers a check already running, a failed check and a changed session.
        // refreshFinancialContact shows its own warning where one is due, so nothing is added
        // here.
        if (!self || !found || !sessionIsCurrent(key))
            co_return;
        fresh = *found;
    }
    // accountNumber stays empty unless the text has the form of an account number. A transfer can
    // go on without it; debt and the routes further down stop with a warning.
    const QString account = textOf(fresh.value(u"contact_account_number"));
    std::optional<QString> accountNumber;
    if (ContactRows::isAccountNumber(account))
        accountNumber = account;

    if (action == u"transfer") {
        std::optional<QString> userId;
        if (facts.isUser)
            userId = facts.contactUserId;
        // A user is addressed by user id, another contact by phone. userId is set in the first
        // case only, so the receiving screen can tell the two apart.
        const QString reference = facts.isUser ? facts.contactUserId : facts.phone;
        const ContactPaymentIntent intent(key.actor, key.generation, reference, userId, nameOf(fresh), accountNumber);
        open(QStringLiteral("/transfer"), QVariant::fromValue(intent));
        co_return;
    }
    // Needs both the contact id, which is the intent's reference here, and an account number. If
    // one is missing, the warning takes the place of the route.
    if (action == u"debt") {
        const QString contactId = textOf(fresh.value(u"contact_id"));
        if (contactId.isEmpty() || !accountNumber) {
            showSnack(noMoneyAccountText, QStringLiteral("warning"));
            co_return;
        }
        const ContactPaymentIntent intent(key.actor, key.generation, contactId, facts.contactUserId, nameOf(fresh),
                                          accountNumber);
        open(QStringLiteral("/debts"), QVariant::fromValue(intent));
        co_return;
    }
    const QString route = accountRoute(action);
    if (route.isEmpty())
        co_return;
    if (!accountNumber) {
        showSnack(noMoneyAccountText, QStringLiteral("warning"));
        co_return;
    }
    const ContactPaymentIntent intent(key.actor, key.generation, *accountNumber);
    open(route, QVariant::fromValue(intent));
}

// Reads the list again and returns the contact as the service has it now, so that a money action
// does not work with an account number loaded earlier. An empty result means the action must not
// go on.
QCoro::Task<std::optional<OrderedJson>> BeneficiariesScreenState::refreshFinancialContact(OrderedJson row,
                                                                                          QString contactUserId,
                                                                                          ContactSessionKey key)
{
    if (checking_)
        co_return std::nullopt;
    checking_ = true;
    QPointer<BeneficiariesScreenState> self(this);
    const QString search = searchText_.trimmed();
    const QString contactId = textOf(row.value(u"contact_id"));
    std::optional<QList<OrderedJson>> rows;
    try {
        const OrderedJson reply = co_await service_->listContacts(search);
        rows = ContactRows::rowsOf(reply, u"contacts");
    } catch (...) {
    }
    if (!self)
        co_return std::nullopt;
    // Cleared before the session test. Done after it, a session change would leave the flag set
    // and block the contact sheet in the new session.
    checking_ = false;
    if (!sessionIsCurrent(key))
        co_return std::nullopt;
    // Exactly one row must match. None, because the contact is gone, and two, because the target
    // would be ambiguous, both end in the warning. The contact id narrows the match when the row
    // has one.
    QList<OrderedJson> matches;
    for (const OrderedJson &candidate : rows.value_or(QList<OrderedJson>())) {
        if (textOf(candidate.value(u"contact_user_id")).trimmed() != contactUserId)
            continue;
        if (!contactId.isEmpty() && textOf(candidate.value(u"contact_id")) != contactId)
            continue;
        matches.append(candidate);
    }
    if (!rows || matches.size() != 1) {
        showSnack(recheckFailedText, QStringLiteral("warning"));
        co_return std::nullopt;
    }
    co_return matches.first();
}

// Callers fill at most one kind of attachment: a draft text, a group purchase or a tontine. The
// rest stay empty, and for a plain message they are all empty.
void BeneficiariesScreenState::openChat(const ContactFacts &facts, const ContactSessionKey &key,
                                        const QString &draftText, const QString &groupPurchaseId,
                                        const QString &groupPurchaseName, const QString &tontineId,
                                        const QString &tontineName)
{
    ChatContactIntent intent;
    intent.actor = key.actor;
    intent.generation = key.generation;
    intent.contactUserId = facts.contactUserId;
    intent.draftText = draftText;
    intent.groupPurchaseId = groupPurchaseId;
    intent.groupPurchaseName = groupPurchaseName;
    intent.tontineId = tontineId;
    intent.tontineName = tontineName;
    const QVariant extra = QVariant::fromValue(intent);
    Q_EMIT navigationRequested(QStringLiteral("/chat"), extra);
    if (WidgetNavigator *navigator = WidgetNavigator::current())
        navigator->pushWith(QStringLiteral("/chat"), extra);
}

// Choosing a tontine or something to share -----------------------------------

QString BeneficiariesScreenState::choiceTitle() const
{
    if (!choice_)
        return QString();
    if (choice_->action == u"tontine")
        return QStringLiteral("Choisir une tontine");
    if (choice_->action == u"group")
        return QStringLiteral("Choisir un achat groupé");
    if (choice_->action == u"campaign")
        return QStringLiteral("Choisir une cagnotte");
    return QStringLiteral("Choisir un événement");
}

QString BeneficiariesScreenState::choiceMessage() const
{
    if (!choice_)
        return QString();
    // The session notice comes before the loading state and the result, so a picker left open
    // across a session change says so even if its list has arrived.
    if (contactSessionKey(auth_) != choice_->key) {
        return choice_->action == u"tontine" ? QStringLiteral("Rouvrez les contacts depuis votre session active.")
                                             : QStringLiteral("Session modifiée.");
    }
    return choice_->loading ? QString() : choice_->message;
}

QVariantList BeneficiariesScreenState::choiceOptions() const
{
    QVariantList options;
    if (!choice_ || contactSessionKey(auth_) != choice_->key || choice_->loading)
        return options;
    // QML receives the names alone. The id or link stays here and is found again by index in
    // chooseOption.
    for (const ShareOption &option : choice_->options)
        options.append(QVariantMap{{QStringLiteral("name"), option.name}});
    return options;
}

void BeneficiariesScreenState::dismissChoice()
{
    if (!choice_)
        return;
    choice_.reset();
    // Makes a list still on its way stale; runLoadChoice compares this counter before it touches
    // choice_.
    ++choiceGeneration_;
    Q_EMIT changed();
}

void BeneficiariesScreenState::chooseOption(int index)
{
    if (!choice_ || choice_->loading || index < 0 || index >= choice_->options.size())
        return;
    const Choice choice = *choice_;
    choice_.reset();
    ++choiceGeneration_;
    Q_EMIT changed();
    if (!sessionIsCurrent(choice.key))
        return;
    // What the option carries depends on the action: a tontine or group purchase gives an id and
    // its title, while a pot or an event gives a page link, which becomes the draft text of the
    // chat.
    const ShareOption option = choice.options.at(index);
    if (choice.action == u"tontine")
        openChat(choice.facts, choice.key, {}, {}, {}, option.value, option.label);
    else if (choice.action == u"group")
        openChat(choice.facts, choice.key, {}, option.value, option.name, {}, {});
    else
        openChat(choice.facts, choice.key, option.value, {}, {}, {}, {});
}

QCoro::Task<> BeneficiariesScreenState::runLoadChoice(quint64 generation, QString action, QString actor)
{
    QPointer<BeneficiariesScreenState> self(this);
    QList<ShareOption> options;
    std::optional<QString> failure;
    if (action == u"tontine") {
        try {
            const OrderedJson reply = co_await service_->listTontines();
            const std::optional<QList<OrderedJson>> rows = ContactRows::rowsOf(reply, u"tontines");
            // The member itself must be an array. Without this test, a reply of another form could
            // pass for an empty list and show "no tontine" instead of an error.
            if (!rows || !reply.value(u"tontines").isArray())
                throw WalletException(tontinesFailedText);
            for (const OrderedJson &row : *rows) {
                const QString status = textOf(row.value(u"status"));
                const QString id = textOf(row.value(u"tontine_id"));
                // Keeps tontines the user manages that are open or active and have a UUID as id.
                // One with status "closed" is left out even for its manager.
                if (row.value(u"is_manager").toBool() && (status == u"open" || status == u"active")
                    && ContactRows::isUuid(id)) {
                    const QString name = textOf(row.value(u"name"));
                    // The first text is for display and gets a fallback; the last keeps the name
                    // as received, even when empty, and is what goes into the chat.
                    options.append(ShareOption{name.isEmpty() ? QStringLiteral("Tontine") : name, id, name});
                }
            }
        } catch (const WalletException &error) {
            failure = messageOr(error, tontinesFailedText);
        } catch (...) {
            failure = tontinesFailedText;
        }
    } else {
        // Failures of the three shared kinds end in one text. Unlike the tontine branch, the
        // message of a WalletException is not shown.
        try {
            QCoro::Task<QList<ShareOption>> loading = contactShareOptions(action, actor);
            options = co_await std::move(loading);
        } catch (...) {
            failure = sharesFailedText;
        }
    }
    // The optional can be empty even when the screen is alive, since dismissing the picker resets
    // it.
    if (!self || !choice_ || generation != choiceGeneration_)
        co_return;
    choice_->loading = false;
    choice_->options = options;
    // An error outranks an empty result, and a non-empty list needs no message.
    if (failure)
        choice_->message = *failure;
    else if (options.isEmpty())
        choice_->message = action == u"tontine"
            ? QStringLiteral("Vous ne gérez aucune tontine ouverte aux demandes d’adhésion.")
            : QStringLiteral("Aucun élément disponible à partager.");
    Q_EMIT changed();
}

QCoro::Task<QList<BeneficiariesScreenState::ShareOption>>
BeneficiariesScreenState::contactShareOptions(QString action, QString actor)
{
    QList<ShareOption> options;
    if (action == u"group") {
        const OrderedJson reply = co_await service_->listGroupPurchases();
        const OrderedJson campaigns = reply.value(u"campaigns");
        // A reply without a campaigns array gives an empty list here, so the user reads that there
        // is nothing to share and not that the load failed.
        if (!campaigns.isArray())
            co_return options;
        for (const OrderedJson &row : campaigns.elements()) {
            const QString status = textOf(row.value(u"status"));
            const QString id = textOf(row.value(u"campaign_id"));
            // Offers purchases the user organises that are open or funded and have a UUID as id.
            // Rows that fail one test are skipped without affecting the others.
            if (!row.isObject() || !row.value(u"is_organizer").toBool() || (status != u"open" && status != u"funded")
                || !ContactRows::isUuid(id))
                continue;
            const QString title = textOf(row.value(u"title"));
            options.append(ShareOption{title.isEmpty() ? QStringLiteral("Achat groupé") : title, id, title});
        }
        co_return options;
    }

    // From here on, two cases share the code: pots for "campaign", and ticket events for "event".
    // They differ in path, wanted status, token parser, link builder and texts.
    const bool pots = action == u"campaign";
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(0));
    if (pots)
        query.set(QStringLiteral("limit"), OrderedJson::integer(100));
    const QString path = pots ? QStringLiteral("/v1/cagnottes") : QStringLiteral("/v1/ticket-events/mine");
    const OrderedJson reply = co_await getForActor(client_, path, std::move(query), actor);
    const std::optional<QList<OrderedJson>> rows = listOf(reply, {u"campaigns", u"cagnottes", u"events", u"data", u"items"});
    // Not finding a list is an error, unlike an empty list. runLoadChoice catches the exception
    // and shows the general text.
    if (!rows)
        throw WalletException(sharesFailedText);
    const QString wanted = pots ? QStringLiteral("open") : QStringLiteral("active");
    for (const OrderedJson &row : *rows) {
        if (textOf(row.value(u"status")) != wanted)
            continue;
        // The received address is used just as the source of a token, and the link to share is
        // built anew from that token.
        const QString shareUrl = textOf(row.value(u"share_url"));
        const std::optional<QString> token
            = pots ? CagnotteLinks::tokenFrom(shareUrl) : TicketingLinks::tokenFrom(shareUrl);
        // A row without a token is skipped, whereas a token from which no link can be built ends
        // the whole load with an exception.
        if (!token)
            continue;
        const std::optional<QString> link = pots ? ContactRows::potPageLink(*token) : ContactRows::eventPageLink(*token);
        if (!link)
            throw WalletException(pots ? QStringLiteral("Lien de cagnotte invalide.")
                                       : QStringLiteral("Lien d’événement invalide."));
        const QString title = textOf(row.value(u"title"));
        const QString fallback = pots ? QStringLiteral("Cagnotte") : QStringLiteral("Événement");
        options.append(ShareOption{title.isEmpty() ? fallback : title, *link, title});
    }
    co_return options;
}
