/*
 * Converts the tontine detail's loosely typed records into display rows, button lists and small
 * decisions. Small readers fetch each field and replace an absent or null one with a fallback, so
 * the row builders can work on incomplete records. The builders then add texts and action flags,
 * sharing predicates such as mayPay with the lookups so that a row and the panel agree. Amounts
 * are compared and summed as decimal texts; a double serves only for the progress bar and for a
 * test against zero. Inputs are never modified, and the results are new lists, maps or texts.
 */
#include "tontine_sections.h"

#include "tontine_rules.h"

#include "client/records/record_readers.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"

#include <algorithm>

namespace TontineSections {

namespace {

// Builds one panel entry with `chip` set to false; panelButtons overwrites that key for the
// pending pill. Labels are read as UTF-8 so they may hold accents, while keys and icon names are
// read as Latin-1.
QVariantMap button(const char *key, const char *label, const char *icon, bool filled, bool enabled)
{
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("label"), QString::fromUtf8(label)},
            {QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("filled"), filled},
            {QStringLiteral("enabled"), enabled},
            {QStringLiteral("chip"), false}};
}

bool isTrueMember(const QVariantMap &record, const char *key)
{
    const QVariant value = record.value(QString::fromLatin1(key));
    // Only a real boolean true counts. The text "true" or the number 1 gives false, so a flag of
    // another type grants no action.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QString orDefault(const QVariantMap &record, const char *key, const char *fallback)
{
    const QVariant value = record.value(QString::fromLatin1(key));
    // The fallback replaces an absent or null value, not an empty text: a name stored as "" stays
    // "".
    return value.isValid() && !value.isNull() ? value.toString() : QString::fromUtf8(fallback);
}

QString statusOf(const QVariantMap &record, const char *fallback)
{
    return orDefault(record, "status", fallback);
}

// The statuses under which a contribution still has something to pay. "waived" is not among them,
// so mayPay refuses a waived contribution.
bool owed(const QString &status)
{
    return status == u"pending" || status == u"partial" || status == u"late";
}

} // namespace

QString text(const QVariantMap &record, const char *key)
{
    return orDefault(record, key, "");
}

double number(const QVariantMap &record, const char *key)
{
    const QVariant value = record.value(QString::fromLatin1(key));
    // The type is checked before conversion because QVariant would also turn a boolean into 1 or
    // 0. Types outside this list, apart from text, read as 0.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::UInt
        || value.typeId() == QMetaType::ULongLong)
        return value.toDouble();
    if (value.typeId() != QMetaType::QString)
        return 0.0;
    bool ok = false;
    const double read = value.toString().trimmed().toDouble(&ok);
    return ok ? read : 0.0;
}

// Entries are appended in display order, first those for anyone, then those for managers. For a
// manager of an active tontine who is an active member, the list is pay, qr, member, payout,
// remind, late, pause, cancel. For a completed one it shrinks to pay, qr and member.
QVariantList panelButtons(const PanelInputs &in)
{
    QVariantList out;
    if (in.mayJoin)
        out.append(button("join", "Rejoindre", "login", true, true));
    if (in.isMember && in.myStatus == u"pending") {
        QVariantMap chip = button("pending", "Demande en attente", "hourglass_empty", false, false);
        chip.insert(QStringLiteral("chip"), true);
        out.append(chip);
    }
    // This button is present for every viewer and only its enabled state changes: it needs an open
    // contribution, an active tontine and an active membership all at once.
    out.append(button("pay", "Cotiser", "credit_card", true,
                      in.hasOpenContribution && in.status == u"active" && in.myStatus == u"active"));
    // Everything below is for managers, so other viewers leave here.
    if (!in.manages)
        return out;
    const QString &s = in.status;
    const bool before = s == u"open" || s == u"draft";
    const bool active = s == u"active";
    const bool paused = s == u"paused";
    out.append(button("qr", "QR invitation", "qr_code", false, true));
    out.append(button("member", "Membre", "person_add", false, true));
    if (before || paused)
        out.append(button("activate", "Activer", "play_arrow", false, true));
    if (active) {
        // Payout stays visible but disabled until a cycle is ready, unlike the state-dependent
        // buttons around it, which are left out when they do not apply.
        out.append(button("payout", "Verser", "outbound", false, in.hasReadyCycle));
        out.append(button("remind", "Rappeler", "notifications_active", false, true));
        out.append(button("late", "Retards", "warning", false, true));
        out.append(button("pause", "Pause", "pause", false, true));
    }
    if (paused)
        out.append(button("resume", "Reprendre", "restart_alt", false, true));
    if (s != u"completed" && s != u"cancelled")
        out.append(button("cancel", "Annuler", "cancel", false, true));
    return out;
}

// Walks the entire list, not just the part contributionRows shows, so a payable contribution at
// place 15 is still found. The test is the one behind the row's `canPay`.
std::optional<QVariantMap> openContribution(const QVariantList &contributions)
{
    for (const QVariant &entry : contributions) {
        const QVariantMap c = entry.toMap();
        if (mayPay(c))
            return c;
    }
    return std::nullopt;
}

// The status is read without a fallback, so a cycle lacking one is never taken as ready.
std::optional<QVariantMap> readyCycle(const QVariantList &cycles)
{
    for (const QVariant &entry : cycles) {
        const QVariantMap c = entry.toMap();
        if (text(c, "status") == u"ready")
            return c;
    }
    return std::nullopt;
}

// List order decides, not the status: with scheduled, ready, collecting in that order, the ready
// cycle is returned.
std::optional<QVariantMap> biddingCycle(const QVariantList &cycles)
{
    for (const QVariant &entry : cycles) {
        const QVariantMap c = entry.toMap();
        const QString status = text(c, "status");
        if (status == u"collecting" || status == u"ready")
            return c;
    }
    return std::nullopt;
}

// A contribution without a status counts as pending and can be paid, provided `is_me` is a true
// boolean.
bool mayPay(const QVariantMap &contribution)
{
    return isTrueMember(contribution, "is_me") && owed(statusOf(contribution, "pending"));
}

// Waiving requires that nothing has been paid, which is why "partial" is not accepted although it
// is still owed. The comparison with 0.0 is exact on purpose: a paid amount of 0.01 already rules
// the waiver out.
bool mayWaive(const QVariantMap &contribution, bool manages)
{
    const QString status = statusOf(contribution, "pending");
    return manages && number(contribution, "amount_paid") == 0.0 && (status == u"pending" || status == u"late");
}

// Only a waived contribution can be reopened; while it is waived, neither mayPay nor mayWaive
// accepts it.
bool mayReopen(const QVariantMap &contribution, bool manages)
{
    return manages && statusOf(contribution, "pending") == u"waived";
}

QVariantList cycleRows(const QVariantList &cycles, bool manages)
{
    QVariantList out;
    for (const QVariant &entry : cycles) {
        const QVariantMap c = entry.toMap();
        // The fallback status is used both for the chip and for `canPayout`, so a cycle without a
        // status shows as scheduled and offers no payout.
        const QString status = statusOf(c, "scheduled");
        out.append(QVariantMap{
            {QStringLiteral("title"), QStringLiteral("Cycle ") + text(c, "cycle_number") + QStringLiteral(" - ")
                                          + orDefault(c, "beneficiary_name", "Beneficiaire")},
            {QStringLiteral("status"), status},
            {QStringLiteral("progress"), std::clamp(number(c, "collection_progress"), 0.0, 1.0)},
            {QStringLiteral("amounts"), TontineRules::money(c.value(QStringLiteral("collected_amount"))) + QStringLiteral(" / ")
                                            + TontineRules::money(c.value(QStringLiteral("expected_amount")))},
            {QStringLiteral("canPayout"), manages && status == u"ready"},
            {QStringLiteral("record"), c},
        });
    }
    return out;
}

QVariantList contributionRows(const QVariantList &contributions, bool manages)
{
    QVariantList out;
    // Both limits are needed: the list may be shorter than contributionsShown, and a longer one is
    // cut to its first entries in the order received.
    for (qsizetype i = 0; i < contributions.size() && i < contributionsShown; ++i) {
        const QVariantMap c = contributions.at(i).toMap();
        out.append(QVariantMap{
            {QStringLiteral("title"), text(c, "member_name") + QStringLiteral(" - cycle ") + text(c, "cycle_number")},
            {QStringLiteral("line"), TontineRules::money(c.value(QStringLiteral("amount_paid"))) + u'/'
                                         + TontineRules::money(c.value(QStringLiteral("required_amount"))) + u' '
                                         + text(c, "currency")},
            {QStringLiteral("status"), statusOf(c, "pending")},
            {QStringLiteral("canPay"), mayPay(c)},
            {QStringLiteral("canWaive"), mayWaive(c, manages)},
            {QStringLiteral("canReopen"), mayReopen(c, manages)},
            {QStringLiteral("record"), c},
        });
    }
    return out;
}

// These rows are for display only: they carry no action flag and no `record`.
QVariantList payoutRows(const QVariantList &payouts)
{
    QVariantList out;
    for (const QVariant &entry : payouts) {
        const QVariantMap p = entry.toMap();
        const QString status = statusOf(p, "pending");
        const QVariant paidAt = p.value(QStringLiteral("paid_at"));
        // The line ends with the payment time as received, or with the raw status word while there
        // is no `paid_at`.
        const QString when = paidAt.isValid() && !paidAt.isNull() ? paidAt.toString() : text(p, "status");
        out.append(QVariantMap{
            {QStringLiteral("title"), orDefault(p, "beneficiary_name", "Beneficiaire") + QStringLiteral(" - cycle ")
                                          + text(p, "cycle_number")},
            {QStringLiteral("line"), TontineRules::money(p.value(QStringLiteral("amount"))) + u' ' + text(p, "currency")
                                         + QStringLiteral(" - ") + when},
            {QStringLiteral("status"), status},
        });
    }
    return out;
}

QVariantList movementRows(const QVariantList &movements)
{
    QVariantList out;
    for (const QVariant &entry : movements) {
        const QVariantMap m = entry.toMap();
        // Any direction other than exactly "out" counts as incoming; this one flag sets both the
        // sign of the amount and `incoming`.
        const bool in = text(m, "direction") != u"out";
        const QString currency = text(m, "currency");
        const QString who = text(m, "member_name");
        out.append(QVariantMap{
            {QStringLiteral("title"), orDefault(m, "label", "Mouvement") + (who.isEmpty() ? QString() : QStringLiteral(" - ") + who)},
            {QStringLiteral("amount"), QString(in ? u'+' : u'\u2212') + financialMoneyText(m.value(QStringLiteral("amount")), currency)},
            {QStringLiteral("line"), QStringLiteral("Caisse après : ") + financialMoneyText(m.value(QStringLiteral("balance_after")), currency)
                                         + QStringLiteral(" - ") + Formatter::formatServiceTime(text(m, "created_at"))},
            {QStringLiteral("incoming"), in},
        });
    }
    return out;
}

QVariantMap cashFigures(const QVariantMap &tontine)
{
    const QString currency = text(tontine, "currency");
    // An absent key gives an empty text, so the page can tell a figure the record does not carry
    // from a figure of zero.
    const auto shown = [&](const char *key) {
        return tontine.contains(QString::fromLatin1(key)) ? financialMoneyText(tontine.value(QString::fromLatin1(key)), currency)
                                                          : QString();
    };
    QString loanLine;
    // The comparison works on decimal texts and yields nothing when they cannot be compared. The
    // loan line then stays empty, as it does when nothing has been disbursed.
    const std::optional<int> lent = RecordReaders::compareDecimalTexts(text(tontine, "total_disbursed"), u"0");
    if (lent && *lent > 0)
        loanLine = QStringLiteral("Demandes payées par la caisse : ") + shown("total_disbursed")
                 + QStringLiteral(" · prêts remboursés : ") + shown("total_repaid")
                 + QStringLiteral(" · reste dû à la caisse : ") + shown("outstanding_loans");
    return {{QStringLiteral("cash"), shown("cash_balance")},
            {QStringLiteral("lent"), shown("total_disbursed")},
            {QStringLiteral("loanLine"), loanLine}};
}

// `what` lands in the middle of a French sentence, before " de " and the amount, so pass a short
// lower-case noun phrase.
QString cashShortfall(const QVariantMap &tontine, const QString &amount, const QString &what)
{
    const QString cash = text(tontine, "cash_balance");
    const std::optional<int> order = RecordReaders::compareDecimalTexts(amount, cash);
    // An amount equal to the cash is allowed: with 100 in the cash, 100 gives no message and 150
    // gives one. Texts that cannot be compared give no message either.
    if (!order || *order <= 0)
        return {};
    const QString currency = text(tontine, "currency");
    QString message = QStringLiteral("La caisse de la tontine ne contient que ") + financialMoneyText(cash, currency)
                    + QStringLiteral(" : ") + what + QStringLiteral(" de ") + financialMoneyText(amount, currency)
                    + QStringLiteral(" n’est pas possible.");
    const std::optional<int> owed = RecordReaders::compareDecimalTexts(text(tontine, "outstanding_loans"), u"0");
    if (owed && *owed > 0)
        message += QStringLiteral(" Des prêts internes restent à rembourser.");
    return message;
}

// Works in two passes, because a contribution names its cycle only by id: the first collects the
// ids of paid cycles, the second adds up contributions outside them. With cycle A paid and B
// collecting, payments of 50 in A and of 50 and 25.5 in B give a total worth 75.5.
CancellationRefunds cancellationRefunds(const QVariantList &cycles, const QVariantList &contributions)
{
    QStringList paidOut;
    for (const QVariant &entry : cycles) {
        const QVariantMap cycle = entry.toMap();
        if (text(cycle, "status") == u"paid")
            paidOut.append(text(cycle, "cycle_id"));
    }
    // The total starts as the text "0" so that the first addition already has a valid decimal to
    // add to.
    CancellationRefunds refunds{QStringLiteral("0"), {}};
    for (const QVariant &entry : contributions) {
        const QVariantMap contribution = entry.toMap();
        const QString paid = text(contribution, "amount_paid");
        const std::optional<int> some = RecordReaders::compareDecimalTexts(paid, u"0");
        // Skips unreadable and zero payments, and money whose cycle has already been paid out,
        // since that has left the cash.
        if (!some || *some <= 0 || paidOut.contains(text(contribution, "cycle_id")))
            continue;
        if (const std::optional<QString> sum = addExactDecimals(refunds.total, paid))
            refunds.total = *sum;
        const QString name = text(contribution, "member_name");
        // A member who paid into several cycles is named once, at the place of the first payment.
        // Names are compared, not ids.
        if (!name.isEmpty() && !refunds.members.contains(name))
            refunds.members.append(name);
    }
    return refunds;
}

QVariantList eventRows(const QVariantList &events)
{
    QVariantList out;
    for (qsizetype i = 0; i < events.size() && i < eventsShown; ++i) {
        const QVariantMap e = events.at(i).toMap();
        out.append(QVariantMap{{QStringLiteral("title"), orDefault(e, "title", "Activite")},
                               {QStringLiteral("message"), text(e, "message")}});
    }
    return out;
}

// The move flags follow the place in the list, not `payout_position`, which matches the index
// movedOrder expects. Of three members, the first can only go down and the last only up; a lone
// member can do neither.
QVariantList memberRows(const QVariantList &members)
{
    QVariantList out;
    const qsizetype n = members.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QVariantMap m = members.at(i).toMap();
        const QString status = text(m, "status");
        const bool owner = text(m, "role") == u"owner";
        const QVariant position = m.value(QStringLiteral("payout_position"));
        out.append(QVariantMap{
            {QStringLiteral("position"), position.isValid() && !position.isNull() ? position.toString() : QStringLiteral("0")},
            {QStringLiteral("name"), orDefault(m, "display_name", "Membre")},
            {QStringLiteral("line"), text(m, "role") + QStringLiteral(" - ") + status + QStringLiteral(" - paye ")
                                         + TontineRules::money(m.value(QStringLiteral("total_paid")))},
            {QStringLiteral("canUp"), i > 0},
            {QStringLiteral("canDown"), i < n - 1},
            {QStringLiteral("canApprove"), status == u"pending"},
            {QStringLiteral("canSuspend"), status == u"active" && !owner},
            {QStringLiteral("canReactivate"), status == u"suspended"},
            {QStringLiteral("canRemove"), !owner},
            {QStringLiteral("record"), m},
        });
    }
    return out;
}

// Pass the full attachment list, not the shortened rows of attachmentRows, or the proof counts
// would be too low. The list is searched once per request.
QVariantList requestRows(const QVariantList &requests, const QVariantList &attachments, bool manages,
                         bool managerApproval)
{
    QVariantList out;
    for (const QVariant &entry : requests) {
        const QVariantMap r = entry.toMap();
        const QString status = statusOf(r, "pending");
        const QString id = text(r, "request_id");
        int count = 0;
        for (const QVariant &a : attachments)
            if (!id.isEmpty() && text(a.toMap(), "request_id") == id)
                ++count;
        const bool loan = text(r, "request_type") == u"loan";
        const bool mine = isTrueMember(r, "is_mine");
        // Read without the fallback used for the displayed status: a request with no status shows
        // as pending but offers neither a decision nor a vote.
        const bool pending = text(r, "status") == u"pending";
        QString heading = text(r, "title").trimmed();
        // A title made only of blanks counts as missing, and the type's label takes its place.
        if (heading.isEmpty())
            heading = orDefault(r, "type_label", "Demande");
        const QVariant typeLabel = r.value(QStringLiteral("type_label"));
        const QString kind = typeLabel.isValid() && !typeLabel.isNull() ? typeLabel.toString() : text(r, "request_type");
        out.append(QVariantMap{
            {QStringLiteral("heading"), heading},
            {QStringLiteral("status"), status},
            {QStringLiteral("caption"), kind + QStringLiteral(" - ") + TontineRules::money(r.value(QStringLiteral("amount")))
                                            + u' ' + text(r, "currency")},
            {QStringLiteral("loanLine"), loan ? QStringLiteral("Rembourse: ")
                                                    + TontineRules::money(r.value(QStringLiteral("repaid_amount"))) + u'/'
                                                    + TontineRules::money(r.value(QStringLiteral("total_due"))) + u' '
                                                    + text(r, "currency")
                                              : QString()},
            {QStringLiteral("approvals"), orDefault(r, "approval_count", "0")},
            {QStringLiteral("rejections"), orDefault(r, "rejection_count", "0")},
            {QStringLiteral("attachments"), count},
            {QStringLiteral("canDecide"), managerApproval && pending && manages},
            {QStringLiteral("canVote"), !managerApproval && pending},
            {QStringLiteral("canPay"), manages && text(r, "status") == u"approved"},
            {QStringLiteral("canRepay"), loan && text(r, "status") == u"disbursed" && (mine || manages)},
            {QStringLiteral("canUpload"), manages || mine},
            {QStringLiteral("record"), r},
        });
    }
    return out;
}

// Either sign is enough, so "Recu.PDF" counts even under a generic type such as
// application/octet-stream. The type is matched as it stands; only the name is lowered.
bool isPdf(const QVariantMap &attachment)
{
    return text(attachment, "mime_type").contains(u"pdf")
        || orDefault(attachment, "original_name", "Justificatif").toLower().endsWith(u".pdf");
}

// The size is handed over raw because fileSize accepts both a number and a text.
QVariantList attachmentRows(const QVariantList &attachments)
{
    QVariantList out;
    for (qsizetype i = 0; i < attachments.size() && i < listsShown; ++i) {
        const QVariantMap a = attachments.at(i).toMap();
        out.append(QVariantMap{
            {QStringLiteral("name"), orDefault(a, "original_name", "Justificatif")},
            {QStringLiteral("line"), orDefault(a, "request_title", "Demande") + QStringLiteral(" - ")
                                         + orDefault(a, "uploader_name", "Membre")},
            {QStringLiteral("size"), TontineRules::fileSize(a.value(QStringLiteral("file_size")))},
            {QStringLiteral("pdf"), isPdf(a)},
            {QStringLiteral("record"), a},
        });
    }
    return out;
}

// The due date is shown as the record gives it, without formatting.
QVariantList installmentRows(const QVariantList &installments)
{
    QVariantList out;
    for (qsizetype i = 0; i < installments.size() && i < listsShown; ++i) {
        const QVariantMap l = installments.at(i).toMap();
        out.append(QVariantMap{
            {QStringLiteral("title"), orDefault(l, "borrower_name", "Emprunteur") + QStringLiteral(" - echeance ")
                                          + text(l, "installment_number")},
            {QStringLiteral("line"), TontineRules::money(l.value(QStringLiteral("amount_paid"))) + u'/'
                                         + TontineRules::money(l.value(QStringLiteral("amount_due"))) + u' ' + text(l, "currency")
                                         + QStringLiteral(" - ") + text(l, "due_date")},
            {QStringLiteral("status"), statusOf(l, "pending")},
        });
    }
    return out;
}

QVariantList voteRows(const QVariantList &votes)
{
    QVariantList out;
    for (qsizetype i = 0; i < votes.size() && i < listsShown; ++i) {
        const QVariantMap v = votes.at(i).toMap();
        // Only the exact word "approve" is an approval; any other decision gives a "rejected" row.
        const bool approve = text(v, "decision") == u"approve";
        out.append(QVariantMap{
            {QStringLiteral("approve"), approve},
            {QStringLiteral("name"), orDefault(v, "voter_name", "Membre")},
            {QStringLiteral("line"), orDefault(v, "request_title", "Demande") + QStringLiteral(" - ") + text(v, "created_at")},
            {QStringLiteral("status"), approve ? QStringLiteral("approved") : QStringLiteral("rejected")},
        });
    }
    return out;
}

// A bid can be awarded by a manager only while its status is "active"; one without a status
// cannot.
QVariantList bidRows(const QVariantList &bids, bool manages)
{
    QVariantList out;
    for (const QVariant &entry : bids) {
        const QVariantMap b = entry.toMap();
        out.append(QVariantMap{{QStringLiteral("canAward"), manages && text(b, "status") == u"active"},
                               {QStringLiteral("record"), b}});
    }
    return out;
}

// `value` keeps the word exactly as received, and only `label` is translated. A list of "loan" and
// "other" gives the labels "Pret interne" and "other", since an unknown word serves as its own
// label.
QVariantList requestTypes(const QVariantMap &tontine)
{
    static const QList<QPair<const char *, const char *>> labels{
        {"withdrawal", "Retrait de caisse"},       {"solidarity_help", "Aide solidarite"},
        {"loan", "Pret interne"},                 {"investment_expense", "Depense investissement"},
        {"stock_purchase", "Achat stock"},        {"school_payment", "Paiement scolaire"},
        {"locked_release", "Liberation epargne"}, {"shared_payout", "Versement collectif"},
    };
    QStringList words;
    const QVariant definition = tontine.value(QStringLiteral("type_definition"));
    // Each level is checked for its type before it is opened, so a definition of another shape
    // leads to the withdrawal default below.
    if (definition.typeId() == QMetaType::QVariantMap) {
        const QVariant listed = definition.toMap().value(QStringLiteral("request_types"));
        if (listed.typeId() == QMetaType::QVariantList) {
            const QVariantList list = listed.toList();
            for (const QVariant &word : list) {
                const QString w = word.isNull() ? QString() : word.toString();
                // Null and empty entries are dropped; if none remain, the default applies as for a
                // missing list.
                if (!w.isEmpty())
                    words.append(w);
            }
        }
    }
    if (words.isEmpty())
        words.append(QStringLiteral("withdrawal"));
    QVariantList out;
    for (const QString &w : words) {
        QString label = w;
        for (const auto &[word, text] : labels)
            if (w == QLatin1String(word))
                label = QString::fromUtf8(text);
        out.append(QVariantMap{{QStringLiteral("value"), w}, {QStringLiteral("label"), label}});
    }
    return out;
}

// Judges by content alone, so a renamed file is still recognised by its real format.
QString proofKind(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png");
    // RIFF is a container shared with other formats such as WAV, so the format name at offset 8
    // must match too. The twelve-byte minimum covers the header up to the end of that name.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    if (bytes.startsWith("%PDF-"))
        return QStringLiteral("pdf");
    return {};
}

QString plainFileName(const QString &name)
{
    QString last = name;
    // Both separators are searched whatever the platform, and the later one wins:
    // "C:\docs/recu.pdf" gives "recu.pdf". Without any separator the result is -1 and the name
    // stays whole.
    const qsizetype cut = std::max(last.lastIndexOf(u'/'), last.lastIndexOf(u'\\'));
    if (cut >= 0)
        last = last.mid(cut + 1);
    last = last.trimmed();
    // Tested after trimming, so " .. " is caught as well. "." and ".." denote folders, and "docs/"
    // leaves nothing after the cut; all of these get the default name.
    if (last.isEmpty() || last == u"." || last == u"..")
        return QStringLiteral("justificatif");
    return last;
}

// Swaps two entries and does not shift those between: for a, b, c, index 0 with step 1 gives b, a,
// c, and with step 2 gives c, b, a.
std::optional<QStringList> movedOrder(const QVariantList &members, int index, int step)
{
    // The sum is made in qsizetype so that adding a large step does not overflow int where
    // qsizetype is wider.
    const qsizetype target = qsizetype(index) + step;
    // Both places must be inside the list, because swapItemsAt requires valid indexes. Moving the
    // first member up therefore returns nothing.
    if (index < 0 || index >= members.size() || target < 0 || target >= members.size())
        return std::nullopt;
    QStringList ids;
    for (const QVariant &entry : members)
        ids.append(text(entry.toMap(), "member_id"));
    ids.swapItemsAt(index, target);
    return ids;
}

} // namespace TontineSections
