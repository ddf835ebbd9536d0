#pragma once

// The draw games page: the games the service lists, the selected one with
// its prize, counters and the player's tokens and shuffles, the token
// purchase, the shuffle and the draw, the outcome of the last operation and
// the game's last draws. Every rule of a game is the service's; the page
// reads and acts through the draw operations of the wallet holder.
//
// A load sequence and the wallet holder's generation drop stale loads; an
// operation bumps the sequence when it starts so that no load overwrites
// its outcome, and runs alone (busy). A token purchase is one money step
// of the shared road: reviewed first (the tokens, their price, the fee,
// the total, the game's pot that receives and the account debited), the
// balance checked before its PIN, its outcome told once with its receipt.
// A draw asks the transaction PIN; their answers are dropped once the user, his role, the
// wallet holder or the selected game changed. A purchase or a draw that
// failed reloads the game before the page takes another operation, so that
// an outcome left uncertain shows what the service holds.

#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class AppLifecycle;
class AuthProvider;
class MoneyAccountsHolder;

class WalletProvider;

class TirageGamesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString game READ routeGame WRITE setRouteGame NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)
    // "loading", "empty", "unavailable" or "content".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool detailLoading READ detailLoading NOTIFY changed)
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QStringList gameTitles READ gameTitles NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(bool hasGame READ hasGame NOTIFY changed)
    Q_PROPERTY(QVariantMap hero READ hero NOTIFY changed)
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(int tokenCount READ tokenCount NOTIFY changed)
    Q_PROPERTY(QString tokenLabel READ tokenLabel NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool panelsDisabled READ panelsDisabled NOTIFY changed)
    Q_PROPERTY(bool canDecrement READ canDecrement NOTIFY changed)
    Q_PROPERTY(bool canIncrement READ canIncrement NOTIFY changed)
    Q_PROPERTY(bool canBuy READ canBuy NOTIFY changed)
    Q_PROPERTY(bool canShuffle READ canShuffle NOTIFY changed)
    Q_PROPERTY(bool canDraw READ canDraw NOTIFY changed)
    Q_PROPERTY(QString resultText READ resultText NOTIFY changed)
    Q_PROPERTY(bool won READ won NOTIFY changed)
    Q_PROPERTY(QVariantList recentDraws READ recentDraws NOTIFY changed)
    Q_PROPERTY(int vaultBubbles READ vaultBubbles NOTIFY changed)
    Q_PROPERTY(int shuffleSeed READ shuffleSeed NOTIFY changed)
    // The token purchase's told outcome and its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    static constexpr int minTokens = 1;
    static constexpr int maxTokens = 500;
    static constexpr int firstSeed = 140219;

    // The transaction PIN asked under a title and subtitle, or none.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;

    struct Holders {
        WalletProvider *wallet = nullptr;
        AuthProvider *auth = nullptr;
        // None: the shared PIN dialog over the page.
        PinAsk askPin;
        // None: the running application's.
        AppLifecycle *lifecycle = nullptr;
        // The account a purchase is debited from, named in its review.
        MoneyAccountsHolder *accounts = nullptr;
    };

    explicit TirageGamesScreenState(QObject *parent = nullptr);
    TirageGamesScreenState(Holders holders, std::chrono::milliseconds refreshEvery, QObject *parent = nullptr);
    ~TirageGamesScreenState() override;

    QString routeGame() const { return routeGame_; }
    void setRouteGame(const QString &id);
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    QString body() const;
    bool busy() const { return busy_; }
    bool detailLoading() const { return detailLoading_; }
    bool listLoading() const { return listInFlight_; }
    QString errorText() const { return error_.value_or(QString()); }
    QStringList gameTitles() const;
    int selectedIndex() const;
    bool hasGame() const { return game_.has_value(); }
    QString selectedGameId() const { return selectedId_.value_or(QString()); }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // A test's review and PIN of the purchase's step, instead of the
    // shared dialogs.
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }
    // title, status, statusLabel, prize, bubbles.
    QVariantMap hero() const;
    // Six tiles {value, label}.
    QVariantList stats() const;
    int tokenCount() const { return tokenCount_; }
    QString tokenLabel() const;
    QString totalText() const;
    bool panelsDisabled() const;
    bool canDecrement() const { return !panelsDisabled() && tokenCount_ > minTokens; }
    bool canIncrement() const { return !panelsDisabled() && tokenCount_ < maxTokens; }
    bool canBuy() const;
    bool canShuffle() const;
    bool canDraw() const;
    QString resultText() const { return result_.value_or(QString()); }
    bool won() const { return won_; }
    // The first 12 draws that are maps: {label, winner}.
    QVariantList recentDraws() const;
    int vaultBubbles() const;
    int shuffleSeed() const { return shuffleSeed_; }
    bool refreshRunning() const { return timer_.isActive(); }

    // The service's numbers and amounts as the page reads and writes them.
    static qint64 asInt(const QVariant &value, qint64 fallback = 0);
    static double asDouble(const QVariant &value);
    static QString formatMoney(double value);
    static QString statusLabel(const QString &status);
    // The bubbles the vault draws for a game's `bubble_count`.
    static int vaultBubblesFor(const QVariant &bubbleCount);

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void selectGame(int index);
    Q_INVOKABLE void increment();
    Q_INVOKABLE void decrement();
    Q_INVOKABLE void buy();
    Q_INVOKABLE void shuffle();
    Q_INVOKABLE void draw();

    // The flows, run to their end by the invokables and the tests.
    QCoro::Task<void> loadGames(bool silent);
    QCoro::Task<void> loadGame(QString gameId, bool silent);
    QCoro::Task<void> runBuy();
    QCoro::Task<void> runShuffle();
    QCoro::Task<void> runDraw();

Q_SIGNALS:
    void changed();
    // The vault's animation starts again from its beginning.
    void vaultRestartRequested();
    // The user has no transaction PIN: the page offers to create one.
    void pinSetupRequested();

private:
    struct Captured {
        QString userId;
        int role = 0;
        qint64 generation = 0;
        QString gameId;
    };

    qint64 walletGeneration() const;
    bool loadIsCurrent(qint64 sequence, qint64 generation) const;
    std::optional<Captured> capture() const;
    // An operation the page may start now (`allowed` by its own rule): its
    // capture, the page then busy, a load under way dropped and the last
    // result gone; nothing when it may not start.
    std::optional<Captured> startOperation(bool allowed);
    bool operationIsCurrent(const Captured &captured) const;
    bool mayOperate() const;
    QCoro::Task<std::optional<QString>> requiredPin(QString title, QString subtitle);
    // The purchase of `count` tokens of the game shown, as one money step.
    std::optional<MoneyStep> purchaseStep(int count, const Captured &captured);
    QCoro::Task<void> reloadAfterFailure(Captured captured);
    void reloadAfterReset(qint64 generation, bool silent);
    void showLoadFailure(bool silent, const QString &message);
    void applyPayload(const QVariantMap &answer);
    void clearShownGame();
    QString walletError() const;
    QString gameText(const char *key) const;
    void tick();

    QPointer<WalletProvider> wallet_;
    QPointer<AuthProvider> auth_;
    PinAsk askPin_;
    QPointer<AppLifecycle> lifecycle_;
    MoneyAccountsHolder *accounts_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
    QTimer timer_;

    QString routeGame_;
    bool started_ = false;
    bool pageCurrent_ = true;
    QList<QVariantMap> games_;
    std::optional<QVariantMap> game_;
    QVariantMap player_;
    QVariantList recent_;
    std::optional<QString> selectedId_;
    bool detailLoading_ = true;
    bool listInFlight_ = false;
    bool busy_ = false;
    int tokenCount_ = minTokens;
    int shuffleSeed_ = firstSeed;
    std::optional<QString> result_;
    bool won_ = false;
    qint64 loadSequence_ = 0;
    std::optional<QString> error_;
};
