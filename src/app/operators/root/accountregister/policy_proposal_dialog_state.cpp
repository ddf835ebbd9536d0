#include "policy_proposal_dialog_state.h"

#include "root_financial_account_register_service.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "operators/root/workspace/root_account_tiers_service.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "foundation/shell/wallet_app.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

// A version the service no longer holds: the register must be read again
// before a new proposal.
bool staleVersion(std::optional<int> status)
{
    return status && (*status == 409 || *status == 412);
}

const QString proposalUnconfirmedText =
    QStringLiteral("La proposition n’a pas été confirmée. Fermez et actualisez le registre avant de réessayer.");

} // namespace

std::optional<QDateTime> PolicyProposal::effectiveAt(const QString &typed)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d{2})/(\\d{2})/(\\d{4}) (\\d{2}):(\\d{2})")));
    const QRegularExpressionMatch match = pattern.match(typed.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Kinshasa keeps UTC+1 all year.
    return QDateTime(date, time, Qt::UTC).addSecs(-3600);
}

QString PolicyProposal::withoutControls(const QString &text)
{
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    QString cleaned = text;
    cleaned.remove(controls);
    return cleaned;
}

bool PolicyProposal::unconfirmed(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const JsonFormatError &) {
        return true;
    } catch (const WriteNotConfirmedException &) {
        return true;
    } catch (const WalletException &e) {
        return staleVersion(e.statusCode());
    } catch (...) {
        return true;
    }
    return true;
}

PolicyProposalDialogState::PolicyProposalDialogState(QObject *parent)
    : QObject(parent)
{
    if (AuthProvider *auth = registerViewer())
        connect(auth, &AuthProvider::changed, this, &PolicyProposalDialogState::viewerChanged);
    if (RootProvider *root = RootProvider::current())
        connect(root, &RootProvider::changed, this, &PolicyProposalDialogState::viewerChanged);
    if (WalletApp *app = WalletApp::current()) {
        connect(&app->client(), &HttpClient::sessionEpochChanged, this, &PolicyProposalDialogState::viewerChanged);
        service_ = std::make_unique<RootFinancialAccountRegisterService>(app->client());
    }
}

PolicyProposalDialogState::~PolicyProposalDialogState()
{
    ++attempt_;
}

void PolicyProposalDialogState::start(const QVariantMap &policy, const QString &actorId, const QString &viewerScope)
{
    ++attempt_;
    actorId_ = actorId;
    viewerScope_ = viewerScope;
    version_ = policy.value(QStringLiteral("version"), -1).toLongLong();
    // The opposite of the state that will be in force last.
    const QVariant scheduled = policy.value(QStringLiteral("scheduledEnabled"));
    enabled_ = !(scheduled.isValid() ? scheduled.toBool() : policy.value(QStringLiteral("enabled")).toBool());
    dateText_.clear();
    reason_.clear();
    dateError_.clear();
    reasonError_.clear();
    pinError_.clear();
    error_.clear();
    submitting_ = finished_ = false;
    started_ = true;
    Q_EMIT changed();
}

bool PolicyProposalDialogState::isCurrent() const
{
    return started_ && isRootRegisterViewer(registerViewer()) && rootTierViewerScope() == viewerScope_;
}

void PolicyProposalDialogState::viewerChanged()
{
    if (started_ && !isCurrent()) {
        started_ = false;
        ++attempt_;
        submitting_ = false;
        Q_EMIT changed();
        Q_EMIT closeRequested();
    }
}

void PolicyProposalDialogState::setEnabledChoice(bool enabled)
{
    if (enabled == enabled_ || submitting_ || finished_)
        return;
    enabled_ = enabled;
    Q_EMIT changed();
}

void PolicyProposalDialogState::setDateText(const QString &text)
{
    if (text == dateText_)
        return;
    dateText_ = text;
    Q_EMIT changed();
}

void PolicyProposalDialogState::setReason(const QString &text)
{
    const QString cleaned = PolicyProposal::withoutControls(text);
    if (cleaned == reason_) {
        if (cleaned != text)
            Q_EMIT changed(); // the field shows the cleaned text again
        return;
    }
    reason_ = cleaned;
    Q_EMIT changed();
}

void PolicyProposalDialogState::submit(const QString &pin)
{
    if (!isCurrent() || submitting_ || finished_)
        return;
    const std::optional<QDateTime> at = PolicyProposal::effectiveAt(dateText_);
    dateError_ = !at ? QStringLiteral("Saisissez JJ/MM/AAAA HH:mm.")
                     : (*at <= QDateTime::currentDateTimeUtc() ? QStringLiteral("Choisissez une date future.") : QString());
    reasonError_ = reason_.trimmed().isEmpty() ? QStringLiteral("Renseignez le motif.") : QString();
    pinError_ = isValidTransactionPin(pin) ? QString() : QStringLiteral("Saisissez votre PIN à 4 chiffres.");
    if (!dateError_.isEmpty() || !reasonError_.isEmpty() || !pinError_.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    QCoro::Task<void> running = send(pin);
    Q_UNUSED(running);
}

QCoro::Task<void> PolicyProposalDialogState::send(QString pin)
{
    const std::optional<QDateTime> at = PolicyProposal::effectiveAt(dateText_);
    if (!at || !service_)
        co_return;
    const QDateTime effective = *at;
    const quint64 attempt = ++attempt_;
    submitting_ = true;
    error_.clear();
    Q_EMIT changed();
    Q_EMIT pinConsumed();
    QPointer<PolicyProposalDialogState> self(this);
    const auto current = [&] { return self && attempt_ == attempt && isCurrent(); };
    QString approvalId;
    std::exception_ptr failure;
    try {
        QCoro::Task<QString> sending = service_->propose(actorId_, effective, enabled_, version_, pin, reason_);
        pin.fill(QLatin1Char('0'));
        pin.clear();
        approvalId = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    pin.fill(QLatin1Char('0'));
    if (!current())
        co_return;
    submitting_ = false;
    if (!failure) {
        started_ = false;
        Q_EMIT changed();
        Q_EMIT proposed(approvalId);
        co_return;
    }
    if (PolicyProposal::unconfirmed(failure)) {
        finished_ = true;
        error_ = proposalUnconfirmedText;
    } else {
        error_ = RootAccountTiersService::failure(failure);
    }
    Q_EMIT changed();
}
