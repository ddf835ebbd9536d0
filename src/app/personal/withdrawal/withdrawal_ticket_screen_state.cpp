#include "personal/withdrawal/withdrawal_ticket_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/withdrawal/withdrawal_data_source.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/exact_money.h"
#include "widgets/page_told_outcome.h"

#include <QPointer>

using namespace Withdrawal;

WithdrawalTicketScreenState::WithdrawalTicketScreenState(QObject *parent)
    : WithdrawalTicketScreenState(PaymentHolders::fromApp(), PinAsk(), [] { return QDateTime::currentDateTimeUtc(); },
                                  makeQtOneShotTimer, parent)
{
    askPin_ = pinDialogAsk(this);
}

WithdrawalTicketScreenState::WithdrawalTicketScreenState(PaymentHolders holders, PinAsk askPin, Clock clock,
                                                         OneShotTimerFactory timers, QObject *parent)
    : QObject(parent)
    , WithdrawalPageParts{std::move(holders), std::move(askPin), std::move(clock), std::move(timers)}
{
    holders_.listen(this, [this] { dependenciesChanged(); });
    QMetaObject::invokeMethod(this, [this] { dependenciesChanged(); }, Qt::QueuedConnection);
}

WithdrawalTicketScreenState::~WithdrawalTicketScreenState()
{
    ++generation_;
    if (expiryTimer_)
        expiryTimer_->stop();
}

void WithdrawalTicketScreenState::setTicketId(const QString &id)
{
    if (id == ticketId_)
        return;
    ticketId_ = id;
    ticket_.reset();
    Q_EMIT changed();
    if (source_)
        reload();
}

void WithdrawalTicketScreenState::dependenciesChanged()
{
    const bool created = !source_;
    if (created)
        source_ = std::make_unique<ApiWithdrawalDataSource>(holders_, false);
    const QString key = source_->contextKey();
    if (!created && contextKey_ == key) {
        Q_EMIT changed();
        return;
    }
    ++generation_;
    contextKey_ = key;
    ticket_.reset();
    error_.reset();
    loading_ = true;
    cancelling_ = false;
    pinMissing_ = false;
    Q_EMIT changed();
    // Queued on the page itself: nothing runs once it is gone.
    QMetaObject::invokeMethod(this, [this] { reload(); }, Qt::QueuedConnection);
}

bool WithdrawalTicketScreenState::current(qint64 generation, const QString &owner) const
{
    return generation == generation_ && source_ && source_->ownerId() == owner;
}

WithdrawalTicketView WithdrawalTicketScreenState::ticket() const
{
    return ticket_ ? WithdrawalTicketView(*ticket_, clock_()) : WithdrawalTicketView();
}

bool WithdrawalTicketScreenState::ticketCurrent() const
{
    return ticket_ && !loading_ && source_ && contextKey_ == source_->contextKey() && holders_.auth
        && !holders_.auth->isLocked();
}

void WithdrawalTicketScreenState::reload()
{
    QCoro::Task<> loading = load();
    Q_UNUSED(loading);
}

void WithdrawalTicketScreenState::armExpiry(qint64 generation)
{
    if (expiryTimer_)
        expiryTimer_->stop();
    if (!ticket_ || !flag(*ticket_, u"is_usable"))
        return;
    const std::optional<QDateTime> at = instant(ticket_->value(u"expires_at"));
    if (!at)
        return;
    const qint64 left = clock_().msecsTo(*at);
    if (left <= 0)
        return;
    if (!expiryTimer_) {
        expiryTimer_ = timers_(this);
        connect(expiryTimer_, &OneShotTimer::timeout, this, [this] {
            if (expiryGeneration_ == generation_)
                reload();
        });
    }
    expiryGeneration_ = generation;
    expiryTimer_->start(std::chrono::milliseconds(std::min<qint64>(left, qint64(24) * 24 * 3600 * 1000)));
}

QCoro::Task<> WithdrawalTicketScreenState::load()
{
    if (cancelling_ || !source_)
        co_return;
    QPointer<WithdrawalTicketScreenState> self(this);
    const qint64 generation = ++generation_;
    const QString owner = source_->ownerId();
    const QString id = ticketId_;
    loading_ = true;
    error_.reset();
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        QCoro::Task<OrderedJson> reading = source_->ticket(id);
        const OrderedJson reply = co_await std::move(reading);
        if (!self || !current(generation, owner))
            co_return;
        const OrderedJson received = member(reply, u"ticket");
        const QString account = field(received, u"source_account_id");
        if (!account.isEmpty() && std::optional<QString>(account) != source_->sourceAccountId())
            throw WalletException(otherAccountText);
        show(received, id, generation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && current(generation, owner)) {
        fail(failure);
        loading_ = false;
        Q_EMIT changed();
    }
}

QString WithdrawalTicketScreenState::cancelRestated() const
{
    if (!ticket_)
        return {};
    const QString currency = field(*ticket_, u"currency");
    QStringList parts;
    if (const QString code = field(*ticket_, u"ticket_code"); !code.isEmpty())
        parts.append(QStringLiteral("Annulation du ticket ") + code);
    const std::pair<QStringView, QString> amounts[] = {{u"amount", QStringLiteral("Montant ")},
                                                       {u"fee_amount", QStringLiteral("Frais ")},
                                                       {u"total_debited", QStringLiteral("Total libéré ")}};
    for (const auto &[key, label] : amounts) {
        if (const QString value = field(*ticket_, key); !value.isEmpty())
            parts.append(label + financialMoneyText(value, currency));
    }
    return parts.join(QStringLiteral(" · "));
}

void WithdrawalTicketScreenState::requestCancel()
{
    if (cancelling_ || loading_ || !ticket_ || !flag(*ticket_, u"can_cancel") || !source_)
        return;
    cancelGeneration_ = ++generation_;
    cancelOwner_ = source_->ownerId();
    cancelling_ = true;
    error_.reset();
    Q_EMIT changed();
    Q_EMIT cancelConfirmationRequested(
        QStringLiteral("Le ticket ne pourra plus être utilisé. Le montant et les frais réservés, soit ")
        + financialMoneyText(field(*ticket_, u"total_debited"), field(*ticket_, u"currency"))
        + QStringLiteral(", seront libérés si le ticket n’a pas déjà été payé."));
}

void WithdrawalTicketScreenState::continueCancel(bool yes)
{
    if (!cancelling_ || !current(cancelGeneration_, cancelOwner_))
        return;
    if (!yes) {
        cancelling_ = false;
        Q_EMIT changed();
        return;
    }
    QCoro::Task<> running = cancel(cancelGeneration_, cancelOwner_);
    Q_UNUSED(running);
}

QCoro::Task<> WithdrawalTicketScreenState::cancel(qint64 generation, QString owner)
{
    QPointer<WithdrawalTicketScreenState> self(this);
    const QString id = ticketId_;
    std::exception_ptr failure;
    try {
        QCoro::Task<WithdrawalPin> asking = source_->withdrawalPin(askPin_, cancelRestated());
        WithdrawalPin answer = co_await std::move(asking);
        if (!self || !current(generation, owner)) {
            answer.clear();
            co_return;
        }
        if (!answer.pin) {
            pinMissing_ = answer.missing;
            cancelling_ = false;
            Q_EMIT changed();
            co_return;
        }
        // The card's band tells what the cancellation freed, or the page's
        // error line why it failed: the shell's notice of the same write
        // would say it a second time.
        const QString told = PageToldOutcome::newKey(u"withdrawal-ticket-cancel");
        QString pin = *answer.pin;
        answer.clear();
        QCoro::Task<OrderedJson> sending =
            PageToldOutcome::under(told, [&] { return source_->cancel(id, pin); });
        pin.fill(u'0');
        std::exception_ptr refused;
        OrderedJson reply;
        try {
            reply = co_await std::move(sending);
        } catch (...) {
            refused = std::current_exception();
        }
        PageToldOutcome::toldByPage(told);
        if (refused)
            std::rethrow_exception(refused);
        if (!self || !current(generation, owner))
            co_return;
        show(member(reply, u"ticket"), id, generation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && current(generation, owner)) {
        fail(failure);
        cancelling_ = false;
        Q_EMIT changed();
    }
}

void WithdrawalTicketScreenState::show(const OrderedJson &received, const QString &id, qint64 generation)
{
    // An answer about another ticket proves nothing about this one.
    if (field(received, u"ticket_id") != id)
        throw std::runtime_error("another ticket");
    ticket_ = received;
    armExpiry(generation);
}

void WithdrawalTicketScreenState::fail(std::exception_ptr failure)
{
    if (!failure)
        return;
    error_ = failureText(failure);
    ticket_.reset();
}

void WithdrawalTicketScreenState::dismissPinMissing()
{
    if (!pinMissing_)
        return;
    pinMissing_ = false;
    Q_EMIT changed();
}
