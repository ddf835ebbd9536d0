#pragma once

// How the network screens read the service's records: flags, whole
// numbers and texts read leniently, the vocabularies of structures and
// entities, the lines and amounts the cards show, the search text of a
// registry entry and the strict reading of a typed agency rule's value.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace RootNetworkValues {

// True for the boolean true, the number 1 and the text "1"; false
// otherwise, absence included.
bool flag(const OrderedJson &value);
// An integer as it is, another number truncated toward zero, a text
// holding a decimal integer; 0 for anything else.
qint64 integer(const OrderedJson &value);
// A string as it is, a number or boolean as its text; empty otherwise.
QString text(const OrderedJson &value);
// The members of a list that are objects (none for a value that is not a list).
QList<OrderedJson> objects(const OrderedJson &list);
// Whether the value is a list whose every member is an object.
bool isObjectList(const OrderedJson &value);

// ---- structures (agencies and cash points)
// "cabine", "agency" (also agence, agences) or "all", any case, trimmed.
QString initialStructureType(const QString &routeType);
bool isPendingStatus(const QString &status);
// "Active", "Suspendue", "Fermée", "À valider" or the word in upper case.
QString structureStatusLabel(const QString &status);
// The palette role of a status: success, danger or warning.
QString structureStatusTone(const QString &status);
// The record's status, "pending_deposit" when absent.
QString structureStatus(const OrderedJson &record);
bool isAgency(const OrderedJson &record);
// The first of owner_name, owner_email, owner_phone not blank, trimmed; "-".
QString ownerLine(const OrderedJson &record);
// City, province and country code that are not blank, joined by ", ".
QString placeLine(const OrderedJson &record);
// A number or a decimal text: whole without decimals, else two decimals;
// the currency, trimmed, after a space when given. Anything else reads 0.
QString amountText(const OrderedJson &value, const OrderedJson &currency);

// ---- entity registry
// 0 banks, 1 agencies, 2 commerces, 3 institutions.
int initialEntityTab(const QString &tab);
QString sectionKey(int tab);
QString entityStatusLabel(const QString &status);
// The status a filter compares: bank tab "active"/"closed" from
// is_active; other tabs `status`, "pending" when absent.
QString entityFilterStatus(int tab, const OrderedJson &entry);
QString entityCategory(int tab, const OrderedJson &entry);
QString categoryLabel(int tab, const QString &category);
// The normalised text of the 23 searched keys of an entry.
QString entitySearchText(const OrderedJson &entry);
// The query's normalised terms, empty pieces dropped.
QStringList searchTerms(const QString &query);
// A review entity's id: merchant_id, organization_id or entity_id.
QString reviewEntityId(const OrderedJson &entry);
// Labels of the note dialog: "closed" reads "Rejeté" there.
QString noteStatusLabel(const QString &status);

// ---- agency rules
struct RuleValue {
    std::optional<OrderedJson> value; // none when the text is refused
    QString error;                    // the field's message then
};
// The typed value of a rule's edited text: boolean (true, 1), integer
// (digits with a sign, nothing else), decimal (point or comma, finite,
// sent as the number written from the text), text (trimmed, as is).
RuleValue ruleValue(const QString &valueType, const QString &typed);
// The rule's id as an integer when its text form is one.
std::optional<qint64> ruleId(const OrderedJson &rule);
// The text a card starts from.
QString initialRuleText(const OrderedJson &rule);

// For QML: an object as a map, a list of objects as a list of maps.
QVariantMap toMap(const OrderedJson &object);
OrderedJson fromMap(const QVariantMap &map);

// Whether a root write was accepted: false for any failure.
QCoro::Task<bool> acceptedOrFalse(QCoro::Task<bool> write);

} // namespace RootNetworkValues
