/*
 * Waits for a list of deposit requests and turns the outcome into one of five display states, with
 * a message or title/subtitle rows. start() stores the caller's test, clears the previous showing
 * and hands the task to follow(), which filters the answer into listed_ and emits changed().
 * content() alone decides the state; message(), rows() and choose() go through it, so they agree
 * with each other. serial_ ties a waiting coroutine to the showing that began it.
 */
#include "personal/deposit/cash_deposit_request_chooser_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/withdrawal/cash_answer.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>
#include <QRegularExpression>
#include <QVariantMap>

namespace {

const QString listFailed = QStringLiteral("Impossible de charger les demandes. Réessayez.");

// True only for a JSON boolean true: a missing member or a text such as "true" counts as false.
bool flag(const OrderedJson &request, QStringView key)
{
    const OrderedJson *value = request.find(key);
    return value && value->isBool() && value->toBool();
}

} // namespace

QString cashDepositRequestAmount(const OrderedJson &request)
{
    const OrderedJson *amount = request.find(u"amount");
    if (!amount || amount->isNull())
        return QString();
    QString text = CashAnswer::asText(*amount);
    // Only a text with a point is shortened; "1500" would otherwise lose its own zeros and become
    // "15".
    if (text.contains(QLatin1Char('.'))) {
        // The match is anchored at the end, so inner zeros stay: "20.050" loses one zero and gives
        // "20.05".
        static const QRegularExpression trailing(QStringLiteral("\\.?0+\\z"));
        const QRegularExpressionMatch match = trailing.match(text);
        if (match.hasMatch())
            text.remove(match.capturedStart(), match.capturedLength());
    }
    return text;
}

CashDepositRequestChooserState::CashDepositRequestChooserState(QObject *parent)
    : CashDepositRequestChooserState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                     WalletApp::current()
                                         ? WalletApp::current()->holderAs<WalletProvider>(HolderSlot::wallet)
                                         : nullptr,
                                     parent)
{
}

CashDepositRequestChooserState::CashDepositRequestChooserState(AuthProvider *auth, WalletProvider *wallet,
                                                               QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , wallet_(wallet)
{
    // content() asks the caller's test anew on each read, so a change in either holder must reach
    // the bindings even when no list has completed.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &CashDepositRequestChooserState::changed);
    if (wallet_)
        connect(wallet_, &WalletProvider::changed, this, &CashDepositRequestChooserState::changed);
}

CashDepositRequestChooserState::~CashDepositRequestChooserState()
{
    // follow()'s QPointer is cleared only when the QObject base goes; until then these two make a
    // late answer drop out.
    alive_ = false;
    ++serial_;
}

void CashDepositRequestChooserState::start(QCoro::Task<std::vector<OrderedJson>> pending, IsCurrent isCurrent)
{
    isCurrent_ = std::move(isCurrent);
    running_ = true;
    failure_.reset();
    listed_.clear();
    chosen_.reset();
    // A second start() during a running list moves the serial from 1 to 2, say; the first
    // coroutine then compares 1 with 2 and leaves listed_ alone.
    const quint64 serial = ++serial_;
    Q_EMIT changed();
    // Dropping the task does not cancel it: a QCoro coroutine runs on by itself, which is why
    // follow() has to check what is left after its wait.
    QCoro::Task<> waiting = follow(std::move(pending), serial);
    Q_UNUSED(waiting);
}

QCoro::Task<> CashDepositRequestChooserState::follow(QCoro::Task<std::vector<OrderedJson>> pending, quint64 serial)
{
    QPointer<CashDepositRequestChooserState> self(this);
    std::vector<OrderedJson> requests;
    std::optional<QString> failure;
    try {
        requests = co_await std::move(pending);
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = listFailed;
    }
    // self comes first: after the wait the object may be gone, and alive_ and serial_ are its
    // members.
    if (!self || !alive_ || serial != serial_)
        co_return;
    running_ = false;
    failure_ = failure;
    for (const OrderedJson &request : requests) {
        // Requests with neither permission are left out, so a non-empty answer can still end as
        // Empty.
        if (flag(request, u"can_submit") || flag(request, u"can_approve"))
            listed_.push_back(request);
    }
    Q_EMIT changed();
}

CashDepositRequestChooserState::Content CashDepositRequestChooserState::content() const
{
    // The order matters: a changed session hides whatever the list has become, and failure is
    // tested before emptiness because a failed list leaves listed_ empty too.
    if (!current())
        return Content::SessionChanged;
    if (running_)
        return Content::Loading;
    if (failure_)
        return Content::Failed;
    return listed_.empty() ? Content::Empty : Content::Rows;
}

QString CashDepositRequestChooserState::message() const
{
    switch (content()) {
    case Content::SessionChanged:
        return QStringLiteral("La session a changé.");
    case Content::Failed:
        return *failure_;
    case Content::Empty:
        return QStringLiteral("Aucune demande à traiter.");
    default:
        return QString();
    }
}

QVariantList CashDepositRequestChooserState::rows() const
{
    QVariantList out;
    if (content() != Content::Rows)
        return out;
    for (const OrderedJson &request : listed_) {
        QString title = request.value(u"target_label").toString().trimmed();
        if (title.isEmpty())
            title = QStringLiteral("Compte Zorvane");
        QStringList parts;
        const QString number = request.value(u"target_account_number").toString();
        if (!number.isEmpty())
            parts.append(ZorvaneAccountNumber::format(number));
        const QString amount = cashDepositRequestAmount(request);
        if (!amount.isEmpty())
            parts.append(financialMoneyText(amount, request.value(u"currency").toString().trimmed()));
        // With both permissions set, approval decides the label.
        parts.append(flag(request, u"can_approve") ? QStringLiteral("À contrôler") : QStringLiteral("À compléter"));
        out.append(QVariantMap{{QStringLiteral("title"), title},
                               {QStringLiteral("subtitle"), parts.join(QStringLiteral(" · "))}});
    }
    return out;
}

void CashDepositRequestChooserState::choose(int index)
{
    // Spent on its first press: the second click of a double click, which
    // lands on the list while it closes, chooses nothing more.
    if (chosen_ || content() != Content::Rows || index < 0 || std::size_t(index) >= listed_.size())
        return;
    chosen_ = listed_[std::size_t(index)];
    Q_EMIT requestChosen(index);
}
