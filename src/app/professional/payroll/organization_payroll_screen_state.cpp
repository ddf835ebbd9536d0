/*
 * Drives a page that turns a CSV into a group payment: import, quote, confirmation by PIN, then
 * follow-up of the lots and cancellation of their tickets. Those operations enter through run(),
 * which admits one at a time and starts guarded(); there the matching step coroutine runs and an
 * exception becomes the error text. State belongs to a Key, the user id with the session
 * generation: applyKey() empties the page when it changes, and steps test current(key) after
 * waiting, before they write. Confirming and cancelling describe themselves in a MoneyStep run by
 * outcome_, and the lot is then read again through loadBatch().
 */
#include "organization_payroll_screen_state.h"

#include "client/core/identifiers.h"
#include "organization_payroll_service.h"
#include "payroll_rules.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "foundation/shell/exact_money.h"
#include "platform/file_selector.h"
#include "platform/secret_clipboard.h"
#include "foundation/shell/wallet_app.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>

using namespace PayrollRules;

namespace {

QString payrollText(const QVariantMap &map, const char *key)
{
    return PayrollRules::text(map.value(QLatin1String(key)));
}

// An amount of the service in the French money form ("50 000,00 CDF").
QString payrollMoney(const QVariantMap &map, const char *key, const QString &currency)
{
    return financialMoneyText(map.value(QLatin1String(key)), currency);
}

// An answer that payload() refuses becomes a CheckFailure, which reaches the page as
// incompleteText through guarded(). Callers decode before they assign members, so a refused answer
// leaves what was shown in place.
QVariantMap payrollPayload(const OrderedJson &answer)
{
    std::optional<QVariantMap> body = PayrollRules::payload(answer);
    if (!body)
        throw CheckFailure{incompleteText};
    return *body;
}

} // namespace

// No file selector is passed here; pickerOf() looks up the application's own each time one is
// needed.
OrganizationPayrollScreenState::OrganizationPayrollScreenState(QObject *parent)
    : OrganizationPayrollScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                     WalletApp::current() ? &WalletApp::current()->client() : nullptr, nullptr, parent)
{
}

OrganizationPayrollScreenState::OrganizationPayrollScreenState(AuthProvider *auth, HttpClient *client,
                                                               FileSelector *files, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
    , files_(files)
    , outcome_(new MoneyStepOutcome(this))
{
    connect(outcome_, &MoneyStepOutcome::changed, this, &OrganizationPayrollScreenState::changed);
    // Shared, because step coroutines and send callbacks keep their own reference and may outlive
    // the page. Without a client it stays null, and no step gets to use it, since current()
    // requires a client.
    if (client)
        service_ = std::make_shared<OrganizationPayrollService>(*client);
    // The default way to ask for the PIN. scriptStep() hands it to a money step only when
    // pinScripted_ is set.
    pinAsk_ = [this](QString title, QString subtitle, std::function<bool()> stillCurrent) {
        return askTransactionPin(QPointer<QObject>(this), title, subtitle, stillCurrent);
    };
    copySecret_ = [](const QString &code) { return SecretClipboard::put(code); };
    // Starting a running single-shot timer restarts it, so a second copy keeps the message up for
    // a full briefMs from that copy.
    briefTimer_.setSingleShot(true);
    briefTimer_.setInterval(briefMs);
    connect(&briefTimer_, &QTimer::timeout, this, [this] {
        brief_.clear();
        Q_EMIT changed();
    });
    // Both sources are watched because current() compares the provider's state with the client's
    // session epoch. Calls that leave the key unchanged cost nothing, as applyKey() returns early.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &OrganizationPayrollScreenState::applyKey);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &OrganizationPayrollScreenState::applyKey);
    // Once shown: the key of the session the page opened in.
    QTimer::singleShot(0, this, &OrganizationPayrollScreenState::applyKey);
}

OrganizationPayrollScreenState::~OrganizationPayrollScreenState() = default;

void OrganizationPayrollScreenState::setOrgId(const QString &orgId)
{
    if (orgId_ == orgId)
        return;
    // Just records the id; the next step to run sends it. An id set by QML at creation is in place
    // before the opening refresh, which waits for the event loop.
    orgId_ = orgId;
    Q_EMIT changed();
}

FileSelector *OrganizationPayrollScreenState::pickerOf() const
{
    // A selector given to the constructor wins over the application's.
    if (files_)
        return files_;
    return WalletApp::current() ? WalletApp::current()->fileSelector() : nullptr;
}

void OrganizationPayrollScreenState::applyKey()
{
    // Stays empty when signed out, locked or without a user id. Locking therefore clears the page,
    // and unlocking gives a key again and a fresh read.
    std::optional<Key> next;
    if (auth_ && client_ && auth_->isAuthenticated() && !auth_->isLocked() && !auth_->userIdText().isEmpty())
        next = Key{auth_->userIdText(), auth_->sessionGeneration()};
    // The provider's changed() may come for other reasons than a new session. Without this return,
    // each one would wipe a form being filled in.
    if (next == key_)
        return;
    key_ = next;
    reset();
    if (key_) {
        // The key is copied into the timer. If the session changes again before it fires,
        // current(scheduled) is false and nothing runs; the later change has scheduled its own
        // refresh.
        const Key scheduled = *key_;
        QTimer::singleShot(0, this, [this, scheduled] {
            if (current(scheduled))
                run(Step::Refresh);
        });
    }
}

void OrganizationPayrollScreenState::reset()
{
    outcome_->dismiss();
    detail_.reset();
    quote_.reset();
    options_.reset();
    notice_.reset();
    error_.reset();
    csv_.reset();
    fileName_.reset();
    selectedAccount_.reset();
    reference_.clear();
    batches_.clear();
    // Lowered here because guarded() leaves busy_ alone once its key is out of date. Without this,
    // a step cut short by a new session would block run() for good. The organization and the
    // currency are kept.
    busy_ = false;
    brief_.clear();
    briefTimer_.stop();
    Q_EMIT changed();
}

bool OrganizationPayrollScreenState::current(const Key &key) const
{
    // Compares the key with the live provider and client as well as with key_, so a lock or a
    // sign-out counts even before applyKey() has run. The client's epoch must equal the generation
    // taken from the provider: a key of generation 4 fails against epoch 5.
    return key_ && *key_ == key && client_ && client_->sessionEpoch() == key.generation && auth_
           && auth_->isAuthenticated() && !auth_->isLocked() && auth_->userIdText() == key.actor;
}

QString OrganizationPayrollScreenState::failureText(std::exception_ptr failure)
{
    try {
        // Rethrown so that the handlers can sort it by type, tried from top to bottom. The
        // transport handler stands before the WalletException one, so the service's own words get
        // a chance before the general text.
        std::rethrow_exception(failure);
    } catch (const CheckFailure &check) {
        return check.message;
    } catch (const TransportFailure &transport) {
        // A body such as {"error": "Solde insuffisant"} shows that text. No response, a body that
        // is not an object or one without "error" falls to noAnswerText.
        if (transport.response() && transport.response()->data.isObject()) {
            const QJsonObject body = transport.response()->data.toQJson().toObject();
            if (body.contains(QStringLiteral("error")))
                return PayrollRules::text(body.value(QStringLiteral("error")).toVariant());
        }
        return noAnswerText;
    } catch (const WalletException &) {
        return noAnswerText;
    } catch (...) {
        return unavailableStepText;
    }
}

void OrganizationPayrollScreenState::run(Step step, QString argument)
{
    // A request made while a step runs is dropped, not queued.
    if (!key_ || !current(*key_) || busy_)
        return;
    // Raised before guarded() is called, because the coroutine starts running within that call.
    // The messages of the previous step go at the same time.
    busy_ = true;
    error_.reset();
    notice_.reset();
    // A new preparation: what the last confirmation told goes.
    if (step == Step::Import || step == Step::Preview || step == Step::SaveTemplate || step == Step::Cancel
        || step == Step::Confirm)
        outcome_->dismiss();
    Q_EMIT changed();
    // The task's handle is dropped and the coroutine runs on. Its arguments are taken by value,
    // since they must outlive this call.
    guarded(step, argument, *key_);
}

QCoro::Task<void> OrganizationPayrollScreenState::guarded(Step step, QString argument, Key key)
{
    QPointer<OrganizationPayrollScreenState> self(this);
    std::exception_ptr failure;
    try {
        switch (step) {
        case Step::Refresh:
            co_await stepRefresh(key);
            break;
        case Step::Import:
            co_await stepImport(key);
            break;
        case Step::SaveTemplate:
            co_await stepSaveTemplate(key);
            break;
        case Step::Preview:
            co_await stepPreview(key);
            break;
        case Step::Confirm:
            co_await stepConfirm(key);
            break;
        case Step::LoadBatch:
            co_await loadBatch(key, argument);
            break;
        case Step::Cancel: {
            // cancelTicket() sends the line's index as text, the one form of argument run()
            // carries.
            const int line = argument.toInt();
            const QVariantList lines = detail_ ? rows(detail_->value(QStringLiteral("batch")).toMap().value(QStringLiteral("lines")))
                                               : QVariantList();
            const QString batchId = detail_ ? payrollText(detail_->value(QStringLiteral("batch")).toMap(), "batch_id") : QString();
            // With no lot open or an index outside the list, the step ends without a message and
            // busy_ is lowered below. With 3 lines, 0 to 2 are accepted.
            if (line < 0 || line >= lines.size())
                break;
            // The line and the lot are handed over by value, because stepCancel() reads the lot
            // again and replaces detail_ while it still needs them.
            const QVariantMap batch = detail_->value(QStringLiteral("batch")).toMap();
            co_await stepCancel(key, lines.at(line).toMap(), batch);
            break;
        }
        }
    } catch (...) {
        // Held instead of handled on the spot, so that the key is tested first and a failure from
        // an ended session is not shown in the new one.
        failure = std::current_exception();
    }
    // After a session change reset() has already lowered busy_, and a step of the new session may
    // have raised it again. Lowering it here would let a second step in beside that one.
    if (!self || !current(key))
        co_return;
    if (failure)
        error_ = failureText(failure);
    busy_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> OrganizationPayrollScreenState::stepRefresh(Key key)
{
    QPointer<OrganizationPayrollScreenState> self(this);
    std::shared_ptr<OrganizationPayrollService> service = service_;
    // Both tasks start when they are created, so the two requests overlap instead of running one
    // after the other.
    QCoro::Task<OrderedJson> options = service->options(orgId_, currency_, key.actor);
    QCoro::Task<OrderedJson> batches = service->batches(orgId_, key.actor);
    // Both are awaited to their end before a failure is raised.
    std::exception_ptr failure;
    OrderedJson optionsAnswer;
    OrderedJson batchesAnswer;
    try {
        optionsAnswer = co_await std::move(options);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        batchesAnswer = co_await std::move(batches);
    } catch (...) {
        // When both fail, the failure of the options is the one reported.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    // Both answers are decoded before a member is written. If the second is incomplete, the
    // options and the lots keep their former values together.
    const QVariantMap optionsBody = payrollPayload(optionsAnswer);
    const QVariantMap batchesBody = payrollPayload(batchesAnswer);
    if (!self || !current(key))
        co_return;
    options_ = optionsBody;
    batches_ = rows(batchesBody.value(QStringLiteral("batches")));
    const QVariantList accounts = rows(optionsBody.value(QStringLiteral("accounts")));
    bool offered = false;
    for (const QVariant &a : accounts)
        offered = offered || (selectedAccount_ && payrollText(a.toMap(), "account_id") == *selectedAccount_);
    // The chosen account is kept while the service still offers it. Otherwise the first offered
    // takes its place: a move from CDF to USD whose list lacks the chosen id selects the first USD
    // account. An empty list leaves no selection, which also makes canPreview() false.
    if (!offered) {
        if (accounts.isEmpty())
            selectedAccount_.reset();
        else
            selectedAccount_ = payrollText(accounts.first().toMap(), "account_id");
    }
    Q_EMIT changed();
}

QCoro::Task<void> OrganizationPayrollScreenState::stepImport(Key key)
{
    QPointer<OrganizationPayrollScreenState> self(this);
    QPointer<FileSelector> files = pickerOf();
    if (!files)
        throw CheckFailure{unavailableStepText};
    FileSelectorRequest request;
    request.title = QStringLiteral("Importer le fichier CSV");
    request.nameFilters = QStringList{QStringLiteral("CSV (*.csv)")};
    const QString path = co_await files->openFile(request);
    // A dialog closed without a choice gives an empty path. This return comes before the clearing
    // below, so the file imported earlier and its quote survive.
    if (!self || path.isEmpty() || !current(key))
        co_return;
    // The quote was made from the former CSV and cannot stand beside another. All three go before
    // the new file is read, so a file that fails to read leaves none of them behind.
    quote_.reset();
    csv_.reset();
    fileName_.reset();
    Q_EMIT changed();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CheckFailure{badFileText};
    // The callback is passed so that reading can be given up when the page or the session goes.
    // That outcome, Stopped, ends the step without an error, whereas Failed shows the reader's own
    // message.
    const FileRead read = readFile(file, file.size(), [this, self, key] { return self && current(key); });
    file.close();
    if (read.outcome == FileRead::Outcome::Stopped)
        co_return;
    if (read.outcome == FileRead::Outcome::Failed)
        throw CheckFailure{read.error};
    if (!current(key))
        co_return;
    fileName_ = QFileInfo(path).fileName();
    csv_ = read.text;
    Q_EMIT changed();
}

QCoro::Task<void> OrganizationPayrollScreenState::stepSaveTemplate(Key key)
{
    QPointer<OrganizationPayrollScreenState> self(this);
    QPointer<FileSelector> files = pickerOf();
    if (!files)
        throw CheckFailure{unavailableStepText};
    const QByteArray bytes = templateBytes();
    FileSelectorRequest request;
    request.title = QStringLiteral("Enregistrer le modèle CSV");
    request.suggestedName = QStringLiteral("Modele-Paie-Zorvane.csv");
    request.nameFilters = QStringList{QStringLiteral("CSV (*.csv)")};
    const QString path = co_await files->saveFile(request);
    if (!self || path.isEmpty() || !current(key))
        co_return;
    // QSaveFile writes aside and replaces the target at commit(). A failed open, a short write or
    // a failed commit leaves a file already there as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw CheckFailure{unavailableStepText};
    if (!current(key))
        co_return;
    notice_ = QStringLiteral("Modèle CSV enregistré.");
    Q_EMIT changed();
}

QCoro::Task<void> OrganizationPayrollScreenState::stepPreview(Key key)
{
    QPointer<OrganizationPayrollScreenState> self(this);
    std::shared_ptr<OrganizationPayrollService> service = service_;
    // The request is built from values read before the wait. setReference() stays open while a
    // step runs, so what is typed meanwhile does not reach this quote.
    const QString account = selectedAccount_.value_or(QString());
    const QString csv = csv_.value_or(QString());
    const QString reference = reference_.trimmed();
    QCoro::Task<OrderedJson> asking = service->quote(orgId_, account, currency_, reference, csv, key.actor);
    const OrderedJson answer = co_await std::move(asking);
    const QVariantMap body = payrollPayload(answer);
    if (!self || !current(key))
        co_return;
    // Holding a quote is what moves mode() from "form" to "quote".
    quote_ = body;
    Q_EMIT changed();
}

MoneyStep OrganizationPayrollScreenState::payrollStep(const QVariantMap &quote) const
{
    const QString currency = payrollText(quote, "currency");
    const int lines = int(rows(quote.value(QStringLiteral("lines"))).size());
    MoneyStep step(MoneyStepNames::payroll);
    QString account;
    // Left unset when the account has no balance, which is not the same as a balance of "0": the
    // step is told that nothing is known, not that nothing is available.
    std::optional<QString> available;
    for (const QVariant &a : options_ ? rows(options_->value(QStringLiteral("accounts"))) : QVariantList()) {
        const QVariantMap m = a.toMap();
        if (!selectedAccount_ || payrollText(m, "account_id") != *selectedAccount_)
            continue;
        account = payrollText(m, "label") + QStringLiteral(" · ")
            + ZorvaneAccountNumber::format(payrollText(m, "zorvane_account_number"));
        const QVariant balance = m.value(QStringLiteral("balance"));
        if (balance.isValid() && !balance.isNull())
            available = payrollText(m, "balance");
    }
    // Principal, fees and total are the quote's own figures, passed on as text without any sum
    // made here. One line reads "1 bénéficiaire", twelve read "12 bénéficiaires".
    step.review = MoneyStepReview(QStringLiteral("Confirmer les versements"))
                      .amount(payrollText(quote, "principal"), currency, QStringLiteral("Versements"))
                      .fee(payrollText(quote, "fees"))
                      .total(payrollText(quote, "total"))
                      .recipient(QStringLiteral("Lot ") + payrollText(quote, "reference") + QStringLiteral(" · ")
                                     + (lines == 1 ? QStringLiteral("1 bénéficiaire")
                                                   : QString::number(lines) + QStringLiteral(" bénéficiaires")),
                                 QStringLiteral("Bénéficiaires"))
                      .debited(account);
    step.facts.available = available;
    step.facts.availableCurrency = currency;
    return step;
}

QCoro::Task<void> OrganizationPayrollScreenState::stepConfirm(Key key)
{
    QPointer<OrganizationPayrollScreenState> self(this);
    if (!quote_)
        co_return;
    // A copy, so that the review, the quote's id and the expected reference come from the same
    // quote even after step.clear has emptied quote_.
    const QVariantMap quote = *quote_;
    // What the lot moves, as the money steps' review states it: checked
    // against the paying account's balance before any PIN, restated by the
    // PIN card, and told once beside the confirmation.
    MoneyStep step = payrollStep(quote);
    step.pinTitle = QStringLiteral("Confirmer les versements");
    step.receiptTitle = QStringLiteral("Paie groupée");
    // The callbacks hold the guarded pointer and the key, not a bare this, because they can be
    // called after the page is gone or the session has changed.
    step.current = [self, key] { return self && self->current(key); };
    // An empty result means no objection. A user without a transaction PIN is turned away here,
    // before being asked for one.
    step.check = [self, key]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<MoneyStepRefusal>> asking = self->pinMissing(key);
        const std::optional<MoneyStepRefusal> refused = co_await std::move(asking);
        co_return refused;
    };
    std::shared_ptr<OrganizationPayrollService> service = service_;
    const QString org = orgId_;
    const QString quoteId = payrollText(quote, "quote_id");
    const QString quotedReference = payrollText(quote, "reference");
    // These carry the lot's id and reference out of the send callback to the code after the wait.
    // They are shared because the callback is moved away inside the step and writes them from
    // another coroutine.
    auto confirmed = std::make_shared<QString>();
    auto confirmedReference = std::make_shared<QString>();
    step.send = [service, org, quoteId, quotedReference, confirmed, confirmedReference,
                 actor = key.actor](QString pin) -> QCoro::Task<WriteOutcome> {
        QCoro::Task<WriteOutcome> sending = service->confirm(org, quoteId, pin, actor);
        // Overwrites this copy of the PIN before the wait on the service. It has to follow the
        // call above, or zeros would be sent in its place.
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(sending);
        // Not confirmed: the lots are checked before the same quote goes
        // again (under the same key).
        if (outcome.isNotConfirmed()) {
            const WriteOutcome open = WriteOutcome::notConfirmed(noAnswerText);
            co_return open;
        }
        // Any other outcome than applied goes on as the service gave it, with its own text.
        if (!outcome.isApplied())
            co_return outcome;
        // Success is believed only when the answer carries a non-empty batch_id and the reference
        // of the quote. If the quote says "LOT-7" and the answer "LOT-8", the result is not
        // confirmed, with confirmUnclearText, and neither shared string is filled.
        const OrderedJson *batchId = outcome.answer().find(u"batch_id");
        const QString reference = outcome.answer().value(u"reference").scalarText();
        if (!batchId || !batchId->isString() || batchId->toString().isEmpty() || reference != quotedReference) {
            const WriteOutcome unclear = WriteOutcome::notConfirmed(confirmUnclearText);
            co_return unclear;
        }
        *confirmed = batchId->toString();
        *confirmedReference = reference;
        const WriteOutcome done =
            WriteOutcome::applied(outcome.answer(), QStringLiteral("Lot ") + reference + QStringLiteral(" confirmé."));
        co_return done;
    };
    // The receipt's reference is the lot's own identifier.
    const MoneyStepReview review = step.review;
    // The review is captured by value, since step itself is moved into outcome_ below.
    step.receiptOf = [review](const OrderedJson &answer) {
        OrderedJson named = answer;
        named.set(QStringLiteral("operation_id"), answer.value(u"batch_id"));
        return moneyStepReceipt(named, review, QStringLiteral("Paie groupée"));
    };
    // Empties the preparation, so mode() leaves "quote". The account and the currency stay chosen
    // for a next lot.
    step.clear = [self] {
        if (!self)
            return;
        self->quote_.reset();
        self->csv_.reset();
        self->fileName_.reset();
        self->detail_.reset();
        self->reference_.clear();
        Q_EMIT self->changed();
    };
    // Has to come before the move on the next line, after which step no longer holds the
    // callbacks.
    scriptStep(step);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // The shared strings are filled only on the applied path of send, so on any other result there
    // is no lot to follow.
    if (!self || !current(key) || result != MoneyStepOutcome::Result::Applied)
        co_return;
    // The lot as it stands, then the lots and the account's balance after
    // the debit, read at once.
    const QString batchId = *confirmed;
    // A failure to read is caught here and turned into a notice. Left to reach guarded(), it would
    // show as an error after the lot had been confirmed.
    bool followed = true;
    try {
        // The refresh follows the lot in sequence and is skipped when reading the lot throws, so a
        // single notice stands for either failure.
        co_await loadBatch(key, batchId);
        if (self && current(key))
            co_await stepRefresh(key);
    } catch (...) {
        followed = false;
    }
    if (!self || !current(key))
        co_return;
    // One notice says both: the lot confirmed, its detail to read again.
    if (!followed)
        outcome_->tell(PageToldOutcome::Place::Action,
                       QStringLiteral("Lot ") + *confirmedReference
                           + QStringLiteral(" confirmé. Actualisez pour afficher le détail."),
                       OperationFeedbackTone::Success);
    Q_EMIT changed();
}

// Shared by the opening of a lot, the confirmation and the cancellation. It lets failures through,
// and each caller decides whether they are an error, a notice or neither.
QCoro::Task<void> OrganizationPayrollScreenState::loadBatch(Key key, QString batchId)
{
    QPointer<OrganizationPayrollScreenState> self(this);
    std::shared_ptr<OrganizationPayrollService> service = service_;
    QCoro::Task<OrderedJson> reading = service->batch(orgId_, batchId, key.actor);
    const OrderedJson answer = co_await std::move(reading);
    const QVariantMap body = payrollPayload(answer);
    if (!self || !current(key))
        co_return;
    // Replaced only once the answer is decoded and the session still holds, so a failed read keeps
    // the lot on screen.
    detail_ = body;
    // The lot as it stands: its tickets take actions again.
    if (client_) {
        const QVariantList lines = rows(body.value(QStringLiteral("batch")).toMap().value(QStringLiteral("lines")));
        for (const QVariant &l : lines) {
            // Lines without a ticket id have nothing to mark and are passed over.
            const QString ticketId = payrollText(l.toMap().value(QStringLiteral("ticket")).toMap(), "ticket_id");
            if (!ticketId.isEmpty())
                UnsettledItems::of(*client_).read(OrganizationPayrollService::ticketItem(ticketId));
        }
    }
    Q_EMIT changed();
}

QCoro::Task<void> OrganizationPayrollScreenState::stepCancel(Key key, QVariantMap line, QVariantMap batch)
{
    QPointer<OrganizationPayrollScreenState> self(this);
    const QString ticketId = payrollText(line.value(QStringLiteral("ticket")).toMap(), "ticket_id");
    const QString batchId = payrollText(batch, "batch_id");
    const QString reference = payrollText(batch, "reference");
    const QString currency = payrollText(batch, "currency");
    const QString principal = payrollText(line, "principal");
    // The account that funded the lot, as the page knows the organisation's
    // paying account.
    QString funding;
    for (const QVariant &a : options_ ? rows(options_->value(QStringLiteral("accounts"))) : QVariantList()) {
        const QVariantMap m = a.toMap();
        if (selectedAccount_ && payrollText(m, "account_id") == *selectedAccount_)
            funding = payrollText(m, "label") + QStringLiteral(" · ")
                + ZorvaneAccountNumber::format(payrollText(m, "zorvane_account_number"));
    }
    // With no account selected, or one missing from the options, the review uses this general
    // wording instead of an empty recipient.
    if (funding.isEmpty())
        funding = QStringLiteral("Compte qui a financé le lot");

    // What comes back and where, reviewed before the PIN; the ticket read
    // again first (still cancellable), the cancellation sent once under its
    // key, one outcome on the page.
    MoneyStep step(MoneyStepNames::payrollCancel);
    // The fee is a literal zero and the total repeats the principal: for 50 000 reserved, the
    // review shows 50 000 coming back.
    step.review = MoneyStepReview(QStringLiteral("Annuler le retrait"))
                      .line(QStringLiteral("Bénéficiaire du retrait"), payrollText(line, "beneficiary_name"))
                      .amount(principal, currency, QStringLiteral("Montant réservé"))
                      .fee(QStringLiteral("0"))
                      .total(principal)
                      .debited(QStringLiteral("Réservation · lot ") + reference)
                      .recipient(funding, QStringLiteral("Compte crédité"))
                      .closing(QStringLiteral("Le montant réservé reviendra au compte qui a financé le lot."));
    step.pinTitle = QStringLiteral("Annuler le retrait");
    step.pinNote = QStringLiteral("Le montant réservé reviendra au compte qui a financé le lot.");
    // The receipt is the cancelled ticket's, under its own identifier.
    const MoneyStepReview review = step.review;
    step.receiptOf = [review, ticketId, reference](const OrderedJson &answer) {
        const OrderedJson *ticket = answer.find(u"ticket");
        // The ticket may sit under "ticket" or be the answer itself. Anything that is not an
        // object becomes an empty one, so that set() below has an object to write to.
        OrderedJson named = ticket && ticket->isObject() ? *ticket : answer;
        if (!named.isObject())
            named = OrderedJson::object();
        const QString id = named.value(u"ticket_id").scalarText();
        // The identifier falls back to that of the ticket asked for when the answer names none, so
        // the receipt still has one.
        named.set(QStringLiteral("operation_id"), OrderedJson(id.isEmpty() ? ticketId : id));
        return moneyStepReceipt(named, review, QStringLiteral("Retrait annulé"), QStringLiteral("Réservation · lot ") + reference);
    };
    step.notConfirmedText = noAnswerText;
    step.current = [self, key] { return self && self->current(key); };
    std::shared_ptr<OrganizationPayrollService> service = service_;
    // Runs two tests in order: the PIN first, then the ticket in a lot read anew. Empty means no
    // refusal from here, also when the page or the session is gone, which step.current reports on
    // its own.
    step.check = [self, batchId, ticketId, key]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<MoneyStepRefusal>> asking = self->pinMissing(key);
        const std::optional<MoneyStepRefusal> noPin = co_await std::move(asking);
        if (noPin || !self || !self->current(key))
            co_return noPin;
        // The ticket as it stands now: one paid or cancelled meanwhile goes
        // no further, and the lot shows where it stands.
        QCoro::Task<void> reading = self->loadBatch(key, batchId);
        co_await std::move(reading);
        if (!self || !self->current(key))
            co_return std::nullopt;
        // The ticket must still be in the lot and marked can_cancel. One paid since the page was
        // drawn fails the second condition, one no longer listed fails the first, and both end in
        // the refusal below.
        for (const QVariant &l : self->detailLineMaps()) {
            const QVariantMap t = l.toMap().value(QStringLiteral("ticket")).toMap();
            if (payrollText(t, "ticket_id") == ticketId && t.value(QStringLiteral("can_cancel")).toBool())
                co_return std::nullopt;
        }
        std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
        refused->text = notCancellableText;
        co_return refused;
    };
    step.send = [service, ticketId, actor = key.actor](QString pin) -> QCoro::Task<WriteOutcome> {
        QCoro::Task<WriteOutcome> sending = service->cancelTicket(ticketId, pin, actor);
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(sending);
        // The outcome keeps its kind and takes this page's wording. Refusals fall through to the
        // last return unchanged.
        if (outcome.isNotConfirmed()) {
            const WriteOutcome open = WriteOutcome::notConfirmed(noAnswerText);
            co_return open;
        }
        if (outcome.isApplied()) {
            const WriteOutcome done = WriteOutcome::applied(outcome.answer(), cancelledText);
            co_return done;
        }
        co_return outcome;
    };
    // Nothing typed to empty: the lot is read again, the ticket no longer
    // cancellable.
    step.clear = [] {};
    // Nobody waits for this reading, so its failure has to be dealt with inside; followBatch()
    // does so by leaving a notice.
    step.reload = [self, key, batchId] {
        if (self && self->current(key)) {
            QCoro::Task<void> reading = self->followBatch(key, batchId);
            Q_UNUSED(reading)
        }
    };
    scriptStep(step);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self || !current(key))
        co_return;
    // Not confirmed: the lot read again shows where the ticket stands, and
    // the ticket takes a new action once that reading succeeded.
    if (result == MoneyStepOutcome::Result::NotConfirmed)
        co_await followBatch(key, batchId);
}

QCoro::Task<std::optional<MoneyStepRefusal>> OrganizationPayrollScreenState::pinMissing(Key key)
{
    QPointer<OrganizationPayrollScreenState> self(this);
    QPointer<AuthProvider> auth = auth_;
    // Starts as a refusal and is withdrawn unless the PIN is known to be absent.
    std::optional<MoneyStepRefusal> missing = MoneyStepRefusal();
    missing->text = noPinText;
    if (!auth)
        co_return missing;
    QCoro::Task<bool> status = auth->refreshTransactionPinStatus();
    co_await std::move(status);
    // Only the status absent refuses. A status that is anything else after the refresh lets the
    // step go on, and so does a lost session, which the callers test themselves.
    if (!self || !auth || !current(key) || auth->transactionPinStatus() != TransactionPinStatus::absent)
        missing.reset();
    co_return missing;
}

void OrganizationPayrollScreenState::scriptStep(MoneyStep &step) const
{
    // Without the flag the step is left untouched, with its own way of asking for the PIN.
    if (!pinScripted_)
        return;
    scriptMoneyStepPin(step, pinAsk_);
}

QCoro::Task<void> OrganizationPayrollScreenState::followBatch(Key key, QString batchId)
{
    QPointer<OrganizationPayrollScreenState> self(this);
    try {
        co_await loadBatch(key, batchId);
    } catch (...) {
        // A notice, not an error: the outcome of the cancellation has already been told, and just
        // the detail is out of date. Nothing is written once the session has changed.
        if (self && current(key)) {
            notice_ = QStringLiteral("Actualisez pour afficher le détail du lot.");
            Q_EMIT changed();
        }
    }
}

// Actions.

void OrganizationPayrollScreenState::refresh()
{
    run(Step::Refresh);
}

void OrganizationPayrollScreenState::setCurrency(const QString &currency)
{
    if (currency != u"CDF" && currency != u"USD")
        return;
    // Refused while a step runs, because run() would drop the refresh below and leave the former
    // currency's accounts under the new one.
    if (busy_ || currency_ == currency)
        return;
    currency_ = currency;
    Q_EMIT changed();
    // The service is asked for options per currency, so the accounts have to be read again;
    // stepRefresh() then settles the selection.
    run(Step::Refresh);
}

void OrganizationPayrollScreenState::setReference(const QString &reference)
{
    if (reference_ == reference)
        return;
    // Kept as typed; stepPreview() trims it when it builds the request.
    reference_ = reference;
    Q_EMIT changed();
}

void OrganizationPayrollScreenState::selectAccount(int index)
{
    const QVariantList accounts = options_ ? rows(options_->value(QStringLiteral("accounts"))) : QVariantList();
    // The index counts in the same list and order as accountItems(), so a position in one is valid
    // in the other. A picker's -1 for no choice is ignored.
    if (busy_ || index < 0 || index >= accounts.size())
        return;
    selectedAccount_ = payrollText(accounts.at(index).toMap(), "account_id");
    Q_EMIT changed();
}

void OrganizationPayrollScreenState::importFile()
{
    run(Step::Import);
}

void OrganizationPayrollScreenState::saveTemplate()
{
    run(Step::SaveTemplate);
}

void OrganizationPayrollScreenState::preview()
{
    if (canPreview())
        run(Step::Preview);
}

void OrganizationPayrollScreenState::confirm()
{
    if (quote_)
        run(Step::Confirm);
}

void OrganizationPayrollScreenState::editPreparation()
{
    // Drops the quote and nothing else: the file, the reference and the account stay, so the form
    // comes back filled in.
    if (busy_ || !quote_)
        return;
    outcome_->dismiss();
    quote_.reset();
    Q_EMIT changed();
}

void OrganizationPayrollScreenState::openBatch(const QString &batchId)
{
    run(Step::LoadBatch, batchId);
}

void OrganizationPayrollScreenState::cancelTicket(int line)
{
    run(Step::Cancel, QString::number(line));
}

void OrganizationPayrollScreenState::copyCode(int line)
{
    // Indexes the same list as detailLines(), so the number of a displayed line finds its ticket.
    const QVariantList lines = detailLineMaps();
    if (line < 0 || line >= lines.size())
        return;
    const QVariant code = lines.at(line).toMap().value(QStringLiteral("ticket")).toMap().value(QStringLiteral("beneficiary_code"));
    // The code must be a real string, the same test that sets hasCode; a missing or null value is
    // not turned into text and copied.
    if (code.typeId() != QMetaType::QString || !copySecret_)
        return;
    // The copy comes first, and the message appears only if it succeeded and the session still
    // holds.
    if (!copySecret_(code.toString()) || !key_ || !current(*key_))
        return;
    brief_ = QStringLiteral("Code copié");
    briefTimer_.start();
    Q_EMIT changed();
}

// What the page shows.

QString OrganizationPayrollScreenState::message() const
{
    // An error hides a notice. run() clears both, so neither outlives the next step.
    if (error_)
        return *error_;
    return notice_.value_or(QString());
}

QString OrganizationPayrollScreenState::mode() const
{
    // The order of the tests is the rule. Before the first options there is no mode; an
    // unavailable service then hides everything else; and a quote comes before the account test,
    // so it stays on screen even if a refresh brings no account.
    if (!options_)
        return {};
    const QVariant available = options_->value(QStringLiteral("available"));
    // Just a boolean true counts: a missing value or the text "true" gives "unavailable".
    if (available.typeId() != QMetaType::Bool || !available.toBool())
        return QStringLiteral("unavailable");
    if (quote_)
        return QStringLiteral("quote");
    if (rows(options_->value(QStringLiteral("accounts"))).isEmpty())
        return QStringLiteral("noAccount");
    return QStringLiteral("form");
}

QString OrganizationPayrollScreenState::noAccountText() const
{
    return QStringLiteral("Aucun compte entreprise habilité à payer en ") + currency_
           + QStringLiteral(". Choisissez une autre devise ou vérifiez votre mandat.");
}

QVariantList OrganizationPayrollScreenState::accountItems() const
{
    QVariantList out;
    const QVariantList accounts = options_ ? rows(options_->value(QStringLiteral("accounts"))) : QVariantList();
    for (const QVariant &a : accounts) {
        const QVariantMap m = a.toMap();
        out.append(QVariantMap{{QStringLiteral("value"), payrollText(m, "account_id")},
                               {QStringLiteral("text"), payrollText(m, "label") + QStringLiteral(" · ")
                                                            + ZorvaneAccountNumber::format(payrollText(m, "zorvane_account_number"))}});
    }
    return out;
}

int OrganizationPayrollScreenState::accountIndex() const
{
    const QVariantList items = accountItems();
    for (int i = 0; i < items.size(); ++i)
        if (selectedAccount_ && items.at(i).toMap().value(QStringLiteral("value")).toString() == *selectedAccount_)
            return i;
    // No selection, or one missing from the list, gives -1, the usual index for nothing chosen.
    return -1;
}

QString OrganizationPayrollScreenState::balanceText() const
{
    const QVariantList accounts = options_ ? rows(options_->value(QStringLiteral("accounts"))) : QVariantList();
    for (const QVariant &a : accounts) {
        const QVariantMap m = a.toMap();
        const QVariant balance = m.value(QStringLiteral("balance"));
        // An account without a balance gives an empty text, not a balance of zero.
        if (selectedAccount_ && payrollText(m, "account_id") == *selectedAccount_ && balance.isValid() && !balance.isNull())
            return QStringLiteral("Solde disponible ") + payrollMoney(m, "balance", currency_);
    }
    return {};
}

QString OrganizationPayrollScreenState::formatText() const
{
    // Used until the service gives its own limit: no max_lines, or a null one, keeps 50, while 120
    // gives 120.
    int maxLines = 50;
    if (options_) {
        const QVariant given = options_->value(QStringLiteral("max_lines"));
        if (given.isValid() && !given.isNull() && given.canConvert<int>())
            maxLines = given.toInt();
    }
    return PayrollRules::formatText(maxLines);
}

QString OrganizationPayrollScreenState::exampleText() const
{
    return PayrollRules::exampleText;
}

QVariantList OrganizationPayrollScreenState::cabines() const
{
    QVariantList out;
    const QVariantList all = options_ ? rows(options_->value(QStringLiteral("cabines"))) : QVariantList();
    for (const QVariant &c : all) {
        const QVariantMap m = c.toMap();
        const QVariant ready = m.value(QStringLiteral("ready"));
        // Listed only when ready is a boolean true, so an absent flag hides the entry.
        if (ready.typeId() == QMetaType::Bool && ready.toBool())
            out.append(QVariantMap{{QStringLiteral("title"), payrollText(m, "agency_name")},
                                   {QStringLiteral("subtitle"), payrollText(m, "agency_id")}});
    }
    return out;
}

QString OrganizationPayrollScreenState::importLabel() const
{
    return fileName_.value_or(QStringLiteral("Importer le fichier CSV"));
}

bool OrganizationPayrollScreenState::canPreview() const
{
    // The reference is not required here; an account and an imported file are enough.
    return !busy_ && selectedAccount_.has_value() && csv_.has_value();
}

QString OrganizationPayrollScreenState::quoteTitle() const
{
    return quote_ ? QStringLiteral("Devis ") + payrollText(*quote_, "reference") : QString();
}

QString OrganizationPayrollScreenState::quoteAmounts() const
{
    if (!quote_)
        return {};
    // The quote's own currency, because currency_ can be switched while the quote is still held.
    const QString currency = payrollText(*quote_, "currency");
    return QStringLiteral("Versements ") + payrollMoney(*quote_, "principal", currency) + QStringLiteral(" · Frais ")
           + payrollMoney(*quote_, "fees", currency);
}

QString OrganizationPayrollScreenState::quoteTotal() const
{
    return quote_ ? QStringLiteral("Total à débiter ") + payrollMoney(*quote_, "total", payrollText(*quote_, "currency"))
                  : QString();
}

QVariantList OrganizationPayrollScreenState::quoteLines() const
{
    QVariantList out;
    if (!quote_)
        return out;
    const QString currency = payrollText(*quote_, "currency");
    const QVariantList lines = rows(quote_->value(QStringLiteral("lines")));
    for (const QVariant &l : lines) {
        const QVariantMap m = l.toMap();
        out.append(QVariantMap{{QStringLiteral("title"), quoteLineTitle(m)},
                               {QStringLiteral("subtitle"), quoteLineSubtitle(m)},
                               {QStringLiteral("trailing"), payrollMoney(m, "amount", currency)}});
    }
    return out;
}

QVariantList OrganizationPayrollScreenState::batchRows() const
{
    QVariantList out;
    for (const QVariant &b : batches_) {
        const QVariantMap m = b.toMap();
        // Each lot is shown in its own currency, whatever is chosen in the form, and carries the
        // id that openBatch() expects.
        out.append(QVariantMap{{QStringLiteral("title"), payrollText(m, "reference")},
                               {QStringLiteral("subtitle"), payrollMoney(m, "total", payrollText(m, "currency"))},
                               {QStringLiteral("batchId"), payrollText(m, "batch_id")}});
    }
    return out;
}

QString OrganizationPayrollScreenState::detailTitle() const
{
    return detail_ ? QStringLiteral("Suivi ") + payrollText(detail_->value(QStringLiteral("batch")).toMap(), "reference")
                   : QString();
}

QVariantList OrganizationPayrollScreenState::detailLineMaps() const
{
    // The common source of detailLines(), copyCode() and the check in stepCancel(); its order
    // gives a line's index its meaning.
    if (!detail_)
        return {};
    return rows(detail_->value(QStringLiteral("batch")).toMap().value(QStringLiteral("lines")));
}

QVariantList OrganizationPayrollScreenState::detailLines() const
{
    QVariantList out;
    if (!detail_)
        return out;
    const QString currency = payrollText(detail_->value(QStringLiteral("batch")).toMap(), "currency");
    const QVariantList lines = detailLineMaps();
    for (const QVariant &l : lines) {
        const QVariantMap m = l.toMap();
        const QString cabine = payrollText(m, "cabine_name");
        const QString account = payrollText(m, "recipient_number");
        const QVariant ticket = m.value(QStringLiteral("ticket"));
        // A line may have no ticket, and then both its code and its cancellation are off. The
        // empty map read from it below is harmless.
        const bool hasTicket = ticket.typeId() == QMetaType::QVariantMap;
        const QVariantMap t = ticket.toMap();
        const QVariant canCancel = t.value(QStringLiteral("can_cancel"));
        // The cabine and account texts stay empty when there is no value, so that a prefix is not
        // left standing alone.
        out.append(QVariantMap{
            {QStringLiteral("title"), payrollText(m, "beneficiary_name") + QStringLiteral(" · ")
                                          + payrollMoney(m, "principal", currency)},
            {QStringLiteral("subtitle"), lineStatus(m)},
            {QStringLiteral("cabine"), cabine.isEmpty() ? QString() : QStringLiteral("Cabine ") + cabine},
            {QStringLiteral("account"), account.isEmpty() ? QString() : QStringLiteral("Compte ") + ZorvaneAccountNumber::format(account)},
            {QStringLiteral("hasCode"), hasTicket && t.value(QStringLiteral("beneficiary_code")).typeId() == QMetaType::QString},
            {QStringLiteral("canCancel"), hasTicket && canCancel.typeId() == QMetaType::Bool && canCancel.toBool()}});
    }
    return out;
}
