/*
 * Holds what the support ticket dialog shows and sends one creation request through
 * TransactionSupportService. QML sets the entry, the account ids and the caller's flag, then calls
 * begin(), which captures the session key; valid() later compares that key and the accounts with
 * the present ones. send() starts doSend(), which awaits the service and then reports through
 * created() or errorText. The generation counter ties each answer to the opening that asked for
 * it, so begin() must run before every use.
 */
#include "foundation/support/transaction_support_dialog_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/support/transaction_support_service.h"

// Without a running WalletApp both pointers are null: no session key can be captured, valid()
// stays false and send() does nothing.
TransactionSupportDialogState::TransactionSupportDialogState(QObject *parent)
    : TransactionSupportDialogState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                    WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

TransactionSupportDialogState::TransactionSupportDialogState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent), auth_(auth), client_(client)
{
    // valid() is computed from the provider on each read, so both of its signals are passed on as
    // changed() to make bindings read it again.
    if (auth_) {
        connect(auth_, &AuthProvider::changed, this, &TransactionSupportDialogState::changed);
        connect(auth_, &AuthProvider::sessionGenerationChanged, this, &TransactionSupportDialogState::changed);
    }
}

TransactionSupportDialogState::~TransactionSupportDialogState() = default;

QVariantList TransactionSupportDialogState::categoryChoices()
{
    const auto choice = [](const char *value, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)}, {QStringLiteral("label"), label}};
    };
    return {choice("not_recognized", QStringLiteral("Je ne reconnais pas cette transaction")),
            choice("not_received", QStringLiteral("Le bénéficiaire signale des fonds non reçus")),
            choice("amount_mismatch", QStringLiteral("Le montant ou les frais semblent incorrects")),
            choice("duplicate", QStringLiteral("Je pense que cette transaction est en double")),
            choice("status_question", QStringLiteral("Je souhaite comprendre le statut de cette transaction"))};
}

void TransactionSupportDialogState::setEntry(const QVariantMap &entry)
{
    if (entry_ == entry)
        return;
    entry_ = entry;
    Q_EMIT changed();
}

void TransactionSupportDialogState::setAccountId(const QString &id)
{
    if (accountId_ == id)
        return;
    accountId_ = id;
    Q_EMIT changed();
}

void TransactionSupportDialogState::setCurrentAccountId(const QString &id)
{
    if (currentAccountId_ == id)
        return;
    currentAccountId_ = id;
    Q_EMIT changed();
}

void TransactionSupportDialogState::setCallerValid(bool valid)
{
    if (callerValid_ == valid)
        return;
    callerValid_ = valid;
    Q_EMIT changed();
}

void TransactionSupportDialogState::begin()
{
    // A request from an earlier opening may still be waiting. The new generation makes doSend()
    // drop its answer, and since that path leaves sending_ alone, it is cleared here.
    ++generation_;
    session_ = SupportSessionKey::of(auth_, false);
    category_ = QStringLiteral("status_question");
    sending_ = false;
    error_.clear();
    Q_EMIT changed();
}

bool TransactionSupportDialogState::valid() const
{
    // The test of session_ itself is needed: with nobody signed in both keys are empty, and two
    // empty optionals compare equal.
    return callerValid_ && session_ && SupportSessionKey::of(auth_, false) == session_
        && currentAccountId_ == accountId_;
}

QString TransactionSupportDialogState::referenceText() const
{
    const QString reference = entry_.value(QStringLiteral("reference")).toString();
    return QStringLiteral("Référence · ")
        + (reference.isEmpty() ? QStringLiteral("Écriture ") + entry_.value(QStringLiteral("entryId")).toString()
                               : reference);
}

QString TransactionSupportDialogState::amountText() const
{
    return financialMoneyText(entry_.value(QStringLiteral("amount")), entry_.value(QStringLiteral("currency")).toString());
}

QString TransactionSupportDialogState::timeText() const
{
    const QDateTime at = entry_.value(QStringLiteral("createdAt")).toDateTime();
    return at.isValid() ? Formatter::formatDateTime(Formatter::toKinshasaTime(at)) : QStringLiteral("—");
}

void TransactionSupportDialogState::choose(const QString &category)
{
    if (sending_ || category_ == category)
        return;
    // Only a value from categoryChoices() is taken; an unknown one leaves the current choice as it
    // is, without a signal.
    for (const QVariant &choice : categoryChoices()) {
        if (choice.toMap().value(QStringLiteral("value")).toString() == category) {
            category_ = category;
            Q_EMIT changed();
            return;
        }
    }
}

void TransactionSupportDialogState::send()
{
    QCoro::Task<> task = doSend();
    Q_UNUSED(task);
}

QCoro::Task<> TransactionSupportDialogState::doSend()
{
    if (sending_ || !valid() || !client_)
        co_return;
    // The dialog can be destroyed or opened again during the await. The guarded pointer and the
    // copied generation detect both once the answer is in.
    QPointer<TransactionSupportDialogState> self(this);
    const qint64 generation = generation_;
    sending_ = true;
    error_.clear();
    Q_EMIT changed();
    const TransactionSupportService service(*client_);
    const QString actorId = session_->userId;
    // An empty account id means no active account and is passed as an absent value, not as an
    // empty string.
    const std::optional<QString> account = accountId_.isEmpty() ? std::nullopt : std::optional<QString>(accountId_);
    const QString category = category_;
    const QString entryId = entry_.value(QStringLiteral("entryId")).toString();
    std::optional<OrderedJson> ticket;
    QString failure;
    try {
        ticket = co_await service.create(actorId, account, category, entryId);
    } catch (const std::exception &e) {
        failure = TransactionSupportService::error(e);
    } catch (...) {
        failure = TransactionSupportService::unavailableText();
    }
    // self must be tested first, because reading generation_ through a destroyed dialog would be
    // invalid.
    if (!self || self->generation_ != generation)
        co_return;
    sending_ = false;
    // If the session or account changed meanwhile, neither the ticket nor the error is reported;
    // the dialog only stops sending.
    if (valid()) {
        if (ticket) {
            Q_EMIT changed();
            // created() comes last because its receiver closes the dialog; no member is touched
            // after it.
            Q_EMIT created(ticket->value(u"public_id").toString());
            co_return;
        }
        error_ = failure;
    }
    Q_EMIT changed();
}
