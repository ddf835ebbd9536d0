/*
 * Keeps the page's context and guards what runs on it: current() compares the user, session and
 * cash point captured at the start with the live ones, and enter() and leave() bracket an
 * operation with busy_. Requests pass through get(), post() and write(), which add the actor and
 * the cash point. The form's setters refuse changes while busy_ is set, so a running operation
 * keeps the values it started with. Changes in the session, the wallet desk and the two step
 * outcomes all end in changed().
 */
#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "professional/cashpointnetwork/cabine_network_screen_state_internal.h"

bool CabineNetworkScreenState::messageIsInstruction() const
{
    // Told by the text alone: a message worded otherwise than this constant counts as a refusal.
    return message_ == cabineNetworkClaimedText;
}

CabineNetworkScreenState::CabineNetworkScreenState(QObject *parent)
    : CabineNetworkScreenState(
          PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          WalletApp::current() ? WalletApp::current()->preferences() : nullptr, parent)
{
    // The member starts as true, so it can only be cleared here, once the delegated constructor
    // has run.
    scripted_ = false;
}

CabineNetworkScreenState::CabineNetworkScreenState(PaymentHolders holders, PinAsk askPin,
                                                   PreferencesStore *preferences, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), pin_(std::move(askPin)), preferences_(preferences),
      pickupOutcome_(new MoneyStepOutcome(this)), sendingOutcome_(new MoneyStepOutcome(this))
{
    // evidenceError() and evidenceAmountError() read their text from these outcomes, so a change
    // in one has to reach the page's own signal.
    for (MoneyStepOutcome *outcome : {pickupOutcome_, sendingOutcome_}) {
        outcome->setContext(paymentStepContext(holders_));
        connect(outcome, &MoneyStepOutcome::changed, this, &CabineNetworkScreenState::changed);
    }
    // Without a client api_ stays null, and enter() then refuses to begin.
    if (holders_.client)
        api_ = std::make_shared<CabineNetworkApi>(*holders_.client);
    // A changed session or cash point only makes the page stop; it shows
    // what it holds until it is opened anew. A page that started before the
    // wallet holder knew the cash point starts once it does.
    const auto follow = [this] {
        // Only a page that started with no cash point starts again. While busy_ is set the restart
        // waits for a later signal.
        if (started_ && agency_.isEmpty() && !busy_ && !derivedAgency().isEmpty()) {
            started_ = false;
            start();
            return;
        }
        Q_EMIT changed();
    };
    holders_.listen(this, follow);
    if (holders_.wallet)
        connect(holders_.wallet->desk(), &WalletDesk::changed, this, follow);
}

// A coroutine copies alive_ before it waits. The shared flag outlives the page, so the coroutine
// can see that the page is gone without touching a member.
CabineNetworkScreenState::~CabineNetworkScreenState()
{
    *alive_ = false;
}

// ---- context --------------------------------------------------------------------------

QString CabineNetworkScreenState::derivedAgency() const
{
    // The route's id comes first, then the desk's selection, then the dashboard's structure: a
    // route id of " A7 " gives "A7" even while the desk has B2 selected. An empty result means
    // that no cash point is known.
    if (!routeAgencyId_.trimmed().isEmpty())
        return routeAgencyId_.trimmed();
    if (!holders_.wallet)
        return QString();
    const QString selected = holders_.wallet->desk()->selectedCabineIdText();
    if (!selected.isEmpty())
        return selected;
    if (holders_.wallet->desk()->cabineDashboard())
        return textOf(holders_.wallet->desk()->cabineDashboard()->structure(), u"agency_id");
    return QString();
}

bool CabineNetworkScreenState::current() const
{
    if (!*alive_ || !started_ || actorId_.isEmpty() || agency_.isEmpty() || !holders_.auth)
        return false;
    const PaymentSession session = holders_.session();
    // The user id alone would also accept a later session of the same user, hence the generation.
    // The cash point is derived anew each time, so another selection at the desk ends the context,
    // unless a route id fixes it.
    return session.usable() && session.userId == actorId_ && session.userType == userType_
        && holders_.auth->sessionGeneration() == generation_ && derivedAgency() == agency_;
}

bool CabineNetworkScreenState::enter()
{
    // Nothing suspends between this test and the setting of busy_, so two quick taps cannot both
    // pass. A caller that got true has to reach leave(), or the setters go on refusing.
    if (busy_ || !current() || !api_)
        return false;
    busy_ = true;
    message_.clear();
    Q_EMIT changed();
    return true;
}

void CabineNetworkScreenState::aim(const QString &place, int row)
{
    // Since this does nothing while busy_ is set, it has to be called before enter(). A message
    // left from another place or row is dropped, or it would show beside the wrong action; at the
    // same place it stays.
    if (busy_ || (messagePlace_ == place && messageRow_ == row))
        return;
    messagePlace_ = place;
    messageRow_ = row;
    if (!message_.isEmpty()) {
        message_.clear();
        Q_EMIT changed();
    }
}

void CabineNetworkScreenState::leave(const std::shared_ptr<bool> &alive, std::exception_ptr failure)
{
    // `alive` is the caller's copy, tested before any member is touched.
    if (!*alive)
        return;
    // A failure that arrives after the context moved is not told, but busy_ is still cleared
    // below.
    if (failure && current()) {
        // Rethrown to sort it by type: a WalletException brings its own message, anything else
        // shows as a connection failure.
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &error) {
            message_ = serviceMessageMoney(error.message());
        } catch (...) {
            message_ = cabineNetworkConnectionText;
        }
    }
    busy_ = false;
    Q_EMIT changed();
}

QCoro::Task<OrderedJson> CabineNetworkScreenState::get(QString path, OrderedJson query)
{
    OrderedJson full = operatorBody(query);
    // The local copy keeps the client object alive through the wait, even if the page is destroyed
    // meanwhile; no member is read after it. A path such as "transfers/lookup" is sent as
    // "operator/transfers/lookup".
    const std::shared_ptr<CabineNetworkApi> api = api_;
    QCoro::Task<OrderedJson> request = api->get(actorId_, QStringLiteral("operator/") + path, std::move(full));
    OrderedJson answer = co_await std::move(request);
    co_return answer;
}

QCoro::Task<OrderedJson> CabineNetworkScreenState::post(QString path, OrderedJson body)
{
    const std::shared_ptr<CabineNetworkApi> api = api_;
    QCoro::Task<OrderedJson> request = api->post(actorId_, QStringLiteral("operator/") + path, operatorBody(body));
    OrderedJson answer = co_await std::move(request);
    co_return answer;
}

OrderedJson CabineNetworkScreenState::operatorBody(const OrderedJson &body) const
{
    // A lookup given transfer_id and pickup_code thus leaves with agency_id, transfer_id and
    // pickup_code.
    OrderedJson full = OrderedJson::object();
    full.set(QStringLiteral("agency_id"), OrderedJson(agency_));
    for (const auto &member : body.members())
        full.set(member.first, member.second);
    return full;
}

QCoro::Task<WriteOutcome> CabineNetworkScreenState::write(QString path, OrderedJson body)
{
    const std::shared_ptr<CabineNetworkApi> api = api_;
    QCoro::Task<WriteOutcome> request = api->write(actorId_, QStringLiteral("operator/") + path, operatorBody(body));
    WriteOutcome outcome = co_await std::move(request);
    co_return outcome;
}

// ---- fields -----------------------------------------------------------------------------

void CabineNetworkScreenState::setAgencyId(const QString &id)
{
    // Fixed once the page has started: current() derives the cash point from this id, so a later
    // change would end the context under the page.
    if (id == routeAgencyId_ || started_)
        return;
    routeAgencyId_ = id;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setHoursText(const QString &text)
{
    if (text == hours_ || busy_)
        return;
    // Cut to 240 UTF-16 units. The test above compares the uncut text, so changed() is emitted
    // even when the cut gives the text already held.
    hours_ = text.left(240);
    Q_EMIT changed();
}

void CabineNetworkScreenState::setSearchText(const QString &text)
{
    if (text == search_ || busy_)
        return;
    search_ = text;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setSenderName(const QString &text)
{
    if (text == senderName_ || busy_)
        return;
    senderName_ = text;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setRecipientName(const QString &text)
{
    if (text == recipientName_ || busy_)
        return;
    recipientName_ = text;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setDocumentType(const QString &type)
{
    static const QStringList types{QStringLiteral("national_id"), QStringLiteral("passport"),
                                   QStringLiteral("voter_card"), QStringLiteral("other")};
    // A word outside the list is dropped without a signal, and the former choice stays.
    if (type == documentType_ || busy_ || !types.contains(type))
        return;
    documentType_ = type;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setDocumentNumber(const QString &text)
{
    if (text == documentNumber_ || busy_)
        return;
    // The same limit of 32 that answerEvidence() applies to a document number.
    documentNumber_ = text.left(32);
    Q_EMIT changed();
}

void CabineNetworkScreenState::setAmountText(const QString &text)
{
    if (text == amount_ || busy_)
        return;
    amount_ = text;
    Q_EMIT changed();
}

void CabineNetworkScreenState::setCurrency(const QString &currency)
{
    if (currency == currency_ || busy_ || (currency != u"CDF" && currency != u"USD"))
        return;
    currency_ = currency;
    Q_EMIT changed();
}

void CabineNetworkScreenState::selectOrigin(const QString &locationId)
{
    // Aimed before the tests, so an old message from another section goes even when the choice
    // itself changes nothing.
    aim(QStringLiteral("hours"));
    if (busy_ || locationId == originId_ || cabineNetworkIndexOf(origins_, locationId) < 0)
        return;
    originId_ = locationId;
    // The hours follow the origin: a text typed for the previous point and not published is
    // replaced.
    loadHours();
    Q_EMIT changed();
}

void CabineNetworkScreenState::selectDestination(const QString &locationId)
{
    aim(QStringLiteral("sending"));
    if (busy_ || locationId == destinationId_ || cabineNetworkIndexOf(destinations_, locationId) < 0)
        return;
    destinationId_ = locationId;
    Q_EMIT changed();
}

void CabineNetworkScreenState::loadHours()
{
    const OrderedJson *origin = originRow();
    hours_ = origin ? textOf(*origin, u"opening_hours") : QString();
}

void CabineNetworkScreenState::setDestinations(const OrderedJson &answer, bool append)
{
    std::vector<OrderedJson> rows = CabineNetworkApi::rows(answer, u"locations");
    // Counts the rows received, before the filter below. A first answer of 20 rows with 3 filtered
    // out gives offset_ 20 and 17 destinations; 5 more appended make it 25. Counting the kept rows
    // would leave it three short.
    offset_ = (append ? offset_ : 0) + qint64(rows.size());
    if (!append)
        destinations_.clear();
    for (OrderedJson &row : rows) {
        // The cash point's own points are left out, as are those that do not take cash transfers.
        if (textOf(row, u"agency_id") != agency_ && isTrue(row, u"cash_transfer_enabled"))
            destinations_.push_back(std::move(row));
    }
    hasMore_ = isTrue(answer, u"has_more");
    // A new search can drop the chosen point from the list. Clearing the choice turns canPrepare()
    // false, so nothing is prepared for a point no longer listed.
    if (cabineNetworkIndexOf(destinations_, destinationId_) < 0)
        destinationId_.clear();
}

void CabineNetworkScreenState::closeReceipt()
{
    if (!receipt_)
        return;
    receipt_.reset();
    Q_EMIT changed();
}

void CabineNetworkScreenState::copyPickupCode()
{
    const QString code = pickupCode();
    // With no code the clipboard keeps its content and no confirmation is shown.
    if (code.isEmpty())
        return;
    // Whoever holds the pickup code collects the money: kept out of the clipboard's history.
    SecretClipboard::put(code);
    Q_EMIT snack(QStringLiteral("Code copié."));
}
