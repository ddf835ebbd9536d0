/*
 * Loads the finance figures of one vote, a page at a time, from a root-only endpoint and turns the
 * raw answer into display texts. Opening, retrying and paging all go through one coroutine, which
 * checks the right to read both before the request and after the answer. An accepted answer
 * replaces the stored finance map, and the title, currency blocks, receipts and paging are
 * computed from that map on each read. The vote and actor ids must be set before opening, because
 * reading is refused unless the actor is the signed-in user.
 */
#include "vote_finance_sheet_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/wallet_app.h"

#include <QUrl>

namespace {

// Any other type gives an empty map, so a lookup chained on the result yields an invalid variant
// instead of needing its own check.
QVariantMap mapOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QList<QVariantMap> rowsOf(const QVariant &value)
{
    QList<QVariantMap> out;
    if (value.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &item : value.toList()) {
        // Entries that are not maps are dropped and the order is kept: a map, a null and a map
        // give two rows.
        if (item.typeId() == QMetaType::QVariantMap)
            out.append(item.toMap());
    }
    return out;
}

// An amount of the register: a missing amount reads as zero.
QString money(const QVariant &amount, const QVariant &currency)
{
    const QString text = amount.isValid() && !amount.isNull() ? amount.toString() : QString();
    // An empty text is also shown as zero, not only a missing or null amount.
    return financialMoneyText(text.isEmpty() ? QStringLiteral("0") : text, currency.toString());
}

// Unlike an amount, an unknown count is not shown as zero: a missing, null or unparsable value
// gives a dash, while "12" gives 12.
QString count(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("—");
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok ? QString::number(n) : QStringLiteral("—");
}

} // namespace

// Without a current WalletApp both dependencies are null, and canRead() then refuses every load.
VoteFinanceSheetState::VoteFinanceSheetState(QObject *parent)
    : VoteFinanceSheetState(WalletApp::current() ? &WalletApp::current()->client() : nullptr,
                            WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

VoteFinanceSheetState::VoteFinanceSheetState(HttpClient *http, AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , http_(http)
    , auth_(auth)
{
    // Changes of the account or of the session are relayed as this object's own signal, since the
    // right to read depends on both.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &VoteFinanceSheetState::changed);
    if (http_)
        connect(http_, &HttpClient::sessionEpochChanged, this, &VoteFinanceSheetState::changed);
}

VoteFinanceSheetState::~VoteFinanceSheetState() = default;

// Changes the id without loading anything. An answer still on its way for the previous id is
// dropped by load(), which compares the two.
void VoteFinanceSheetState::setVoteId(const QString &id)
{
    if (voteId_ == id)
        return;
    voteId_ = id;
    Q_EMIT changed();
}

void VoteFinanceSheetState::setActorId(const QString &id)
{
    if (actorId_ == id)
        return;
    actorId_ = id;
    Q_EMIT changed();
}

// All conditions must hold together: a root user whose session is locked is refused, and so is a
// null provider.
bool VoteFinanceSheetState::mayOpen(const AuthProvider *auth)
{
    return auth && auth->isAuthenticated() && !auth->isLocked() && auth->isRoot();
}

bool VoteFinanceSheetState::mayOpen() const
{
    return mayOpen(auth_.data());
}

bool VoteFinanceSheetState::canRead() const
{
    // mayOpen() comes before the user id is read because it also rules out a null provider. An
    // empty actor id is refused outright, so it can never match an empty user id.
    if (!http_ || actorId_.isEmpty() || !mayOpen(auth_) || auth_->userIdText() != actorId_)
        return false;
    // The first call that passes the checks above records the session epoch. If the epoch later
    // differs from the recorded one, reading is refused even when the same user is signed in.
    if (!session_)
        session_ = http_->sessionEpoch();
    return http_->sessionEpoch() == *session_;
}

QString VoteFinanceSheetState::title() const
{
    if (!hasFinance())
        return QString();
    const QVariant t = finance_->value(QStringLiteral("title"));
    // A title that is not a string is left empty rather than converted, so a number does not
    // appear as a title.
    return t.typeId() == QMetaType::QString ? t.toString() : QString();
}

QString VoteFinanceSheetState::receiptStatusLabel(const QString &status)
{
    if (status == u"collected")
        return QStringLiteral("Encaissé et rapproché");
    if (status == u"refunded")
        return QStringLiteral("Remboursement comptabilisé");
    if (status == u"refund_unverified")
        return QStringLiteral("Remboursement à rapprocher");
    if (status == u"cancelled_not_refunded")
        return QStringLiteral("Bulletin annulé · recette non remboursée");
    // Any status not listed above, including an empty one, is presented as still to be reconciled
    // rather than as collected.
    return QStringLiteral("Écriture à rapprocher");
}

// The reconciled text sets reconciled ballots against paid ones: 3 of 5 gives "3 / 5", and a
// missing first count gives "— / 5".
QVariantMap VoteFinanceSheetState::currencyBlock(const QVariantMap &c)
{
    const QVariant currency = c.value(QStringLiteral("currency"));
    return {{QStringLiteral("currency"), currency.toString()},
            {QStringLiteral("gross"), money(c.value(QStringLiteral("gross_collected")), currency)},
            {QStringLiteral("refunded"), money(c.value(QStringLiteral("refunded")), currency)},
            {QStringLiteral("net"), money(c.value(QStringLiteral("net_collected")), currency)},
            {QStringLiteral("unreconciled"), money(c.value(QStringLiteral("unreconciled_amount")), currency)},
            {QStringLiteral("reconciled"), count(c.value(QStringLiteral("reconciled_ballots"))) + QStringLiteral(" / ")
                                               + count(c.value(QStringLiteral("paid_ballots")))},
            {QStringLiteral("free"), count(c.value(QStringLiteral("free_ballots")))}};
}

// Status, amount, date and reference are present in each block, with an empty date or a dashed
// reference when the source has none. The account, entry and refunded amount keys exist only when
// they apply, so a reader must allow for their absence.
QVariantMap VoteFinanceSheetState::receiptBlock(const QVariantMap &r)
{
    const QString status = r.value(QStringLiteral("reconciliation_status")).toString();
    const QVariant currency = r.value(QStringLiteral("currency"));
    const QString reference = r.value(QStringLiteral("reference")).toString();
    const QString created = r.value(QStringLiteral("created_at")).toString();
    QVariantMap out{{QStringLiteral("status"), receiptStatusLabel(status)},
                    {QStringLiteral("amount"), money(r.value(QStringLiteral("amount")), currency)},
                    {QStringLiteral("date"), created.isEmpty() ? QString() : Formatter::formatServiceTime(created)},
                    {QStringLiteral("reference"),
                     QStringLiteral("Réf. ") + (reference.isEmpty() ? QStringLiteral("—") : reference)}};
    const QString account = r.value(QStringLiteral("account_label")).toString();
    if (!account.isEmpty())
        out.insert(QStringLiteral("account"), QStringLiteral("Compte : ") + account);
    const QString entry = r.value(QStringLiteral("credit_entry_id")).toString();
    if (!entry.isEmpty())
        out.insert(QStringLiteral("entry"), QStringLiteral("Écriture : ") + entry);
    // Only the exact "refunded" status adds this amount; "refund_unverified" does not.
    if (status == u"refunded")
        out.insert(QStringLiteral("refundedAmount"),
                   QStringLiteral("Remboursé : ") + money(r.value(QStringLiteral("refunded_amount")), currency));
    return out;
}

QVariantList VoteFinanceSheetState::currencies() const
{
    QVariantList out;
    if (hasFinance()) {
        for (const QVariantMap &c : rowsOf(finance_->value(QStringLiteral("currencies"))))
            out.append(currencyBlock(c));
    }
    return out;
}

QVariantList VoteFinanceSheetState::receipts() const
{
    QVariantList out;
    if (hasFinance()) {
        for (const QVariantMap &r : rowsOf(finance_->value(QStringLiteral("receipts"))))
            out.append(receiptBlock(r));
    }
    return out;
}

bool VoteFinanceSheetState::hasNext() const
{
    if (!hasFinance())
        return false;
    const QVariant next = mapOf(finance_->value(QStringLiteral("pagination"))).value(QStringLiteral("has_next"));
    // The type is checked first because toBool() would also turn a number or a text such as "true"
    // into true.
    return next.typeId() == QMetaType::Bool && next.toBool();
}

void VoteFinanceSheetState::start(int page)
{
    // The coroutine runs at once up to its first suspension, so the loading state is already set
    // when this returns. Dropping the task does not cancel it.
    QCoro::Task<void> task = load(page);
    Q_UNUSED(task);
}

void VoteFinanceSheetState::open()
{
    // Must be set before the load, which discards its answer while the sheet is not shown.
    shown_ = true;
    start(1);
}

void VoteFinanceSheetState::retry()
{
    // Uses the page of the last accepted answer, as a failed load does not move page_.
    start(page_);
}

void VoteFinanceSheetState::nextPage()
{
    // Paging is ignored during a load, so repeated clicks do not stack requests computed from the
    // same page.
    if (!loading_ && hasNext())
        start(page_ + 1);
}

void VoteFinanceSheetState::previousPage()
{
    if (!loading_ && page_ > 1)
        start(page_ - 1);
}

void VoteFinanceSheetState::close()
{
    // The running request is not cancelled; its answer is discarded if the sheet is still closed
    // when it arrives.
    shown_ = false;
}

QCoro::Task<void> VoteFinanceSheetState::load(int page)
{
    if (!canRead())
        co_return;
    loading_ = true;
    failed_ = false;
    Q_EMIT changed();
    // The object may be destroyed while the request is awaited, so this guard is tested before any
    // member is touched again.
    QPointer<VoteFinanceSheetState> self(this);
    // This copy stays tied to the request, while voteId_ can change during the wait.
    const QString voteId = voteId_;
    // Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb".
    const QString path =
        QStringLiteral("/v1/root/votes/") + QString::fromUtf8(QUrl::toPercentEncoding(voteId)) + QStringLiteral("/finance");
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("page"), OrderedJson::integer(page));
    std::optional<QVariantMap> accepted;
    try {
        HttpClient *http = http_.data();
        const HttpResponse response = co_await http->get(path, std::move(query));
        const QVariantMap answer =
            response.data.isObject() ? response.data.toQJson().toObject().toVariantMap() : QVariantMap();
        const QVariantMap finance = mapOf(answer.value(QStringLiteral("finance")));
        const QVariant success = answer.value(QStringLiteral("success"));
        // Success must be a real boolean, and the answer must name the requested vote. The test
        // for an empty id matters because a missing vote_id also reads as empty and would
        // otherwise match.
        if (success.typeId() == QMetaType::Bool && success.toBool()
            && finance.value(QStringLiteral("vote_id")).toString() == voteId && !voteId.isEmpty())
            accepted = finance;
    } catch (...) {
        // A thrown request or parsing error ends up like a refused answer, reported through
        // failed_ below.
        accepted.reset();
    }
    // The rights are checked again because the user, the lock or the session may have changed
    // during the wait; figures fetched under the earlier state are then not stored.
    if (!self || !shown_ || !canRead() || voteId != voteId_)
        co_return;
    loading_ = false;
    if (accepted) {
        finance_ = std::move(accepted);
        // The page moves together with its data. After a failure both keep their previous values,
        // so page_ still describes the figures held in finance_.
        page_ = page;
    } else {
        failed_ = true;
    }
    Q_EMIT changed();
}
