/*
 * Reads the draw games and sends the draw actions. Reads go through drawRead, which turns a
 * refusal into an error text and an empty answer shaped like the real one. Actions are packed by
 * drawCall into a MoneyCall that moneyCall runs; buying tokens and drawing share one item per
 * game, while shuffling names none.
 */
#include "wallet_desk_private.h"

#include "client/outcomes/operation_outcome_description.h"
#include "client/wallet/wallet_service.h"

using namespace walletdesk;

// ---- draw games ------------------------------------------------------------------------------

QCoro::Task<OrderedJson> WalletDesk::tirageGames()
{
    const std::function<QCoro::Task<OrderedJson>()> send = [this]() { return wallet_.service_->tirageGames(); };
    const OrderedJson empty = emptyListsMap({QStringLiteral("games")});
    QCoro::Task<OrderedJson> reading = drawRead(send, empty);
    co_return co_await std::move(reading);
}

QCoro::Task<OrderedJson> WalletDesk::tirageGame(QString gameId)
{
    const std::function<QCoro::Task<OrderedJson>()> send = [this, gameId]() {
        return wallet_.service_->tirageGame(gameId);
    };
    // A refused read still yields these three keys: game as null, player as an empty map and
    // recent_draws as an empty list, so lookups by key work the same way.
    OrderedJson empty = OrderedJson::object();
    empty.set(QStringLiteral("game"), OrderedJson());
    empty.set(QStringLiteral("player"), OrderedJson::object());
    empty.set(QStringLiteral("recent_draws"), OrderedJson::array());
    QCoro::Task<OrderedJson> reading = drawRead(send, empty);
    co_return co_await std::move(reading);
}

// A draw read: the answer as sent, or after the service's refusal `empty`
// with the error set; a changed session gives an empty map.
QCoro::Task<OrderedJson> WalletDesk::drawRead(std::function<QCoro::Task<OrderedJson>()> send, OrderedJson empty)
{
    // Taken before the request, so that current(g) after the wait can tell an answer of this
    // session from one that arrives after a change.
    const qint64 g = generation();
    if (disposed())
        co_return OrderedJson::object();
    try {
        QCoro::Task<OrderedJson> request = send();
        OrderedJson answer = co_await std::move(request);
        if (!current(g))
            co_return OrderedJson::object();
        co_return answer;
    } catch (const WalletException &error) {
        // Other exceptions are not caught here: they reach the caller with no error set and no
        // notify.
        if (!current(g))
            co_return OrderedJson::object();
        setError(error.message());
    }
    notify();
    co_return empty;
}

QString WalletDesk::drawItem(const QString &gameId)
{
    return QStringLiteral("tirage:") + gameId;
}

// A draw action: paid ones carry no key, so an answer lost after sending
// holds the game (whatever is pressed next on it, a purchase or a draw,
// reloads the wallet instead of paying again). A failure that is neither the service's answer nor
// possibly carried out reaches the caller.
WalletDesk::MoneyCall WalletDesk::drawCall(std::function<QCoro::Task<OrderedJson>()> send, bool reloadDashboard,
                                           const QString &unsettledKind)
{
    MoneyCall call;
    call.send = std::move(send);
    call.uncertainText = operationUncertainText();
    call.otherText.reset();
    call.unsettledKind = unsettledKind;
    // Run to settle an unconfirmed action: only the wallet is read again, nothing is sent.
    call.settle = [this]() { return wallet_.loadDashboard(false); };
    // Actions that cost money also refresh the wallet after a success; the shuffle passes false
    // and skips this.
    if (reloadDashboard)
        call.after = [this](OrderedJson) { return wallet_.loadDashboard(false); };
    call.busy = false;
    call.keepKyc = false;
    return call;
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::tirageBuyTokens(QString gameId, QString pin, qint64 tokenCount)
{
    // An empty PIN passes and is left to the service; a non-empty one of the wrong form stops
    // here, before any request.
    if (!pin.isEmpty() && !isValidTransactionPin(pin)) {
        if (!disposed()) {
            setError(pinText);
            notify();
        }
        co_return std::nullopt;
    }
    const std::function<QCoro::Task<OrderedJson>()> send = [this, gameId, pin, tokenCount]() {
        return wallet_.service_->tirageBuyTokens(gameId, tokenCount, pin);
    };
    // Must follow the closure, which holds its own copy: with "1234" the request still sends
    // "1234" while this parameter becomes "0000".
    pin.fill(u'0');
    const MoneyCall call = drawCall(send, true, drawItem(gameId));
    QCoro::Task<std::optional<OrderedJson>> running = moneyCall(call);
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::tirageShuffle(QString gameId)
{
    const std::function<QCoro::Task<OrderedJson>()> send = [this, gameId]() {
        return wallet_.service_->tirageShuffle(gameId);
    };
    // The empty kind names no game, so a shuffle does not share the item that buying and drawing
    // use.
    const MoneyCall call = drawCall(send, false, QString());
    QCoro::Task<std::optional<OrderedJson>> running = moneyCall(call);
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::tirageDraw(QString gameId, QString pin)
{
    if (!pin.isEmpty() && !isValidTransactionPin(pin)) {
        if (!disposed()) {
            setError(pinText);
            notify();
        }
        co_return std::nullopt;
    }
    const std::function<QCoro::Task<OrderedJson>()> send = [this, gameId, pin]() {
        return wallet_.service_->tirageDraw(gameId, pin);
    };
    // As for the tokens, filling before the capture would send zeros as the PIN.
    pin.fill(u'0');
    const MoneyCall call = drawCall(send, true, drawItem(gameId));
    QCoro::Task<std::optional<OrderedJson>> running = moneyCall(call);
    co_return co_await std::move(running);
}
