/*
 * Turns the stored state into what the page shows and lets the user change the active account. The
 * getters read the providers and the fields without altering them, so QML can read them in any
 * order. Those about accounts build on historyAccounts, with account_ deciding between a free
 * choice and one named account. Both ways of choosing end in doSelect, which raises selecting_,
 * waits for the provider and lowers the flag again.
 */
#include "personal/statements/account_statement_screen_state.h"
#include "personal/statements/account_statement_screen_state_internal.h"

#include "foundation/shell/formatter.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/write_outcome.h"
#include "platform/file_selector.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_provider.h"

#include <QSaveFile>
#include <QTimer>

#include <algorithm>

// Accounts.

bool AccountStatementScreenState::signedIn() const
{
    // A locked session counts as signed out, and so does a provider that is already gone.
    return holders_.auth && holders_.auth->isAuthenticated() && !holders_.auth->isLocked();
}

QVariantList AccountStatementScreenState::accountChoices() const
{
    QVariantList choices;
    // The position in this list is the index that activeChoice returns and chooseAccount takes, so
    // all three have to walk historyAccounts in the same order.
    for (const OrderedJson &row : historyAccounts())
        choices.append(QVariantMap{{QStringLiteral("id"), textOf(row, u"account_id")},
                                   {QStringLiteral("label"), accountLabelOf(row)}});
    return choices;
}

int AccountStatementScreenState::activeChoice() const
{
    const std::optional<QString> active = holders_.accounts ? holders_.accounts->sourceAccountId() : std::nullopt;
    const QList<OrderedJson> rows = historyAccounts();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Testing active first means that no row matches when no account is active, not even a row
        // without an account_id, which reads as empty text.
        if (active && textOf(rows.at(i), u"account_id") == *active)
            return int(i);
    }
    // The active account can be absent from the accounts listed here; -1 then means no choice is
    // marked.
    return -1;
}

bool AccountStatementScreenState::showAccountPicker() const
{
    return signedIn() && account_.isEmpty() && !historyAccounts().isEmpty();
}

bool AccountStatementScreenState::accountPickerEnabled() const
{
    return !busy_ && !selecting_ && !accountsLoading();
}

QString AccountStatementScreenState::routeAccountLabel() const
{
    // Without this return an empty account_ would match a row that lacks an account_id, since
    // textOf reads that as empty text.
    if (account_.isEmpty())
        return {};
    for (const OrderedJson &row : historyAccounts()) {
        if (textOf(row, u"account_id") == account_)
            return accountLabelOf(row);
    }
    return {};
}

bool AccountStatementScreenState::showSelectRouteAccount() const
{
    // The named account is in the list but the page has no current scope, so the user is offered
    // to make that account the active one.
    return signedIn() && !routeAccountLabel().isEmpty() && !hasScope();
}

bool AccountStatementScreenState::accountsLoading() const
{
    return holders_.accounts && holders_.accounts->isLoading();
}

QString AccountStatementScreenState::accessText() const
{
    // No verdict while signed out or loading, since an empty list says nothing about access at
    // that point.
    if (!signedIn() || accountsLoading())
        return {};
    // Access needs at least one account and, when one is named, that account among them. With
    // accounts A and B listed and C named, the label is empty and a text is shown.
    if (!historyAccounts().isEmpty() && (account_.isEmpty() || !routeAccountLabel().isEmpty()))
        return {};
    // The provider's own error explains an empty list better than a denial of access, so it goes
    // first unless it is blank.
    const std::optional<QString> failure = holders_.accounts ? holders_.accounts->errorText() : std::nullopt;
    return failure && !failure->isEmpty() ? *failure : noAccessText;
}

void AccountStatementScreenState::chooseAccount(int index)
{
    const QList<OrderedJson> rows = historyAccounts();
    // The index comes from a list QML drew earlier, which may since have become shorter, so it is
    // checked against the rows read just now.
    if (index < 0 || index >= rows.size() || !accountPickerEnabled())
        return;
    const QString id = textOf(rows.at(index), u"account_id");
    // Choosing the account that is already active ends here, without a needless call to the
    // provider.
    if (holders_.accounts && holders_.accounts->sourceAccountId() == id)
        return;
    // A QCoro task starts at once and runs on after the returned object is dropped, so nothing
    // waits for it here.
    doSelect(id);
}

void AccountStatementScreenState::selectRouteAccount()
{
    if (routeAccountLabel().isEmpty() || accountsLoading() || selecting_)
        return;
    doSelect(account_);
}

// The id is taken by value because the caller's string, account_ for instance, can change or
// vanish during the wait.
QCoro::Task<> AccountStatementScreenState::doSelect(QString accountId)
{
    // The page can be destroyed while the provider works. This pointer then turns null, and after
    // the co_await it has to be tested before a member is touched.
    QPointer<AccountStatementScreenState> self(this);
    QPointer<MoneyAccountsProvider> accounts = holders_.accounts;
    if (!accounts)
        co_return;
    // Raised and announced before the wait, so the picker is disabled and a second selection is
    // turned away meanwhile.
    selecting_ = true;
    Q_EMIT changed();
    try {
        // Whatever the selection throws stops here: the callers do not await this task, and the
        // flag has to come down after a failure too.
        co_await accounts->selectAccount(accountId);
    } catch (...) {
    }
    if (!self)
        co_return;
    selecting_ = false;
    Q_EMIT changed();
}

// Views.

QString AccountStatementScreenState::pendingPeriodText() const
{
    return pending_ ? periodText(pending_->terms.period) : QString();
}

QString AccountStatementScreenState::pendingTotalText() const
{
    // A purchase kept without pricing shows no total, though its period still appears.
    if (!pending_ || !pending_->terms.pricing)
        return {};
    return QStringLiteral("Total prévu : ") + amountText(pending_->terms.totalDebited, pending_->terms.feeCurrency);
}

QString AccountStatementScreenState::pendingRateText() const
{
    if (!pending_ || !pending_->terms.pricing || !pending_->terms.pricing->exchangeRate)
        return {};
    return rateText(*pending_->terms.pricing->exchangeRate);
}

namespace {

// The single row shape behind issuedRow and statementRows. The id is what savePdf expects back,
// and the subtitle spans two lines.
QVariantMap rowOf(const AccountStatement &statement)
{
    return QVariantMap{
        {QStringLiteral("id"), statement.statementId},
        {QStringLiteral("title"), AccountStatementScreenState::periodText(statement.period)},
        {QStringLiteral("subtitle"),
         QStringLiteral("Émis le ") + AccountStatementScreenState::kinshasaTime(statement.issuedAt) + QStringLiteral(" · ")
             + QString::number(statement.entryCount) + QStringLiteral(" écritures\nFrais réglés : ")
             + AccountStatementScreenState::amountText(statement.feeAmount, statement.feeCurrency)},
    };
}

} // namespace

QVariantMap AccountStatementScreenState::issuedRow() const
{
    return issued_ ? rowOf(*issued_) : QVariantMap();
}

QVariantList AccountStatementScreenState::statementRows() const
{
    QVariantList rows;
    if (!history_)
        return rows;
    for (const AccountStatement &statement : history_->statements) {
        // The history can already contain the statement just issued. With three statements loaded,
        // one of them issued_, two rows remain.
        if (issued_ && issued_->statementId == statement.statementId)
            continue;
        rows.append(rowOf(statement));
    }
    return rows;
}

QString AccountStatementScreenState::startingPriceText() const
{
    if (!mayBuy() || !history_ || !history_->pricing)
        return {};
    return startingPrice(*history_->pricing);
}

bool AccountStatementScreenState::consultOnly() const
{
    // Someone who may buy is still limited to reading when the service is available but refuses to
    // issue. A service that is not available is left to issuingUnavailable, so the two messages do
    // not overlap for a buyer.
    return hasScope() && (!mayBuy() || (history_ && history_->available && !history_->canIssue));
}

bool AccountStatementScreenState::showQuoteButton() const
{
    return hasScope() && mayBuy() && history_ && history_->canIssue && !pending_ && !terms_;
}

// Gives two lines for a quote without pricing, three with pricing, and five when an exchange rate
// is fixed as well.
QStringList AccountStatementScreenState::termsLines() const
{
    QStringList lines;
    if (!terms_)
        return lines;
    lines.append(QStringLiteral("Devis · ") + periodText(terms_->period));
    // The active account's row can be missing when this is read; the line then keeps its prefix
    // with no label.
    const std::optional<OrderedJson> row = activeRow();
    lines.append(QStringLiteral("Compte débité : ") + (row ? accountLabelOf(*row) : QString()));
    if (terms_->pricing) {
        lines.append(appliedPrice(*terms_->pricing));
        if (terms_->pricing->exchangeRate) {
            lines.append(QStringLiteral("Tarif de référence : ") + financialMoneyText(terms_->pricing->feeUsd, u"USD"));
            lines.append(rateText(*terms_->pricing->exchangeRate));
        }
    }
    return lines;
}

QString AccountStatementScreenState::termsTotalText() const
{
    return terms_ ? QStringLiteral("Total à débiter : ") + amountText(terms_->totalDebited, terms_->feeCurrency)
                  : QString();
}

QString AccountStatementScreenState::termsExpiryText() const
{
    return terms_ ? QStringLiteral("Valable jusqu’au ") + kinshasaTime(terms_->expiresAt) + QStringLiteral(" (Kinshasa).")
                  : QString();
}
