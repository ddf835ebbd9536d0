#pragma once

// The rules the structure screens share (agencies and cash points): status
// labels, whether a structure may serve customers or still needs its
// finalization, which records are agencies, money texts and the exact
// decimal arithmetic behind the capital and fee figures.

#include "client/json/ordered_json.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QStringView>

#include <optional>

class StructureTransfer;

namespace StructureRules {

// Whether Root approved the structure's dossier, as its record says: its
// activation is complete, its approval is dated, or its requirements say
// `root_approved` (a boolean). Every view of the dossier asks this one rule.
bool dossierApproved(const OrderedJson &record);

// "Active", "En validation Root", "Dépôt attendu", "Suspendue", "Fermée",
// any other word itself, "Statut inconnu" for an empty word.
QString statusLabel(const QString &status);

// The status of a structure on its desk: as the app bar writes it
// ("Active", "En validation", "Dépôt attendu", "Suspendue", "Fermée"; any
// other word unchanged) and as the not-active panel writes it ("actif",
// "en attente de validation", "en attente de dépôt", "rejeté", "suspendu";
// "non activé" for any other word).
QString deskStatusTitle(const QString &status);
QString deskStatusWord(const QString &status);
// The desks' sums of dollars, to the cent in the French form ("1 500,00 USD").
QString deskCompactDollars(double value);
// "1 opération", "3 opérations".
QString operationCount(qint64 count);

// A transfer row of a desk's dashboard, as the structure's own account saw
// it: money came in (a customer's cash withdrawal paid in e-money, an
// international payout) or left (a cash deposit credited to a customer, a
// transfer sent); by its status when its kind says nothing (a paid one came
// in).
bool transferCameIn(const QString &operationKind, const QString &status);
// An international transfer sent at the counter for a customer: the
// customer's money passes through to the beneficiary and the structure's
// balance keeps only its share of the fee; it neither came in nor left.
bool transferPassesThrough(const QString &operationKind);
// Its amount without currency: "+25,00" or "-25,00", unsigned ("25,00")
// for one that passes through.
QString signedTransferAmount(const QString &operationKind, const QString &status, double amount);
// Its type in French ("Transfert international", "Dépôt d’espèces"); empty
// for a row without kind.
QString transferTypeLabel(const QString &operationKind);
// Its state in French: a funded transfer waits for its payout ("En attente
// de retrait"); any other word as the shared status labels say it.
QString transferStatusLabel(const QString &status);
// What a press on the row shows, as { label, value } lines: its type, its
// reference, the recipient, where it goes and the sender, the signed amount
// with its currency and its fee, its status and its date in Kinshasa time
// (lines without a value left out).
QVariantList transferDetailRows(const StructureTransfer &transfer);

// true for a boolean true, a non-zero number, or a text "1", "true", "yes",
// "oui" (trimmed, any case).
bool truthy(const OrderedJson *value);

// "agency" for an agency record (type "agency", "agence", "international",
// or the international flag), else "other".
QString normalizedVisibleType(const OrderedJson &record);
bool isVisibleAgency(const OrderedJson &record);

// Whether the structure may serve customers: an explicit answer inside
// `requirements` wins, then the record's own flag, then status "active".
bool canOperate(const OrderedJson &record);
// Whether the structure still has steps to finish before serving customers.
bool needsFinalization(const OrderedJson &record);

// The currency of a structure map: its balance currency, else its capital
// currency, in capital letters; none when neither is there.
std::optional<QString> currencyOf(const OrderedJson &map);

// The requirements map of a record, or none when absent or not a map.
std::optional<OrderedJson> requirementsOf(const OrderedJson &record);
// The texts of the `missing` list of a requirements map.
QStringList missingOf(const std::optional<OrderedJson> &requirements);

// The two capital letters typed, else "CD".
QString countryCodeValue(const QString &typed);

// ---- exact decimals
// An amount held exactly with six decimals (a scaled integer).
struct Exact {
    __int128 micros = 0;
    friend auto operator<=>(const Exact &, const Exact &) = default;
};
// A decimal text ("12", "-3.5", " 1500.25 ") or a JSON number, exactly; none
// for anything else, or more than six decimals, or too many digits.
std::optional<Exact> exactOf(QStringView text);
std::optional<Exact> exactOf(const OrderedJson *value);
// The value of a record field as an amount: exact, 0 when absent or unreadable.
Exact amountOf(const OrderedJson *value);
// The shortest exact text ("12.5", "0", "1500").
QString exactText(Exact value);
// The text rounded half away from zero to `decimals` decimals (0 to 6).
QString roundedText(Exact value, int decimals);

// `_formatMoney`: two decimals ("25.50 USD"), none for CDF ("1500 CDF"),
// point as separator, no grouping, the currency in capital letters.
QString formatMoney(const QString &currency, Exact amount);

// The service's exact amount text when it is one (digits, up to four
// decimals), else "—"; `money` adds a space and the currency.
QString activationAmount(const OrderedJson *value);
QString activationMoney(const OrderedJson *value, const QString &currency);
// Whether an activation amount text reads zero ("0", "0.0000").
bool isZeroAmountText(const QString &text);

// ---- administration
// The typed percent (an exact normalised text) as the stored fraction with
// six decimals: "2.5000" gives "0.025000", "100" gives "1.000000".
QString percentFraction(const QString &normalizedPercent);
// A stored fee as a percent for a row: above 1 it is a percent already.
double asPercent(const OrderedJson *value);
// The display name of a staff row.
QString staffName(const OrderedJson &row);
// A JSON value as the text a screen shows (texts as they are, numbers by
// their exact text, booleans as true/false); empty when absent or null.
QString textOf(const OrderedJson *value);

// Writes the typed location of a structure into a request body, trimmed,
// with the country as its two-letter code: the same members for creating a
// structure and for completing its activation form.
void setLocationMembers(OrderedJson &body, const QString &country, const QString &city, const QString &province,
                        const QString &commune, const QString &avenue, const QString &address);

// What the bank deposit dialog shows for a structure: its formatted account
// number (or that it is still being created) and the reference to quote,
// the first non-blank of its QR payload, registration number and id.
QVariantMap bankInstructionsOf(const OrderedJson &record);

} // namespace StructureRules
