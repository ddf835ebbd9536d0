#include "personnel_salary_panel_state.h"
#include "professional/payroll/personnel_salary_panel_state_internal.h"

PersonnelSalaryPanelState::PersonnelSalaryPanelState(QObject *parent)
    : PersonnelSalaryPanelState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                WalletApp::current() ? &WalletApp::current()->client() : nullptr,
                                WalletApp::current() ? WalletApp::current()->secureStore() : nullptr, parent)
{
}

PersonnelSalaryPanelState::PersonnelSalaryPanelState(AuthProvider *auth, HttpClient *client, SecureStore *store,
                                                     QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
    , store_(store)
{
    pinAsk_ = [this](QString title, QString subtitle, std::function<bool()> stillCurrent) {
        // The payment's PIN is the salary's money step; a proposal's is none.
        const QString step = title == u"PIN du versement" ? MoneyStepNames::rootSalary : QString();
        return askTransactionPin(QPointer<QObject>(this), title, subtitle, stillCurrent, step);
    };
    summaryAsk_ = [this](QVariantList rows, QString note, QString title) { return showSummary(rows, note, title); };
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &PersonnelSalaryPanelState::changed);
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &PersonnelSalaryPanelState::applyScope);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &PersonnelSalaryPanelState::applyScope);
}

PersonnelSalaryPanelState::~PersonnelSalaryPanelState() = default;

void PersonnelSalaryPanelState::setStaffNumber(int number)
{
    if (staffNumber_ == number)
        return;
    staffNumber_ = number;
    Q_EMIT changed();
    applyScope();
}

std::optional<PersonnelSalaryPanelState::Scope> PersonnelSalaryPanelState::liveScope() const
{
    if (!auth_ || !client_ || !auth_->isAuthenticated() || auth_->isLocked() || !auth_->isRoot()
        || auth_->userIdText().isEmpty() || staffNumber_ < 1 || staffNumber_ > 1000)
        return std::nullopt;
    return Scope{auth_->userIdText(), staffNumber_, client_->sessionEpoch()};
}

void PersonnelSalaryPanelState::applyScope()
{
    const std::optional<Scope> next = liveScope();
    if (next == scope_)
        return;
    scope_ = next;
    dossier_.reset();
    entries_.clear();
    nextOffset_.reset();
    busy_ = false;
    error_.reset();
    notice_.reset();
    pending_.reset();
    pendingLoaded_ = false;
    const bool summaryWasOpen = summaryOpen_;
    summaryOpen_ = false;
    summaryRows_.clear();
    Q_EMIT changed();
    if (summaryWasOpen)
        Q_EMIT summaryAnswered(false);
    if (scope_) {
        const Scope scheduled = *scope_;
        QTimer::singleShot(0, this, [this, scheduled] {
            if (current(scheduled))
                reload();
        });
    }
}

bool PersonnelSalaryPanelState::current(const Scope &scope) const
{
    return scope_ && *scope_ == scope && liveScope() == scope;
}

QString PersonnelSalaryPanelState::failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SalaryPanelFailure &own) {
        return own.message;
    } catch (const TransportFailure &transport) {
        if (transport.walletCause() && !transport.response())
            return transport.walletCause()->message();
        return salaryMessage(transport.response() ? salaryBody(transport.response()->data) : QVariantMap());
    } catch (const WalletException &error) {
        return error.message().isEmpty() ? otherFailureText : error.message();
    } catch (...) {
        return otherFailureText;
    }
}

void PersonnelSalaryPanelState::run(std::function<QCoro::Task<void>(Scope)> action)
{
    if (busy_ || !scope_ || !current(*scope_) || outcome_->busy()) {
        if (!busy_)
            salaryDraft_ = false;
        return;
    }
    outcome_->dismiss();
    busy_ = true;
    error_.reset();
    notice_.reset();
    salaryRefusal_.clear();
    Q_EMIT changed();
    guarded(std::move(action), *scope_);
}

QCoro::Task<void> PersonnelSalaryPanelState::guarded(std::function<QCoro::Task<void>(Scope)> action, Scope scope)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> task = action(scope);
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(scope))
        co_return;
    // A salary's refusal goes back into its form, reopened as it was typed.
    const bool salary = std::exchange(salaryDraft_, false);
    if (failure && salary)
        salaryRefusal_ = failureText(failure);
    else if (failure)
        error_ = failureText(failure);
    busy_ = false;
    Q_EMIT changed();
    if (failure && salary)
        Q_EMIT salaryRefused();
}

QCoro::Task<void> PersonnelSalaryPanelState::readPage(Scope scope, int offset)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<HttpClient> client = client_;
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    RequestOptions options;
    options.extras.expectedActorId = scope.actor;
    QCoro::Task<HttpResponse> request = client->get(personnelPagePath(scope.staffNumber), std::move(query), std::move(options));
    const HttpResponse answer = co_await std::move(request);
    const QVariantMap page = salaryPayload(answer.data);
    if (salaryText(page.value(QStringLiteral("user_number"))) != QString::number(scope.staffNumber)
        || page.value(QStringLiteral("entries")).typeId() != QMetaType::QVariantList
        || page.value(QStringLiteral("can_prepare")).typeId() != QMetaType::Bool)
        throw SalaryPanelFailure{unavailableText};
    if (!self || !current(scope))
        co_return;
    dossier_ = page;
    // Keyed by id: an entry that comes again replaces itself in place.
    std::vector<std::pair<QString, QVariantMap>> keyed;
    if (offset > 0)
        for (const QVariantMap &e : std::as_const(entries_))
            keyed.emplace_back(salaryText(e.value(QStringLiteral("payroll_id"))), e);
    const QVariantList given = page.value(QStringLiteral("entries")).toList();
    for (const QVariant &v : given) {
        if (v.typeId() != QMetaType::QVariantMap || !isUuid(v.toMap().value(QStringLiteral("payroll_id"))))
            continue;
        const QVariantMap e = v.toMap();
        const QString id = salaryText(e.value(QStringLiteral("payroll_id")));
        auto found = std::find_if(keyed.begin(), keyed.end(), [&id](const auto &p) { return p.first == id; });
        if (found != keyed.end())
            found->second = e;
        else
            keyed.emplace_back(id, e);
    }
    entries_.clear();
    for (const auto &p : keyed)
        entries_.append(p.second);
    bool ok = false;
    const int next = salaryText(page.value(QStringLiteral("next_offset"))).toInt(&ok);
    nextOffset_ = ok && next > offset ? std::optional<int>(next) : std::nullopt;
    Q_EMIT changed();
}

QCoro::Task<void> PersonnelSalaryPanelState::propose(Scope scope, QVariantMap fields, QString subtitle)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<HttpClient> client = client_;
    // A proposal is no payment: it offers none of the receipt of a salary
    // paid before it.
    outcome_->another(QStringLiteral("personnel-salary-proposal"));
    QCoro::Task<std::optional<QString>> asking = this->pin(scope, QStringLiteral("Proposer à un autre Root"), subtitle);
    std::optional<QString> typed = co_await std::move(asking);
    if (!self || !typed || !current(scope))
        co_return;
    fields.insert(QStringLiteral("transaction_pin"), *typed);
    wipeSecret(*typed);
    typed.reset();
    std::optional<OrderedJson> body = OrderedJson::fromQJson(QJsonObject::fromVariantMap(fields));
    fields.clear();
    WriteRequest request;
    request.path = personnelPagePath(scope.staffNumber) + QStringLiteral("/proposals");
    request.body = std::move(body);
    request.actorId = scope.actor;
    // The panel tells the outcome on its own line: no notice of the shell
    // says it again.
    const QString told = PageToldOutcome::newKey(u"personnel-salary-proposal");
    QCoro::Task<WriteOutcome> sending =
        PageToldOutcome::under(told, [&] { return WriteDoor::send(*client, std::move(request)); });
    const WriteOutcome outcome = co_await std::move(sending);
    PageToldOutcome::toldByPage(told);
    // A proposal waits for a second root: anything but that hold is told as
    // the service said it (a refusal, without its stray spaces) or left
    // to check.
    if (outcome.isRefused())
        throw SalaryPanelFailure{outcome.text().trimmed()};
    if (!outcome.isHeld())
        throw SalaryPanelFailure{proposalUnclearText};
    const QVariantMap result = salaryPayload(outcome.answer());
    if (!isTrueFlag(result.value(QStringLiteral("requires_second_approval")))
        || salaryText(result.value(QStringLiteral("approval_id"))).isEmpty())
        throw SalaryPanelFailure{proposalUnclearText};
    if (!self || !current(scope))
        co_return;
    notice_ = proposedText;
    Q_EMIT changed();
    co_await readPage(scope, 0);
}

// Actions.

void PersonnelSalaryPanelState::reload()
{
    run([this](Scope s) -> QCoro::Task<void> {
        QPointer<PersonnelSalaryPanelState> self(this);
        if (!pendingLoaded_)
            co_await loadRecord(s);
        if (!self || !current(s))
            co_return;
        if (pending_) {
            const PersonnelSalaryPayment payment = *pending_;
            const std::optional<WriteOutcome> none;
            co_await reconcile(s, payment, none);
            co_return;
        }
        co_await readPage(s, 0);
    });
}

void PersonnelSalaryPanelState::loadMore()
{
    if (!nextOffset_)
        return;
    const int offset = *nextOffset_;
    run([this, offset](Scope s) -> QCoro::Task<void> {
        QPointer<PersonnelSalaryPanelState> self(this);
        if (!pendingLoaded_)
            co_await loadRecord(s);
        if (!self || !current(s))
            co_return;
        co_await readPage(s, offset);
    });
}

void PersonnelSalaryPanelState::proposeLink(const QString &accountNumber)
{
    const QString number = accountNumber.trimmed();
    if (!accountError(number).isEmpty() || !canAct())
        return;
    const QVariantMap fields{{QStringLiteral("operation"), QStringLiteral("link")},
                             {QStringLiteral("personal_account_number"), number}};
    const QString subtitle = QStringLiteral("Compte personnel proposé ") + number
                             + QStringLiteral("\nUn autre Root vérifie le titulaire.");
    run([this, fields, subtitle](Scope s) { return propose(s, fields, subtitle); });
}

void PersonnelSalaryPanelState::proposeUnlink()
{
    if (!canAct() || !beneficiaryActive())
        return;
    const QVariantMap fields{{QStringLiteral("operation"), QStringLiteral("unlink")}};
    const QString subtitle = QStringLiteral("Retirer le lien du compte personnel ") + beneficiaryNumber() + u'.';
    run([this, fields, subtitle](Scope s) { return propose(s, fields, subtitle); });
}

void PersonnelSalaryPanelState::proposeSalary(const QString &start, const QString &end, const QString &amount,
                                              const QString &currency)
{
    const std::optional<QString> normalised = financialAmountInput(amount.trimmed());
    if (!canAct() || !linkActive() || !sourceConfigured() || !normalised || !amountError(amount, currency).isEmpty()
        || !periodError(start, end).isEmpty()
        || (currency != u"USD" && currency != u"CDF"))
        return;
    const QDate from = QDate::fromString(start.trimmed(), Qt::ISODate);
    const QDate to = QDate::fromString(end.trimmed(), Qt::ISODate);
    const QVariantMap fields{{QStringLiteral("operation"), QStringLiteral("salary")},
                             {QStringLiteral("period_start"), from.toString(QStringLiteral("yyyy-MM-dd"))},
                             {QStringLiteral("period_end"), to.toString(QStringLiteral("yyyy-MM-dd"))},
                             {QStringLiteral("amount"), *normalised},
                             {QStringLiteral("currency"), currency}};
    QString subtitle = financialMoneyText(*normalised, currency) + QStringLiteral("\nDu ") + day(from)
                       + QStringLiteral(" au ") + day(to);
    // No review comes before this PIN: the card names who would be paid.
    QString credited = beneficiaryName();
    if (!beneficiaryNumber().isEmpty())
        credited += (credited.isEmpty() ? QStringLiteral("Compte ") : QStringLiteral(" · compte "))
                    + ZorvaneAccountNumber::format(beneficiaryNumber());
    if (!credited.isEmpty())
        subtitle += QStringLiteral("\nCrédité à ") + credited;
    if (!scope_ || busy_)
        return;
    salaryDraft_ = true;
    salaryAmount_ = amount.trimmed();
    salaryCurrency_ = currency;
    run([this, fields, subtitle](Scope s) { return propose(s, fields, subtitle); });
}

void PersonnelSalaryPanelState::proposeCancel(const QString &payrollId)
{
    QVariantMap entry;
    for (const QVariantMap &e : std::as_const(entries_))
        if (salaryText(e.value(QStringLiteral("payroll_id"))) == payrollId)
            entry = e;
    if (entry.isEmpty() || !canAct() || salaryText(entry.value(QStringLiteral("status"))) != u"approved")
        return;
    const QVariantMap fields{{QStringLiteral("operation"), QStringLiteral("cancel")},
                             {QStringLiteral("payroll_id"), entry.value(QStringLiteral("payroll_id"))}};
    const QString subtitle = QStringLiteral("Demander l’annulation du salaire du ")
                             + dateText(entry.value(QStringLiteral("period_start"))) + QStringLiteral(" au ")
                             + dateText(entry.value(QStringLiteral("period_end"))) + u'.';
    run([this, fields, subtitle](Scope s) { return propose(s, fields, subtitle); });
}

// The PIN of a proposal or a payment: none when the scope moved on or the
// dialog was left; a failure when no transaction PIN is set.
QCoro::Task<std::optional<QString>> PersonnelSalaryPanelState::pin(Scope scope, QString title, QString subtitle)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<AuthProvider> auth = auth_;
    std::optional<QString> none;
    if (!auth || !current(scope))
        co_return none;
    QCoro::Task<bool> status = auth->refreshTransactionPinStatus();
    co_await std::move(status);
    if (!self || !auth || !current(scope))
        co_return none;
    if (auth->transactionPinStatus() != TransactionPinStatus::present)
        throw SalaryPanelFailure{noPinText};
    const std::function<bool()> stillCurrent = [this, self, scope] { return self && current(scope); };
    PinAsk ask = pinAsk_;
    QCoro::Task<std::optional<QString>> asking = ask(title, subtitle, stillCurrent);
    std::optional<QString> typed = co_await std::move(asking);
    if (!self || !current(scope)) {
        if (typed)
            wipeSecret(*typed);
        co_return none;
    }
    co_return typed;
}
