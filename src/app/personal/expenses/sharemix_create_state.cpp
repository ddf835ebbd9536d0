/*
 * Drives one opening of the expense form: ask resets the fields, records the session and the
 * active account, then waits for the finished signal that finish emits. The setters change fields
 * and emit changed, on which the page rereads values computed from them. submit validates and
 * hands over to doSubmit for review, PIN and execution. isCurrent compares the live providers with
 * what was recorded, and opening_ rises at each start and end, so a coroutine that resumes late
 * can tell its form is gone. busy_ locks the form while a lookup or the execution runs.
 */
#include "personal/expenses/sharemix_create_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/wallet_exception.h"
#include "personal/expenses/sharemix_amounts.h"
#include "personal/expenses/sharemix_service.h"
#include "personal/expenses/sharemix_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "personal/transfers/account_identity_text.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

using ShareMixTexts::text;

namespace {

constexpr int noticeMilliseconds = 4000;

QString accountIdOf(const OrderedJson &record)
{
    return text(record, u"account_id");
}

} // namespace

ShareMixCreateState::ShareMixCreateState(ExpenseContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    flow_ = new ShareMixFlow(context_, this);
    // The creator may still be missing if no personal account was known at opening, so each
    // context change tries again. changed is passed on even when nothing was filled in, because
    // isCurrent and the account lists are computed from the providers when read.
    connect(flow_, &ShareMixFlow::contextChanged, this, [this] {
        if (open_)
            ensureCreator();
        Q_EMIT changed();
    });
    // The default PIN prompt, which setPinAsk can replace. It holds a QPointer rather than this,
    // so a copy of the function that outlives the form does not keep a dangling pointer.
    QPointer<QObject> where(this);
    pinAsk_ = [where](QString title, QString subtitle) {
        return askTransactionPin(where, std::move(title), std::move(subtitle), std::function<bool()>());
    };
}

ShareMixCreateState::~ShareMixCreateState()
{
    // Ends a pending ask without an outcome. flow_ is a child object, destroyed later by the
    // QObject destructor, so finish can still use it here.
    if (open_)
        finish(std::nullopt);
}

QCoro::Task<std::optional<OrderedJson>> ShareMixCreateState::ask(QString actorId, std::optional<QString> userType,
                                                                 QString initialReference)
{
    // One form serves one ask at a time: a second call closes the earlier opening before its
    // fields are overwritten.
    if (open_)
        finish(std::nullopt);
    actorId_ = std::move(actorId);
    userType_ = std::move(userType);
    initialReference_ = initialReference.trimmed();
    const MoneyAccountsProvider *accounts = context_.accounts;
    // The generation and source account of the moment are what isCurrent compares with later.
    // Without a provider, active_ stays empty and the form is never current.
    revision_ = accounts ? accounts->generation() : -1;
    active_ = accounts ? accounts->sourceAccountId().value_or(QString()) : QString();
    title_.clear();
    description_.clear();
    total_.clear();
    reference_ = initialReference_;
    currency_ = QStringLiteral("USD");
    custom_ = false;
    destination_.clear();
    people_.clear();
    busy_ = false;
    confirmed_ = false;
    error_.clear();
    notice_.clear();
    titleError_.clear();
    totalError_.clear();
    outcome_.reset();
    open_ = true;
    // The new number must be taken before anything asynchronous starts, since lookups and
    // submissions compare their own copy with it to notice a close or a reopening.
    const qint64 opening = ++opening_;
    ensureCreator();
    Q_EMIT changed();
    if (!initialReference_.isEmpty()) {
        // Runs on a later turn of the event loop. By then the form may have been closed or opened
        // again, hence the captured opening; the destination check makes sure the creator already
        // holds the first place in people_.
        QTimer::singleShot(0, this, [this, opening] {
            if (open_ && opening == opening_ && isCurrent() && !destination_.isEmpty())
                addPerson();
        });
    }
    // The form can be destroyed during the wait, so outcome_ is read only after the pointer has
    // been checked.
    QPointer<ShareMixCreateState> self(this);
    co_await qCoro(this, &ShareMixCreateState::finished);
    if (!self)
        co_return std::nullopt;
    std::optional<OrderedJson> outcome = outcome_;
    co_return outcome;
}

// True while the form is open and the same user, user type, account generation and source account
// as at opening are still there, with the session unlocked. The tests for empty ids matter: a
// missing user or account reads as an empty string, and two empty strings would otherwise compare
// as equal.
bool ShareMixCreateState::isCurrent() const
{
    const AuthProvider *auth = context_.auth;
    const MoneyAccountsProvider *accounts = context_.accounts;
    return open_ && !active_.isEmpty() && auth && accounts && auth->isAuthenticated() && !auth->isLocked()
        && !actorId_.isEmpty() && auth->userId().value_or(QString()) == actorId_ && auth->userType() == userType_
        && accounts->generation() == revision_ && accounts->sourceAccountId().value_or(QString()) == active_;
}

QString ShareMixCreateState::dialogTitle() const
{
    return isCurrent() ? QStringLiteral("Déclarer une dépense") : ShareMixReviewState::staleTitle;
}

// Computed from the provider on each call, so the destination list, its index and the last check
// in submit follow the accounts as they are now, not as they were at opening.
QList<OrderedJson> ShareMixCreateState::personalAccounts() const
{
    const MoneyAccountsProvider *accounts = context_.accounts;
    return accounts ? personalSavingsAccounts(accounts->accounts(), actorId_) : QList<OrderedJson>();
}

// Builds the creator's participant record from one of his accounts, with the account_id,
// display_name, account_label and account_masked keys that the list and the review text read. A
// name that is empty or contains "@" is replaced by "Vous". The mask keeps the last four
// characters: "1234567" gives "••••4567", while a number shorter than four shows only the dots.
OrderedJson ShareMixCreateState::own(const OrderedJson &account) const
{
    const QString name = context_.auth ? context_.auth->displayNameText().trimmed() : QString();
    const QString number = text(account, u"zorvane_account_number");
    OrderedJson record = OrderedJson::object();
    record.set(QStringLiteral("account_id"), account.value(u"account_id"));
    record.set(QStringLiteral("display_name"), name.isEmpty() || name.contains(u'@') ? QStringLiteral("Vous") : name);
    record.set(QStringLiteral("account_label"), account.value(u"label"));
    record.set(QStringLiteral("account_masked"), QStringLiteral("••••") + (number.size() >= 4 ? number.right(4) : QString()));
    return record;
}

// Chooses the destination and puts the creator first in people_, preferring the active account and
// falling back to the first personal one. A destination that is already set makes this a no-op, so
// repeated context changes neither add the creator twice nor override his choice.
void ShareMixCreateState::ensureCreator()
{
    if (!destination_.isEmpty())
        return;
    const QList<OrderedJson> accounts = personalAccounts();
    if (accounts.isEmpty())
        return;
    OrderedJson chosen = accounts.first();
    for (const OrderedJson &account : accounts) {
        if (accountIdOf(account) == active_) {
            chosen = account;
            break;
        }
    }
    destination_ = accountIdOf(chosen);
    // Index 0 is the creator everywhere else: removePerson refuses it, setCurrency keeps it and
    // reviewText takes the receiving account from it.
    people_.prepend(Person{own(chosen), QString(), QString()});
}

void ShareMixCreateState::edited()
{
    confirmed_ = false;
    Q_EMIT changed();
}

void ShareMixCreateState::setTitle(const QString &value)
{
    // An unchanged value returns early, so a control that writes back what it has just read does
    // not untick the confirmation. The other text setters follow the same rule.
    if (value == title_ || busy_)
        return;
    title_ = value;
    titleError_.clear();
    edited();
}

void ShareMixCreateState::setDescription(const QString &value)
{
    if (value == description_ || busy_)
        return;
    description_ = value;
    edited();
}

void ShareMixCreateState::setTotal(const QString &value)
{
    if (value == total_ || busy_)
        return;
    total_ = value;
    totalError_.clear();
    edited();
}

void ShareMixCreateState::setReference(const QString &value)
{
    if (value == reference_ || busy_)
        return;
    reference_ = value;
    edited();
}

void ShareMixCreateState::setCurrency(const QString &value)
{
    if (busy_ || (value != u"USD" && value != u"CDF"))
        return;
    currency_ = value;
    confirmed_ = false;
    // If the contact the form was opened for is among the people about to be dropped, his number
    // goes back into the empty field, ready to be looked up again. This search has to come before
    // the erase, and a number the user has begun to type is left alone.
    if (!initialReference_.isEmpty() && reference_.trimmed().isEmpty()) {
        for (qsizetype i = 1; i < people_.size(); ++i) {
            if (text(people_.at(i).record, u"account_number") == initialReference_) {
                reference_ = initialReference_;
                break;
            }
        }
    }
    // The other participants were looked up for the previous currency, which is part of the lookup
    // request, so only the creator stays.
    if (people_.size() > 1)
        people_.erase(people_.begin() + 1, people_.end());
    error_ = currencyChangedText;
    Q_EMIT changed();
}

void ShareMixCreateState::setCustom(bool value)
{
    if (value == custom_ || busy_)
        return;
    custom_ = value;
    edited();
}

void ShareMixCreateState::setConfirmed(bool value)
{
    if (value == confirmed_ || busy_)
        return;
    // Does not go through edited, which would clear the tick that has just been set.
    confirmed_ = value;
    Q_EMIT changed();
}

QVariantList ShareMixCreateState::destinations() const
{
    QVariantList rows;
    for (const OrderedJson &account : personalAccounts()) {
        rows.append(QVariantMap{{QStringLiteral("accountId"), accountIdOf(account)},
                                {QStringLiteral("text"), text(account, u"label") + QStringLiteral(" · ")
                                                             + text(account, u"zorvane_account_number")}});
    }
    return rows;
}

int ShareMixCreateState::destinationIndex() const
{
    const QList<OrderedJson> accounts = personalAccounts();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (accountIdOf(accounts.at(i)) == destination_)
            return int(i);
    }
    return -1;
}

// An id that is not among the personal accounts changes nothing. Otherwise the destination and the
// creator's record change together, so the account that receives the money is also the one listed
// first; his typed share is kept.
void ShareMixCreateState::chooseDestination(const QString &accountId)
{
    if (busy_ || !isCurrent())
        return;
    for (const OrderedJson &account : personalAccounts()) {
        if (accountIdOf(account) != accountId)
            continue;
        destination_ = accountId;
        if (people_.isEmpty())
            people_.append(Person{own(account), QString(), QString()});
        else
            people_[0].record = own(account);
        edited();
        return;
    }
}

// Equal mode derives the shares from the total and the number of people, and yields none while the
// creator is alone, because a split needs at least two. Custom mode returns the typed shares as
// soon as each one parses, without comparing their sum with the total; submit does that.
std::optional<QStringList> ShareMixCreateState::amounts() const
{
    const std::optional<QString> totalText = ticketPrice(total_);
    if (!totalText)
        return std::nullopt;
    if (!custom_)
        return equalShareMix(*totalText, int(people_.size()));
    QStringList shares;
    for (const Person &person : people_) {
        const std::optional<QString> share = ticketPrice(person.share);
        if (!share)
            return std::nullopt;
        shares.append(*share);
    }
    return shares;
}

QVariantList ShareMixCreateState::people() const
{
    // Recomputed on each read, so equal shares follow every addition or removal: 10.00 shows as
    // 3.34, 3.33 and 3.33 for three people, then as 5.00 each once one is removed. Without valid
    // shares, every row shows "À calculer".
    const std::optional<QStringList> shares = amounts();
    QVariantList rows;
    for (qsizetype i = 0; i < people_.size(); ++i) {
        const Person &person = people_.at(i);
        const OrderedJson &record = person.record;
        const QString name = text(record, u"display_name");
        QString shareText = QStringLiteral("À calculer");
        if (shares && i < shares->size())
            shareText = financialMoneyText(shares->at(i), currency_);
        rows.append(QVariantMap{
            {QStringLiteral("nameLine"), (i == 0 ? QStringLiteral("Vous · ") : QString()) + name + QStringLiteral(" · ")
                                             + text(record, u"account_masked")},
            {QStringLiteral("aliasText"), accountAliasText(record.value(u"account_label"))},
            {QStringLiteral("shareLine"), QStringLiteral("Part : ") + shareText},
            {QStringLiteral("shareLabel"), QStringLiteral("Part de ") + name},
            {QStringLiteral("share"), person.share},
            {QStringLiteral("shareError"), person.shareError},
            {QStringLiteral("removable"), i > 0},
        });
    }
    return rows;
}

QString ShareMixCreateState::peopleHeading() const
{
    return QStringLiteral("Participants (") + QString::number(people_.size()) + QStringLiteral("/50, vous compris)");
}

void ShareMixCreateState::setShare(int index, const QString &value)
{
    if (busy_ || index < 0 || index >= people_.size() || people_.at(index).share == value)
        return;
    people_[index].share = value;
    people_[index].shareError.clear();
    edited();
}

void ShareMixCreateState::removePerson(int index)
{
    if (busy_ || index <= 0 || index >= people_.size())
        return;
    people_.removeAt(index);
    edited();
}

void ShareMixCreateState::addPerson()
{
    if (!isCurrent() || busy_ || people_.size() >= maxPeople)
        return;
    static const QRegularExpression fifteen(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    const QString digits = reference_.trimmed();
    if (!fifteen.match(digits).hasMatch()) {
        error_ = referenceText;
        Q_EMIT changed();
        return;
    }
    // Raised before the coroutine starts, because settle lowers it at the end of the lookup. While
    // it is up, setCurrency is refused, so the person found matches the currency that was asked
    // for.
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    doAddPerson(digits);
}

QCoro::Task<> ShareMixCreateState::doAddPerson(QString digits)
{
    QPointer<ShareMixCreateState> self(this);
    const qint64 opening = opening_;
    // Checked after each wait, before a member is touched. The pointer comes first, as the other
    // two tests read through it.
    auto still = [&]() { return self && opening == self->opening_ && self->isCurrent(); };
    try {
        // Thrown rather than handled here, so that a missing service takes the same path to error_
        // as a failed lookup.
        if (!service_)
            throw WalletException(GroupFinanceGuard::connectionFailedText);
        QCoro::Task<OrderedJson> lookup = service_->participant(actorId_, digits, currency_);
        OrderedJson found = co_await std::move(lookup);
        if (still()) {
            bool known = false;
            for (const Person &person : people_)
                known = known || accountIdOf(person.record) == accountIdOf(found);
            // Only the number the form was opened with is compared with the account found.
            // Duplicates are detected by account_id, which also catches the creator's own account.
            if (digits == initialReference_ && text(found, u"account_number") != initialReference_) {
                error_ = mismatchText;
            } else if (known || accountIdOf(found).isEmpty()) {
                error_ = duplicateText;
            } else {
                people_.append(Person{found, QString(), QString()});
                // One more person changes the split, so an earlier confirmation no longer holds.
                confirmed_ = false;
                reference_.clear();
            }
        }
    } catch (...) {
        if (still())
            error_ = GroupFinanceGuard::failureText(std::current_exception());
    }
    settle(self, opening);
}

OrderedJson ShareMixCreateState::body(const QStringList &shares) const
{
    OrderedJson participants = OrderedJson::array();
    for (qsizetype i = 0; i < people_.size(); ++i) {
        OrderedJson entry = OrderedJson::object();
        entry.set(QStringLiteral("account_id"), people_.at(i).record.value(u"account_id"));
        // In equal mode the entries carry no amount; the mode and the total stand for the split.
        if (custom_ && i < shares.size())
            entry.set(QStringLiteral("amount"), shares.at(i));
        participants.append(std::move(entry));
    }
    OrderedJson sent = OrderedJson::object();
    sent.set(QStringLiteral("title"), title_.trimmed());
    sent.set(QStringLiteral("description"), description_.trimmed());
    sent.set(QStringLiteral("total_amount"), ticketPrice(total_).value_or(QString()));
    sent.set(QStringLiteral("currency"), currency_);
    sent.set(QStringLiteral("mode"), custom_ ? QStringLiteral("custom") : QStringLiteral("equal"));
    sent.set(QStringLiteral("destination_account_id"), destination_);
    sent.set(QStringLiteral("participants"), std::move(participants));
    // The form's tick stands behind this value: submit returns early unless confirmed_ is set.
    sent.set(QStringLiteral("accept_terms"), OrderedJson(true));
    sent.set(QStringLiteral("terms_version"), QStringLiteral("shared-expenses-v1"));
    return sent;
}

QString ShareMixCreateState::reviewText(const QStringList &shares) const
{
    QStringList lines;
    lines.append(title_.trimmed());
    lines.append(QStringLiteral("Total : ") + financialMoneyText(ticketPrice(total_).value_or(QString()), currency_));
    const OrderedJson creator = people_.isEmpty() ? OrderedJson::object() : people_.first().record;
    lines.append(QStringLiteral("Compte destinataire fixe : ") + text(creator, u"display_name") + QStringLiteral(" · ")
                 + text(creator, u"account_masked"));
    lines.append(QString());
    for (qsizetype i = 0; i < people_.size(); ++i) {
        const OrderedJson &record = people_.at(i).record;
        lines.append((i == 0 ? QStringLiteral("Vous : ") : QString()) + text(record, u"display_name")
                     + QStringLiteral(" · ") + text(record, u"account_masked") + QStringLiteral(" : ")
                     + financialMoneyText(i < shares.size() ? shares.at(i) : QString(), currency_));
        lines.append(accountAliasText(record.value(u"account_label")));
    }
    lines.append(QString());
    lines.append(ShareMixTexts::defaultTerms);
    return lines.join(u'\n');
}

// Copies the values recorded at opening, and only while they still match the live session, so the
// flow receives the context the form is bound to.
std::optional<ShareMixOperationContext> ShareMixCreateState::operationContext() const
{
    if (!isCurrent())
        return std::nullopt;
    ShareMixOperationContext captured;
    captured.actorId = actorId_;
    captured.userType = userType_;
    captured.revision = revision_;
    captured.sourceAccountId = active_;
    return captured;
}

void ShareMixCreateState::submit()
{
    if (!isCurrent() || busy_ || !confirmed_)
        return;
    bool valid = true;
    titleError_ = title_.trimmed().isEmpty() ? titleRequiredText : QString();
    totalError_ = ticketPrice(total_) ? QString() : totalInvalidText;
    valid = titleError_.isEmpty() && totalError_.isEmpty();
    // Goes through all the people without stopping at the first error, so each wrong share shows
    // its own message at once. In equal mode this clears messages left from custom mode.
    for (Person &person : people_) {
        person.shareError = custom_ && !ticketPrice(person.share) ? shareInvalidText : QString();
        valid = valid && person.shareError.isEmpty();
    }
    if (!valid) {
        Q_EMIT changed();
        return;
    }
    if (people_.size() < 2 || people_.size() > maxPeople) {
        error_ = peopleText;
        Q_EMIT changed();
        return;
    }
    const std::optional<QStringList> shares = amounts();
    // The sum is compared in whole cents. Custom shares of 3.33, 3.33 and 3.33 make 999 against
    // 1000 for a total of 10.00 and are refused. Two cents between three people give no equal
    // shares at all, which leads to the same branch with the other text.
    const std::optional<ShareMixCents> totalCents = shareMixCents(ticketPrice(total_).value_or(QString()));
    bool adds = shares.has_value() && totalCents.has_value();
    if (adds) {
        ShareMixCents sum = 0;
        for (const QString &share : *shares) {
            const std::optional<ShareMixCents> cents = shareMixCents(share);
            adds = adds && cents && *cents >= 1;
            sum += cents.value_or(0);
        }
        adds = adds && sum == *totalCents;
    }
    if (!adds) {
        error_ = custom_ ? customText : equalText;
        Q_EMIT changed();
        return;
    }
    // The chosen account may have left the list since it was picked, so it is looked up once more
    // before the review starts.
    bool available = false;
    for (const OrderedJson &account : personalAccounts())
        available = available || accountIdOf(account) == destination_;
    if (!available) {
        error_ = destinationGoneText;
        Q_EMIT changed();
        return;
    }
    doSubmit();
}

QCoro::Task<std::optional<QString>> ShareMixCreateState::pin()
{
    if (!isCurrent())
        co_return std::nullopt;
    // Without a transaction PIN there is nothing to ask for: a notice is shown for four seconds
    // and the submission ends as if the prompt had been cancelled.
    if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        notice_ = GroupFinanceGuard::pinMissingText;
        Q_EMIT changed();
        QPointer<ShareMixCreateState> self(this);
        QTimer::singleShot(noticeMilliseconds, this, [self] {
            if (self && !self->notice_.isEmpty()) {
                self->notice_.clear();
                Q_EMIT self->changed();
            }
        });
        co_return std::nullopt;
    }
    QPointer<ShareMixCreateState> self(this);
    // The local copy keeps the function object alive while its coroutine runs, even if the form is
    // destroyed or setPinAsk replaces the member meanwhile.
    const PinAsk ask = pinAsk_;
    QCoro::Task<std::optional<QString>> asking =
        ask(QStringLiteral("Déclarer le partage de dépense"), QStringLiteral("Confirmez avec votre PIN de transaction."));
    std::optional<QString> typed = co_await std::move(asking);
    // A PIN typed after the session or the account has moved is dropped.
    if (!self || !self->isCurrent() || !typed)
        co_return std::nullopt;
    co_return typed;
}

QCoro::Task<> ShareMixCreateState::doSubmit()
{
    QPointer<ShareMixCreateState> self(this);
    const qint64 opening = opening_;
    auto still = [&]() { return self && opening == self->opening_ && self->isCurrent(); };
    try {
        const std::optional<QStringList> shares = amounts();
        const std::optional<ShareMixOperationContext> captured = operationContext();
        if (!shares || !captured)
            co_return;
        // The request and the review text are built from the same shares before the first wait, so
        // what is sent is what was shown for review.
        const ShareMixOperationContext operation = *captured;
        const OrderedJson sent = body(*shares);
        const QString review = reviewText(*shares);
        QCoro::Task<bool> reviewing =
            flow_->confirm(operation, QStringLiteral("Vérifier la dépense et ses parts"), review);
        const bool reviewed = co_await std::move(reviewing);
        if (!reviewed || !still())
            co_return;
        QCoro::Task<std::optional<QString>> asking = pin();
        const std::optional<QString> typed = co_await std::move(asking);
        if (!typed || !still())
            co_return;
        // Raised only once the PIN is in, which is why the earlier returns need no settle. From
        // here on, edits and close are refused until settle or finish lowers it.
        busy_ = true;
        error_.clear();
        Q_EMIT changed();
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("title"), title_.trimmed());
        presentation.set(QStringLiteral("amount"), sent.value(u"total_amount"));
        presentation.set(QStringLiteral("currency"), currency_);
        // Captures the pointer and the opening number by value, so it can still be called after
        // this coroutine has ended; it answers false once the form is gone, reopened or no longer
        // current.
        ShareMixFlow::SessionCheck check = [self, opening]() {
            return std::optional<bool>(self && opening == self->opening_ && self->isCurrent());
        };
        const QString success = QStringLiteral("Dépense déclarée, aucun débit");
        QCoro::Task<std::optional<OrderedJson>> running = flow_->execute(
            operation, sent, FinancialIntentKind::sharedExpenseCreate, *typed, presentation, success, check);
        std::optional<OrderedJson> outcome = co_await std::move(running);
        // finish lowers busy_ itself, so settle is skipped. Without an outcome the form stays open
        // with its fields as they were.
        if (outcome && still()) {
            finish(std::move(outcome));
            co_return;
        }
    } catch (...) {
        if (still())
            error_ = GroupFinanceGuard::failureText(std::current_exception());
    }
    settle(self, opening);
}

// Static because the form may have been destroyed while its caller was waiting. It does not ask
// for isCurrent: a form whose session has moved must also leave the busy state, or close would
// keep refusing.
void ShareMixCreateState::settle(QPointer<ShareMixCreateState> form, qint64 opening)
{
    if (form && opening == form->opening_ && form->open_) {
        form->busy_ = false;
        Q_EMIT form->changed();
    }
}

void ShareMixCreateState::close()
{
    if (open_ && !busy_)
        finish(std::nullopt);
}

// The single way out of an opening, with or without an outcome. outcome_ is stored before finished
// is emitted, because ask reads it when it resumes. The form is marked closed and opening_ raised
// before the review is cancelled, so a submission woken by the cancel finds its opening over and
// leaves the form alone.
void ShareMixCreateState::finish(std::optional<OrderedJson> outcome)
{
    outcome_ = std::move(outcome);
    open_ = false;
    busy_ = false;
    ++opening_;
    flow_->review()->cancel();
    Q_EMIT changed();
    Q_EMIT finished();
}
