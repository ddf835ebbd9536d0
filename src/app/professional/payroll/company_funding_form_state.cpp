/*
 * Drives a form that declares a bank contribution or prepares an internal allocation, from the
 * prefill to the request sent. submit() makes the immediate checks and sets busy_; the send()
 * coroutine then names the credited account, shows the summary, asks for the PIN, uploads the
 * ticket when needed, and creates or completes the request. The form belongs to the user and
 * session it was built in: once they change it is stale for good, and send() tests this after its
 * waits, along with whether the form still exists. When the outcome of a creation is unknown, its
 * ticket id is kept under the user and the content, so an identical request can reuse it.
 */
#include "company_funding_form_state.h"

#include "foundation/moneystep/money_step.h"

#include "company_funding_unconfirmed.h"
#include "payroll_rules.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/secret_text.h"
#include "client/wallet/write_door.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/operation_feedback_key.h"
#include "client/services/financial_funding_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"

#include <QCoroSignal>
#include <QDate>

namespace {

// Trimmed, so a value made of blanks counts as missing in the comparisons and fallbacks that use
// it.
QString fundingFormText(const QVariant &value)
{
    return PayrollRules::text(value).trimmed();
}

// Exactly false: a missing flag counts as ready.
bool fundingFormFalse(const QVariant &value)
{
    // The type test matters: an absent value also gives false from toBool(), and would otherwise
    // read as a refusal.
    return value.typeId() == QMetaType::Bool && !value.toBool();
}

// Gives the first of two fields that is not blank, else the last argument. The order is the
// caller's choice: notReady() looks for "reason" first in a currency entry, and for
// "unavailable_reason" first in the bank itself.
QString fundingFormFirstText(const QVariantMap &map, const char *first, const char *second, const QString &otherwise)
{
    const QString a = fundingFormText(map.value(QString::fromLatin1(first)));
    if (!a.isEmpty())
        return a;
    const QString b = fundingFormText(map.value(QString::fromLatin1(second)));
    return b.isEmpty() ? otherwise : b;
}

} // namespace

CompanyFundingFormState::CompanyFundingFormState(QObject *parent)
    : CompanyFundingFormState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                              WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

CompanyFundingFormState::CompanyFundingFormState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    // Taken once and not renewed. If nobody is signed in at this moment it stays empty, and
    // isCurrent() is false for the whole life of the form.
    scope_ = liveScope();
    summaryAsk_ = [this](QVariantList rows, QString note, QString title) { return showSummary(rows, note, title); };
    // pinCard() runs when the PIN is asked, not here, so the card reads the amount and the
    // credited account at that time, after send() has looked up the name.
    pinAsk_ = [this](QString title, std::function<bool()> stillCurrent) {
        return askTransactionPin(QPointer<QObject>(this), title, pinCard(), stillCurrent,
                                 contribution() ? QString() : MoneyStepNames::rootDotation);
    };
    // Sign-in and lock changes come from the provider, session changes from the client; both lead
    // to the same check.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &CompanyFundingFormState::checkScope);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &CompanyFundingFormState::checkScope);
}

CompanyFundingFormState::~CompanyFundingFormState() = default;

std::optional<CompanyFundingFormState::Scope> CompanyFundingFormState::liveScope() const
{
    // A locked session counts as no session. A lock seen by checkScope() therefore ends the form,
    // even if the same user unlocks later.
    if (!auth_ || !client_ || !auth_->isAuthenticated() || auth_->isLocked() || auth_->userIdText().isEmpty())
        return std::nullopt;
    return Scope{auth_->userIdText(), auth_->userTypeText(), client_->sessionEpoch()};
}

bool CompanyFundingFormState::isCurrent() const
{
    // Two empty scopes compare equal, so scope_ is tested by itself: a form built without a
    // session must not pass as current.
    return !stale_ && scope_ && liveScope() == scope_;
}

// Once the scope moved on, the form forgets what was typed and picked, for
// good.
void CompanyFundingFormState::checkScope()
{
    if (stale_ || liveScope() == scope_)
        return;
    // Set before the signals below, so a slot that asks isCurrent() already gets false.
    stale_ = true;
    amount_.clear();
    purpose_.clear();
    bankReference_.clear();
    depositorName_.clear();
    targetAccount_.clear();
    proof_ = FundingProofFile();
    evidenceId_.clear();
    // Remembered because send() may be waiting on the summary. The false answer at the end wakes
    // it, so that it can stop and free busy_; without that signal it would stay suspended.
    const bool summaryWasOpen = summaryOpen_;
    summaryOpen_ = false;
    Q_EMIT changed();
    if (summaryWasOpen)
        Q_EMIT summaryAnswered(false);
}

// Inputs.

void CompanyFundingFormState::setKind(const QString &kind)
{
    // Whatever is not "allocation" becomes "contribution", so this leaves one of two values only.
    kind_ = kind == u"allocation" ? QStringLiteral("allocation") : QStringLiteral("contribution");
    Q_EMIT changed();
}

void CompanyFundingFormState::setBanks(const QVariantList &banks)
{
    // Entries that are not maps are dropped here, which lets the lookups below call toMap() on
    // each bank without testing it.
    banks_ = fundingRows(banks);
    Q_EMIT changed();
}

void CompanyFundingFormState::setOperationKey(const QString &key)
{
    operationKey_ = key;
    Q_EMIT changed();
}

void CompanyFundingFormState::setCompleteBankDetails(bool on)
{
    // Switches send() from creating a request to completing the one whose request_id is in
    // previous_. The ticket date is then locked, and so is the currency of a contribution.
    completeBankDetails_ = on;
    Q_EMIT changed();
}

// Prefills the form from the request being corrected or completed.
void CompanyFundingFormState::setPrevious(const QVariantMap &previous)
{
    previous_ = previous;
    const auto text = [&previous](const char *key) { return PayrollRules::text(previous.value(QString::fromLatin1(key))); };
    // Set before the amount, which is formatted for this currency. Only an exact "CDF" gives CDF;
    // a missing or different value gives USD.
    currency_ = text("currency") == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
    amount_ = amountForField(text("amount"), currency_);
    purpose_ = text("purpose");
    bankReference_ = text("bank_reference");
    depositorName_ = text("depositor_name");
    targetAccount_ = text("target_identifier");
    const QString target = text("target_type");
    targetType_ = target.isEmpty() ? QStringLiteral("user") : target;
    const QString received = text("received_on");
    const QDateTime at = QDateTime::fromString(received, Qt::ISODateWithMs);
    // Text that does not parse as a date and time is tried again by its first ten characters, the
    // length of yyyy-MM-dd. If that fails too the date stays empty, and submit() refuses a
    // contribution without one.
    const QDate day = at.isValid() ? at.date() : QDate::fromString(received.left(10), Qt::ISODate);
    ticketDate_ = day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    evidenceId_ = text("evidence_id");
    const QString source = text("treasury_source");
    const QString previousBank = text("bank_id");
    // An explicit source wins. Without one, a request that names a bank is read as "bank" and one
    // that names none as "legacy".
    treasurySource_ = !source.isEmpty() ? source : !previousBank.isEmpty() ? QStringLiteral("bank") : QStringLiteral("legacy");
    // The saved bank is picked again only if it is in banks_, so setBanks() has to run before this
    // method. A bank that is no longer offered leaves both choices empty.
    bankId_.clear();
    branchId_.clear();
    for (const QVariant &b : std::as_const(banks_)) {
        if (previousBank.isEmpty() || fundingFormText(b.toMap().value(QStringLiteral("bank_id"))) != previousBank)
            continue;
        bankId_ = previousBank;
        const QString previousBranch = text("branch_id");
        // The saved branch is looked for among the branches of the saved bank only, so the two ids
        // cannot come from different banks.
        for (const QVariant &r : fundingRows(b.toMap().value(QStringLiteral("branches"))))
            if (!previousBranch.isEmpty() && fundingFormText(r.toMap().value(QStringLiteral("branch_id"))) == previousBranch)
                branchId_ = previousBranch;
    }
    Q_EMIT changed();
}

// Choices; each change clears what depended on the old value.

void CompanyFundingFormState::setCurrency(const QString &currency)
{
    // A refused change is ignored without a signal, here and in the other choices.
    if (busy_ || (completeBankDetails_ && contribution()) || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    // The bank account depends on the currency: USD reads pool_account_usd, CDF reads
    // pool_account_cdf. A tick given for one account must not carry over to the other.
    bankReceiptChecked_ = false;
    Q_EMIT changed();
}

void CompanyFundingFormState::setTreasurySource(const QString &source)
{
    if (busy_ || (source != u"legacy" && source != u"bank"))
        return;
    treasurySource_ = source;
    // Cleared for either value, so choosing the same source again also empties the bank and the
    // branch.
    bankId_.clear();
    branchId_.clear();
    bankReceiptChecked_ = false;
    Q_EMIT changed();
}

void CompanyFundingFormState::setTargetType(const QString &type)
{
    if (busy_ || (type != u"user" && type != u"agency" && type != u"cabine"))
        return;
    targetType_ = type;
    Q_EMIT changed();
}

void CompanyFundingFormState::setBankId(const QString &id)
{
    if (busy_)
        return;
    bankId_ = id;
    // Branches are looked up inside the chosen bank, so an id from the previous bank would have no
    // meaning here.
    branchId_.clear();
    bankReceiptChecked_ = false;
    error_.clear();
    Q_EMIT changed();
}

void CompanyFundingFormState::setBranchId(const QString &id)
{
    if (busy_)
        return;
    branchId_ = id;
    bankReceiptChecked_ = false;
    Q_EMIT changed();
}

void CompanyFundingFormState::setTicketDate(const QString &date)
{
    if (busy_ || completeBankDetails_ || !isCurrent())
        return;
    const QDate day = QDate::fromString(date.trimmed(), Qt::ISODate);
    // Text that is not an ISO date empties the stored date instead of leaving the previous one in
    // place.
    ticketDate_ = day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    Q_EMIT changed();
}

// A new or removed ticket forgets the stored one, so a correction that
// replaces it uploads the new file.
void CompanyFundingFormState::setProof(const FundingProofFile &file)
{
    if (busy_ || !isCurrent())
        return;
    proof_ = file;
    evidenceId_.clear();
    // The tick was given with the previous ticket in view, so it has to be given again for the new
    // one.
    bankReceiptChecked_ = false;
    Q_EMIT changed();
}

void CompanyFundingFormState::removeProof()
{
    // Goes through setProof() to get the same guards, and to forget the stored ticket and the tick
    // as well.
    setProof(FundingProofFile());
}

void CompanyFundingFormState::setBankReceiptChecked(bool on)
{
    if (busy_)
        return;
    bankReceiptChecked_ = on;
    Q_EMIT changed();
}

void CompanyFundingFormState::setText(const QString &amount, const QString &purpose, const QString &reference,
                                      const QString &depositor, const QString &target)
{
    // Kept as typed; trimming and normalising are left to the code that reviews and sends the
    // values.
    amount_ = amount;
    purpose_ = purpose;
    bankReference_ = reference;
    depositorName_ = depositor;
    targetAccount_ = target;
    Q_EMIT changed();
}

// What the form shows.

QVariantList CompanyFundingFormState::fundingRows(const QVariant &value)
{
    QVariantList out;
    // A value that is not a list, such as a missing key, gives an empty list rather than an error.
    // Callers can therefore pass a field of a bank map straight in.
    if (value.typeId() != QMetaType::QVariantList && !value.canConvert<QVariantList>())
        return out;
    const QVariantList list = value.toList();
    for (const QVariant &v : list)
        if (v.typeId() == QMetaType::QVariantMap)
            out.append(v.toMap());
    return out;
}

QString CompanyFundingFormState::title() const
{
    // Comes before the other titles: once the session has changed, the form no longer stands for
    // any operation.
    if (!isCurrent())
        return QStringLiteral("Session modifiée");
    if (completeBankDetails_)
        return QStringLiteral("Compléter la banque");
    return contribution() ? QStringLiteral("Déclarer un apport bancaire") : QStringLiteral("Préparer une dotation interne");
}

QVariantMap CompanyFundingFormState::bank() const
{
    // Looked up by id at each call instead of being stored, so it follows a new setBanks(). An
    // empty map means that no bank is chosen, or that the chosen one has left the list.
    if (bankId_.isEmpty())
        return {};
    for (const QVariant &b : banks_)
        if (fundingFormText(b.toMap().value(QStringLiteral("bank_id"))) == bankId_)
            return b.toMap();
    return {};
}

QVariantMap CompanyFundingFormState::branch() const
{
    if (branchId_.isEmpty())
        return {};
    // Goes through bank(), so a branch id gives nothing when the bank is not found.
    for (const QVariant &r : fundingRows(bank().value(QStringLiteral("branches"))))
        if (fundingFormText(r.toMap().value(QStringLiteral("branch_id"))) == branchId_)
            return r.toMap();
    return {};
}

QVariantList CompanyFundingFormState::bankOptions() const
{
    QVariantList out;
    for (const QVariant &b : banks_) {
        const QString name = fundingFormText(b.toMap().value(QStringLiteral("bank_name")));
        out.append(QVariantMap{{QStringLiteral("value"), fundingFormText(b.toMap().value(QStringLiteral("bank_id")))},
                               {QStringLiteral("label"), name.isEmpty() ? QStringLiteral("Banque") : name}});
    }
    return out;
}

QVariantList CompanyFundingFormState::branchOptions() const
{
    const QVariantList rows = fundingRows(bank().value(QStringLiteral("branches")));
    // A bank without branches offers no options at all, not even the one for "no branch".
    if (rows.isEmpty())
        return {};
    // The first option carries an empty value. Choosing it empties branchId_, which creationBody()
    // sends as a null branch_id, so the branch stays optional.
    QVariantList out{QVariantMap{{QStringLiteral("value"), QString()}, {QStringLiteral("label"), QStringLiteral("Sans agence précisée")}}};
    for (const QVariant &r : rows) {
        const QString name = fundingFormText(r.toMap().value(QStringLiteral("branch_name")));
        out.append(QVariantMap{{QStringLiteral("value"), fundingFormText(r.toMap().value(QStringLiteral("branch_id")))},
                               {QStringLiteral("label"), name.isEmpty() ? QStringLiteral("Agence") : name}});
    }
    return out;
}

QString CompanyFundingFormState::bankAccount() const
{
    const QVariantMap b = bank();
    // An empty answer has two causes, no bank or no account in this currency. notReady() rules out
    // the first before it blames the account.
    if (b.isEmpty())
        return {};
    return fundingFormText(b.value(QStringLiteral("pool_account_") + currency_.toLower()));
}

// The branch's word when it has one (an explicit false wins), else the bank's.
bool CompanyFundingFormState::canAttest() const
{
    const QVariantMap r = branch();
    const QVariant onBranch = r.value(QStringLiteral("can_attest_bank_receipt"));
    const QVariant flag = !r.isEmpty() && onBranch.isValid() && !onBranch.isNull()
                              ? onBranch
                              : bank().value(QStringLiteral("can_attest_bank_receipt"));
    // Only a real true grants the right; a missing flag or a text does not. This is the opposite
    // default to fundingFormFalse(), where a missing flag does no harm.
    return flag.typeId() == QMetaType::Bool && flag.toBool();
}

std::optional<QString> CompanyFundingFormState::notReady() const
{
    const QVariantMap b = bank();
    // No bank chosen is not reported here: validate() marks that at its own field.
    if (!needsBank() || b.isEmpty())
        return std::nullopt;
    if (bankAccount().isEmpty())
        return QStringLiteral("Le compte bancaire Zorvane en ") + currency_
               + QStringLiteral(" n’est pas configuré. Un responsable doit compléter la banque.");
    // The entry for the chosen currency is read before the flags of the whole bank, so its more
    // precise reason is the one shown. For example, ready true, available false and reason "X"
    // give "X". An entry with no false flag goes on to the bank's own flags.
    const QVariant readiness = b.value(QStringLiteral("readiness_by_currency"));
    if (readiness.typeId() == QMetaType::QVariantMap) {
        const QVariant entry = readiness.toMap().value(currency_);
        if (entry.typeId() == QMetaType::QVariantMap) {
            const QVariantMap e = entry.toMap();
            if (fundingFormFalse(e.value(QStringLiteral("ready"))) || fundingFormFalse(e.value(QStringLiteral("available")))
                || fundingFormFalse(e.value(QStringLiteral("eligible"))))
                return fundingFormFirstText(e, "reason", "unavailable_reason",
                                            QStringLiteral("Cette banque n’est pas prête pour cette opération."));
        }
    }
    if (fundingFormFalse(b.value(QStringLiteral("can_receive"))) || fundingFormFalse(b.value(QStringLiteral("ready"))))
        return fundingFormFirstText(b, "unavailable_reason", "reason",
                                    QStringLiteral("Cette banque n’est pas prête. Vérifiez le compte, la certification et "
                                                   "l’affectation d’un agent Zorvane."));
    return std::nullopt;
}

QString CompanyFundingFormState::rejectedNote() const
{
    // Shown only when a rejected request is being corrected, since completing bank details keeps
    // the existing request.
    if (completeBankDetails_ || fundingFormText(previous_.value(QStringLiteral("status"))) != u"rejected")
        return {};
    return QStringLiteral("Le refus précédent reste conservé. Cette correction crée une nouvelle demande et nécessite un "
                          "nouveau contrôle indépendant.");
}

QString CompanyFundingFormState::completionNote() const
{
    if (!completeBankDetails_)
        return {};
    return QStringLiteral("Saisie historique conservée : ") + PayrollRules::text(previous_.value(QStringLiteral("source_bank")))
           + QStringLiteral(" · ") + PayrollRules::text(previous_.value(QStringLiteral("source_account_label")));
}

// The result has three meanings. No value means the holder could not be read, and send() goes on
// with the account number alone; an empty text makes send() refuse the account; any other text is
// the name to show.
QCoro::Task<std::optional<QString>> CompanyFundingFormState::holderOf(QPointer<HttpClient> client, QString number) const
{
    // Root reads the holder in the platform's search; for anyone else, or
    // when the search cannot be read, the account alone is reviewed (none).
    if (!client || !auth_ || !auth_->isRoot() || number.isEmpty())
        co_return std::nullopt;
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("q"), OrderedJson(number));
    query.set(QStringLiteral("limit"), OrderedJson::integer(10));
    try {
        QCoro::Task<HttpResponse> reading = WalletReader::get(*client, QStringLiteral("/v1/root/global-search"), query);
        const HttpResponse answer = co_await std::move(reading);
        // The list is accepted at the top of the answer or inside its "data". If neither place
        // holds an array, the holder is unknown, which is not the same as nobody holding the
        // account.
        OrderedJson results = answer.data.value(u"results");
        if (!results.isArray())
            results = answer.data.value(u"data").value(u"results");
        if (!results.isArray())
            co_return std::nullopt;
        // A search can return entries that merely resemble the number, so only an exact match of
        // the account number is taken.
        for (const OrderedJson &result : results.elements())
            if (result.isObject() && result.value(u"zorvane_account_number").toString() == number)
                co_return result.value(u"title").toString().trimmed();
        // Read, and nobody holds it.
        co_return QString();
    } catch (...) {
        // A failed search counts as unknown, so it does not block the dotation.
        co_return std::nullopt;
    }
}

QString CompanyFundingFormState::pinCard() const
{
    // The PIN card of the money-step contract: the amount and who is
    // credited (the Zorvane treasury for a bank contribution, the account
    // of a dotation).
    const std::optional<QString> normalised = financialAmountInput(amount_.trimmed());
    // Without an amount that can be normalised, no card text is built.
    if (!normalised)
        return {};
    const bool c = contribution();
    MoneyStepReview review;
    review.amount(*normalised, currency_, c ? QStringLiteral("Montant crédité par la banque") : QStringLiteral("Dotation"))
        .fee(QStringLiteral("0"))
        .recipient(c ? QStringLiteral("Trésorerie Zorvane") : creditedText(), QStringLiteral("Crédité à"));
    return review.pinSubtitle();
}

QString CompanyFundingFormState::creditedText() const
{
    // The name comes from the lookup in send() and is empty when the holder could not be read; the
    // account number is shown either way.
    const QString account = QStringLiteral("compte ") + ZorvaneAccountNumber::format(targetAccount_);
    return targetName_.isEmpty() ? account : targetName_ + QStringLiteral(" · ") + account;
}

QVariantList CompanyFundingFormState::reviewRows() const
{
    QVariantList rows;
    const auto row = [&rows](const QString &label, const QString &value) {
        rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    };
    const bool c = contribution();
    row(QStringLiteral("Opération"), completeBankDetails_ ? QStringLiteral("Complément de la banque de l’apport existant")
                                     : c                  ? QStringLiteral("Apport bancaire réel")
                                                          : QStringLiteral("Dotation interne Zorvane"));
    const std::optional<QString> normalised = financialAmountInput(amount_.trimmed());
    // If the amount cannot be normalised the row falls back to the typed text, so it is not left
    // without a value.
    row(c ? QStringLiteral("Montant crédité par la banque") : QStringLiteral("Montant de la dotation"),
        financialMoneyText(normalised.value_or(amount_.trimmed()), currency_));
    row(QStringLiteral("Origine"), needsBank() ? PayrollRules::text(bank().value(QStringLiteral("bank_name")))
                                               : QStringLiteral("Trésorerie non ventilée · origine bancaire à rapprocher"));
    if (needsBank())
        row(QStringLiteral("Compte bancaire Zorvane"), bankAccount());
    if (!branchId_.isEmpty())
        row(QStringLiteral("Agence bancaire"), PayrollRules::text(branch().value(QStringLiteral("branch_name"))));
    if (c) {
        row(QStringLiteral("Déposant"), depositorName_.trimmed());
        row(QStringLiteral("Date du ticket"), ticketDate_);
        row(QStringLiteral("Référence du ticket bancaire"), bankReference_.trimmed());
        // With no new file the ticket is one already stored, because submit() requires one or the
        // other.
        row(QStringLiteral("Justificatif"), !proof_.isEmpty() ? proof_.name() : QStringLiteral("Ticket déjà enregistré"));
    } else {
        // Who is credited, as the service names the account, beside it.
        if (!targetName_.isEmpty())
            row(QStringLiteral("Bénéficiaire"), targetName_);
        row(QStringLiteral("Compte Zorvane bénéficiaire"), ZorvaneAccountNumber::format(targetAccount_));
    }
    row(QStringLiteral("Motif"), purpose_.trimmed());
    return rows;
}

// Submission.

// The creation body; without a PIN, its content only (no key, ticket or PIN).
OrderedJson CompanyFundingFormState::creationBody(const QString *pin) const
{
    // send() uses this in two ways: with a PIN for the request itself, and without one for the
    // text under which an unconfirmed request is kept and found again. The ticket id must stay out
    // of that text, since it is what the lookup has to give back.
    const std::optional<QString> normalised = financialAmountInput(amount_.trimmed());
    const OrderedJson branchValue = branchId_.isEmpty() ? OrderedJson() : OrderedJson(branchId_);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("kind"), OrderedJson(kind_));
    body.set(QStringLiteral("amount"), OrderedJson(normalised.value_or(QString())));
    body.set(QStringLiteral("currency"), OrderedJson(currency_));
    body.set(QStringLiteral("purpose"), OrderedJson(purpose_.trimmed()));
    if (pin) {
        // The route reads its key in the body: the client puts there the
        // one it keeps for this request's intent.
        body.set(QStringLiteral("idempotency_key"), OrderedJson());
        body.set(QStringLiteral("pin"), OrderedJson(*pin));
    }
    if (contribution()) {
        body.set(QStringLiteral("bank_id"), OrderedJson(bankId_));
        // The same account as the review showed, taken from the chosen bank and currency.
        body.set(QStringLiteral("expected_bank_account_label"), OrderedJson(bankAccount()));
        body.set(QStringLiteral("branch_id"), branchValue);
        body.set(QStringLiteral("depositor_name"), OrderedJson(depositorName_.trimmed()));
        body.set(QStringLiteral("bank_reference"), OrderedJson(bankReference_.trimmed()));
        body.set(QStringLiteral("received_on"), OrderedJson(ticketDate_));
        if (pin)
            body.set(QStringLiteral("evidence_id"), OrderedJson(evidenceId_));
        // The tick counts only together with the right to attest. A ticked box under a branch that
        // says false is sent as false.
        body.set(QStringLiteral("bank_receipt_checked"), OrderedJson(canAttest() && bankReceiptChecked_));
    } else {
        body.set(QStringLiteral("treasury_source"), OrderedJson(treasurySource_));
        // A "legacy" source sends no bank fields, even if a bank id were still held.
        if (treasurySource_ == u"bank") {
            body.set(QStringLiteral("bank_id"), OrderedJson(bankId_));
            body.set(QStringLiteral("branch_id"), branchValue);
            body.set(QStringLiteral("expected_bank_account_label"), OrderedJson(bankAccount()));
        }
        body.set(QStringLiteral("target_type"), OrderedJson(targetType_));
        // The review shows the number formatted for reading, while the request carries its
        // normalised form.
        body.set(QStringLiteral("target_identifier"), OrderedJson(ZorvaneAccountNumber::normalize(targetAccount_)));
    }
    return body;
}

bool CompanyFundingFormState::validate()
{
    // Errors are gathered in a fresh map, so they are shown together and those of the last attempt
    // disappear, including the unknown account that send() may have added.
    QVariantMap errors;
    if (!financialAmountInput(amount_.trimmed()))
        errors.insert(QStringLiteral("amount"), QStringLiteral("Saisissez un montant positif valide."));
    // Counted after trimming, so blanks around the text do not help: "  achat PC  " counts as 8
    // and is refused.
    if (purpose_.trimmed().size() < 10)
        errors.insert(QStringLiteral("purpose"), QStringLiteral("Décrivez l’objet en 10 caractères minimum."));
    if (contribution()) {
        if (depositorName_.trimmed().size() < 2)
            errors.insert(QStringLiteral("depositor"), QStringLiteral("Identifiez le déposant figurant sur le ticket."));
        if (!FundingProof::bankTicketReferenceIsValid(bankReference_))
            errors.insert(QStringLiteral("reference"),
                          QStringLiteral("Saisissez la référence bancaire exacte (1 à 160 caractères)."));
    } else if (!ZorvaneAccountNumber::isRecognized(targetAccount_)) {
        errors.insert(QStringLiteral("target"), QStringLiteral("Un numéro Zorvane complet à 15 chiffres est requis."));
    }
    if (needsBank() && bank().isEmpty())
        errors.insert(QStringLiteral("bank"), QStringLiteral("Sélectionnez une banque partenaire existante."));
    fieldErrors_ = errors;
    Q_EMIT changed();
    return errors.isEmpty();
}

void CompanyFundingFormState::submit()
{
    // A second tap while a request is under way stops here, so one form does not run send() twice
    // at once.
    if (busy_ || !isCurrent())
        return;
    if (!validate())
        return;
    if (needsBank() && (bank().isEmpty() || notReady())) {
        // notReady() says nothing about an absent bank, hence the fallback text for that case.
        error_ = notReady().value_or(noBankText);
        Q_EMIT changed();
        return;
    }
    // A contribution needs a date and a ticket. The ticket may be a new file or the id of one
    // uploaded earlier, as in a correction or after a failed attempt.
    if (contribution() && (ticketDate_.isEmpty() || (proof_.isEmpty() && evidenceId_.isEmpty()))) {
        error_ = ticketMissingText;
        Q_EMIT changed();
        return;
    }
    // Super admins and root may declare without attesting the receipt. The others need both the
    // right, from the branch or the bank, and the tick.
    const bool manager = auth_ && (auth_->isSuperAdmin() || auth_->isRoot());
    if (contribution() && !manager && !(canAttest() && bankReceiptChecked_)) {
        error_ = attestationText;
        Q_EMIT changed();
        return;
    }
    // Set before send(), which runs at once up to its first wait. From then on the choices that
    // test busy_ refuse changes, so what is reviewed stays what is chosen.
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    // The task is dropped but keeps running, so nobody receives its exceptions: send() has to
    // catch them itself and clear busy_ on each way out.
    send();
}

QCoro::Task<void> CompanyFundingFormState::send()
{
    // The form can be destroyed during any wait below. After each one this pointer is tested
    // before a member is touched.
    QPointer<CompanyFundingFormState> self(this);
    QPointer<HttpClient> client = client_;
    // Stays empty until the creation branch fills it. A failure while naming, reviewing, asking
    // the PIN or completing bank details therefore keeps and frees nothing.
    QByteArray content;
    // The signed-in user's table; another user's form never reads it.
    const QPointer<CompanyFundingUnconfirmed> unconfirmed = CompanyFundingUnconfirmed::of(auth_);
    // A copy, so that it can still be read if the form is gone by the time an answer arrives.
    const QString actor = scope_ ? scope_->actor : QString();
    // An unknown outcome keeps the request's ticket for a form of the same
    // content opened by the same user (the client keeps its key for that
    // content and ticket); a definite answer frees it.
    const auto keepUnconfirmed = [this, &self, &content, &unconfirmed, &actor](bool unknown) {
        if (content.isEmpty() || !unconfirmed)
            return;
        // Keeping needs the form, because the ticket id is one of its members. Forgetting uses
        // only local values, so it works without the form.
        if (unknown && self)
            unconfirmed->keep(actor, content, CompanyFundingUnconfirmed::Kept{QString(), evidenceId_});
        else if (!unknown)
            unconfirmed->forget(actor, content);
    };
    try {
        const bool c = contribution();
        // A dotation credits a person or a structure: named as the service
        // knows the account before anything is reviewed; an account nobody
        // holds is refused at its field, and no PIN is asked.
        if (!c) {
            QCoro::Task<std::optional<QString>> naming = holderOf(client, ZorvaneAccountNumber::normalize(targetAccount_));
            const std::optional<QString> named = co_await std::move(naming);
            if (!self || !isCurrent()) {
                if (self) {
                    busy_ = false;
                    Q_EMIT changed();
                }
                co_return;
            }
            if (named && named->isEmpty()) {
                fieldErrors_.insert(QStringLiteral("target"), unknownTargetText);
                busy_ = false;
                Q_EMIT changed();
                co_return;
            }
            // Also emptied when the holder is unknown, so the name found for an earlier account
            // does not stay beside a new number.
            targetName_ = named.value_or(QString());
        }
        // Built after the lookup, so the beneficiary's name is among the rows.
        const QVariantList rows = reviewRows();
        const QString note = c ? QStringLiteral("La soumission ne crée pas de solde disponible. Un autre responsable habilité "
                                                "contrôlera le dossier et le ticket bancaire.")
                               : QStringLiteral("Cette dotation transfère des fonds déjà disponibles à un compte Zorvane. Elle "
                                                "ne constitue pas une sortie physique de banque.");
        // The local copy lives in the coroutine, so the function object outlasts the form if the
        // form is destroyed during the wait. The same holds for the PIN function below.
        SummaryAsk summary = summaryAsk_;
        QCoro::Task<bool> reviewing = summary(rows, note, QStringLiteral("Vérifiez les informations"));
        const bool goOn = co_await std::move(reviewing);
        // Declining the summary is not an error: the form is freed without a message and can be
        // submitted again.
        if (!self || !goOn || !isCurrent()) {
            if (self) {
                busy_ = false;
                Q_EMIT changed();
            }
            co_return;
        }
        // Given to the PIN prompt so that it can test, while it waits, whether the form and its
        // session still hold.
        const std::function<bool()> stillCurrent = [this, self] { return self && isCurrent(); };
        PinAsk ask = pinAsk_;
        QCoro::Task<std::optional<QString>> asking = ask(QStringLiteral("PIN du responsable"), stillCurrent);
        std::optional<QString> pin = co_await std::move(asking);
        if (!self || !pin || pin->isEmpty() || !isCurrent() || !client) {
            // A PIN may have been typed even though the form can no longer use it, so it is wiped
            // on this way out too.
            if (pin)
                wipeSecret(*pin);
            if (self) {
                busy_ = false;
                Q_EMIT changed();
            }
            co_return;
        }
        FinancialFundingService service(*client);
        const OrderedJson branchValue = branchId_.isEmpty() ? OrderedJson() : OrderedJson(branchId_);
        const bool attested = canAttest() && bankReceiptChecked_;
        if (completeBankDetails_) {
            OrderedJson fields = OrderedJson::object();
            fields.set(QStringLiteral("bank_id"), OrderedJson(bankId_));
            fields.set(QStringLiteral("expected_bank_account_label"), OrderedJson(bankAccount()));
            fields.set(QStringLiteral("branch_id"), branchValue);
            fields.set(QStringLiteral("depositor_name"), OrderedJson(depositorName_.trimmed()));
            fields.set(QStringLiteral("bank_receipt_checked"), OrderedJson(attested));
            fields.set(QStringLiteral("pin"), OrderedJson(*pin));
            // Wiped as soon as the fields hold the PIN, before the wait for the answer; the
            // creation branch does the same.
            wipeSecret(*pin);
            const QString requestId = PayrollRules::text(previous_.value(QStringLiteral("request_id")));
            QCoro::Task<OrderedJson> completing = OperationFeedbackKey::with(operationKey_, [&] {
                return service.completeCompanyBankDetails(requestId, std::move(fields), actor);
            });
            co_await OperationFeedbackKey::carry(std::move(completing), operationKey_);
        } else {
            // A request left unconfirmed by an earlier form of the same
            // content is sent again as that request: its ticket (and so its
            // key).
            content = creationBody(nullptr).serialize();
            // Looked up before the upload: a ticket id found here fills evidenceId_, and the
            // upload below is then skipped.
            const std::optional<CompanyFundingUnconfirmed::Kept> kept =
                unconfirmed ? unconfirmed->find(actor, content) : std::nullopt;
            if (kept && !kept->evidenceId.isEmpty())
                evidenceId_ = kept->evidenceId;
            // Only a contribution has a ticket. One uploaded by an earlier attempt is used again,
            // because its id is still in evidenceId_.
            if (c && evidenceId_.isEmpty()) {
                QCoro::Task<OrderedJson> uploading =
                    service.uploadEvidence(proof_.bytes(), proof_.name(), QStringLiteral("company_funding"), actor);
                const OrderedJson uploaded = co_await std::move(uploading);
                if (!self || !isCurrent()) {
                    wipeSecret(*pin);
                    if (self) {
                        busy_ = false;
                        Q_EMIT changed();
                    }
                    co_return;
                }
                // The id may come as text or as a number: 42 and "42" both give "42".
                const OrderedJson id = uploaded.value(u"evidence_id");
                const QString evidence = id.isString() ? id.toString() : id.numberText();
                // Without an id the creation could not name its ticket, so the attempt ends here.
                // The exception goes to the handler below, which shows its text and frees the
                // form.
                if (evidence.trimmed().isEmpty()) {
                    wipeSecret(*pin);
                    throw WalletException(evidenceLostText);
                }
                // Kept: a later attempt from this form sends the same ticket.
                evidenceId_ = evidence.trimmed();
                Q_EMIT changed();
            }
            // Covers the way without an upload, and whatever the slots of the changed signal just
            // above may have done.
            if (!isCurrent()) {
                wipeSecret(*pin);
                busy_ = false;
                Q_EMIT changed();
                co_return;
            }
            // Built after the upload, because the body carries the ticket id that the upload may
            // just have set.
            OrderedJson body = creationBody(&*pin);
            wipeSecret(*pin);
            QCoro::Task<OrderedJson> creating = OperationFeedbackKey::with(operationKey_, [&] {
                return service.createCompanyRequest(std::move(body), actor);
            });
            co_await OperationFeedbackKey::carry(std::move(creating), operationKey_);
        }
        // A form whose session has changed during the request frees itself without raising
        // accepted.
        if (!self || !isCurrent()) {
            if (self) {
                busy_ = false;
                Q_EMIT changed();
            }
            co_return;
        }
        // The outcome is now known, so the kept ticket is dropped; a later form with the same
        // content starts a request of its own.
        if (unconfirmed && !content.isEmpty())
            unconfirmed->forget(actor, content);
        // Cleared before accepted is raised, so its slots find a form that is no longer busy.
        busy_ = false;
        Q_EMIT changed();
        Q_EMIT accepted();
        co_return;
    } catch (const WalletException &refused) {
        // An answer without a readable body (a lost connection, a time-out)
        // may follow a request the service took: its outcome is unknown.
        const bool unknown = refused.message() == FinancialFundingService::connectionText();
        // Comes before the test of the form, because a definite refusal frees the kept ticket even
        // when the form is gone.
        keepUnconfirmed(unknown);
        if (self && isCurrent())
            error_ = unknown ? unconfirmedText : refused.message();
    } catch (...) {
        // An unexpected failure does not tell whether the request was taken, so it is handled as
        // an unknown outcome and the ticket is kept.
        keepUnconfirmed(true);
        if (self && isCurrent())
            error_ = unconfirmedText;
    }
    if (self) {
        busy_ = false;
        Q_EMIT changed();
    }
}

QCoro::Task<bool> CompanyFundingFormState::showSummary(QVariantList rows, QString note, QString title)
{
    QPointer<CompanyFundingFormState> self(this);
    Q_UNUSED(title);
    summaryRows_ = rows;
    summaryNote_ = note;
    // Set before the wait, since answerSummary() ignores an answer while no summary is open.
    summaryOpen_ = true;
    Q_EMIT changed();
    // Resumed by answerSummary() with the user's choice, or by checkScope() with false when the
    // session changes.
    const bool answer = co_await qCoro(this, &CompanyFundingFormState::summaryAnswered);
    // Both of those have already closed the summary; this closes it if the signal was raised in
    // some other way.
    if (self && summaryOpen_) {
        summaryOpen_ = false;
        Q_EMIT changed();
    }
    co_return answer;
}

void CompanyFundingFormState::answerSummary(bool confirmed)
{
    if (!summaryOpen_)
        return;
    // Closed before the answer is raised, so a second tap finds nothing open and cannot answer
    // twice.
    summaryOpen_ = false;
    Q_EMIT changed();
    // A confirmation given after the session changed counts as a refusal.
    Q_EMIT summaryAnswered(confirmed && isCurrent());
}
