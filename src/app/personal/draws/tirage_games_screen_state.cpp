/*
 * Drives the page of draw games: it loads the list, then the selected game, and runs purchases,
 * shuffles and draws through the wallet's desk. loadGames chooses the game and hands it to
 * loadGame; applyPayload stores what an answer says of a game, for loads and operations alike.
 * Late answers are sorted out by loadSequence_, which marks the newest load, and by the wallet's
 * generation. While busy_ is set, new loads and operations return at once. The page may go during
 * a co_await, so loads and operations test a QPointer before touching members again.
 */
#include "tirage_games_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/moneystep/money_step_intent.h"
#include "widgets/operation_review.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/variant_numbers.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

const QString listFailedText = QStringLiteral("Impossible de charger les tirages. Réessayez.");
const QString gameFailedText = QStringLiteral("Impossible d’ouvrir ce tirage. Réessayez.");

QVariantMap mapOf(const OrderedJson &json)
{
    // Anything but an object becomes an empty map, so the checks on `success` and `game` that
    // follow fail without a special case.
    return json.isObject() ? json.toQJson().toObject().toVariantMap() : QVariantMap();
}

bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList;
}

bool succeeded(const QVariantMap &answer)
{
    const QVariant success = answer.value(QStringLiteral("success"));
    return success.typeId() == QMetaType::Bool && success.toBool();
}

QString idText(const QVariant &value)
{
    // Gives ids one text form, so that an id sent as a number and one sent as text compare equal:
    // 42.0 becomes "42". The bound of 9.0e15 lies just under 2^53, up to which a double holds
    // whole numbers exactly. A missing or null id gives empty text, which callers treat as no id.
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
    }
    return value.toString();
}

WalletProvider *appWallet()
{
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<WalletProvider>(HolderSlot::wallet) : nullptr;
}

AuthProvider *appAuth()
{
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

MoneyAccountsHolder *appAccounts()
{
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts) : nullptr;
}

// An amount as units of 1/10 000 from its decimal text or JSON number;
// none when it is neither.
std::optional<qint64> exactUnits(const QVariant &value)
{
    // A JSON number is written with four decimals first, so that it passes through the same
    // pattern as a text.
    QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 4) : value.toString().trimmed();
    // Signs, exponents, decimal commas and a fifth decimal are refused, not rounded. Twelve whole
    // digits at most give about 1e16 units, well inside a qint64, which leaves room to multiply by
    // a token count.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{1,4}))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The decimals are padded on the right to four digits: "2.5" gives 20000 + 5000 = 25000 units.
    // With no decimals the padded text is "0000" and adds nothing.
    return m.captured(1).toLongLong() * 10000 + m.captured(2).leftJustified(4, u'0').toLongLong();
}

QString unitsText(qint64 units)
{
    // The reverse of exactUnits, for amounts of zero or more. The remainder is padded on the left:
    // 20050 units give "2.0050", where plain joining would give "2.50".
    return QString::number(units / 10000) + u'.' + QString::number(units % 10000).rightJustified(4, u'0');
}

} // namespace

TirageGamesScreenState::TirageGamesScreenState(QObject *parent)
    : TirageGamesScreenState(Holders{appWallet(), appAuth(), {}, nullptr, appAccounts()}, std::chrono::seconds(18), parent)
{
}

TirageGamesScreenState::TirageGamesScreenState(Holders holders, std::chrono::milliseconds refreshEvery, QObject *parent)
    : QObject(parent)
    , wallet_(holders.wallet)
    , auth_(holders.auth)
    , askPin_(std::move(holders.askPin))
    , lifecycle_(holders.lifecycle)
    , accounts_(holders.accounts)
{
    // Owned by this object as its parent. Its changes are passed on as `changed`, so the page's
    // bindings follow a purchase without watching a second object.
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &TirageGamesScreenState::changed);
    // The timer is only set up here; it runs from start().
    timer_.setInterval(refreshEvery);
    connect(&timer_, &QTimer::timeout, this, &TirageGamesScreenState::tick);
}

TirageGamesScreenState::~TirageGamesScreenState() = default;

// ---- inputs

void TirageGamesScreenState::setRouteGame(const QString &id)
{
    if (routeGame_ == id)
        return;
    routeGame_ = id;
    // An empty route leaves the selection as it is, while start() reads an empty route as no
    // choice and lets loadGames pick the first game.
    if (!id.isEmpty())
        selectedId_ = id;
    Q_EMIT changed();
    // A page that follows a new route value shows that game.
    if (started_ && !id.isEmpty())
        reload();
}

void TirageGamesScreenState::setPageCurrent(bool current)
{
    if (pageCurrent_ == current)
        return;
    pageCurrent_ = current;
    Q_EMIT changed();
}

// ---- what the page shows

QString TirageGamesScreenState::body() const
{
    // The list decides: once games are known the page stays on its content, even while a detail
    // loads or when an error is set. Loading is shown only while there is neither a game nor a
    // list.
    if (detailLoading_ && !game_ && games_.isEmpty())
        return QStringLiteral("loading");
    if (games_.isEmpty())
        return error_ ? QStringLiteral("unavailable") : QStringLiteral("empty");
    return QStringLiteral("content");
}

QStringList TirageGamesScreenState::gameTitles() const
{
    QStringList titles;
    for (const QVariantMap &g : games_) {
        const QString title = g.value(QStringLiteral("title")).toString();
        titles.append(title.isEmpty() ? QStringLiteral("Tirage") : title);
    }
    return titles;
}

int TirageGamesScreenState::selectedIndex() const
{
    if (!selectedId_)
        return -1;
    // Ids are compared through idText, as the list may carry numbers. The result is -1 when
    // nothing is selected or the selected game is no longer listed.
    for (int i = 0; i < games_.size(); ++i) {
        if (idText(games_.at(i).value(QStringLiteral("game_id"))) == *selectedId_)
            return i;
    }
    return -1;
}

QString TirageGamesScreenState::gameText(const char *key) const
{
    return game_ ? game_->value(QLatin1String(key)).toString() : QString();
}

QVariantMap TirageGamesScreenState::hero() const
{
    if (!game_)
        return {};
    const QString title = gameText("title");
    QString currency = gameText("currency");
    if (currency.isEmpty())
        currency = QStringLiteral("USD");
    QString status = gameText("status");
    if (status.isEmpty())
        status = QStringLiteral("draft");
    return {{QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Tirage") : title},
            {QStringLiteral("status"), status},
            {QStringLiteral("statusLabel"), statusLabel(status)},
            {QStringLiteral("prize"),
             formatMoney(asDouble(game_->value(QStringLiteral("prize_amount")))) + u' ' + currency},
            {QStringLiteral("bubbles"), QString::number(asInt(game_->value(QStringLiteral("bubble_count"))))}};
}

QVariantList TirageGamesScreenState::stats() const
{
    if (!game_)
        return {};
    const auto tile = [](qint64 value, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), QString::number(value)}, {QStringLiteral("label"), label}};
    };
    QString currency = gameText("currency");
    if (currency.isEmpty())
        currency = QStringLiteral("USD");
    return {tile(asInt(player_.value(QStringLiteral("tokens_available"))), QStringLiteral("Tokens")),
            tile(asInt(player_.value(QStringLiteral("shuffles_remaining"))), QStringLiteral("Melanges")),
            tile(asInt(game_->value(QStringLiteral("participants_count"))), QStringLiteral("Participants")),
            tile(asInt(game_->value(QStringLiteral("active_viewers"))), QStringLiteral("Sur la page")),
            tile(asInt(game_->value(QStringLiteral("draw_count"))), QStringLiteral("Tirages")),
            QVariantMap{{QStringLiteral("value"),
                         formatMoney(asDouble(game_->value(QStringLiteral("token_price")))) + u' ' + currency},
                        {QStringLiteral("label"), QStringLiteral("Prix token")}}};
}

QString TirageGamesScreenState::tokenLabel() const
{
    return QString::number(tokenCount_) + QStringLiteral(" token") + (tokenCount_ > 1 ? QStringLiteral("s") : QString());
}

QString TirageGamesScreenState::totalText() const
{
    if (!game_)
        return {};
    QString currency = gameText("currency");
    if (currency.isEmpty())
        currency = QStringLiteral("USD");
    // Computed in floating point and shortened by formatMoney, so this text is for display. The
    // amount to debit is worked out in exact units in purchaseStep.
    return formatMoney(asDouble(game_->value(QStringLiteral("token_price"))) * tokenCount_) + u' ' + currency;
}

bool TirageGamesScreenState::panelsDisabled() const
{
    // An error blocks the operations even when a game is still shown, until a load clears it.
    return busy_ || detailLoading_ || error_.has_value();
}

bool TirageGamesScreenState::canBuy() const
{
    // The shuffle and draw conditions build on this one, so closing a game or starting an
    // operation turns off all three buttons together.
    return !panelsDisabled() && gameText("status") == u"open";
}

bool TirageGamesScreenState::canShuffle() const
{
    return canBuy() && asInt(player_.value(QStringLiteral("shuffles_remaining"))) > 0;
}

bool TirageGamesScreenState::canDraw() const
{
    return canBuy() && asInt(player_.value(QStringLiteral("tokens_available"))) >= 1;
}

QVariantList TirageGamesScreenState::recentDraws() const
{
    QVariantList chips;
    for (const QVariant &entry : recent_) {
        // The limit counts chips made, not entries read: an entry that is not a map is skipped and
        // does not use up one of the twelve places. A draw without a bubble number is labelled
        // "#-".
        if (chips.size() == 12)
            break;
        if (!isMap(entry))
            continue;
        const QVariantMap draw = entry.toMap();
        const QVariant bubble = draw.value(QStringLiteral("drawn_bubble"));
        const bool present = bubble.isValid() && !bubble.isNull();
        const QVariant winner = draw.value(QStringLiteral("is_winner"));
        chips.append(QVariantMap{
            {QStringLiteral("label"), u'#' + (present ? QString::number(asInt(bubble)) : QStringLiteral("-"))},
            {QStringLiteral("winner"), winner.typeId() == QMetaType::Bool && winner.toBool()}});
    }
    return chips;
}

int TirageGamesScreenState::vaultBubbles() const
{
    const QVariant count = game_ ? game_->value(QStringLiteral("bubble_count")) : QVariant();
    return vaultBubblesFor(count);
}

// ---- numbers

qint64 TirageGamesScreenState::asInt(const QVariant &value, qint64 fallback)
{
    if (holdsWholeNumber(value))
        return value.toLongLong();
    switch (value.typeId()) {
    case QMetaType::Double: {
        // Decimals are cut, not rounded: 3.9 gives 3 and -3.9 gives -3. The bound stays below the
        // largest qint64, about 9.22e18, since converting a double beyond the range is undefined.
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::abs(d) >= 9.2e18)
            return fallback;
        return qint64(std::trunc(d));
    }
    default:
        break;
    }
    if (value.typeId() != QMetaType::QString)
        return fallback;
    bool ok = false;
    // A text must be a whole number after trimming: " 12 " gives 12, while "12.5" gives the
    // fallback.
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    return ok ? parsed : fallback;
}

double TirageGamesScreenState::asDouble(const QVariant &value)
{
    // What cannot be read as a finite number counts as 0. The finite test also matters for texts,
    // because Qt parses "nan" and "inf" as valid doubles.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return std::isfinite(value.toDouble()) ? value.toDouble() : 0.0;
    case QMetaType::QString: {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(parsed) ? parsed : 0.0;
    }
    default:
        return 0.0;
    }
}

QString TirageGamesScreenState::formatMoney(double value)
{
    // Tested from the largest unit down: 2500000 gives "2.50M", 1500 gives "1.5k", 12 gives "12"
    // and 12.5 gives "12.50".
    if (value >= 1000000)
        return QString::number(value / 1000000, 'f', 2) + u'M';
    if (value >= 1000)
        return QString::number(value / 1000, 'f', 1) + u'k';
    if (value == std::trunc(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 2);
}

QString TirageGamesScreenState::statusLabel(const QString &status)
{
    if (status == u"open")
        return QStringLiteral("OUVERT");
    if (status == u"paused")
        return QStringLiteral("PAUSE");
    if (status == u"closed_won")
        return QStringLiteral("GAGNE");
    if (status == u"closed_no_winner")
        return QStringLiteral("CLOTURE");
    // "draft" and any status not known here share this label.
    return QStringLiteral("BROUILLON");
}

int TirageGamesScreenState::vaultBubblesFor(const QVariant &bubbleCount)
{
    // An unreadable count is taken as 1000, so a vault is drawn before a game is loaded: 1000 / 18
    // rounds to 56 bubbles. The clamp keeps the picture between sparse and crowded: 600 would give
    // 33 and becomes 36, 2000 would give 111 and becomes 95.
    const qint64 n = asInt(bubbleCount, 1000);
    // std::round takes halves away from zero.
    const double drawn = std::round(double(n) / 18.0);
    return int(std::clamp(drawn, 36.0, 95.0));
}

// ---- start, timer, stop

void TirageGamesScreenState::start()
{
    // A second call does nothing, so the page may call this more than once without a second first
    // load.
    if (started_)
        return;
    started_ = true;
    selectedId_ = routeGame_.isEmpty() ? std::nullopt : std::optional<QString>(routeGame_);
    timer_.start();
    // The first load follows the first frame.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The queued call has this object as its context and is dropped if the object goes
            // first. Letting go of the task does not stop the coroutine; it runs on by itself.
            QCoro::Task<void> first = loadGames(false);
            Q_UNUSED(first);
        },
        Qt::QueuedConnection);
}

void TirageGamesScreenState::stop()
{
    timer_.stop();
}

void TirageGamesScreenState::tick()
{
    // A refresh by timer gives way to whatever the page is doing; the next tick tries again.
    if (!pageCurrent_ || busy_ || detailLoading_)
        return;
    const AppLifecycle *lifecycle = lifecycle_ ? lifecycle_.data() : AppLifecycle::application();
    if (lifecycle && !canRefreshPageInBackground(nullptr, auth_, *lifecycle))
        return;
    // With an auth holder, nothing is read while no user is signed in or the wallet is locked.
    // Without a holder this test is passed over.
    if (auth_ && (!auth_->userId() || auth_->isLocked()))
        return;
    QCoro::Task<void> refresh = loadGames(true);
    Q_UNUSED(refresh);
}

void TirageGamesScreenState::reload()
{
    QCoro::Task<void> load = loadGames(false);
    Q_UNUSED(load);
}

void TirageGamesScreenState::selectGame(int index)
{
    if (busy_ || index < 0 || index >= games_.size())
        return;
    const QString id = idText(games_.at(index).value(QStringLiteral("game_id")));
    // Choosing the selected game again does not load it again. An entry without an id cannot be
    // loaded and is ignored.
    if (id.isEmpty() || std::optional<QString>(id) == selectedId_)
        return;
    // Set before the load starts: loadGame drops an answer whose id is not the selected one, so
    // the reverse order could discard the game just chosen.
    selectedId_ = id;
    Q_EMIT changed();
    QCoro::Task<void> load = loadGame(id, false);
    Q_UNUSED(load);
}

void TirageGamesScreenState::increment()
{
    if (!canIncrement())
        return;
    ++tokenCount_;
    // What was told of the last purchase goes once the count changes.
    outcome_->dismiss();
    Q_EMIT changed();
}

void TirageGamesScreenState::decrement()
{
    if (!canDecrement())
        return;
    --tokenCount_;
    outcome_->dismiss();
    Q_EMIT changed();
}

// ---- loads

qint64 TirageGamesScreenState::walletGeneration() const
{
    return wallet_ ? wallet_->generation() : 0;
}

QString TirageGamesScreenState::walletError() const
{
    return wallet_ ? wallet_->errorText() : QString();
}

bool TirageGamesScreenState::loadIsCurrent(qint64 sequence, qint64 generation) const
{
    // The sequence tells whether a newer load or an operation has begun, the generation whether
    // the wallet holder was reset. Both are captured before the request and compared after it.
    return wallet_ && sequence == loadSequence_ && wallet_->generation() == generation;
}

// A load dropped because the wallet holder was reset meanwhile (a sign-in
// binding its account, another active account): nothing else would load
// the page again while it waits for its first game, so it reads the list
// once more for the holder as it is now.
void TirageGamesScreenState::reloadAfterReset(qint64 generation, bool silent)
{
    // An unchanged generation means the load was dropped for a newer load or an operation, and
    // reading again here would only compete with it.
    if (!wallet_ || wallet_->generation() == generation)
        return;
    // Queued, so that the load which was dropped has returned before the next one starts.
    QMetaObject::invokeMethod(
        this,
        [this, silent] {
            QCoro::Task<void> again = loadGames(silent);
            Q_UNUSED(again);
        },
        Qt::QueuedConnection);
}

void TirageGamesScreenState::showLoadFailure(bool silent, const QString &message)
{
    detailLoading_ = false;
    // A background refresh that fails while something is shown stays quiet. An error would disable
    // the buttons, and the data on the page is still the last that was read.
    if (!(silent && (game_ || !games_.isEmpty())))
        error_ = message;
    Q_EMIT changed();
}

void TirageGamesScreenState::clearShownGame()
{
    // Clears what belongs to one game. The list and the selection stay, as callers are moving from
    // one game to another.
    game_.reset();
    player_.clear();
    recent_.clear();
    result_.reset();
    won_ = false;
}

QCoro::Task<void> TirageGamesScreenState::loadGames(bool silent)
{
    // One list request at a time. From here on, each way out that finds the page alive must clear
    // listInFlight_, or no list would be read again.
    if (!wallet_ || busy_ || listInFlight_)
        co_return;
    listInFlight_ = true;
    const qint64 generation = wallet_->generation();
    const qint64 sequence = ++loadSequence_;
    // The loading state is for an empty page; a refresh leaves what is shown in place, with its
    // buttons usable.
    if (!game_ && games_.isEmpty())
        detailLoading_ = true;
    if (!silent)
        error_.reset();
    Q_EMIT changed();
    const QPointer<TirageGamesScreenState> self(this);
    std::optional<QString> target;
    try {
        QCoro::Task<OrderedJson> reading = wallet_->desk()->tirageGames();
        const OrderedJson json = co_await std::move(reading);
        if (!self)
            co_return;
        // The answer is not used, but the flag is cleared first: the queued reload would otherwise
        // stop at the guard on listInFlight_.
        if (!loadIsCurrent(sequence, generation)) {
            listInFlight_ = false;
            Q_EMIT changed();
            reloadAfterReset(generation, silent);
            co_return;
        }
        const QVariantMap answer = mapOf(json);
        const QVariant list = answer.value(QStringLiteral("games"));
        if (!succeeded(answer) || !isList(list)) {
            listInFlight_ = false;
            const QString error = walletError();
            showLoadFailure(silent, error.isEmpty() ? listFailedText : error);
            co_return;
        }
        QList<QVariantMap> games;
        for (const QVariant &entry : list.toList()) {
            if (isMap(entry))
                games.append(entry.toMap());
        }
        // The selection is kept if the new list still has it, otherwise the first game takes its
        // place. With game 7 selected and a list of 3 and 5, the target becomes 3. An empty list
        // leaves no target, and no detail is read.
        for (const QVariantMap &g : games) {
            if (selectedId_ && idText(g.value(QStringLiteral("game_id"))) == *selectedId_)
                target = selectedId_;
        }
        if (!target && !games.isEmpty()) {
            const QString first = idText(games.first().value(QStringLiteral("game_id")));
            if (!first.isEmpty())
                target = first;
        }
        games_ = games;
        selectedId_ = target;
        detailLoading_ = false;
        error_.reset();
        // The details of a game that is no longer the target go at once, so they do not stand
        // under another game's selection while the new ones load.
        if (game_ && std::optional<QString>(idText(game_->value(QStringLiteral("game_id")))) != target)
            clearShownGame();
    } catch (...) {
        if (!self)
            co_return;
        listInFlight_ = false;
        if (loadIsCurrent(sequence, generation))
            showLoadFailure(silent, listFailedText);
        else
            Q_EMIT changed();
        co_return;
    }
    // The list part is finished, so the flag is released before the detail is read.
    listInFlight_ = false;
    Q_EMIT changed();
    if (target) {
        // Read silently: the list has just been loaded, so a detail that fails sets no error and
        // the list stays usable.
        QCoro::Task<void> detail = loadGame(*target, true);
        co_await std::move(detail);
    }
}

QCoro::Task<void> TirageGamesScreenState::loadGame(QString gameId, bool silent)
{
    if (!wallet_ || busy_ || gameId.isEmpty())
        co_return;
    const qint64 generation = wallet_->generation();
    const qint64 sequence = ++loadSequence_;
    // Reading the same game again leaves its details and buttons in place; moving to another
    // clears them and shows the page as loading.
    const bool another = game_ && idText(game_->value(QStringLiteral("game_id"))) != gameId;
    if (!game_ || another)
        detailLoading_ = true;
    if (!silent)
        error_.reset();
    if (another)
        clearShownGame();
    Q_EMIT changed();
    const QPointer<TirageGamesScreenState> self(this);
    try {
        QCoro::Task<OrderedJson> reading = wallet_->desk()->tirageGame(gameId);
        const OrderedJson json = co_await std::move(reading);
        if (!self)
            co_return;
        // The selection is tested as well as the counters: an answer for a game the user has left
        // must not replace the one now chosen.
        if (!loadIsCurrent(sequence, generation) || selectedId_ != std::optional<QString>(gameId)) {
            reloadAfterReset(generation, silent);
            co_return;
        }
        const QVariantMap answer = mapOf(json);
        const QVariant game = answer.value(QStringLiteral("game"));
        // A successful answer counts only if it carries the game asked for. Otherwise the wallet's
        // own error text is shown, or a general one when it has none.
        if (succeeded(answer) && isMap(game) && idText(game.toMap().value(QStringLiteral("game_id"))) == gameId) {
            applyPayload(answer);
            detailLoading_ = false;
            error_.reset();
            Q_EMIT changed();
            co_return;
        }
        const QString error = walletError();
        showLoadFailure(silent, error.isEmpty() ? gameFailedText : error);
    } catch (...) {
        if (self && loadIsCurrent(sequence, generation) && selectedId_ == std::optional<QString>(gameId))
            showLoadFailure(silent, gameFailedText);
    }
}

void TirageGamesScreenState::applyPayload(const QVariantMap &answer)
{
    const QVariant game = answer.value(QStringLiteral("game"));
    // Without a game the payload changes nothing, so what is shown stays consistent. This method
    // emits no signal; the flows that use it emit `changed` when they are done.
    if (!isMap(game))
        return;
    const QVariantMap g = game.toMap();
    game_ = g;
    const QVariant player = answer.value(QStringLiteral("player"));
    // A missing player leaves an empty map: tokens and shuffles then read as 0, which disables
    // drawing and shuffling.
    player_ = isMap(player) ? player.toMap() : QVariantMap();
    // An answer without the key keeps the draws already shown.
    if (answer.contains(QStringLiteral("recent_draws"))) {
        // A list of draws that is no list shows none.
        const QVariant draws = answer.value(QStringLiteral("recent_draws"));
        recent_ = isList(draws) ? draws.toList() : QVariantList();
    }
    const QString id = idText(g.value(QStringLiteral("game_id")));
    selectedId_ = id;
    // The list entry is replaced too, so the titles there agree with the game just read.
    for (QVariantMap &entry : games_) {
        if (idText(entry.value(QStringLiteral("game_id"))) == id)
            entry = g;
    }
}

// ---- operations

std::optional<TirageGamesScreenState::Captured> TirageGamesScreenState::capture() const
{
    // Records who is acting, on which wallet generation and for which game. operationIsCurrent
    // compares this with the state after each wait.
    if (!wallet_ || !selectedId_)
        return std::nullopt;
    Captured c;
    c.userId = auth_ ? auth_->userIdText() : QString();
    c.role = auth_ ? int(auth_->role()) : 0;
    c.generation = wallet_->generation();
    c.gameId = *selectedId_;
    return c;
}

// The start of every operation; each also needs what its button needs (an
// open game, a shuffle or a token left), so that no press reaches the
// service for a game that offers nothing.
bool TirageGamesScreenState::mayOperate() const
{
    return selectedId_ && !busy_ && !detailLoading_ && !error_;
}

bool TirageGamesScreenState::operationIsCurrent(const Captured &captured) const
{
    // A reset wallet, another user or role, a sign-out or another selected game each end the
    // operation's claim on the page. Its late answer must then not be shown as the new user's or
    // the new game's.
    if (!wallet_ || wallet_->generation() != captured.generation)
        return false;
    if (auth_ && (!auth_->isAuthenticated() || !auth_->userId() || auth_->userIdText() != captured.userId
                  || int(auth_->role()) != captured.role))
        return false;
    return selectedId_ == std::optional<QString>(captured.gameId);
}

QCoro::Task<std::optional<QString>> TirageGamesScreenState::requiredPin(QString title, QString subtitle)
{
    // Any status but `present`, or no auth holder, asks the page to set up a PIN and gives none
    // back. The caller treats an empty result as a reason to stop before sending.
    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        Q_EMIT pinSetupRequested();
        co_return std::nullopt;
    }
    // A PIN question supplied with the holders takes the place of the dialog.
    if (askPin_) {
        QCoro::Task<std::optional<QString>> typed = askPin_(title, subtitle);
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    }
    QCoro::Task<std::optional<QString>> typed = askTransactionPin(this, title, subtitle, nullptr);
    const std::optional<QString> pin = co_await std::move(typed);
    co_return pin;
}

// What a purchase of `count` tokens debits, reviewed before the PIN: the
// game takes no fee, the tokens' price is the whole debit, paid into the
// game's pot. None when the game states no price.
std::optional<MoneyStep> TirageGamesScreenState::purchaseStep(int count, const Captured &captured)
{
    if (!game_ || !wallet_)
        return std::nullopt;
    const QString currency = gameText("currency").isEmpty() ? QStringLiteral("USD") : gameText("currency");
    // A price that exactUnits cannot read exactly gives no step, and runBuy then ends without
    // asking for a PIN or sending anything.
    const std::optional<qint64> price = exactUnits(game_->value(QStringLiteral("token_price")));
    if (!price)
        return std::nullopt;
    const QString title = gameText("title").isEmpty() ? QStringLiteral("Tirage") : gameText("title");
    const std::optional<QJsonObject> account = accounts_ ? accounts_->activeAccount() : std::nullopt;
    MoneyStep step(MoneyStepNames::drawTokens);
    // The total is multiplied in whole units: three tokens at 2.5 make 25000 * 3 = 75000, shown as
    // "7.5000", with no floating-point error in the amount reviewed.
    step.review = MoneyStepReview(QStringLiteral("Vérifier mon achat de jetons"))
                      .line(QStringLiteral("Tirage"), title)
                      .line(QStringLiteral("Achat"), QString::number(count)
                                                         + (count > 1 ? QStringLiteral(" jetons") : QStringLiteral(" jeton")))
                      .line(QStringLiteral("Prix d’un jeton"), financialMoneyText(unitsText(*price), currency))
                      .amount(unitsText(*price * count), currency)
                      .fee(QStringLiteral("0"))
                      .recipient(QStringLiteral("Cagnotte du tirage « ") + title + QStringLiteral(" »"))
                      .debited(reviewAccountText(account ? &*account : nullptr));
    step.facts.available = wallet_->exactBalanceFor(currency);
    step.facts.availableCurrency = currency;
    step.pinTitle = QStringLiteral("PIN achat tokens");
    step.pinNote = QStringLiteral("Confirmez l’achat de ") + QString::number(count) + QStringLiteral(" token(s).");
    step.receiptTitle = QStringLiteral("Achat de jetons de tirage");
    if (auth_)
        step.receiptPayer = auth_->displayNameText();
    // Weak pointers, because the step's callbacks run later, when the page or the wallet holder
    // may be gone.
    const QPointer<TirageGamesScreenState> self(this);
    const QPointer<WalletProvider> wallet = wallet_;
    const QString gameId = captured.gameId;
    // A coroutine lambda reads its captures from the lambda object, so the step must stay alive
    // until this has finished. `count` is a copy, so the request asks for the number that was
    // reviewed.
    step.send = [self, wallet, gameId, count](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        QCoro::Task<std::optional<OrderedJson>> sending = wallet->desk()->tirageBuyTokens(gameId, std::move(pin), count);
        const std::optional<OrderedJson> answer = co_await std::move(sending);
        // The request has gone out, but there is no longer a page or wallet to apply its answer
        // to, so it is reported as not confirmed and not as a failure.
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        if (!answer) {
            const WriteOutcome failed = wallet->desk()->outcomeOf(answer);
            co_return failed;
        }
        // The answer carries the game as it is now: the page shows it.
        self->applyPayload(mapOf(*answer));
        const QVariant message = mapOf(*answer).value(QStringLiteral("message"));
        QString text = message.typeId() == QMetaType::QString ? message.toString() : QString();
        if (text.isEmpty())
            text = QStringLiteral("Jetons ajoutés à votre coffre de tirage.");
        const WriteOutcome done = WriteOutcome::applied(*answer, text);
        co_return done;
    };
    step.clear = [self] {
        // Puts the count back to the minimum, and emits only if that changes something.
        if (self && self->tokenCount_ != minTokens) {
            self->tokenCount_ = minTokens;
            Q_EMIT self->changed();
        }
    };
    step.current = [self, captured] { return self && self->operationIsCurrent(captured); };
    step.askReview = stepReview_;
    step.askPin = stepPin_ ? stepPin_ : moneyStepPinOf(askPin_);
    return step;
}

// After a purchase or a draw that failed, possibly after reaching the
// service: the game as the service holds it now, before anything else.
QCoro::Task<void> TirageGamesScreenState::reloadAfterFailure(Captured captured)
{
    // Runs while busy_ is still set, so no refresh or second operation can cross it. A failure
    // here sets no error: the message about the operation itself is the one to keep.
    const QPointer<TirageGamesScreenState> self(this);
    try {
        QCoro::Task<OrderedJson> reading = wallet_->desk()->tirageGame(captured.gameId);
        const OrderedJson json = co_await std::move(reading);
        if (!self || !operationIsCurrent(captured))
            co_return;
        const QVariantMap answer = mapOf(json);
        const QVariant game = answer.value(QStringLiteral("game"));
        if (succeeded(answer) && isMap(game) && idText(game.toMap().value(QStringLiteral("game_id"))) == captured.gameId)
            applyPayload(answer);
    } catch (...) {
        // What is shown stays; the next refresh reads the game again.
    }
}

std::optional<TirageGamesScreenState::Captured> TirageGamesScreenState::startOperation(bool allowed)
{
    if (!mayOperate() || !allowed)
        return std::nullopt;
    const std::optional<Captured> captured = capture();
    if (!captured)
        return std::nullopt;
    // Raising the sequence makes a load already on its way stale, so an older picture of the game
    // cannot overwrite the outcome of this operation. The caller must clear busy_ on each path
    // that finds the page alive.
    busy_ = true;
    ++loadSequence_;
    result_.reset();
    return captured;
}

// A draw: the PIN, then the request while the operation is still the
// page's, then its outcome. One that failed reads the game again before
// the page takes another operation.
QCoro::Task<void> TirageGamesScreenState::runDraw()
{
    // canDraw must be read before startOperation sets busy_, as it is false while the page is
    // busy.
    const std::optional<Captured> captured = startOperation(canDraw());
    if (!captured)
        co_return;
    outcome_->dismiss();
    Q_EMIT changed();
    const QString failedText = QStringLiteral("Tirage impossible.");
    const QPointer<TirageGamesScreenState> self(this);
    try {
        std::optional<QString> pin;
        if (self && operationIsCurrent(*captured)) {
            QCoro::Task<std::optional<QString>> asking = requiredPin(
                QStringLiteral("Confirmer le tirage"), QStringLiteral("Un gain éventuel sera versé sur votre compte Zorvane."));
            pin = co_await std::move(asking);
        }
        // Tested again after the PIN: the account or the selected game may have changed while the
        // question was open, and the draw must not go out for the earlier one.
        if (self && pin && operationIsCurrent(*captured)) {
            QCoro::Task<std::optional<OrderedJson>> sending = wallet_->desk()->tirageDraw(captured->gameId, *pin);
            const std::optional<OrderedJson> answer = co_await std::move(sending);
            // If the operation is no longer the page's, the answer is left unshown; busy_ is still
            // cleared at the end.
            if (self && operationIsCurrent(*captured)) {
                won_ = false;
                if (!answer) {
                    const QString error = walletError();
                    result_ = error.isEmpty() ? failedText : error;
                    Q_EMIT changed();
                    // Awaited before busy_ is cleared. The draw may have taken a token even though
                    // no answer came, so the counts are read again before another draw is
                    // possible.
                    QCoro::Task<void> reloading = reloadAfterFailure(*captured);
                    co_await std::move(reloading);
                } else {
                    const QVariantMap map = mapOf(*answer);
                    applyPayload(map);
                    const QVariant winner = map.value(QStringLiteral("winner"));
                    // Only a boolean true counts as a win; a missing or differently typed value
                    // shows no gain.
                    won_ = winner.typeId() == QMetaType::Bool && winner.toBool();
                    const QVariant message = map.value(QStringLiteral("message"));
                    QString text = message.typeId() == QMetaType::QString ? message.toString() : QString();
                    if (text.isEmpty())
                        text = won_ ? QStringLiteral("Vous avez gagne.") : QStringLiteral("Pas de gain sur ce tirage.");
                    result_ = text;
                }
            }
        }
    } catch (...) {
        if (self && operationIsCurrent(*captured)) {
            result_ = failedText;
            won_ = false;
        }
    }
    if (!self)
        co_return;
    busy_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> TirageGamesScreenState::runBuy()
{
    // Does not use startOperation, because the PIN status must be tested before the page becomes
    // busy. It also stops while the outcome of an earlier purchase is still at work.
    if (!mayOperate() || !canBuy() || outcome_->busy())
        co_return;
    const std::optional<Captured> captured = capture();
    if (!captured)
        co_return;
    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        Q_EMIT pinSetupRequested();
        co_return;
    }
    busy_ = true;
    // As in startOperation, a load in flight becomes stale here.
    ++loadSequence_;
    result_.reset();
    won_ = false;
    Q_EMIT changed();
    const QPointer<TirageGamesScreenState> self(this);
    // Copied before the first wait, so that the review, the debit and the request all speak of the
    // same number of tokens.
    const int count = tokenCount_;
    try {
        // The balance is checked before the PIN: one not read yet (just
        // signed in) is read first.
        const QString currency = gameText("currency").isEmpty() ? QStringLiteral("USD") : gameText("currency");
        if (wallet_ && !wallet_->exactBalanceFor(currency)) {
            QCoro::Task<void> reading = wallet_->loadBalance(true);
            co_await std::move(reading);
        }
        std::optional<MoneyStep> step;
        // Reading the balance may have taken a while; a step is built only if user, wallet and
        // game are still those captured.
        if (self && operationIsCurrent(*captured))
            step = purchaseStep(count, *captured);
        if (!step) {
            if (self) {
                // This path returns before the common ending, so it has to release the page
                // itself.
                busy_ = false;
                Q_EMIT changed();
            }
            co_return;
        }
        // The message of the previous purchase goes before the new step begins.
        outcome_->dismiss();
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(*step));
        const MoneyStepOutcome::Result ended = co_await std::move(running);
        // A purchase that did not end applied may have reached the
        // service: the game as it holds it, before another operation.
        const bool sent = ended == MoneyStepOutcome::Result::Refused || ended == MoneyStepOutcome::Result::NotConfirmed;
        if (self && sent && outcome_->place() == PageToldOutcome::Place::Action && operationIsCurrent(*captured)) {
            QCoro::Task<void> reloading = reloadAfterFailure(*captured);
            co_await std::move(reloading);
        }
    } catch (...) {
        // A purchase tells its failure through outcome_, where a draw or a shuffle writes to
        // result_.
        if (self && operationIsCurrent(*captured))
            outcome_->tell(PageToldOutcome::Place::Action, QStringLiteral("Achat impossible."), OperationFeedbackTone::Error);
    }
    if (!self)
        co_return;
    busy_ = false;
    Q_EMIT changed();
}


QCoro::Task<void> TirageGamesScreenState::runShuffle()
{
    // A shuffle asks for no PIN and goes straight to the request. If it fails, the game is not
    // read again, unlike after a draw.
    const std::optional<Captured> captured = startOperation(canShuffle());
    if (!captured)
        co_return;
    Q_EMIT changed();
    const QPointer<TirageGamesScreenState> self(this);
    try {
        QCoro::Task<std::optional<OrderedJson>> shuffling = wallet_->desk()->tirageShuffle(captured->gameId);
        const std::optional<OrderedJson> answer = co_await std::move(shuffling);
        if (self && operationIsCurrent(*captured)) {
            if (!answer) {
                const QString error = walletError();
                result_ = error.isEmpty() ? QStringLiteral("Melange impossible.") : error;
                won_ = false;
            } else {
                const QVariantMap map = mapOf(*answer);
                applyPayload(map);
                // When the answer gives no readable seed, 73 is added to the old one, 100 becoming
                // 173, so the vault still changes its picture. The sum is made in 64 bits and
                // cannot overflow there.
                shuffleSeed_ = int(asInt(map.value(QStringLiteral("shuffle_seed")), qint64(shuffleSeed_) + 73));
                result_ = QStringLiteral("Bulles melangees.");
                won_ = false;
                // Requested after the new seed is stored, so a handler that reads the seed on this
                // signal finds the new one.
                Q_EMIT vaultRestartRequested();
            }
        }
    } catch (...) {
        if (self && operationIsCurrent(*captured)) {
            result_ = QStringLiteral("Melange impossible.");
            won_ = false;
        }
    }
    // The captured operation may be out of date here, but busy_ belongs to the page and is
    // released all the same.
    if (!self)
        co_return;
    busy_ = false;
    Q_EMIT changed();
}

void TirageGamesScreenState::buy()
{
    // The press returns at the first wait and the flow runs on without its task. Repeated presses
    // are stopped by busy_ inside the flow, and the same holds for the two methods below.
    QCoro::Task<void> flow = runBuy();
    Q_UNUSED(flow);
}

void TirageGamesScreenState::shuffle()
{
    QCoro::Task<void> flow = runShuffle();
    Q_UNUSED(flow);
}

void TirageGamesScreenState::draw()
{
    QCoro::Task<void> flow = runDraw();
    Q_UNUSED(flow);
}
