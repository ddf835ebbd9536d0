/*
 * Loads a session's contacts and contact requests, shows the contacts by tab, and sends favourite,
 * delete, invitation, request and QR changes, reporting results as short-lived snacks. State is
 * tied to a session key: when the key changes, dependenciesChanged clears the lists, makes pending
 * reads stale and loads again. Network work runs in coroutines that outlive the call that starts
 * them, so after a wait they confirm that the object still exists and the session or user is
 * unchanged before touching state. Changes to an existing contact or request pass through heldNow,
 * sendChange and changeWent in that order, and a successful one ends by reading the lists again.
 */
#include "personal/contacts/beneficiaries_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/core/identifiers.h"
#include "client/wallet/write_door.h"
#include "client/wallet/wallet_service.h"
#include "personal/contacts/invite_code.h"
#include "platform/secret_clipboard.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "widgets/widget_navigator.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;
using ContactRows::textOf;

namespace {

constexpr int debounceMs = 300;
// Shared by the snack and by the "copied" mark of the invitation code, so both last four seconds.
constexpr int snackMs = 4000;

QString messageOr(const WalletException &error, const QString &fallback)
{
    // A message made of blanks counts as missing, but a real one is returned untrimmed.
    return error.message().trimmed().isEmpty() ? fallback : error.message();
}

// The failure text of a write whose reply is not read, or none: a 2xx
// without a JSON object counts as done.
// A refusal's text: the service's own, else the screen's.
QString refusalText(const WriteOutcome &outcome, const QString &fallback)
{
    // The generic refusal text says nothing about the action that failed, so it gives way to the
    // screen's fallback just as an empty text does.
    const QString text = outcome.text().trimmed();
    return text.isEmpty() || text == WriteOutcome::refusedText() ? fallback : outcome.text();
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

} // namespace

// With no running WalletApp the screen still works, on a null auth provider and the shared
// HttpClient; this is why auth_ is tested before use throughout.
BeneficiariesScreenState::BeneficiariesScreenState(QObject *parent)
    : BeneficiariesScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                               WalletApp::current() ? WalletApp::current()->client() : HttpClient::instance(), parent)
{
}

BeneficiariesScreenState::BeneficiariesScreenState(AuthProvider *auth, HttpClient &client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
    , service_(std::make_shared<WalletService>(client, false))
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
    debounce_ = new QTimer(this);
    // Single shot, so one pause in typing causes one load; setSearchText restarts it.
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
    // Session notices are derived from the same state, so a plain changed() is enough to refresh
    // them too.
    connect(this, &BeneficiariesScreenState::changed, this, &BeneficiariesScreenState::sessionNoticeChanged);
    // The refresher's callback goes through a QPointer and yields null, not a dangling pointer,
    // once the provider is destroyed.
    QPointer<AuthProvider> watched = auth_;
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [watched]() -> const AuthProvider * { return watched.data(); },
        [this]() -> QCoro::Task<void> { return refreshPageInBackground(); });
    listen();
    // Called by hand because no signal has fired yet; it resolves the first key and starts the
    // first load.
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
    // Both signals lead to the same handler, which compares keys, so two signals for one session
    // change reset the screen once.
    connect(auth_, &AuthProvider::changed, this, &BeneficiariesScreenState::dependenciesChanged);
    connect(auth_, &AuthProvider::sessionGenerationChanged, this, &BeneficiariesScreenState::dependenciesChanged);
}

void BeneficiariesScreenState::dependenciesChanged()
{
    // keyResolved_ tells "never looked" from "looked and found no session". Without it, a first
    // call with no key would match the empty key_ and skip the initial signals.
    const std::optional<ContactSessionKey> key = contactSessionKey(auth_);
    if (keyResolved_ && key == key_) {
        // The session notices of open dialogs follow the session.
        Q_EMIT sessionNoticeChanged();
        return;
    }
    keyResolved_ = true;
    key_ = key;
    // Raising both counters makes replies still in flight fail their generation test, so rows of
    // the former session cannot land in the cleared lists.
    ++contactsGeneration_;
    ++requestsGeneration_;
    contacts_.clear();
    requests_.clear();
    contactsError_.clear();
    requestsError_.clear();
    contactsLoading_ = false;
    requestsLoading_ = false;
    // Frees the new session from an invitation left running by the old one; closeInviteShare and
    // runCreateInvite rely on this and leave busy_ alone after a session change.
    busy_ = false;
    // A search typed in the former session must not trigger a load in the new one.
    debounce_->stop();
    const bool searchChanged = !searchText_.isEmpty();
    searchText_.clear();
    pendingDelete_.reset();
    actionSheet_.reset();
    if (searchChanged)
        Q_EMIT searchTextChanged();
    // Signals go out after the whole reset, so listeners that read back find empty lists and no
    // pending dialog, never a mix of two sessions.
    Q_EMIT listsChanged();
    Q_EMIT changed();
    if (key_)
        refreshContacts();
}

bool BeneficiariesScreenState::sessionIsCurrent(const ContactSessionKey &key) const
{
    // Both tests are needed: key_ is what the lists belong to, while contactSessionKey reads the
    // provider now, which may have moved on before dependenciesChanged has run.
    return key_ && *key_ == key && contactSessionKey(auth_) == key;
}

void BeneficiariesScreenState::setEmbedded(bool embedded)
{
    if (embedded == embedded_)
        return;
    embedded_ = embedded;
    Q_EMIT changed();
}

void BeneficiariesScreenState::setTab(int tab)
{
    // A number other than that of structures selects people, so an unexpected value such as -1
    // falls back to the first list. Nothing is loaded, because both tabs filter the same
    // contacts_.
    const Tab next = tab == int(Tab::structures) ? Tab::structures : Tab::people;
    if (next == tab_)
        return;
    tab_ = next;
    Q_EMIT listsChanged();
    Q_EMIT changed();
}

void BeneficiariesScreenState::setSearchText(const QString &text)
{
    if (text == searchText_)
        return;
    searchText_ = text;
    Q_EMIT searchTextChanged();
    // start() restarts a running timer: with changes at 0, 100 and 250 ms, the single load happens
    // at about 550 ms.
    debounce_->start();
}

QList<int> BeneficiariesScreenState::shownRows() const
{
    // Holds positions in contacts_, not rows. With a person, a structure and a person stored, the
    // people tab gives 0 and 2.
    QList<int> shown;
    const bool structures = tab_ == Tab::structures;
    for (int i = 0; i < contacts_.size(); ++i) {
        if (ContactRows::isStructure(contacts_.at(i)) == structures)
            shown.append(i);
    }
    return shown;
}

std::optional<OrderedJson> BeneficiariesScreenState::shownRow(int index) const
{
    // Translates a position in the visible list into one in contacts_: with shown positions 0 and
    // 2, index 1 returns contacts_[2]. Indexes from the view must pass through here, since using
    // them directly would pick a row of the other tab.
    const QList<int> shown = shownRows();
    if (index < 0 || index >= shown.size())
        return std::nullopt;
    return contacts_.at(shown.at(index));
}

QVariantList BeneficiariesScreenState::contactCards() const
{
    QVariantList cards;
    // Read once so that the cards of one pass are built against the same moment.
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

QString BeneficiariesScreenState::structuresEmptyText() const
{
    // The text appears once loading has ended without a contacts error; until then an empty list
    // proves nothing.
    if (tab_ != Tab::structures || !shownRows().isEmpty() || loading() || !contactsError_.isEmpty())
        return QString();
    return searchText_.trimmed().isEmpty() ? QStringLiteral("Aucune structure enregistrée.")
                                           : QStringLiteral("Aucune structure ne correspond à cette recherche.");
}

// Returns 0 for no empty state, 1 while loading, 2 when a search found nobody and 3 when there are
// no contacts at all. Waiting requests, or an error reading them, give 0 even with no contacts,
// because the people tab then has something else to show.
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
    // Restarting the timer gives a new snack its full four seconds, even if it replaces one about
    // to expire.
    snackTimer_->start();
    Q_EMIT snackChanged();
}

void BeneficiariesScreenState::dismissSnack()
{
    // Keeps a dismissal by hand followed by the timer from signalling twice.
    if (snackText_.isEmpty())
        return;
    snackText_.clear();
    Q_EMIT snackChanged();
}

void BeneficiariesScreenState::openRoute(const QString &route)
{
    // An allow list: a route other than these two is ignored, so a new destination must be added
    // here as well.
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
    // Without this, the pending timer would send the same search a second time.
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

// Turns a failed call into data. rows stays unset on failure, which keeps it distinct from a
// successful empty list, and failure holds the text to show. The parameters are taken by value
// because the coroutine outlives its caller's temporaries.
QCoro::Task<BeneficiariesScreenState::ReadRows> BeneficiariesScreenState::readRows(QCoro::Task<OrderedJson> call,
                                                                                   QString key, QString fallback)
{
    ReadRows read;
    read.failure = fallback;
    try {
        const OrderedJson reply = co_await std::move(call);
        read.rows = ContactRows::rowsOf(reply, key);
    } catch (const WalletException &error) {
        read.failure = messageOr(error, fallback);
    } catch (...) {
    }
    co_return read;
}

QCoro::Task<> BeneficiariesScreenState::refreshContacts()
{
    // Both reads are started before either is awaited, so they run side by side and the total wait
    // is that of the slower one.
    QCoro::Task<> contacts = loadContacts(false);
    QCoro::Task<> requests = loadRequests(false);
    co_await std::move(contacts);
    co_await std::move(requests);
}

// A silent load shows neither progress nor failure; the others set the loading flag and clear the
// previous error first.
QCoro::Task<> BeneficiariesScreenState::loadContacts(bool silent)
{
    const std::shared_ptr<WalletService> service = service_;
    if (!key_)
        co_return;
    const ContactSessionKey key = *key_;
    // The newest load wins: if load 4 starts while load 3 is waiting, the reply to 3 is dropped
    // whatever order they arrive in.
    const qint64 generation = ++contactsGeneration_;
    const QString search = searchText_.trimmed();
    if (!silent) {
        contactsLoading_ = true;
        contactsError_.clear();
        Q_EMIT changed();
    }
    // The caller usually discards the task and the coroutine still runs on, so the object can be
    // gone when the reply comes.
    QPointer<BeneficiariesScreenState> self(this);
    QCoro::Task<ReadRows> reading
        = readRows(service->listContacts(search), QStringLiteral("contacts"), contactsFailedText);
    const ReadRows read = co_await std::move(reading);
    const std::optional<QList<OrderedJson>> &rows = read.rows;
    const QString &failure = read.failure;
    // self comes first, since the other tests read members. The search is compared too: a reply
    // for "mar" is dropped once the field says "mari", even though the debounce has not yet
    // started the next load.
    if (!self || !sessionIsCurrent(key) || generation != contactsGeneration_ || search != searchText_.trimmed())
        co_return;
    if (rows) {
        // A fresh list shows the real state of contacts, so items held after an unconfirmed write
        // may be acted on again.
        UnsettledItems::of(client_).readAll(u"contact:");
        // Compared before the assignment, so an identical reply does not make the view rebuild its
        // list.
        const bool differs = *rows != contacts_;
        contacts_ = *rows;
        contactsError_.clear();
        contactsLoading_ = false;
        if (differs)
            Q_EMIT listsChanged();
    } else {
        // Leaves the rows and error already on screen; the next background pass can try again.
        if (silent)
            co_return;
        contactsError_ = failure;
        contactsLoading_ = false;
    }
    Q_EMIT changed();
}

QCoro::Task<> BeneficiariesScreenState::loadRequests(bool silent)
{
    const std::shared_ptr<WalletService> service = service_;
    // A silent read must not overtake a visible one: it would raise the generation, the visible
    // reply would be dropped, and a silent failure would leave requestsLoading_ set.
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
    QCoro::Task<ReadRows> reading
        = readRows(service->listContactRequests(), QStringLiteral("requests"), requestsFailedText);
    const ReadRows read = co_await std::move(reading);
    const std::optional<QList<OrderedJson>> &rows = read.rows;
    const QString &failure = read.failure;
    if (!self || !sessionIsCurrent(key) || generation != requestsGeneration_)
        co_return;
    if (rows) {
        UnsettledItems::of(client_).readAll(u"contact-request:");
        // An unchanged background read emits nothing. If an error is showing, it goes on even with
        // equal rows, because the error has to be cleared.
        if (silent && requestsError_.isEmpty() && sameRows(*rows, requests_))
            co_return;
        requests_ = *rows;
        requestsError_.clear();
        requestsLoading_ = false;
        Q_EMIT listsChanged();
    } else {
        if (silent)
            co_return;
        requestsError_ = failure;
        requestsLoading_ = false;
    }
    Q_EMIT changed();
}

QCoro::Task<void> BeneficiariesScreenState::refreshPageInBackground()
{
    // Requests are read on each pass since other people create them. Contacts are read only to
    // recover from a displayed error, and a visible load clears that error first, so this silent
    // read cannot supersede one.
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
    // The row is copied out here, so a list reload during the write cannot change which contact is
    // meant.
    const std::optional<OrderedJson> row = shownRow(index);
    if (!row || !key_ || !sessionIsCurrent(*key_))
        return;
    runToggleFavorite(*row, *key_);
}

QCoro::Task<> BeneficiariesScreenState::runToggleFavorite(OrderedJson row, ContactSessionKey key)
{
    const QString contactId = textOf(row.value(u"contact_id"));
    // Sends the wanted state, not a "toggle" command: a row marked true sends false, and repeating
    // the request would give the same result.
    const bool favorite = !ContactRows::asBool(row.value(u"is_favorite"));
    const QString item = contactItem(contactId);
    if (heldNow(item))
        co_return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("contact_id"), OrderedJson(contactId));
    body.set(QStringLiteral("is_favorite"), OrderedJson(favorite));
    WriteRequest request;
    request.method = QByteArrayLiteral("PUT");
    request.path = QStringLiteral("/v1/contacts/favorite");
    request.body = std::move(body);
    // The contact goes in the body here, so no tail is passed and the path stays as set; the
    // identifier is still checked.
    QCoro::Task<WriteOutcome> sending = sendChange(std::move(request), contactId, std::nullopt, item, key.actor);
    const QString refused = QStringLiteral("Le contact n’a pas pu être modifié. Réessayez.");
    QCoro::Task<bool> going = changeWent(std::move(sending), key, refused);
    const bool went = co_await std::move(going);
    // True also means that the object and session passed changeWent's checks, so the lines below
    // can use members directly.
    if (!went)
        co_return;
    loadContacts(false);
}

void BeneficiariesScreenState::deleteContact(int index)
{
    const std::optional<OrderedJson> row = shownRow(index);
    if (!row || !key_ || !sessionIsCurrent(*key_))
        return;
    // Nothing is sent yet. The row and its session wait here until answerDelete.
    pendingDelete_ = PendingDelete{*row, *key_};
    Q_EMIT changed();
}

QString BeneficiariesScreenState::deleteConfirmName() const
{
    return pendingDelete_ ? ContactRows::titleOf(pendingDelete_->row) : QString();
}

void BeneficiariesScreenState::answerDelete(bool confirmed)
{
    if (!pendingDelete_)
        return;
    // Copied before the reset, which destroys the original; clearing first also makes a second
    // answer do nothing.
    const PendingDelete pending = *pendingDelete_;
    pendingDelete_.reset();
    Q_EMIT changed();
    // The session may have changed while the dialog was open.
    if (confirmed && sessionIsCurrent(pending.key))
        runDelete(pending.row, pending.key);
}

QCoro::Task<> BeneficiariesScreenState::runDelete(OrderedJson row, ContactSessionKey key)
{
    const QString contactId = textOf(row.value(u"contact_id"));
    const QString item = contactItem(contactId);
    if (heldNow(item))
        co_return;
    WriteRequest request;
    request.method = QByteArrayLiteral("DELETE");
    request.path = QStringLiteral("/v1/contacts/");
    // The empty tail differs from no tail: it makes sendChange append the identifier, so contact
    // 42 gives /v1/contacts/42.
    QCoro::Task<WriteOutcome> sending = sendChange(std::move(request), contactId, QString(), item, key.actor);
    const QString refused = QStringLiteral("Le contact n’a pas pu être supprimé. Réessayez.");
    QCoro::Task<bool> going = changeWent(std::move(sending), key, refused);
    const bool went = co_await std::move(going);
    if (!went)
        co_return;
    showSnack(QStringLiteral("Contact supprime"), QStringLiteral("success"));
    loadContacts(false);
}

// Invitations and requests ---------------------------------------------------

void BeneficiariesScreenState::generateInviteCode()
{
    const std::optional<ContactSessionKey> key = contactSessionKey(auth_);
    // Comparing with key_ refuses the action when the provider has already changed session but
    // this screen has not caught up.
    if (!key || busy_ || key != key_)
        return;
    runCreateInvite(*key);
}

QCoro::Task<> BeneficiariesScreenState::runCreateInvite(ContactSessionKey key)
{
    const std::shared_ptr<WalletService> service = service_;
    // Stays set after a success too, until closeInviteShare, so a second code cannot be requested
    // while one is displayed.
    busy_ = true;
    Q_EMIT changed();
    QPointer<BeneficiariesScreenState> self(this);
    std::optional<QString> code;
    QString failure = inviteFailedText;
    QCoro::Task<WriteOutcome> creating = WriteOutcome::of(service->createContactInvite(key.actor));
    const WriteOutcome outcome = co_await std::move(creating);
    // An applied write without a complete code leaves code empty and ends with the general failure
    // text, so a partial code is never displayed.
    if (outcome.isApplied()) {
        const OrderedJson value = outcome.answer().value(u"code");
        if (value.isString() && InviteCode::isComplete(value.toString()))
            code = value.toString();
    } else if (outcome.isRefused()) {
        failure = refusalText(outcome, inviteFailedText);
    } else {
        failure = outcome.text();
    }
    // busy_ is left alone after a session change: it was already reset and may now belong to the
    // new session's own invitation.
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
    // The code disappears from the view as soon as the session differs, even while inviteShare_ is
    // still stored.
    return inviteShareCurrent() ? inviteShare_->code : QString();
}

bool BeneficiariesScreenState::inviteShareCurrent() const
{
    return inviteShare_ && contactSessionKey(auth_) == inviteShare_->key;
}

void BeneficiariesScreenState::copyInviteCode()
{
    if (!inviteShareCurrent())
        return;
    // The code lets whoever holds it answer the invitation.
    SecretClipboard::put(inviteShare_->code);
    inviteCopied_ = true;
    // A second copy restarts the delay, so the mark lasts four seconds from the latest one.
    copiedTimer_->start();
    Q_EMIT changed();
}

void BeneficiariesScreenState::closeInviteShare()
{
    if (!inviteShare_)
        return;
    // Saved before the reset because the key decides whether busy_ is this invitation's to
    // release.
    const ContactSessionKey key = inviteShare_->key;
    inviteShare_.reset();
    inviteCopied_ = false;
    copiedTimer_->stop();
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
    // Stores the session in which the dialog opened, so codeDialogClosed can withhold the success
    // message from another one.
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

void BeneficiariesScreenState::decideRequest(int index, bool accept)
{
    // Requests are not filtered by tab, so the index applies directly to requests_, unlike contact
    // indexes.
    if (index < 0 || index >= requests_.size() || !key_ || !sessionIsCurrent(*key_))
        return;
    runDecide(requests_.at(index), accept, *key_);
}

QCoro::Task<> BeneficiariesScreenState::runDecide(OrderedJson row, bool accept, ContactSessionKey key)
{
    const QString inviteId = textOf(row.value(u"invite_id"));
    const QString item = QStringLiteral("contact-request:") + inviteId;
    if (heldNow(item))
        co_return;
    WriteRequest request;
    request.path = QStringLiteral("/v1/contacts/requests/");
    // Completes the path after the identifier: accepting request 42 gives
    // /v1/contacts/requests/42/accept.
    const QString tail = accept ? QStringLiteral("/accept") : QStringLiteral("/reject");
    QCoro::Task<WriteOutcome> sending = sendChange(std::move(request), inviteId, tail, item, key.actor);
    const QString refused = QStringLiteral("La demande n’a pas pu être traitée. Réessayez.");
    QCoro::Task<bool> going = changeWent(std::move(sending), key, refused);
    const bool went = co_await std::move(going);
    if (!went)
        co_return;
    if (accept)
        showSnack(QStringLiteral("Contact accepté"), QStringLiteral("success"));
    else
        showSnack(QStringLiteral("Demande refusée"), QStringLiteral("warning"));
    // Both lists are read, since accepting a request can remove it from one and add a contact to
    // the other.
    refreshContacts();
}

// The contact QR -------------------------------------------------------------

void BeneficiariesScreenState::openQrScanner()
{
    if (!key_ || busy_)
        return;
    qrSheetOpen_ = true;
    // Cleared at each opening, otherwise the scanner would ignore codes after its first success.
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

void BeneficiariesScreenState::qrCodesDetected(const QStringList &texts)
{
    // A camera can report the same code over several frames; the flag and the closed sheet let one
    // detection through per opening.
    if (!qrSheetOpen_ || qrHandled_)
        return;
    QString text;
    for (const QString &candidate : texts) {
        // Takes the first text that is not blank, trimmed: from "  " and " AB " it keeps "AB".
        if (!candidate.trimmed().isEmpty()) {
            text = candidate.trimmed();
            break;
        }
    }
    if (text.isEmpty())
        return;
    qrHandled_ = true;
    qrSheetOpen_ = false;
    Q_EMIT changed();
    // The QR flow is bound to the user id rather than the session key, and it is captured now so
    // that later steps can detect a change of user.
    const QString actor = auth_ ? auth_->userIdText() : QString();
    runConfirmQrContact(text, actor);
}

QCoro::Task<> BeneficiariesScreenState::runConfirmQrContact(QString text, QString actor)
{
    const std::shared_ptr<WalletService> service = service_;
    QPointer<BeneficiariesScreenState> self(this);
    // The sheet finishes closing before the confirmation opens.
    co_await QCoro::sleepFor(120ms);
    // The user may have changed during the pause; an empty id stops here, before the code is sent.
    if (!self || actor.isEmpty() || !auth_ || auth_->userIdText() != actor)
        co_return;
    std::optional<ZorvaneQrIdentity> identity;
    try {
        // A thrown error and a reply without success both leave identity empty, so they end in the
        // same message and no confirmation opens.
        const OrderedJson reply = co_await service->scanQr(text);
        if (reply.value(u"success").toBool())
            identity = ZorvaneQrIdentity::fromResponse(reply);
    } catch (...) {
    }
    if (!self || !auth_ || auth_->userIdText() != actor)
        co_return;
    if (!identity) {
        showSnack(holderUnconfirmedText, QStringLiteral("danger"));
        co_return;
    }
    // The scanned text is kept with the identity because creating the contact sends it again as
    // qr_payload.
    qrConfirm_ = QrConfirm{text, actor, QVariant::fromValue(identity->forActor(actor))};
    Q_EMIT changed();
}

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
    // The dialog may have stayed open across a lock, sign-out or change of user, so confirming is
    // not enough by itself.
    if (!confirmed || !auth_ || auth_->userIdText() != pending.actor || auth_->isLocked() || !auth_->isAuthenticated())
        return;
    runCreateContact(pending.text, pending.actor);
}

QCoro::Task<> BeneficiariesScreenState::runCreateContact(QString text, QString actor)
{
    const std::shared_ptr<WalletService> service = service_;
    QPointer<BeneficiariesScreenState> self(this);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("qr_payload"), text);
    QCoro::Task<WriteOutcome> sending = WriteOutcome::of(service->createContactForActor(std::move(body), actor));
    const WriteOutcome outcome = co_await std::move(sending);
    if (!self || !auth_ || auth_->userIdText() != actor)
        co_return;
    // A refusal changed nothing, so the list is not read again. An unconfirmed outcome falls
    // through to the reload, because the contact may have been created.
    if (outcome.isRefused()) {
        showSnack(refusalText(outcome, QStringLiteral("Le contact n’a pas pu être ajouté. Réessayez.")),
                  QStringLiteral("danger"));
        co_return;
    }
    if (outcome.isApplied())
        showSnack(QStringLiteral("Contact ajoute"), QStringLiteral("success"));
    else
        showSnack(outcome.text(), QStringLiteral("warning"));
    loadContacts(false);
}

QString BeneficiariesScreenState::contactItem(const QString &contactId)
{
    // The prefix must match the one loadContacts passes to readAll; otherwise a held contact would
    // not be released by a new list.
    return QStringLiteral("contact:") + contactId;
}

bool BeneficiariesScreenState::heldNow(const QString &item)
{
    // Blocks a second write on an item whose previous result is unknown. The warning is shown
    // here, so callers simply return when this is true.
    if (!UnsettledItems::of(client_).holds(item))
        return false;
    showSnack(UnsettledItems::resultToVerify(), QStringLiteral("warning"));
    return true;
}

QCoro::Task<WriteOutcome> BeneficiariesScreenState::sendChange(WriteRequest request, QString id,
                                                               std::optional<QString> tail, QString item, QString actor)
{
    // An identifier that cannot name the item is refused before sending.
    std::optional<WalletException> invalid;
    try {
        // Encoding keeps characters such as a slash inside one path segment. It is done even when
        // the identifier is not added to the path, so favourites get the same check.
        const QString segment = encodedPathSegment(id);
        if (id.trimmed().isEmpty())
            throw WalletException(QStringLiteral("Identifiant invalide."), 400, QStringLiteral("invalid_identifier"));
        if (tail)
            request.path += segment + *tail;
    } catch (const WalletException &error) {
        invalid = error;
    }
    // Returned as an ordinary refusal, so changeWent shows it like one from the service and
    // callers need no separate error path.
    if (invalid)
        co_return WriteOutcome::refused(invalid->message(), invalid->statusCode(), invalid->errorCode());
    // Names the item for the write door, using the same string that heldNow looks up before the
    // next write.
    request.item = std::move(item);
    request.actorId = std::move(actor);
    request.options.extras.suppressOperationOutcome = true;
    co_return co_await WriteDoor::send(client_, std::move(request));
}

// Returns true only for an applied write in the same session. Otherwise it has already shown the
// message, or stayed silent because the object or session is gone, so callers just stop on false.
QCoro::Task<bool> BeneficiariesScreenState::changeWent(QCoro::Task<WriteOutcome> sending, ContactSessionKey key,
                                                       QString refusedText)
{
    QPointer<BeneficiariesScreenState> self(this);
    const WriteOutcome outcome = co_await std::move(sending);
    if (!self || !sessionIsCurrent(key))
        co_return false;
    if (outcome.isApplied())
        co_return true;
    if (outcome.isRefused()) {
        showSnack(refusalText(outcome, refusedText), QStringLiteral("danger"));
        co_return false;
    }
    // Held, or not confirmed (the door holds the item): the lists are read
    // again, which lets the item take actions again.
    showSnack(outcome.text(), QStringLiteral("warning"));
    refreshContacts();
    co_return false;
}
