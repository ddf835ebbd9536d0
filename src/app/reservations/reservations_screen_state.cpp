#include "reservations/reservations_screen_state.h"

#include "accounts/money_accounts_provider.h"
#include "auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/operation_feedback_key.h"
#include "groupfinance/personal_savings_accounts.h"
#include "rentals/rental_records.h"
#include "reservations/reservation_form_state.h"
#include "reservations/reservation_service.h"
#include "shell/exact_money.h"
#include "wallet/financial_intent_feedback.h"
#include "wallet/financial_intent_provider.h"
#include "wallet/wallet_provider.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/operation_feedback_notice.h"

#include <QTimer>

namespace {

struct Stopped {
};

QCoro::Task<PinValidationResult> validatePin(bool valid, QString pin)
{
    if (valid)
        co_return PinValidationResult::accepted(pin);
    co_return PinValidationResult::refused(ReservationsScreenState::pinStaleText);
}

OperationFeedbackController *feedbackController()
{
    OperationFeedbackHost *host = OperationFeedbackHost::current();
    return host && host->active() ? host->controller() : nullptr;
}

} // namespace

QString reservationDateLabel(const QString &text)
{
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    QDate day;
    if (at.isValid())
        day = text.endsWith(u'Z') ? at.toUTC().addSecs(3600).date() : at.date();
    else
        day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

ReservationsScreenState::ReservationsScreenState(QObject *parent)
    : ReservationsScreenState(BookingContext::fromApp(), parent)
{
}

ReservationsScreenState::ReservationsScreenState(BookingContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    review_ = new BookingReviewState(this);
    review_->watch(context_.auth, SIGNAL(changed()));
    review_->watch(context_.accounts, SIGNAL(changed()));
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &ReservationsScreenState::sessionMoved);
    if (context_.client)
        connect(context_.client, &HttpClient::sessionEpochChanged, this, &ReservationsScreenState::sessionMoved);
    scope_ = captureScope();
    QTimer::singleShot(0, this, [this] {
        started_ = true;
        reload();
    });
}

ReservationsScreenState::~ReservationsScreenState()
{
    ++generation_;
    review_->close();
}

void ReservationsScreenState::setReservationId(const QString &id)
{
    if (reservationId_ == id)
        return;
    reservationId_ = id;
    Q_EMIT changed();
    if (started_)
        reload();
}

std::optional<ReservationsScreenState::Scope> ReservationsScreenState::captureScope() const
{
    const AuthProvider *auth = context_.auth;
    if (!auth || !context_.client || !auth->isAuthenticated() || auth->isLocked() || !auth->userId() || !auth->userType()
        || auth->userId()->isEmpty() || auth->userType()->isEmpty())
        return std::nullopt;
    return Scope{*auth->userId(), *auth->userType(), context_.client->sessionEpoch()};
}

bool ReservationsScreenState::scopeCurrent() const
{
    const std::optional<Scope> now = captureScope();
    return scope_ && now && now->userId == scope_->userId && now->userType == scope_->userType
        && now->epoch == scope_->epoch;
}

void ReservationsScreenState::sessionMoved()
{
    if (scopeCurrent() || (!scope_ && !captureScope()))
        return;
    ++generation_;
    review_->close();
    closeForm();
    rows_.clear();
    reservation_.reset();
    closeKeys_.clear();
    error_.reset();
    hasMore_ = false;
    busy_ = false;
    pinMissing_ = false;
    role_ = ReservationRole::customer;
    scope_ = captureScope();
    loading_ = scope_.has_value();
    Q_EMIT changed();
    if (scope_ && started_)
        reload();
}

ReservationService &ReservationsScreenState::service()
{
    if (!service_)
        service_ = std::make_unique<ReservationService>(*context_.client);
    return *service_;
}

void ReservationsScreenState::notice(const QString &text, int tone, const QString &key)
{
    Q_EMIT noticeRequested(text, tone, key);
}

QVariantList ReservationsScreenState::rows() const
{
    QVariantList out;
    for (const Reservation &r : rows_) {
        out << QVariantMap{{QStringLiteral("reservationId"), r.reservationId},
                           {QStringLiteral("title"), r.serviceLabel},
                           {QStringLiteral("line"), reservationDateLabel(r.bookingDate) + QStringLiteral(" · ")
                                                        + ReservationWords::statusLabel(r.status)}};
    }
    return out;
}

QString ReservationsScreenState::emptyText() const
{
    if (loading_ || error_ || !rows_.isEmpty())
        return QString();
    return role_ == ReservationRole::customer ? QStringLiteral("Vos propositions et réservations apparaissent ici.")
                                              : QStringLiteral("Proposez une date à un client depuis vos contacts Zorvane.");
}

QVariantMap ReservationsScreenState::card() const
{
    if (!reservation_)
        return {};
    const Reservation &r = *reservation_;
    QString availability;
    if (r.status == ReservationStatus::proposed && !r.dateAvailable)
        availability = r.bookingDatePassed ? QStringLiteral("La date de cette proposition est passée.")
                                           : QStringLiteral("Ce créneau a déjà été réservé.");
    QStringList facts{QStringLiteral("Date · ") + reservationDateLabel(r.bookingDate),
                      QStringLiteral("Prestataire · ") + r.providerName,
                      QStringLiteral("Client · ") + r.customerName,
                      QStringLiteral("Compte bénéficiaire · ") + BookingRules::receivingAccountLabel(r.receivingAccountMasked),
                      QStringLiteral("Total · ") + financialMoneyText(r.totalAmount, r.currency),
                      QStringLiteral("Acompte · ") + financialMoneyText(r.depositAmount, r.currency),
                      QStringLiteral("Reste à payer · ") + financialMoneyText(r.remainingAmount, r.currency)};
    for (const ReservationPayment &p : r.payments) {
        if (p.stage == ReservationPaymentStage::balance) {
            facts << QStringLiteral("Date limite du solde · ") + reservationDateLabel(r.balanceDueDate);
            break;
        }
    }
    const bool settled = r.status == ReservationStatus::reserved || r.status == ReservationStatus::paid;
    return {{QStringLiteral("serviceLabel"), r.serviceLabel},
            {QStringLiteral("subtitle"), ReservationWords::categoryLabel(r.category) + QStringLiteral(" · ")
                                             + ReservationWords::statusLabel(r.status)},
            {QStringLiteral("availability"), availability},
            {QStringLiteral("facts"), facts},
            {QStringLiteral("terms"), r.cancellationTerms},
            {QStringLiteral("afterPayment"), settled ? QStringLiteral("Après paiement, contactez le prestataire pour"
                                                                      " appliquer ces conditions.")
                                                     : QString()}};
}

QVariantList ReservationsScreenState::paymentValues() const
{
    QVariantList out;
    if (!reservation_)
        return out;
    const Reservation &r = *reservation_;
    for (int i = 0; i < r.payments.size(); ++i) {
        const ReservationPayment &p = r.payments.at(i);
        if (!p.paid && !p.canPay)
            continue;
        out << QVariantMap{
            {QStringLiteral("index"), i},
            {QStringLiteral("line"), ReservationWords::stageLabel(p.stage) + QStringLiteral(" · ")
                                         + financialMoneyText(p.amount, r.currency)},
            {QStringLiteral("paidLine"), p.paid ? QStringLiteral("Payé le ") + (p.paidAt ? reservationDateLabel(*p.paidAt) : QString())
                                                : QString()},
            {QStringLiteral("reference"), p.paid && !BookingRules::shownReference(p.reference).isEmpty()
                                               ? QStringLiteral("Référence ") + BookingRules::shownReference(p.reference)
                                               : QString()},
            {QStringLiteral("payLabel"), p.canPay ? (p.stage == ReservationPaymentStage::deposit ? QStringLiteral("Payer l’acompte")
                                                                                                 : QStringLiteral("Payer le solde"))
                                                  : QString()}};
    }
    return out;
}

QString ReservationsScreenState::closeLabel() const
{
    if (!reservation_ || reservation_->status != ReservationStatus::proposed)
        return QString();
    return reservation_->myRole == ReservationRole::provider ? QStringLiteral("Retirer la proposition")
                                                             : QStringLiteral("Refuser la proposition");
}

QString ReservationsScreenState::reservationRoute(const QString &id) const
{
    return QStringLiteral("/reservations/") + encodedPathSegment(id);
}

void ReservationsScreenState::reload()
{
    QCoro::Task<void> loading = load(false);
    Q_UNUSED(loading)
}

void ReservationsScreenState::loadMore()
{
    QCoro::Task<void> loading = load(true);
    Q_UNUSED(loading)
}

void ReservationsScreenState::selectRole(int role)
{
    const ReservationRole chosen = role == int(ReservationRole::provider) ? ReservationRole::provider : ReservationRole::customer;
    if (chosen == role_)
        return;
    role_ = chosen;
    rows_.clear();
    hasMore_ = false;
    Q_EMIT changed();
    reload();
}

void ReservationsScreenState::dismissPinMissing()
{
    if (!pinMissing_)
        return;
    pinMissing_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> ReservationsScreenState::load(bool append)
{
    if (!scopeCurrent() || (append && loading_))
        co_return;
    QPointer<ReservationsScreenState> self(this);
    const qint64 generation = ++generation_;
    loading_ = true;
    error_.reset();
    Q_EMIT changed();
    const QString actor = scope_->userId;
    const auto still = [&] { return self && self->scopeCurrent() && self->generation_ == generation; };
    try {
        if (!isDetail()) {
            QCoro::Task<ReservationPage> listing = service().list(actor, role_, append ? int(rows_.size()) : 0);
            ReservationPage page = co_await std::move(listing);
            if (!still())
                co_return;
            if (append)
                rows_ += page.rows;
            else
                rows_ = page.rows;
            hasMore_ = page.hasMore;
        } else {
            QCoro::Task<Reservation> reading = service().detail(actor, reservationId_);
            Reservation reservation = co_await std::move(reading);
            if (!still())
                co_return;
            reservation_ = reservation;
        }
    } catch (...) {
        if (still())
            error_ = BookingRules::failureText(std::current_exception(), genericText);
    }
    if (!still())
        co_return;
    loading_ = false;
    Q_EMIT changed();
}

void ReservationsScreenState::closeProposal()
{
    QCoro::Task<void> closing = close();
    Q_UNUSED(closing)
}

QCoro::Task<void> ReservationsScreenState::close()
{
    if (busy_ || loading_ || !reservation_ || !scopeCurrent() || reservation_->status != ReservationStatus::proposed)
        co_return;
    QPointer<ReservationsScreenState> self(this);
    const Reservation reservation = *reservation_;
    const QString actor = scope_->userId;
    const bool provider = reservation.myRole == ReservationRole::provider;
    const QString label = closeLabel();
    busy_ = true;
    Q_EMIT changed();
    std::function<bool()> still = [self] { return self && self->scopeCurrent(); };
    const QList<BookingReviewState::Line> lines{{QStringLiteral("Service"), reservation.serviceLabel},
                                                {QStringLiteral("Date"), reservationDateLabel(reservation.bookingDate)}};
    QCoro::Task<bool> asking = review_->ask(label, label, lines, still);
    const bool confirmed = co_await std::move(asking);
    if (!self)
        co_return;
    if (confirmed && scopeCurrent()) {
        if (!closeKeys_.contains(reservation.version))
            closeKeys_.insert(reservation.version, newIdempotencyKey());
        const QString key = closeKeys_.value(reservation.version);
        try {
            ReservationService &reservations = service();
            QCoro::Task<Reservation> closing = OperationFeedbackKey::with(
                key, [&reservations, actor, reservation, key] { return reservations.close(actor, reservation, key); });
            co_await std::move(closing);
            if (self && scopeCurrent()) {
                notice(provider ? QStringLiteral("Proposition retirée.") : QStringLiteral("Proposition refusée."),
                       OperationFeedbackTone::Success, key);
                QCoro::Task<void> reloading = load(false);
                co_await std::move(reloading);
            }
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (self && scopeCurrent())
                notice(BookingRules::failureText(failure, genericText), OperationFeedbackTone::Warning, key);
        }
    }
    if (self && scopeCurrent()) {
        busy_ = false;
        Q_EMIT changed();
    }
}

void ReservationsScreenState::pay(int index)
{
    if (!reservation_ || index < 0 || index >= reservation_->payments.size())
        return;
    QCoro::Task<void> paying = payStage(reservation_->payments.at(index));
    Q_UNUSED(paying)
}

QCoro::Task<void> ReservationsScreenState::payStage(ReservationPayment payment)
{
    if (busy_ || loading_ || !reservation_ || !scopeCurrent() || !payment.canPay
        || reservation_->myRole != ReservationRole::customer)
        co_return;
    QPointer<ReservationsScreenState> self(this);
    const Reservation reservation = *reservation_;
    const QString actor = scope_->userId;
    QPointer<FinancialIntentProvider> intents = context_.intents;
    QPointer<WalletProvider> wallet = context_.wallet;
    const std::optional<BookingPaymentStart> start =
        BookingPaymentStart::open(context_, actor, [self] { return self && self->scopeCurrent(); });
    if (!start) {
        notice(accountText, OperationFeedbackTone::Warning);
        co_return;
    }
    if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        pinMissing_ = true;
        Q_EMIT changed();
        notice(pinText, OperationFeedbackTone::Warning);
        co_return;
    }
    const QString sourceId = start->sourceAccountId;
    const OrderedJson spending = start->spendingAccount;
    const std::function<bool()> current = start->current;
    const BookingContext::Clock clock = [self] { return self ? self->context_.now() : QDateTime::currentDateTimeUtc(); };
    busy_ = true;
    Q_EMIT changed();
    try {
        QCoro::Task<ReservationQuote> quoting = service().quote(actor, reservation, payment, sourceId);
        const ReservationQuote quote = co_await std::move(quoting);
        if (!current())
            throw Stopped();
        if (!quote.matches(reservation, payment, sourceId))
            throw WalletException(mismatchText);
        const QDateTime expires = quote.expiresAt;
        std::function<bool()> valid = [current, clock, expires] { return current() && clock() < expires; };
        const QString currency = quote.currency;
        QList<BookingReviewState::Line> lines{
            {QStringLiteral("Service"), reservation.serviceLabel},
            {QStringLiteral("Date de la prestation"), reservationDateLabel(quote.bookingDate)},
            {QStringLiteral("Prestataire"), quote.providerName},
            {QStringLiteral("Compte bénéficiaire"), BookingRules::receivingAccountLabel(quote.receivingAccountMasked)},
            {QStringLiteral("Compte débité"), BookingRules::accountLabel(spending)},
            {ReservationWords::stageLabel(payment.stage), financialMoneyText(quote.amount, currency)},
            {QStringLiteral("Frais"), financialMoneyText(quote.feeAmount, currency)},
            {QStringLiteral("Total débité"), financialMoneyText(quote.totalDebited, currency)},
            {QStringLiteral("Solde après paiement"), financialMoneyText(quote.remainingAmount, currency)}};
        if (payment.stage == ReservationPaymentStage::deposit)
            lines.append({QStringLiteral("Date limite du solde"), reservationDateLabel(quote.balanceDueDate)});
        const std::optional<QString> terms = quote.cancellationTerms;
        QCoro::Task<bool> reviewing = review_->ask(QStringLiteral("Vérifier le paiement"),
                                                   QStringLiteral("Continuer avec mon PIN"), lines, valid, terms);
        const bool confirmed = co_await std::move(reviewing);
        if (!current() || !confirmed)
            throw Stopped();
        if (!(clock() < expires))
            throw WalletException(expiredText);
        PinValidator validator = [valid](QString pin) { return validatePin(valid(), pin); };
        QCoro::Task<std::optional<PinValidationResult>> asking =
            context_.askPin(QPointer<QObject>(this), QStringLiteral("PIN de la réservation"), validator);
        std::optional<PinValidationResult> typed = co_await std::move(asking);
        if (!current() || !typed || !typed->isValid || !intents)
            throw Stopped();
        if (!(clock() < expires))
            throw WalletException(expiredText);
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("amount"), quote.amount);
        presentation.set(QStringLiteral("currency"), quote.currency);
        presentation.set(QStringLiteral("payment_stage"), ReservationWords::stage(quote.stage));
        FinancialIntentProvider::SessionCheck check = [current]() -> std::optional<bool> { return current(); };
        const QString pin = typed->pin;
        typed.reset();
        const OrderedJson body = quote.intentBody();
        QCoro::Task<OrderedJson> running =
            intents->execute(body, FinancialIntentKind::reservationPayment, pin, std::nullopt, presentation, check);
        const OrderedJson answer = co_await std::move(running);
        if (!current())
            throw Stopped();
        QCoro::Task<void> reloading = load(false);
        co_await std::move(reloading);
        if (!current())
            throw Stopped();
        QCoro::Task<void> finishing = finishBookingPayment(intents, wallet, QPointer<QObject>(this), answer, current,
                                                           [this] { notice(paidText, OperationFeedbackTone::Success); });
        co_await std::move(finishing);
    } catch (const Stopped &) {
    } catch (const FinancialIntentFeedbackException &e) {
        if (current() && !feedbackController())
            notice(e.message(), OperationFeedbackTone::Warning);
    } catch (...) {
        if (current())
            notice(BookingRules::failureText(std::current_exception(), genericText), OperationFeedbackTone::Warning);
    }
    if (self && scopeCurrent()) {
        busy_ = false;
        Q_EMIT changed();
    }
}

void ReservationsScreenState::propose()
{
    if (!scopeCurrent() || isDetail() || role_ != ReservationRole::provider || form_)
        return;
    QPointer<ReservationsScreenState> self(this);
    form_ = new ReservationFormState(context_, scope_->userId, [self] { return self && self->scopeCurrent(); },
                                     &service(), this);
    connect(form_, &ReservationFormState::created, this, &ReservationsScreenState::proposed);
    connect(form_, &ReservationFormState::closed, this, &ReservationsScreenState::closeForm);
    Q_EMIT formChanged();
}

void ReservationsScreenState::closeForm()
{
    if (!form_)
        return;
    ReservationFormState *old = form_;
    form_ = nullptr;
    Q_EMIT formChanged();
    old->deleteLater();
}

void ReservationsScreenState::proposed(const QString &key, const QString &reservationId)
{
    closeForm();
    if (!scopeCurrent())
        return;
    notice(proposedText, OperationFeedbackTone::Pending, key);
    Q_EMIT openRequested(reservationRoute(reservationId));
}
