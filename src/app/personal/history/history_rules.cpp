/*
 * Pure helpers decide which history rows are kept, what a receipt shows and whether a proof file
 * is accepted. For the rows, applyFilters resolves each entry's metadata once and passes it
 * through the search, the tab and the status in turn. Receipt amounts go through fourDecimals,
 * which works on the digits as text, so no amount passes through binary floating point. A proof
 * goes through readProof, which reports a refusal as French text in the result instead of
 * throwing. No state is kept between calls apart from constant tables.
 */
#include "history_rules.h"

#include "foundation/shell/exact_money.h"
#include "client/json/json_objects.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace HistoryRules {

QString tabLabel(Tab tab)
{
    // The last tab leaves the switch by break and gets its label from the final return, so the
    // function also returns a label for a value outside the enum.
    switch (tab) {
    case Tab::recent:
        return QStringLiteral("Récentes");
    case Tab::sent:
        return QStringLiteral("Envoyées");
    case Tab::deposits:
        return QStringLiteral("Dépôts");
    case Tab::received:
        return QStringLiteral("Reçues");
    case Tab::withdrawals:
        return QStringLiteral("Retraits");
    case Tab::payments:
        break;
    }
    return QStringLiteral("Paiements");
}

QString tabKey(Tab tab)
{
    // Indexed by the enum's integer value, so the names must stay in the order of Tab, and
    // tabCount must grow with it. A missing name would leave a null pointer in the array.
    static const char *const names[tabCount] = {"recent", "sent", "deposits", "received", "withdrawals", "payments"};
    return QStringLiteral("transactions-") + QLatin1String(names[int(tab)]) + QStringLiteral("-tab");
}

const QStringList &statusValues()
{
    static const QStringList values{QStringLiteral("all"), QStringLiteral("success"), QStringLiteral("pending"),
                                    QStringLiteral("failed"), QStringLiteral("cancelled")};
    return values;
}

QString statusLabel(const QString &value)
{
    if (value == u"success")
        return QStringLiteral("Réussies");
    if (value == u"pending")
        return QStringLiteral("En attente");
    if (value == u"failed")
        return QStringLiteral("Échouées");
    if (value == u"cancelled")
        return QStringLiteral("Annulées");
    return QStringLiteral("Tout");
}

namespace {

// These words must match the ones in statusValues, since applyFilters compares the two as text. A
// word spelled differently here would make its chip show an empty list.
QString statusName(TransactionUiMeta::Status status)
{
    switch (status) {
    case TransactionUiMeta::Status::success:
        return QStringLiteral("success");
    case TransactionUiMeta::Status::pending:
        return QStringLiteral("pending");
    case TransactionUiMeta::Status::failed:
        return QStringLiteral("failed");
    case TransactionUiMeta::Status::cancelled:
        break;
    }
    return QStringLiteral("cancelled");
}

} // namespace

bool matchesTab(const Transaction &entry, const TransactionUiMeta &meta, Tab tab)
{
    using Type = TransactionUiMeta::Type;
    // Three tabs also test the side of the entry: a debit transfer is under sent, a credit
    // transfer under received. Withdrawals and payments go by type alone, whichever side the entry
    // is on.
    switch (tab) {
    case Tab::recent:
        return true;
    case Tab::sent:
        return entry.entryType() == u"debit" && meta.type() == Type::transfer;
    case Tab::deposits:
        return entry.entryType() == u"credit" && meta.type() == Type::deposit;
    case Tab::received:
        return entry.entryType() == u"credit" && meta.type() == Type::transfer;
    case Tab::withdrawals:
        return meta.type() == Type::withdraw;
    case Tab::payments:
        break;
    }
    return meta.type() == Type::payment;
}

bool matchesSearch(const Transaction &entry, const TransactionUiMeta &meta, const QString &search)
{
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    // The fields are joined with a space before the test, so a search may run from the end of one
    // field into the start of the next.
    const QString haystack = QStringList{meta.label(), entry.description(), entry.referenceText(), entry.id(),
                                         entry.currency()}
                                 .join(u' ')
                                 .toLower();
    return haystack.contains(needle);
}

QList<Transaction> applyFilters(const QList<Transaction> &entries, Tab tab, const QString &status,
                                const QString &search)
{
    QList<Transaction> kept;
    for (const Transaction &entry : entries) {
        const TransactionUiMeta meta = TransactionUiMeta::resolve(entry);
        if (!matchesSearch(entry, meta, search) || !matchesTab(entry, meta, tab))
            continue;
        // A status outside statusValues equals no name, so it keeps nothing; only the exact word
        // "all" turns this test off.
        if (status != u"all" && statusName(meta.status()) != status)
            continue;
        kept.append(entry);
    }
    return kept;
}

bool isShopPayment(const Transaction &entry)
{
    return entry.operationTypeText().trimmed().toLower() == u"merchant_payment";
}

bool hasReceipt(const Transaction &entry)
{
    // Both conditions are needed: the kind of operation, then something to ask for the receipt
    // with, an operation id or a reference.
    if (TransactionUiMeta::resolve(entry).type() != TransactionUiMeta::Type::transfer && !isShopPayment(entry))
        return false;
    return !entry.operationIdText().isEmpty() || !entry.referenceText().isEmpty();
}

bool quickCancelAllowed(const Transaction &entry, const TransactionUiMeta &meta, const QDateTime &now)
{
    if (meta.type() != TransactionUiMeta::Type::transfer || entry.entryType() != u"debit"
        || meta.status() != TransactionUiMeta::Status::success || !entry.createdAt().isValid())
        return false;
    // The whole-number division drops the seconds: 659 s gives 10 and is still allowed, 660 s
    // gives 11 and is refused.
    const qint64 seconds = entry.createdAt().secsTo(now);
    // A time ahead of ours (a clock a little off) counts as just made.
    return seconds < 0 || seconds / 60 <= quickCancelMinutes;
}

std::optional<QString> fourDecimals(const OrderedJson *value)
{
    const QString text = jsonScalarText(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The bounds keep the work small: at most 30 digits on each side, and an exponent of three
    // digits that always fits toInt and limits the zero padding below. A digit is required before
    // the point, so ".5" is refused while "5." is read as 5.
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(
        QStringLiteral("([+-]?)([0-9]{1,30})(?:\\.([0-9]{0,30}))?(?:[eE]([+-]?[0-9]{1,3}))?")));
    const QRegularExpressionMatch m = decimal.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool minus = m.captured(1) == u"-";
    // The digits are joined without their point, and `point` remembers where it belongs. "1.5e3"
    // gives digits "15" and point 1 + 3 = 4, padded to "1500", hence "1500.0000". "5e-3" gives
    // point -2, so two zeros go in front and the result is "0.0050".
    QString digits = m.captured(2) + m.captured(3);
    qsizetype point = m.captured(2).size();
    if (!m.captured(4).isEmpty())
        point += m.captured(4).toInt();
    // Place the point: pad with zeros on either side as needed.
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), u'0'));
    QString whole = digits.left(point);
    QString fraction = digits.mid(point);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // Padding to five digits guarantees that the deciding fifth one exists. For rounding half up
    // that digit alone is enough; those after it cannot change the result. The sign is set aside,
    // so -1.23455 becomes -1.2346.
    fraction = fraction.leftJustified(5, u'0');
    const bool roundUp = fraction.at(4) >= u'5';
    fraction = fraction.left(4);
    if (roundUp) {
        // Add one unit of the fourth decimal, carrying through the digits.
        QString all = whole + fraction;
        // The carry turns each trailing 9 into 0 and stops at the first other digit. "9.99995"
        // becomes "99999", then "00000"; `i` falls below zero, a 1 goes in front and the result is
        // "10.0000".
        qsizetype i = all.size() - 1;
        while (i >= 0) {
            if (all.at(i) == u'9') {
                all[i] = u'0';
                --i;
                continue;
            }
            all[i] = QChar(all.at(i).unicode() + 1);
            break;
        }
        if (i < 0)
            all.prepend(u'1');
        whole = all.left(all.size() - 4);
        fraction = all.right(4);
    }
    // Leading zeros go, but the last whole digit stays, so "007.5" gives "7.5000" and "0.5" keeps
    // its zero.
    qsizetype first = 0;
    while (first < whole.size() - 1 && whole.at(first) == u'0')
        ++first;
    whole = whole.mid(first);
    // A small negative amount can round to nothing: "-0.00001" is written "0.0000", without its
    // sign.
    const bool zero = whole == u"0" && fraction == u"0000";
    return (minus && !zero ? QStringLiteral("-") : QString()) + whole + u'.' + fraction;
}

QList<std::pair<QString, QString>> receiptLines(const OrderedJson &receipt, const QString &fallbackCurrency,
                                                bool received)
{
    QList<std::pair<QString, QString>> lines;
    // The kind changes the labels below, and together with `received` it adds the lines meant for
    // the shop.
    const bool shopPayment = jsonScalarText(receipt.find(u"kind")).trimmed() == u"merchant_payment";
    const std::pair<const char16_t *, const char16_t *> parties[] = {
        {u"sender", shopPayment ? u"Payé par" : u"Expéditeur"}, {u"recipient", shopPayment ? u"Commerce" : u"Destinataire"}};
    for (const auto &[key, label] : parties) {
        const OrderedJson *party = receipt.find(QStringView(key));
        if (!party || !party->isObject())
            continue;
        // Name and account number share one value, on two text lines. If one is blank the other
        // stands alone, and with neither the party gets no line.
        QStringList parts;
        for (const char16_t *member : {u"name", u"zorvane_account_number"}) {
            const QString part = jsonScalarText(party->find(QStringView(member))).trimmed();
            if (!part.isEmpty())
                parts.append(part);
        }
        if (!parts.isEmpty())
            lines.append({QString::fromUtf16(label), parts.join(u'\n')});
    }
    // A shop payment names the order it paid.
    const QString order = jsonScalarText(receipt.find(u"order_reference")).trimmed();
    if (!order.isEmpty())
        lines.append({QStringLiteral("Référence commande"), order});
    // One currency serves every amount of the receipt, so it has to be settled before the first
    // money line is added.
    QString currency = jsonScalarText(receipt.find(u"currency")).trimmed();
    if (currency.isEmpty())
        currency = fallbackCurrency;
    const std::pair<const char16_t *, const char16_t *> amounts[] = {
        {u"amount", shopPayment ? u"Montant payé" : u"Montant transféré"}, {u"fee", u"Frais"},
        {u"total_amount", u"Total débité"}};
    // The shop reads what its customer paid, then what of it reached it and
    // the fee kept.
    if (received && shopPayment) {
        if (const std::optional<QString> paid = fourDecimals(receipt.find(u"paid_amount")))
            lines.append({QStringLiteral("Montant payé par le client"), financialMoneyText(*paid, currency)});
    }
    for (const auto &[key, label] : amounts) {
        const bool amount = QStringView(key) == u"amount";
        // The recipient gets the "amount" member only, under the label "Montant reçu"; the fee and
        // total belong to the payer's view.
        if (received && !amount)
            continue;
        // An absent or unreadable amount drops its line; showing it as zero would state a fee or a
        // total that the receipt does not give.
        const std::optional<QString> exact = fourDecimals(receipt.find(QStringView(key)));
        if (exact)
            lines.append({received ? QStringLiteral("Montant reçu") : QString::fromUtf16(label),
                          financialMoneyText(*exact, currency)});
    }
    // Comes after the amounts so that the shop reads paid, received, then kept: for example 100,
    // 98 and 2.
    if (received && shopPayment) {
        const std::optional<QString> kept = fourDecimals(receipt.find(u"merchant_fee"));
        if (kept)
            lines.append({QStringLiteral("Frais retenus"), financialMoneyText(*kept, currency)});
    }
    const QString code = jsonScalarText(receipt.find(u"verification_code")).trimmed();
    if (!code.isEmpty())
        lines.append({QStringLiteral("Code de vérification"), code});
    return lines;
}

QString directionText(const Transaction &entry, const TransactionUiMeta &meta)
{
    if (meta.type() == TransactionUiMeta::Type::transfer)
        return entry.isCredit() ? QStringLiteral("Reçu") : QStringLiteral("Envoyé");
    return entry.isCredit() ? QStringLiteral("Crédit") : QStringLiteral("Débit");
}

const QStringList &proofNameFilters()
{
    // Lists the same extensions as isAcceptedProofName. The two lists are separate, so a new type
    // has to be added to both.
    static const QStringList filters{
        QStringLiteral("Preuves (*.jpg *.jpeg *.png *.webp *.pdf *.doc *.docx)")};
    return filters;
}

bool isAcceptedProofName(const QString &fileName)
{
    static const QStringList accepted{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("webp"), QStringLiteral("pdf"), QStringLiteral("doc"),
                                      QStringLiteral("docx")};
    // Only the text after the last dot counts, in any letter case: "scan.v2.PDF" is accepted, a
    // name without a dot is not.
    return accepted.contains(QFileInfo(fileName).suffix().toLower());
}

// The checks run from cheapest to dearest: name, size, opening, reading. When `error` is set,
// `bytes` is empty, while `name` is filled in either case. The file is closed when the function
// returns.
ProofFile readProof(const QString &path)
{
    ProofFile proof;
    const QFileInfo info(path);
    proof.name = info.fileName();
    if (!isAcceptedProofName(proof.name)) {
        proof.error = QStringLiteral("Choisissez une image, un PDF ou un document Word.");
        return proof;
    }
    // An oversized file is refused before any of it is read. A path that is not a regular file
    // skips this test and is left to the open and read checks.
    if (info.isFile() && info.size() > proofLimitBytes) {
        proof.error = QStringLiteral("La preuve dépasse 5 Mo. Choisissez un fichier plus léger.");
        return proof;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        proof.error = QStringLiteral("Impossible de lire ce fichier.");
        return proof;
    }
    // Read one byte past the limit: a file that grew since its size was
    // read is refused too.
    proof.bytes = file.read(proofLimitBytes + 1);
    // The read error is tested before the size, because a read that fails midway may have returned
    // some bytes, which must not pass for the whole proof.
    if (file.error() != QFileDevice::NoError) {
        proof.bytes.clear();
        proof.error = QStringLiteral("Impossible de lire ce fichier.");
    } else if (proof.bytes.size() > proofLimitBytes) {
        proof.bytes.clear();
        proof.error = QStringLiteral("La preuve dépasse 5 Mo. Choisissez un fichier plus léger.");
    } else if (proof.bytes.isEmpty()) {
        proof.error = QStringLiteral("Ce fichier est vide.");
    }
    return proof;
}

} // namespace HistoryRules
