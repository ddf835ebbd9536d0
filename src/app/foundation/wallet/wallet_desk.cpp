#include "wallet_desk_private.h"

#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service_base.h"

using namespace walletdesk;

WalletDesk::WalletDesk(WalletProvider &wallet)
    : wallet_(wallet)
{
}

WalletDesk::~WalletDesk() = default;

void WalletDesk::reset()
{
    agencies_ = StructureState();
    cabines_ = StructureState();
    agencyDashboard_.reset();
    cabineDashboard_.reset();
    agencyRoutes_.clear();
    loadingAgency_ = false;
    bankTickets_.clear();
    loadingBankTickets_ = false;
    loadingBankDashboard_ = false;
    bankDashboardRequest_ = 0;
    bankDashboard_.reset();
    bankPartnerPortal_.reset();
    bankStaff_.reset();
    Q_EMIT changed();
}

QVariantList WalletDesk::listValue(const QList<OrderedJson> &list)
{
    QVariantList values;
    for (const OrderedJson &entry : list)
        values.append(entry.toQJson().toVariant());
    return values;
}

QVariantMap WalletDesk::bankStaffValue() const
{
    return bankStaff_ ? bankStaff_->toQJson().toObject().toVariantMap() : QVariantMap();
}

bool WalletDesk::current(qint64 generation) const
{
    return wallet_.sessionIsCurrent(generation);
}

qint64 WalletDesk::generation() const
{
    return wallet_.generation_;
}

bool WalletDesk::disposed() const
{
    return wallet_.disposed_;
}

void WalletDesk::notify()
{
    Q_EMIT changed();
    Q_EMIT wallet_.changed();
}

void WalletDesk::startLoading()
{
    loadingAgency_ = true;
    clearError();
    notify();
}

void WalletDesk::setError(const QString &text)
{
    wallet_.error_ = text;
}

void WalletDesk::clearError()
{
    wallet_.error_.reset();
}

std::optional<QString> WalletDesk::nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}
bool WalletDesk::mayHaveReached(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const FinancialIntentUncertainException &) {
        return true;
    } catch (const WalletException &error) {
        // No HTTP status: the service gave no answer (a time-out, a dropped
        // connection), so the request may have been carried out.
        return !error.statusCode().has_value();
    } catch (const WalletDataFormatError &) {
        return true; // a 2xx that could not be read
    } catch (...) {
        return false;
    }
}

UnsettledItems &WalletDesk::unsettledItems() const
{
    return UnsettledItems::of(wallet_.client_);
}

QCoro::Task<void> WalletDesk::readHeld(QString item, std::function<QCoro::Task<void>()> reading)
{
    const qint64 g = generation();
    clearError();
    if (reading) {
        QCoro::Task<void> running = reading();
        co_await std::move(running);
    }
    if (!current(g))
        co_return;
    // A reading that failed leaves the item held, to verify again; one that
    // succeeded lets the person look before pressing again.
    if (!wallet_.error_) {
        unsettledItems().read(item);
        setError(reloadedText);
    } else {
        setError(UnsettledItems::resultToVerify());
    }
    notify();
}

WriteOutcome WalletDesk::outcomeOf(const std::optional<OrderedJson> &answer) const
{
    if (answer)
        return WriteOutcome::applied(*answer, QString());
    const QString text = wallet_.errorText();
    if (lastCallOpen_)
        return WriteOutcome::notConfirmed(text);
    if (const std::optional<WalletException> &refusal = wallet_.lastOperationException())
        return WriteOutcome::refused(text.isEmpty() ? refusal->message() : text, refusal->statusCode(),
                                     refusal->errorCode(), true);
    return WriteOutcome::refused(text.isEmpty() ? WriteOutcome::refusedText() : text);
}

bool WalletDesk::holds(const QString &item) const
{
    return unsettledItems().holds(item);
}

void WalletDesk::markUnsettled(const QString &item)
{
    unsettledItems().record(item, QString(), WriteOutcome::notConfirmed());
}

// ---- the desk's money calls ------------------------------------------------------

QCoro::Task<std::optional<OrderedJson>> WalletDesk::moneyCall(MoneyCall call)
{
    const qint64 g = generation();
    if (disposed())
        co_return std::nullopt;
    lastCallOpen_ = false;
    wallet_.lastOperationException_.reset();
    if (!call.unsettledKind.isEmpty() && unsettledItems().holds(call.unsettledKind)) {
        lastCallOpen_ = true;
        QCoro::Task<void> reading = readHeld(call.unsettledKind, call.settle);
        co_await std::move(reading);
        co_return std::nullopt;
    }
    if (call.busy)
        wallet_.operationRunning_ = true;
    clearError();
    wallet_.lastOperationException_.reset();
    if (call.keepKyc)
        wallet_.kycException_.reset();
    notify();
    std::optional<OrderedJson> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<OrderedJson> sending = call.send();
        answer = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current(g))
        co_return std::nullopt;
    if (!failure && call.proof && !call.proof(*answer)) {
        failure = std::make_exception_ptr(WalletException(call.proofText, std::nullopt, deskUncertainCode));
        // Not proven here: the send goes again under the key it went with.
        unsettledItems().reopenLastSettled();
    }
    if (failure) {
        // Only a keyed call or a key-less one that is followed can be left
        // unconfirmed; the others read any failure as it came.
        const bool tracked = !call.unsettledKind.isEmpty() || !call.fingerprint.isEmpty();
        const bool uncertain = tracked && mayHaveReached(failure);
        const bool uncertainShown = uncertain && !call.uncertainText.isEmpty();
        lastCallOpen_ = uncertain;
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &error) {
            setError(uncertainShown && !error.hasErrorCode(deskUncertainCode) ? call.uncertainText : error.message());
            // A definite refusal is kept with its code, so that the page can
            // say it beside what it is about (the amount, a code typed).
            if (!uncertain)
                wallet_.lastOperationException_ = error;
            if (call.keepKyc && error.isKycInsufficient())
                wallet_.kycException_ = error;
            // A refusal the service stated ends the form's key (the
            // client's store keeps a key only while an outcome is open).
        } catch (...) {
            if (!uncertainShown && !call.otherText)
                throw;
            setError(uncertainShown ? call.uncertainText : *call.otherText);
        }
        if (uncertain && !call.unsettledKind.isEmpty())
            markUnsettled(call.unsettledKind);
        if (call.busy)
            wallet_.operationRunning_ = false;
        notify();
        co_return std::nullopt;
    }
    if (call.after) {
        QCoro::Task<void> following = call.after(*answer);
        co_await std::move(following);
        if (!current(g))
            co_return std::nullopt;
    }
    if (call.busy) {
        wallet_.operationRunning_ = false;
        notify();
    }
    co_return answer;
}
