#pragma once

// The rows of the tontine page's sections, worked out from the detail's
// lists: the action panel's buttons by status and role, the cycles,
// contributions, payouts, activity and members with the texts they show and
// the actions each row offers. Plain functions without state: the page
// builds its rows from the holder's detail at every change.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace TontineSections {

// What the action panel is built from.
struct PanelInputs {
    PanelInputs() = default;
    bool manages = false;
    bool isMember = false;
    QString myStatus;
    bool mayJoin = false;
    QString status;
    bool hasOpenContribution = false;
    bool hasReadyCycle = false;
};

// The panel's entries in their order: `key`, `label`, `icon`, `filled`,
// `enabled`, and `chip` for the pending request's pill.
QVariantList panelButtons(const PanelInputs &in);

// The text of a record's value ("" when absent or null).
QString text(const QVariantMap &record, const char *key);
// A number, or a text read as a decimal number; 0 when unreadable.
double number(const QVariantMap &record, const char *key);

// The viewer's first contribution to pay, in the whole list's order.
std::optional<QVariantMap> openContribution(const QVariantList &contributions);
// The first cycle whose status is "ready".
std::optional<QVariantMap> readyCycle(const QVariantList &cycles);
// The first cycle being collected or ready, which a new bid is made for.
std::optional<QVariantMap> biddingCycle(const QVariantList &cycles);

// The actions of a contribution row.
bool mayPay(const QVariantMap &contribution);
bool mayWaive(const QVariantMap &contribution, bool manages);
bool mayReopen(const QVariantMap &contribution, bool manages);

// Rows for QML; each keeps its entry under `record`.
QVariantList cycleRows(const QVariantList &cycles, bool manages);
QVariantList contributionRows(const QVariantList &contributions, bool manages);
QVariantList payoutRows(const QVariantList &payouts);
// Every movement of the group's cash, newest first: what it was, who, the
// signed amount, the cash it left and when.
QVariantList movementRows(const QVariantList &movements);
// The summary's cash lines: "cash" (what the cash holds), "lent" (what
// requests took out of it) and "loanLine" (repaid and still owed), each ""
// when the record does not carry it.
QVariantMap cashFigures(const QVariantMap &tontine);
// Why `amount` cannot be taken out of the cash the record shows, before
// any PIN ("" when the cash covers it or the record does not tell it).
QString cashShortfall(const QVariantMap &tontine, const QString &amount, const QString &what);
// The service's refusal of a cancellation while loans are out: the
// refunds come out of the cash.
inline const QString loansOutstandingText = QStringLiteral(
    "Des prêts internes restent à rembourser : la tontine ne peut être annulée qu’une fois sa caisse reconstituée.");
// What a cancellation gives back: what the cycles not yet paid out
// collected (exact), and the members who paid it, as the service names
// them, in the order of the list.
struct CancellationRefunds {
    QString total;
    QStringList members;
};
CancellationRefunds cancellationRefunds(const QVariantList &cycles, const QVariantList &contributions);
QVariantList eventRows(const QVariantList &events);
QVariantList memberRows(const QVariantList &members);

// The internal requests with the actions the page gives each one: the
// manager's decision where manager approval applies, the vote elsewhere,
// the payout, the loan repayment and the proof; `attachments` counts all
// of the request's proofs.
QVariantList requestRows(const QVariantList &requests, const QVariantList &attachments, bool manages,
                         bool managerApproval);
// The first twelve proofs, loan instalments and votes.
QVariantList attachmentRows(const QVariantList &attachments);
QVariantList installmentRows(const QVariantList &installments);
QVariantList voteRows(const QVariantList &votes);
QVariantList bidRows(const QVariantList &bids, bool manages);

// Whether a proof is a PDF: its type, or its name in lower case.
bool isPdf(const QVariantMap &attachment);

// The request types a tontine allows, as {value, label}: its
// type_definition's request_types, else the withdrawal alone.
QVariantList requestTypes(const QVariantMap &tontine);

// A proof's kind by its first bytes: "jpeg", "png", "webp", "pdf", or ""
// for anything else.
QString proofKind(const QByteArray &bytes);
// The largest proof sent, and the largest one downloaded.
inline constexpr qint64 maxProofBytes = 8 * 1024 * 1024;
inline constexpr qint64 maxProofDownloadBytes = 20 * 1024 * 1024;
// A suggested file name without any folder part ("justificatif" when
// nothing is left).
QString plainFileName(const QString &name);

// The payout order after moving the member at `index` by `step`: every
// member id in list order with two entries swapped, or nothing past an end.
std::optional<QStringList> movedOrder(const QVariantList &members, int index, int step);

// How many entries the cut sections show.
inline constexpr int contributionsShown = 12;
inline constexpr int eventsShown = 8;
inline constexpr int listsShown = 12;

} // namespace TontineSections
