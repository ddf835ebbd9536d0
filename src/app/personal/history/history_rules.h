#pragma once

// The rules of the history page and of an entry's detail: which rows a tab,
// a status and a search keep, when a transfer may still be cancelled, what
// the transfer receipt shows, and what a dispute proof may be.

#include "client/json/ordered_json.h"
#include "client/records/transaction.h"
#include "transaction_ui_meta.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace HistoryRules {

enum class Tab { recent, sent, deposits, received, withdrawals, payments };
inline constexpr int tabCount = 6;

QString tabLabel(Tab tab);
// "transactions-" + the tab's name + "-tab".
QString tabKey(Tab tab);

// The status filter values, "all" first, and their chip labels.
const QStringList &statusValues();
QString statusLabel(const QString &value);

bool matchesTab(const Transaction &entry, const TransactionUiMeta &meta, Tab tab);
// The search runs over the type label, the description, the reference, the
// id and the currency, in any letter case; a blank search keeps all.
bool matchesSearch(const Transaction &entry, const TransactionUiMeta &meta, const QString &search);
QList<Transaction> applyFilters(const QList<Transaction> &entries, Tab tab, const QString &status,
                                const QString &search);

// A payment to a shop (the service's "merchant_payment" operation).
bool isShopPayment(const Transaction &entry);
// A transfer or a shop payment with an operation id or a reference has a
// receipt to fetch.
bool hasReceipt(const Transaction &entry);
// A successful outgoing transfer may be cancelled during its first ten whole
// minutes (still at 10 min 59 s, no longer at 11 min).
bool quickCancelAllowed(const Transaction &entry, const TransactionUiMeta &meta, const QDateTime &now);
inline constexpr qint64 quickCancelMinutes = 10;

// A JSON value (text or number) read as an exact decimal and written with
// exactly four decimals ("2500" gives "2500.0000", "1.23456" rounds half
// up to "1.2346"); none for anything that is not a finite decimal number.
std::optional<QString> fourDecimals(const OrderedJson *value);

// The receipt's lines in order, as (label, value): sender, recipient, the
// order a shop payment paid, the amount, fee and total in the receipt's currency (else `fallbackCurrency`),
// the verification code. Lines without a usable value are left out.
// `received`: the lines the recipient reads (what reached them, not what
// the sender paid in fees and in total).
QList<std::pair<QString, QString>> receiptLines(const OrderedJson &receipt, const QString &fallbackCurrency,
                                                bool received = false);

// The "État" word of an entry.
QString directionText(const Transaction &entry, const TransactionUiMeta &meta);

// The largest proof file a dispute carries. The service states no limit;
// five mebibytes hold any photo or scanned page.
inline constexpr qint64 proofLimitBytes = 5LL * 1024 * 1024;
const QStringList &proofNameFilters();
// The extensions a proof may have (lower case).
bool isAcceptedProofName(const QString &fileName);

struct ProofFile {
    QByteArray bytes;
    QString name;
    std::optional<QString> error;
};
// Reads the chosen file: refused (with a French error) when its type is not
// one of the accepted ones, when it is empty, larger than the limit, or
// cannot be read.
ProofFile readProof(const QString &path);

} // namespace HistoryRules
