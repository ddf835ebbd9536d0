/*
 * Runs a root operator's salary panel for one staff number: it reads the payroll dossier, sends
 * proposals that a second root must approve, and pays approved entries. Work is tied to a Scope
 * made of the operator, the staff number and the session epoch; when it changes, applyScope drops
 * the state and coroutines stop touching it after their next check. Public actions go through run,
 * which admits one at a time, and guarded, which turns exceptions into panel text. A payment goes
 * from payEntry (quote) to confirm (review and PIN) to sendSalary, which stores a local record
 * before sending. That record, held in pending_, blocks other actions until the dossier shows how
 * the payment ended, through sendSalary or through reconcile on a reload.
 */
#include "personnel_salary_panel_state.h"

#include "payroll_rules.h"
#include "personnel_salary_payment.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/secret_text.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "platform/secure_store.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/page_told_outcome.h"
#include "foundation/moneystep/money_step.h"
#include "widgets/operation_review.h"
#include "widgets/operation_feedback_notice.h"

#include <QDate>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>
#include <QCoroSignal>

#include <map>

namespace {

// A failure the panel states itself.
struct SalaryPanelFailure {
    // Shown to the operator word for word by failureText, so it must be display text and not a
    // diagnostic.
    QString message;
};

// Trimming here matters because ids, statuses and account numbers are compared as text all over
// the panel: " paid " from the service must still equal "paid".
QString salaryText(const QVariant &value)
{
    return PayrollRules::text(value).trimmed();
}

// Only a real JSON true counts. The text "true" or the number 1 reads as false, so a malformed
// permission never opens an action.
bool isTrueFlag(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The "error" field is used only when "message" is absent or null. A message made of spaces does
// not fall back to it: it trims to nothing and gives unconfirmedText.
QString salaryMessage(const QVariantMap &body)
{
    const QVariant message = body.value(QStringLiteral("message"));
    QString text = message.isValid() && !message.isNull() ? salaryText(message) : salaryText(body.value(QStringLiteral("error")));
    return text.isEmpty() ? PersonnelSalaryPanelState::unconfirmedText : text;
}

// An answer that is no object becomes an empty map, so callers can look up fields without testing
// the shape first.
QVariantMap salaryBody(const OrderedJson &answer)
{
    return answer.isObject() ? answer.toQJson().toObject().toVariantMap() : QVariantMap();
}

// Accepts both shapes of answer: the fields inside "data", or directly in the body. {"success":
// false, "message": "x"} throws "x", while an absent or non-boolean success is let through, so
// callers still check the fields they need.
QVariantMap salaryPayload(const OrderedJson &answer)
{
    const QVariantMap body = salaryBody(answer);
    const QVariant success = body.value(QStringLiteral("success"));
    if (success.typeId() == QMetaType::Bool && !success.toBool())
        throw SalaryPanelFailure{salaryMessage(body)};
    const QVariant data = body.value(QStringLiteral("data"));
    return data.typeId() == QMetaType::QVariantMap ? data.toMap() : body;
}

// The common root of the panel's requests: staff number 42 gives /v1/root/personnel/42/payroll, to
// which the proposals, quote and confirm routes are added.
QString personnelPagePath(int staffNumber)
{
    return QStringLiteral("/v1/root/personnel/") + QString::number(staffNumber) + QStringLiteral("/payroll");
}

} // namespace

// Without a running WalletApp all three services are null; liveScope then gives no scope and no
// action can start.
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
    // The step is recognised by its title, so this literal must stay equal to the pinTitle set in
    // confirm. If only one of them changes, a salary's PIN is asked without its money step name.
    pinAsk_ = [this](QString title, QString subtitle, std::function<bool()> stillCurrent) {
        // The payment's PIN is the salary's money step; a proposal's is none.
        const QString step = title == u"PIN du versement" ? MoneyStepNames::rootSalary : QString();
        return askTransactionPin(QPointer<QObject>(this), title, subtitle, stillCurrent, step);
    };
    summaryAsk_ = [this](QVariantList rows, QString note, QString title) { return showSummary(rows, note, title); };
    // The outcome's own changes are passed on as changed(), since errorText, notice and noticeTone
    // read from it.
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &PersonnelSalaryPanelState::changed);
    // Login, lock, role and session changes all lead to applyScope, which compares scopes itself,
    // so a signal that changes nothing costs no reload.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &PersonnelSalaryPanelState::applyScope);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &PersonnelSalaryPanelState::applyScope);
}

PersonnelSalaryPanelState::~PersonnelSalaryPanelState() = default;

// changed() is emitted before applyScope because the number shown may change while the scope does
// not, for example from 0 to 1001, both outside the accepted range.
void PersonnelSalaryPanelState::setStaffNumber(int number)
{
    if (staffNumber_ == number)
        return;
    staffNumber_ = number;
    Q_EMIT changed();
    applyScope();
}

// The conditions under which the panel may work at all: an unlocked, authenticated root with a
// known id, and a staff number from 1 to 1000. The epoch is part of the scope so that a new
// session of the same operator counts as another scope.
std::optional<PersonnelSalaryPanelState::Scope> PersonnelSalaryPanelState::liveScope() const
{
    if (!auth_ || !client_ || !auth_->isAuthenticated() || auth_->isLocked() || !auth_->isRoot()
        || auth_->userIdText().isEmpty() || staffNumber_ < 1 || staffNumber_ > 1000)
        return std::nullopt;
    return Scope{auth_->userIdText(), staffNumber_, client_->sessionEpoch()};
}

// Moves the panel to the present scope. Everything read or pending for the old one is dropped at
// once, so one employee's figures are never shown or paid under another's number.
void PersonnelSalaryPanelState::applyScope()
{
    const std::optional<Scope> next = liveScope();
    if (next == scope_)
        return;
    scope_ = next;
    dossier_.reset();
    entries_.clear();
    nextOffset_.reset();
    // The action still running belongs to the old scope. guarded returns early for it and will not
    // clear busy_, so it has to be cleared here or the panel would stay busy.
    busy_ = false;
    error_.reset();
    notice_.reset();
    pending_.reset();
    pendingLoaded_ = false;
    // Remembered before the reset: an open summary has a coroutine waiting in showSummary, and the
    // false sent below is what lets it end.
    const bool summaryWasOpen = summaryOpen_;
    summaryOpen_ = false;
    summaryRows_.clear();
    Q_EMIT changed();
    if (summaryWasOpen)
        Q_EMIT summaryAnswered(false);
    // The reload waits for the next turn of the event loop and runs only if its scope still holds.
    // Going quickly from staff 12 to 13 schedules two reloads, but the one for 12 finds itself
    // outdated and does nothing.
    if (scope_) {
        const Scope scheduled = *scope_;
        QTimer::singleShot(0, this, [this, scheduled] {
            if (current(scheduled))
                reload();
        });
    }
}

// Compares with both the stored scope and a fresh one, so a lock or a new session is noticed even
// before its signal has reached applyScope. Coroutines call this after an await, and test that the
// panel still exists before doing so.
bool PersonnelSalaryPanelState::current(const Scope &scope) const
{
    return scope_ && *scope_ == scope && liveScope() == scope;
}

// Turns a caught exception into one line for the operator. Failures raised by the panel keep their
// words; for a refused request the body of the response is read for its message.
QString PersonnelSalaryPanelState::failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SalaryPanelFailure &own) {
        return own.message;
    } catch (const TransportFailure &transport) {
        // With no response there is no body to quote, so the cause of the transport failure
        // speaks. With neither, the empty map makes salaryMessage answer unconfirmedText.
        if (transport.walletCause() && !transport.response())
            return transport.walletCause()->message();
        return salaryMessage(transport.response() ? salaryBody(transport.response()->data) : QVariantMap());
    } catch (const WalletException &error) {
        return error.message().isEmpty() ? otherFailureText : error.message();
    } catch (...) {
        return otherFailureText;
    }
}

// The single entry for actions that use the network. It refuses while another action or a money
// step runs, or when the scope is no longer live, then clears the old messages and marks the panel
// busy before starting.
void PersonnelSalaryPanelState::run(std::function<QCoro::Task<void>(Scope)> action)
{
    if (busy_ || !scope_ || !current(*scope_) || outcome_->busy()) {
        // proposeSalary marks its draft before calling run. If the run is refused the mark must
        // go, or the next failure of another action would be taken for a salary's; while busy it
        // is kept, as it may belong to the running action.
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
    // The returned task is not kept: a QCoro task starts at once and goes on to its end by itself.
    // Failures are handled inside guarded since nobody awaits it here.
    guarded(std::move(action), *scope_);
}

// Takes the action by value so that the closure, with its captures, lives in this coroutine's
// frame for as long as the task it made is running. Passing a reference would leave that task
// reading a destroyed closure after its first suspension.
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
    // An outdated action reports nothing: applyScope has already reset busy_ and the messages, and
    // they may now belong to a newer action.
    if (!self || !current(scope))
        co_return;
    // A salary's refusal goes back into its form, reopened as it was typed.
    const bool salary = std::exchange(salaryDraft_, false);
    if (failure && salary)
        salaryRefusal_ = failureText(failure);
    else if (failure)
        error_ = failureText(failure);
    // busy_ is cleared before the signals, so a form reopened by salaryRefused finds the panel
    // ready for another try.
    busy_ = false;
    Q_EMIT changed();
    if (failure && salary)
        Q_EMIT salaryRefused();
}

// Reads one page of the dossier and merges its entries. Offset 0 starts the list afresh; a higher
// offset adds to what is held. With entries A and B loaded, a next page of B and C leaves A, B, C,
// with B in its newer form.
QCoro::Task<void> PersonnelSalaryPanelState::readPage(Scope scope, int offset)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<HttpClient> client = client_;
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    RequestOptions options;
    // Names the operator this read is meant for, taken from the scope and not from the session as
    // it may be by then.
    options.extras.expectedActorId = scope.actor;
    QCoro::Task<HttpResponse> request = client->get(personnelPagePath(scope.staffNumber), std::move(query), std::move(options));
    const HttpResponse answer = co_await std::move(request);
    const QVariantMap page = salaryPayload(answer.data);
    // The page must be for the staff number asked and carry a list of entries and a boolean
    // permission. Anything else is refused as a whole before dossier_ is touched, so the last good
    // dossier remains.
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
    // An item that is no object or has no well-formed id is skipped: without an id it could be
    // neither merged, cancelled nor paid.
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
    // The next offset must move forward. After a page at offset 20, a next_offset of 40 is kept,
    // while 20, a lower one or no number ends the paging, so loadMore cannot ask for the same page
    // for ever.
    nextOffset_ = ok && next > offset ? std::optional<int>(next) : std::nullopt;
    Q_EMIT changed();
}

// Common path of the link, unlink, salary and cancel proposals: ask the PIN, send, check that the
// service holds the proposal for a second root, then read the dossier again. Leaving the PIN
// dialog ends it quietly, with nothing sent and no error.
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
    // The PIN joins this coroutine's own copy of the fields only now, after the dialog, so the
    // copy captured by the caller's lambda never holds it.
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
    // A held answer is not yet taken as success. It must also say that a second approval is
    // required and give a non-empty approval id, otherwise the operator is told that the result is
    // unclear.
    const QVariantMap result = salaryPayload(outcome.answer());
    if (!isTrueFlag(result.value(QStringLiteral("requires_second_approval")))
        || salaryText(result.value(QStringLiteral("approval_id"))).isEmpty())
        throw SalaryPanelFailure{proposalUnclearText};
    if (!self || !current(scope))
        co_return;
    // Set before the new read, so the notice is already there while the page loads and
    // proposalsText can tell that a count of 1 is this very proposal.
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
        // reconcile reads the dossier itself through statusOf, so no second read of the page is
        // needed on this branch.
        if (pending_) {
            const PersonnelSalaryPayment payment = *pending_;
            const std::optional<WriteOutcome> none;
            co_await reconcile(s, payment, none);
            co_return;
        }
        // Also reached when the record could not be read: the rows still appear, with the error
        // set by loadRecord, while pay stays closed because pendingLoaded_ is false.
        co_await readPage(s, 0);
    });
}

void PersonnelSalaryPanelState::loadMore()
{
    if (!nextOffset_)
        return;
    // Copied before run, as nextOffset_ changes with each page read.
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

// Ends silently on bad input; the form shows the reason through accountError, which makes the same
// test.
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
    // Asks for an active beneficiary and not an active link, so a link whose role is out of date
    // can still be withdrawn.
    if (!canAct() || !beneficiaryActive())
        return;
    const QVariantMap fields{{QStringLiteral("operation"), QStringLiteral("unlink")}};
    const QString subtitle = QStringLiteral("Retirer le lien du compte personnel ") + beneficiaryNumber() + u'.';
    run([this, fields, subtitle](Scope s) { return propose(s, fields, subtitle); });
}

void PersonnelSalaryPanelState::proposeSalary(const QString &start, const QString &end, const QString &amount,
                                              const QString &currency)
{
    // The normalised amount is what is sent and shown on the PIN card, while the text as typed is
    // kept apart for reopening the form.
    const std::optional<QString> normalised = financialAmountInput(amount.trimmed());
    // The form's checks are made again here, together with the state of the dossier: the link must
    // be valid for the present role and the paying account configured. Any failure returns without
    // a message.
    if (!canAct() || !linkActive() || !sourceConfigured() || !normalised || !amountError(amount, currency).isEmpty()
        || !periodError(start, end).isEmpty()
        || (currency != u"USD" && currency != u"CDF"))
        return;
    const QDate from = QDate::fromString(start.trimmed(), Qt::ISODate);
    const QDate to = QDate::fromString(end.trimmed(), Qt::ISODate);
    // The dates are written again from the parsed QDate, so the service receives yyyy-MM-dd
    // whatever spaces surrounded the input.
    const QVariantMap fields{{QStringLiteral("operation"), QStringLiteral("salary")},
                             {QStringLiteral("period_start"), from.toString(QStringLiteral("yyyy-MM-dd"))},
                             {QStringLiteral("period_end"), to.toString(QStringLiteral("yyyy-MM-dd"))},
                             {QStringLiteral("amount"), *normalised},
                             {QStringLiteral("currency"), currency}};
    // For March 2025 the second line reads "Du 01/03/2025 au 31/03/2025".
    QString subtitle = financialMoneyText(*normalised, currency) + QStringLiteral("\nDu ") + day(from)
                       + QStringLiteral(" au ") + day(to);
    // No review comes before this PIN: the card names who would be paid.
    QString credited = beneficiaryName();
    if (!beneficiaryNumber().isEmpty())
        credited += (credited.isEmpty() ? QStringLiteral("Compte ") : QStringLiteral(" · compte "))
                    + ZorvaneAccountNumber::format(beneficiaryNumber());
    if (!credited.isEmpty())
        subtitle += QStringLiteral("\nCrédité à ") + credited;
    // Tested before the draft is written, so a call that cannot start does not replace the draft
    // of a proposal under way.
    if (!scope_ || busy_)
        return;
    // Tells guarded that a failure of this run goes to salaryRefusal_ and salaryRefused instead of
    // the panel's error line. The typed amount and currency are kept for that case.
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
    // Only an approved entry can be cancelled. The status is read from the entry held by the
    // panel, not from what the view passed, so a row already paid is refused here.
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
    // The status is refreshed each time, as the PIN may have been set or removed since the last
    // answer. The wait may outlast the panel or the scope, hence the checks right after it.
    QCoro::Task<bool> status = auth->refreshTransactionPinStatus();
    co_await std::move(status);
    if (!self || !auth || !current(scope))
        co_return none;
    if (auth->transactionPinStatus() != TransactionPinStatus::present)
        throw SalaryPanelFailure{noPinText};
    // self is tested first because the dialog may call this after the panel is gone; only then is
    // current reached through this.
    const std::function<bool()> stillCurrent = [this, self, scope] { return self && current(scope); };
    PinAsk ask = pinAsk_;
    QCoro::Task<std::optional<QString>> asking = ask(title, subtitle, stillCurrent);
    std::optional<QString> typed = co_await std::move(asking);
    // A PIN typed for a scope that has since changed is wiped and not returned, so it cannot sign
    // an action for another operator or employee.
    if (!self || !current(scope)) {
        if (typed)
            wipeSecret(*typed);
        co_return none;
    }
    co_return typed;
}

// Payments.

// Reads the record of a payment awaiting its outcome for this operator and
// staff number; an unreadable one leaves payments impossible until a reload
// reads it.
QCoro::Task<void> PersonnelSalaryPanelState::loadRecord(Scope scope)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<SecureStore> store = store_;
    // pendingLoaded_ stays false on this path and on the unreadable one below, which is what keeps
    // pay closed.
    if (!store) {
        error_ = localRecordText;
        Q_EMIT changed();
        co_return;
    }
    // The key holds both operator and staff number, so each pair has its own record and one
    // operator's pending payment is not taken up by another.
    QCoro::Task<SecureStoreResult> reading = store->read(PersonnelSalaryPayment::storageKey(scope.actor, scope.staffNumber));
    const SecureStoreResult read = co_await std::move(reading);
    if (!self || !current(scope))
        co_return;
    std::optional<PersonnelSalaryPayment> restored;
    if (read.ok())
        restored = PersonnelSalaryPayment::restore(read.value);
    if (read.unavailable() || (read.ok() && !restored)) {
        // A record that is there but cannot be restored is incomplete; a
        // store that cannot be read is inaccessible.
        error_ = read.ok() ? incompleteRecordText : localRecordText;
        Q_EMIT changed();
        co_return;
    }
    // Reached with a restored record or with none stored. Both count as loaded: a missing record
    // is the normal state and leaves pending_ empty.
    pending_ = restored ? std::make_shared<const PersonnelSalaryPayment>(*restored) : nullptr;
    pendingLoaded_ = true;
    Q_EMIT changed();
}

void PersonnelSalaryPanelState::pay(const QString &payrollId)
{
    QVariantMap entry;
    for (const QVariantMap &e : std::as_const(entries_))
        if (salaryText(e.value(QStringLiteral("payroll_id"))) == payrollId.trimmed())
            entry = e;
    // pendingLoaded_ is required on top of canAct because an empty pending_ means "no payment
    // waiting" only once the store has been read.
    if (entry.isEmpty() || !canAct() || !payable() || !pendingLoaded_
        || salaryText(entry.value(QStringLiteral("status"))) != u"approved")
        return;
    run([this, entry](Scope s) { return payEntry(s, entry); });
}

void PersonnelSalaryPanelState::resume()
{
    // canAct cannot serve here since it demands that nothing is pending. The other conditions of a
    // payment, permission and a configured account, are asked directly.
    if (!pending_ || busy_ || !canPrepare() || !sourceConfigured())
        return;
    // Copied, because pending_ may be reset while the payment is still running.
    const PersonnelSalaryPayment payment = *pending_;
    run([this, payment](Scope s) { return confirm(s, payment, true); });
}

// Asks the service for a quote of this entry and compares it with what the panel shows before any
// review. Nothing is paid or stored here; a quote that fails a check is simply abandoned with its
// reason.
QCoro::Task<void> PersonnelSalaryPanelState::payEntry(Scope scope, QVariantMap entry)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<HttpClient> client = client_;
    const QString payrollId = salaryText(entry.value(QStringLiteral("payroll_id")));
    // The id is escaped as one path segment. For staff 42 the quote goes to
    // /v1/root/personnel/42/payroll/<id>/quote.
    const QString base = personnelPagePath(scope.staffNumber) + u'/' + uriComponentSegment(payrollId);
    RequestOptions quoteOptions;
    quoteOptions.extras.expectedActorId = scope.actor;
    QCoro::Task<HttpResponse> quoting = WalletReader::post(*client, base + QStringLiteral("/quote"), std::nullopt,
                                                           std::move(quoteOptions));
    const HttpResponse answer = co_await std::move(quoting);
    if (!self || !current(scope))
        co_return;
    const QVariantMap quote = salaryPayload(answer.data);
    const std::optional<PersonnelSalaryPayment> payment =
        PersonnelSalaryPayment::fromQuote(quote, payrollId, beneficiaryName());
    if (!payment)
        throw SalaryPanelFailure{PersonnelSalaryPayment::unverifiableText};
    // A salary goes to the employee's own account: a quote that credits
    // another person's account is never confirmed.
    if (!payment->recipientNumber.isEmpty() && !staffAccountNumber().isEmpty()
        && payment->recipientNumber != staffAccountNumber())
        throw SalaryPanelFailure{notEmployeeAccountText};
    // The quote must still be the one of this entry and this beneficiary.
    const std::optional<QString> entryAmount = financialAmountInput(salaryText(entry.value(QStringLiteral("amount"))));
    // A quote expiring exactly now is already refused. Entry, recipient and currency must match
    // too, so what the operator approves in the review is the row he chose.
    if (payment->expiresAt <= QDateTime::currentDateTimeUtc()
        || salaryText(quote.value(QStringLiteral("payroll_entry_id"))) != payment->payrollId
        || payment->recipientNumber != beneficiaryNumber()
        || payment->currency != salaryText(entry.value(QStringLiteral("currency"))) || !entryAmount
        || payment->amount != *entryAmount)
        throw SalaryPanelFailure{mismatchText};
    const PersonnelSalaryPayment quoted = *payment;
    co_await confirm(scope, quoted, false);
}

// Reads error_ first: it tells of the action in hand, while a refused outcome may come from the
// last money step.
QString PersonnelSalaryPanelState::errorText() const
{
    if (error_)
        return *error_;
    return outcome_->refused() ? outcome_->text() : QString();
}

// Takes only an outcome that is shown and was not refused; a refusal belongs to errorText.
QString PersonnelSalaryPanelState::notice() const
{
    if (notice_)
        return *notice_;
    return outcome_->shown() && !outcome_->refused() ? outcome_->text() : QString();
}

// Must test notice_ in the same order as notice(), or the text of one source would get the tone of
// the other.
int PersonnelSalaryPanelState::noticeTone() const
{
    if (notice_)
        return *notice_ == proposedText ? OperationFeedbackTone::Pending : OperationFeedbackTone::Success;
    return outcome_->tone();
}

namespace {

// A coroutine of its own so that the callable and its arguments stay in this frame until the
// answer comes, even if the step that asked lets go of its closure.
QCoro::Task<bool> salarySummaryOf(PersonnelSalaryPanelState::SummaryAsk ask, QVariantList rows, QString note, QString title)
{
    QCoro::Task<bool> asking = ask(rows, note, title);
    const bool answer = co_await std::move(asking);
    co_return answer;
}

} // namespace

// The payment on the road of a money step: the review names the employee,
// the account credited and the account debited, the balance of that
// account is checked against the total before any PIN, the PIN card
// restates it all, the outcome is told once with its receipt.
QCoro::Task<void> PersonnelSalaryPanelState::confirm(Scope scope, PersonnelSalaryPayment payment, bool resumed)
{
    // Fills a MoneyStep and leaves its course to outcome_. A resumed payment takes the same path
    // with its stored quote, but without the tests of balance and expiry.
    QPointer<PersonnelSalaryPanelState> self(this);
    QString credited = payment.recipientName;
    if (!payment.recipientNumber.isEmpty())
        credited += QStringLiteral(" · compte ") + ZorvaneAccountNumber::format(payment.recipientNumber);
    const QString title = resumed ? QStringLiteral("Reprendre le même versement") : QStringLiteral("Vérifier le versement du salaire");
    const QString note = resumed ? QStringLiteral("La reprise utilise le même devis et la même référence.")
                                 : QStringLiteral("Vérifiez les coordonnées et le total avant de saisir votre PIN.");
    MoneyStep step(MoneyStepNames::rootSalary);
    MoneyStepReview review(title);
    // Whose salary it is, named apart from the account credited.
    if (const QString employee = employeeText(); !employee.isEmpty())
        review.line(QStringLiteral("Employé"), employee);
    review.recipient(credited, QStringLiteral("Crédité à"))
        .line(QStringLiteral("Libellé du compte bénéficiaire"), payment.recipientLabel)
        .debited(ZorvaneAccountNumber::format(payment.sourceNumber), QStringLiteral("Compte Zorvane débité"))
        .amount(payment.amount, payment.currency, QStringLiteral("Salaire"))
        .fee(payment.fee)
        .total(payment.total)
        .line(QStringLiteral("Devis valable jusqu’au"), kinshasa(payment.expiresAt.toString(Qt::ISODateWithMs)))
        .closing(note);
    step.review = review;
    // The balance in a resumed quote dates from the first attempt, which may itself have debited
    // the account, so it is not held against the payment. An absent balance leaves the test out as
    // well.
    if (payment.sourceAvailable && !resumed) {
        step.facts.available = *payment.sourceAvailable;
        step.facts.availableCurrency = payment.currency;
        step.facts.shortBalanceText = QStringLiteral("Le compte de paie du personnel ne couvre pas ce salaire (")
                                      + financialMoneyText(*payment.sourceAvailable, payment.currency)
                                      + QStringLiteral(" disponibles).");
    }
    // A resume may come long after the quote ended: it asks for the result of the same payment
    // under the same key, so the expiry is not imposed on it.
    if (!resumed)
        step.quoteExpiresAt = payment.expiresAt.toUTC().toString(Qt::ISODateWithMs);
    step.pinTitle = QStringLiteral("PIN du versement");
    if (const QString name = staffName(); !name.isEmpty())
        step.pinNote = QStringLiteral("Salaire de ") + name;
    step.notConfirmedText = toVerifyText;
    step.current = [self, scope] { return self && self->current(scope); };
    // Whoever pays needs his transaction PIN set.
    QPointer<AuthProvider> auth = auth_;
    // The refusal is returned and not thrown, as the money step shows it at the place named in it.
    step.check = [auth]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        std::optional<MoneyStepRefusal> refusal;
        if (!auth)
            co_return refusal;
        QCoro::Task<bool> status = auth->refreshTransactionPinStatus();
        co_await std::move(status);
        if (auth && auth->transactionPinStatus() != TransactionPinStatus::present)
            refusal = MoneyStepRefusal{PageToldOutcome::Place::Action, noPinText};
        co_return refusal;
    };
    step.send = [this, scope, payment, resumed](QString pin) { return sendSalary(scope, payment, resumed, std::move(pin)); };
    // Paid: nothing is left to send again; the dossier is read again.
    step.clear = [this] { pending_.reset(); };
    step.receiptTitle = QStringLiteral("Salaire du personnel");
    // When a summary callable was supplied, it replaces the step's own review and receives the
    // same lines, drawn from the same review object, so the two cannot differ.
    if (summaryGiven_) {
        const QVariantList rows = operationReviewRows(review.review());
        const SummaryAsk ask = summaryAsk_;
        step.askReview = [ask, rows, note, title](QObject *, OperationReview, QString) {
            return salarySummaryOf(ask, rows, note, title);
        };
    }
    // Likewise the step keeps its own PIN dialog unless one was supplied.
    if (pinGiven_) {
        const PinAsk ask = pinAsk_;
        step.askPin = [ask](QObject *, QString pinTitle, QString subtitle, std::function<bool()> still) {
            return ask(pinTitle, subtitle, still);
        };
    }
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    // The result is not used: outcome_ keeps it, signals its change, and errorText or notice reads
    // it from there.
    co_await std::move(running);
}

// Searches the dossier for one entry, page by page, up to reconcilePages pages. An empty result
// means that the entry was not found or the scope moved on, never that it was unpaid.
QCoro::Task<std::optional<QString>> PersonnelSalaryPanelState::statusOf(Scope scope, QString payrollId)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    std::optional<QString> status;
    for (int page = 0; page < reconcilePages; ++page) {
        // The first page is read whatever nextOffset_ says; later ones only while the service
        // announces more.
        if (page > 0 && !nextOffset_)
            break;
        const int offset = page == 0 ? 0 : *nextOffset_;
        // Page 0 rebuilds entries_ and the next ones add to it, so the search also refreshes the
        // rows shown. A failed read throws to the caller.
        co_await readPage(scope, offset);
        if (!self || !current(scope))
            co_return status;
        for (const QVariantMap &e : std::as_const(entries_))
            if (salaryText(e.value(QStringLiteral("payroll_id"))) == payrollId)
                status = salaryText(e.value(QStringLiteral("status")));
        if (status)
            break;
    }
    co_return status;
}

// Sends the confirmation and settles what it did. A new payment is first recorded in the store; a
// resumed one already has its record and skips to the send. The dossier read afterwards, more than
// the answer itself, decides the outcome returned.
QCoro::Task<WriteOutcome> PersonnelSalaryPanelState::sendSalary(Scope scope, PersonnelSalaryPayment payment, bool resumed,
                                                                QString pin)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<HttpClient> client = client_;
    QPointer<SecureStore> store = store_;
    const QString key = PersonnelSalaryPayment::storageKey(scope.actor, scope.staffNumber);
    if (!resumed) {
        // Checked again because the review and the PIN dialog take time. This and the other
        // returns before the request each wipe the PIN first; a new early return must do the same.
        if (payment.expiresAt <= QDateTime::currentDateTimeUtc()) {
            wipeSecret(pin);
            co_return WriteOutcome::refused(expiredText);
        }
        if (!store) {
            wipeSecret(pin);
            co_return WriteOutcome::refused(localRecordText);
        }
        QCoro::Task<SecureStoreResult> looking = store->read(key);
        const SecureStoreResult existing = co_await std::move(looking);
        if (!self || !store || !current(scope)) {
            wipeSecret(pin);
            co_return WriteOutcome::notConfirmed(unconfirmedText);
        }
        // Only a missing record allows a new payment. A record found, or a store that gives no
        // clear answer, stops it before sending, and clearing pendingLoaded_ closes pay until a
        // reload has read the store.
        if (!existing.missing()) {
            wipeSecret(pin);
            pendingLoaded_ = false;
            co_return WriteOutcome::refused(existing.ok() ? alreadyPendingText : localRecordText);
        }
        // Written and read back before anything is sent: without the record
        // a lost answer could not be resumed under the same key.
        QCoro::Task<SecureStoreResult> writing = writeVerified(store, key, payment.encode());
        const SecureStoreResult written = co_await std::move(writing);
        // The record may already be written when the scope moves on. The outcome is therefore
        // unconfirmed and not refused, and the record is found again when this operator returns to
        // this staff number.
        if (!self || !current(scope)) {
            wipeSecret(pin);
            co_return WriteOutcome::notConfirmed(unconfirmedText);
        }
        if (!written.ok()) {
            wipeSecret(pin);
            pendingLoaded_ = false;
            co_return WriteOutcome::refused(localRecordText);
        }
        // Set before the request leaves, so from here canAct is false and the only way on is to
        // resume this payment or to settle it by a reload.
        pending_ = std::make_shared<const PersonnelSalaryPayment>(payment);
        Q_EMIT changed();
    }
    if (!client) {
        wipeSecret(pin);
        co_return WriteOutcome::notConfirmed(unconfirmedText);
    }
    OrderedJson body = OrderedJson::object();
    // Quote and idempotency key come from the payment, so a resume sends the same pair as the
    // first attempt.
    body.set(QStringLiteral("quote_id"), OrderedJson(payment.quoteId));
    body.set(QStringLiteral("idempotency_key"),
             payment.idempotencyKey.isEmpty() ? OrderedJson() : OrderedJson(payment.idempotencyKey));
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    wipeSecret(pin);
    // The route reads the key in the body: the client keeps the one of
    // this quote's payment for every resend, across a restart.
    WriteRequest request;
    request.path = personnelPagePath(scope.staffNumber) + u'/' + uriComponentSegment(payment.payrollId)
                   + QStringLiteral("/confirm");
    request.body = std::move(body);
    request.actorId = scope.actor;
    request.notConfirmedText = unconfirmedText;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(*client, std::move(request));
    const WriteOutcome sent = co_await std::move(sending);
    // The answer is returned as it came and the record is left in the store: under another scope
    // the dossier can no longer be read to settle it.
    if (!self || !current(scope))
        co_return sent;
    // What the dossier says of the entry decides what the payment did.
    std::optional<QString> status;
    // Failing to read the dossier says nothing of the payment, so any exception only leaves the
    // status unknown. Letting it out would lose the answer already received.
    try {
        QCoro::Task<std::optional<QString>> reading = statusOf(scope, payment.payrollId);
        status = co_await std::move(reading);
    } catch (...) {
        status.reset();
    }
    if (!self || !current(scope))
        co_return sent;
    // A definite refusal on an entry still approved changed nothing: the
    // record ends and the same salary may be paid again.
    const bool refusedStill = sent.isRefused() && status == u"approved";
    // The record ends in three cases: paid, cancelled, or refused with the entry still approved.
    // If the answer is lost and the entry still reads "approved", none applies and the record
    // stays, since the request may yet take effect.
    if (status == u"paid" || status == u"cancelled" || refusedStill) {
        bool removed = false;
        if (store) {
            QCoro::Task<SecureStoreResult> removing = store->remove(key);
            const SecureStoreResult result = co_await std::move(removing);
            removed = result.ok();
        }
        if (!self)
            co_return sent;
        pending_.reset();
        // A record that could not be removed is read (and settled) again by
        // the next reload before any other payment.
        if (!removed)
            pendingLoaded_ = false;
        Q_EMIT changed();
        if (status == u"paid") {
            // Reached whatever the answer was: if it was lost but the dossier says "paid", the
            // payment is told as applied. The answer's fields are kept when it is an object, as
            // the receipt draws on them.
            OrderedJson answer = sent.answer().isObject() ? sent.answer() : OrderedJson::object();
            // The receipt's reference: the answer's, else the entry's, else
            // the entry itself.
            if (!answer.find(u"reference")) {
                QString reference;
                for (const QVariantMap &e : std::as_const(entries_))
                    if (salaryText(e.value(QStringLiteral("payroll_id"))) == payment.payrollId)
                        reference = salaryText(e.value(QStringLiteral("reference")));
                answer.set(QStringLiteral("reference"), OrderedJson(reference.isEmpty() ? payment.payrollId : reference));
            }
            // paidText is used for a first payment and for a resumed one that proves already paid.
            co_return WriteOutcome::applied(answer, paidText);
        }
        if (status == u"cancelled")
            co_return WriteOutcome::refused(cancelledText);
        // The code and status are passed on with the panel's own words, so whoever reads the
        // outcome can still tell an expired quote from other refusals.
        if (sent.hasErrorCode(u"quote_expired"))
            co_return WriteOutcome::refused(quoteExpiredText, sent.statusCode(), QStringLiteral("quote_expired"));
        co_return sent;
    }
    // The result is unknown, so pending_ and its record remain and the operator is asked to check.
    if (sent.isNotConfirmed() || !status)
        co_return WriteOutcome::notConfirmed(toVerifyText);
    // The service answered, but the entry's status does not settle it. Its own words are kept and
    // followed by the advice to verify, and the payment stays pending.
    co_return WriteOutcome::notConfirmed(sent.text() + u'\n' + verifyAfterFailureText);
}

// Settles a recorded payment from the dossier without sending anything. reload calls it with no
// outcome, so there only "paid" or "cancelled" ends the record; any other status leaves it pending
// with toVerifyText.
QCoro::Task<void> PersonnelSalaryPanelState::reconcile(Scope scope, PersonnelSalaryPayment payment,
                                                       std::optional<WriteOutcome> sent)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<SecureStore> store = store_;
    QCoro::Task<std::optional<QString>> reading = statusOf(scope, payment.payrollId);
    const std::optional<QString> status = co_await std::move(reading);
    if (!self || !current(scope))
        co_return;
    // A quote the service says is used or expired, on an entry still
    // approved, was not paid: the record ends.
    const bool quoteExpired = sent && sent->isRefused() && sent->hasErrorCode(u"quote_expired") && status == u"approved";
    if (status == u"paid" || status == u"cancelled" || quoteExpired) {
        // The choice follows the condition above: the last text is reached only through
        // quoteExpired.
        const QString settled = status == u"paid" ? paidText : status == u"cancelled" ? cancelledText : quoteExpiredText;
        bool removed = false;
        if (store) {
            QCoro::Task<SecureStoreResult> removing =
                store->remove(PersonnelSalaryPayment::storageKey(scope.actor, scope.staffNumber));
            const SecureStoreResult result = co_await std::move(removing);
            removed = result.ok();
        }
        // The panel may have moved to another employee during the removal; resetting pending_ then
        // would drop that employee's payment.
        if (!self || !current(scope))
            co_return;
        pending_.reset();
        // A record that could not be removed is read (and settled) again by
        // the next reload before any other payment.
        if (!removed)
            pendingLoaded_ = false;
        notice_ = settled;
        Q_EMIT changed();
        co_return;
    }
    const bool failed = sent && (sent->isRefused() || sent->isNotConfirmed());
    const QString said = !sent || !failed ? QString() : sent->isNotConfirmed() ? unconfirmedText : sent->text();
    error_ = failed ? said + u'\n' + verifyAfterFailureText : toVerifyText;
    Q_EMIT changed();
}

// Publishes the rows for the view and waits for summaryAnswered. The answer comes from
// answerSummary, or as false from applyScope when the scope changes while the summary is open.
QCoro::Task<bool> PersonnelSalaryPanelState::showSummary(QVariantList rows, QString note, QString title)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    summaryRows_ = rows;
    summaryNote_ = note;
    summaryTitle_ = title;
    summaryOpen_ = true;
    Q_EMIT changed();
    const bool answer = co_await qCoro(this, &PersonnelSalaryPanelState::summaryAnswered);
    // Both usual paths close the summary before they signal, so this runs only if the signal was
    // raised in another way.
    if (self && summaryOpen_) {
        summaryOpen_ = false;
        summaryRows_.clear();
        Q_EMIT changed();
    }
    co_return answer;
}

// A second click finds the summary closed and does nothing, so one question gets one answer.
void PersonnelSalaryPanelState::answerSummary(bool confirmed)
{
    if (!summaryOpen_)
        return;
    summaryOpen_ = false;
    summaryRows_.clear();
    Q_EMIT changed();
    // A yes counts only if the scope is still live at this moment. Confirming just after the
    // session was locked therefore answers false.
    Q_EMIT summaryAnswered(confirmed && scope_ && current(*scope_));
}

// Asked by the propose methods and by pay at the moment of the action, as the state may have
// changed since the buttons were drawn.
bool PersonnelSalaryPanelState::canAct() const
{
    return !busy_ && canPrepare() && !pending_;
}

bool PersonnelSalaryPanelState::hasPending() const
{
    return pending_ != nullptr;
}

QString PersonnelSalaryPanelState::pendingText() const
{
    return pending_ ? QStringLiteral("Versement à vérifier · ") + financialMoneyText(pending_->amount, pending_->currency)
                    : QString();
}

// The value is copied out of the shared constant object, so no caller can alter the pending
// payment.
std::optional<PersonnelSalaryPayment> PersonnelSalaryPanelState::pendingPayment() const
{
    if (!pending_)
        return std::nullopt;
    return *pending_;
}

// Checks of the input dialog.

QString PersonnelSalaryPanelState::accountError(const QString &text)
{
    const QString t = text.trimmed();
    // Anchored, so 14 or 16 digits fail, and [0-9] admits ASCII digits only. Spaces inside the
    // number are refused; those around it are trimmed.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    // Fifteen digits are not enough: the number must also pass ZorvaneAccountNumber::isCurrent.
    // Both failures give the same text.
    if (!digits.match(t).hasMatch() || !ZorvaneAccountNumber::isCurrent(t))
        return QStringLiteral("Saisissez les 15 chiffres du compte personnel.");
    return {};
}

// A salary is paid in its currency's step: the proposal refuses more
// decimals, and a sign, before anything is proposed.
QString PersonnelSalaryPanelState::amountError(const QString &text, const QString &currency)
{
    // Tested first so that an amount with too many decimals gets the message about its currency
    // and not the general one.
    if (const std::optional<QString> refusal = currencyStepRefusal(text, currency))
        return *refusal;
    return financialAmountInput(text.trimmed()) ? QString() : QStringLiteral("Saisissez un montant positif.");
}

QString PersonnelSalaryPanelState::periodError(const QString &start, const QString &end)
{
    const QDate from = QDate::fromString(start.trimmed(), Qt::ISODate);
    const QDate to = QDate::fromString(end.trimmed(), Qt::ISODate);
    const QDate first(2000, 1, 1);
    const QDate last(2100, 12, 31);
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Choisissez le premier et le dernier jour de la période du salaire.");
    // Testing the start against 2000 and the end against 2100 is enough: a start after 2100 has
    // either an end after it, caught here, or an earlier end, caught by the next test.
    if (from < first || to > last)
        return QStringLiteral("Choisissez une période entre 2000 et 2100.");
    // Equal days pass, so a period of one day is allowed.
    if (from > to)
        return QStringLiteral("Le dernier jour de la période vient après le premier.");
    return {};
}

void PersonnelSalaryPanelState::chooseDay(bool start, int year, int month, int day)
{
    // A day that does not exist, such as 31 February, is ignored and the earlier choice stays.
    const QDate chosen(year, month, day);
    if (!chosen.isValid())
        return;
    (start ? periodStart_ : periodEnd_) = chosen.toString(Qt::ISODate);
    Q_EMIT periodChanged();
}

void PersonnelSalaryPanelState::resetPeriod()
{
    // An already empty period emits nothing, which spares the view a needless refresh.
    if (periodStart_.isEmpty() && periodEnd_.isEmpty())
        return;
    periodStart_.clear();
    periodEnd_.clear();
    Q_EMIT periodChanged();
}

// The day is stored in ISO form and shown as dd/MM/yyyy: "2025-03-01" gives "Premier jour :
// 01/03/2025".
QString PersonnelSalaryPanelState::periodDayText(bool start) const
{
    const QString iso = start ? periodStart_ : periodEnd_;
    const QString shown = iso.isEmpty() ? QString() : dateText(iso);
    return (start ? QStringLiteral("Premier jour : ") : QStringLiteral("Dernier jour : "))
           + (shown.isEmpty() ? QStringLiteral("à choisir") : shown);
}

QVariantMap PersonnelSalaryPanelState::periodPickerDay(bool start) const
{
    // The picker opens on the day chosen, else on the first (or the last)
    // day of last month, as a salary is prepared after its month.
    QDate day = QDate::fromString(start ? periodStart_ : periodEnd_, Qt::ISODate);
    if (!day.isValid()) {
        const QDate today = QDate::currentDate();
        const QDate thisMonth(today.year(), today.month(), 1);
        // On 15 March 2025 thisMonth is 1 March, so the start opens on 1 February and the end on
        // 28 February. Counting from the first of the month handles month lengths and January,
        // which goes back to December.
        day = start ? thisMonth.addMonths(-1) : thisMonth.addDays(-1);
    }
    return {{QStringLiteral("year"), day.year()}, {QStringLiteral("month"), day.month()}, {QStringLiteral("day"), day.day()}};
}

// What the panel shows.

QString PersonnelSalaryPanelState::proposalsText() const
{
    // The count comes from the dossier, so it changes only with a page read; propose reads one
    // after each proposal held.
    const int n = dossier_ ? dossier_->value(QStringLiteral("pending_proposals")).toList().size() : 0;
    // The proposal just sent is told by the notice; the count says it again
    // only once something else happened.
    if (n <= 0 || (n == 1 && notice_ == proposedText))
        return {};
    return n == 1 ? QStringLiteral("Une proposition attend un autre Root.")
                  : QString::number(n) + QStringLiteral(" propositions attendent un autre Root.");
}

// The service grants this permission in each page; readPage refuses a page where it is no boolean.
bool PersonnelSalaryPanelState::canPrepare() const
{
    return dossier_ && isTrueFlag(dossier_->value(QStringLiteral("can_prepare")));
}

// Asked before a salary is proposed or resumed, but not for linking, unlinking or cancelling,
// which debit nothing.
bool PersonnelSalaryPanelState::sourceConfigured() const
{
    return dossier_ && isTrueFlag(dossier_->value(QStringLiteral("source_configured")));
}

QString PersonnelSalaryPanelState::staffName() const
{
    return dossier_ ? salaryText(dossier_->value(QStringLiteral("staff_name"))) : QString();
}

// The employee's own account, distinct from the beneficiary's. payEntry compares a quote's
// recipient with it and refuses another person's account.
QString PersonnelSalaryPanelState::staffAccountNumber() const
{
    return dossier_ ? salaryText(dossier_->value(QStringLiteral("staff_account_number"))) : QString();
}

QString PersonnelSalaryPanelState::employeeText() const
{
    const QString name = staffName();
    return name.isEmpty() ? QString() : name + QStringLiteral(" · personnel n° ") + QString::number(staffNumber_);
}

// This only warns; the refusal itself is made in payEntry, on the quote.
QString PersonnelSalaryPanelState::beneficiaryWarning() const
{
    const QString own = staffAccountNumber();
    return hasBeneficiary() && !own.isEmpty() && !beneficiaryNumber().isEmpty() && beneficiaryNumber() != own
               ? notEmployeeAccountText
               : QString();
}

bool PersonnelSalaryPanelState::hasBeneficiary() const
{
    // The type is tested as well as the content, so a beneficiary sent as text or null is treated
    // as none.
    const QVariant b = dossier_ ? dossier_->value(QStringLiteral("beneficiary")) : QVariant();
    return b.typeId() == QMetaType::QVariantMap && !b.toMap().isEmpty();
}

QString PersonnelSalaryPanelState::beneficiaryName() const
{
    return hasBeneficiary() ? salaryText(dossier_->value(QStringLiteral("beneficiary")).toMap().value(QStringLiteral("personal_name")))
                            : QString();
}

QString PersonnelSalaryPanelState::beneficiaryNumber() const
{
    return hasBeneficiary()
               ? salaryText(dossier_->value(QStringLiteral("beneficiary")).toMap().value(QStringLiteral("personal_number")))
               : QString();
}

// Says only that the link has not been withdrawn; whether it fits the present role is for
// linkActive.
bool PersonnelSalaryPanelState::beneficiaryActive() const
{
    return hasBeneficiary()
           && salaryText(dossier_->value(QStringLiteral("beneficiary")).toMap().value(QStringLiteral("status"))) == u"active";
}

// Compares texts after trimming, but with their case: "Caissier" and "caissier" would be two
// roles.
bool PersonnelSalaryPanelState::linkActive() const
{
    return beneficiaryActive()
           && salaryText(dossier_->value(QStringLiteral("beneficiary")).toMap().value(QStringLiteral("staff_role")))
                  == salaryText(dossier_->value(QStringLiteral("staff_role")));
}

// The last text covers every case without an active beneficiary, including a dossier that has
// none.
QString PersonnelSalaryPanelState::linkText() const
{
    if (linkActive())
        return QStringLiteral("Lien actif");
    if (beneficiaryActive())
        return QStringLiteral("Faites valider le rattachement pour la fonction actuelle.");
    return QStringLiteral("Lien retiré");
}

// Rebuilt from entries_ at each call, so it follows the last page read and keeps nothing of its
// own.
QVariantList PersonnelSalaryPanelState::entryRows() const
{
    QVariantList out;
    for (const QVariantMap &e : entries_) {
        const QString status = salaryText(e.value(QStringLiteral("status")));
        const QString statusText = status == u"approved"    ? QStringLiteral("Approuvé")
                                   : status == u"paid"      ? QStringLiteral("Versé")
                                   : status == u"cancelled" ? QStringLiteral("Annulé")
                                                            : status;
        const bool paid = status == u"paid";
        const QString paidAt = paid ? kinshasa(e.value(QStringLiteral("paid_at"))) : QString();
        const QString reference = paid ? salaryText(e.value(QStringLiteral("reference"))) : QString();
        const QString operation = paid ? salaryText(e.value(QStringLiteral("payment_operation_id"))) : QString();
        // The "approved" flag is separate from the text shown, so the view does not have to
        // compare a French label to know whether an entry can be paid or cancelled.
        out.append(QVariantMap{
            {QStringLiteral("id"), salaryText(e.value(QStringLiteral("payroll_id")))},
            {QStringLiteral("title"), dateText(e.value(QStringLiteral("period_start"))) + QStringLiteral(" au ")
                                          + dateText(e.value(QStringLiteral("period_end"))) + QStringLiteral(" · ")
                                          + financialMoneyText(e.value(QStringLiteral("amount")),
                                                               salaryText(e.value(QStringLiteral("currency"))))},
            {QStringLiteral("status"), statusText},
            {QStringLiteral("paidAt"), paidAt.isEmpty() ? QString() : QStringLiteral("Versé le ") + paidAt},
            // References as a person reads them: an operation's id shortened
            // as its receipt names it, never a whole id.
            {QStringLiteral("reference"),
             reference.isEmpty() ? QString() : QStringLiteral("Reçu ") + ConfirmedReceipt::readableReference(reference)},
            {QStringLiteral("operation"), operation.isEmpty()
                                              ? QString()
                                              : QStringLiteral("Opération ") + ConfirmedReceipt::readableReference(operation)},
            {QStringLiteral("approved"), status == u"approved"}});
        if (paid) {
            // The receipt of a paid salary, by its operation or its reference.
            const OrderedJson record = OrderedJson::fromQJson(QJsonObject::fromVariantMap(e));
            const OrderedJson amount = record.value(u"amount");
            const OrderedJson currency = OrderedJson(salaryText(e.value(QStringLiteral("currency"))));
            const OrderedJson paidOn = record.value(u"paid_at");
            // The operation's id comes before the reference, and either may be absent from the
            // entry.
            const std::vector<OrderedJson> references{record.value(u"payment_operation_id"), record.value(u"reference")};
            const std::optional<ConfirmedReceipt> receipt = ConfirmedReceipt::create(
                amount, true, currency, ConfirmedReceipt::parseDate(paidOn), references, QStringLiteral("Versement de salaire"));
            QVariantMap row = out.takeLast().toMap();
            // A paid entry whose data cannot make a receipt still gets its row, with hasReceipt
            // false and no "receipt" key.
            row.insert(QStringLiteral("hasReceipt"), receipt.has_value());
            if (receipt)
                row.insert(QStringLiteral("receipt"), QVariant::fromValue(*receipt));
            out.append(row);
        }
    }
    return out;
}

QString PersonnelSalaryPanelState::day(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Takes the date as written, without any time zone. It suits the bounds of a period, which are
// days and not moments; kinshasa is for moments.
QString PersonnelSalaryPanelState::dateText(const QVariant &value)
{
    const QString t = salaryText(value);
    const QDate date = t.size() >= 10 ? QDate::fromString(t.left(10), Qt::ISODate) : QDate();
    return date.isValid() ? day(date) : QStringLiteral("—");
}

QString PersonnelSalaryPanelState::kinshasa(const QVariant &value)
{
    QString t = salaryText(value);
    if (t.isEmpty())
        return {};
    static const QRegularExpression zone(QStringLiteral("(Z|[+-][0-9]{2}:[0-9]{2})\\z"));
    // The pattern is tied to the end of the text, so the dashes of the date itself are not taken
    // for an offset. A time with its own offset is left alone: 00:30 at +01:00 is 23:30 UTC and
    // shows again as 00:30.
    if (!zone.match(t).hasMatch())
        t += u'Z';
    const QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!at.isValid())
        return {};
    return at.toUTC().addSecs(3600).toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" (Kinshasa)");
}

bool PersonnelSalaryPanelState::isUuid(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    // Static, so the pattern is built once and not for each entry of each page.
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return uuid.match(value.toString().trimmed()).hasMatch();
}
