#pragma once

// What the regulatory treasury shows and asks, as plain functions over the
// dossier's records: the status labels, the occurrence card (its lines, its
// due-day line on the Kinshasa calendar, the actions its state offers), the
// help of an obligation, the fields of every request form, the beneficiary
// bodies and their account choices, the content of an approval and the
// four-eyes rule, and the register's semicolon-separated copy.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace RootLegalTreasury {

using Choices = QList<QPair<QString, QString>>; // value, label, in order

// One input of a request form.
struct Field {
    QString key;
    QString label;
    QString initialValue;
    std::optional<Choices> options; // a choice among these; a text otherwise
    bool required = true;
};

// The value's text form (booleans true / false, numbers as written); empty
// for null, absent, lists and objects.
QString text(const OrderedJson &value);
// `status`, or `state` when `status` is absent.
QString statusOf(const OrderedJson &row);
// The label of a status, none when the table lacks it.
std::optional<QString> statusLabel(const QString &status);
// The label, or the status itself.
QString shownStatus(const QString &status);

bool isClosed(const QString &status);
bool isProvable(const QString &status);
bool isRevisable(const QString &status);

// The occurrence's title: its label, its obligation's label, the catalogue's
// label of its obligation key, or the key.
QString occurrenceTitle(const OrderedJson &row, const QList<OrderedJson> &obligations);
// "Échéance dépassée", "Échéance aujourd’hui", "Échéance dans N jour(s)" up
// to 7 days ahead, counted on the Kinshasa calendar; empty otherwise.
QString dueDayLine(const QString &legalDueDate, const QDateTime &nowUtc);
// A block reason the operator reads; unknown ones as sent.
QString blockReasonText(const QString &reason);
// A UTC time written without a zone, shown in Kinshasa time.
QString kinshasaTimeText(const QString &utcWithoutZone);
// The occurrence card: {title, lines, occurrenceId, canSubmit, canSettle,
// canEdit, canCancel}; no due-day line and no action when read-only.
QVariantMap occurrenceCard(const OrderedJson &row, const QList<OrderedJson> &obligations, bool readOnly,
                           const QDateTime &nowUtc);
// The catalogue obligation of that key, if any.
std::optional<OrderedJson> obligationOf(const QList<OrderedJson> &obligations, const QString &key);

// No currency, or an amount that reads as zero.
bool noPayment(const OrderedJson &row);
// Whether "Préparer une échéance" is offered for the obligation.
bool canPrepare(const OrderedJson &obligation, const OrderedJson &treasury);
// The help dialog's Markdown; https sources only.
QString helpMarkdown(const OrderedJson &obligation);

// The draft form's fields, new (`existing` empty) or edited.
QList<Field> draftFields(const OrderedJson &obligation, const OrderedJson &existing);
// The initial text of an edited draft's field.
QString initialText(const Field &field, const OrderedJson &existing);
QList<Field> settlementFields(const OrderedJson &row);

// The beneficiary bodies: the six fixed ones, then the catalogue's others.
Choices beneficiaries(const QList<OrderedJson> &obligations);
// Eligible accounts as choices: id → reference · label.
Choices accountChoices(const OrderedJson &list);
// The first assignment of a body, if any.
std::optional<OrderedJson> assignmentOf(const OrderedJson &treasury, const QString &beneficiaryKey);

// The lines of an approval's merged content, in the fixed table's order:
// a body by its name among `bodies`, an account by its label among
// `accounts`, a yes/no flag in words.
QStringList approvalLines(const OrderedJson &approval, const Choices &bodies = {}, const Choices &accounts = {});
// The four-eyes rule: pending, a payload hash, requested by someone else.
bool canDecide(const OrderedJson &approval, const QString &actorId);

// Whether a register row carries money or proof.
bool inRegister(const OrderedJson &row);
// One copied cell, quoted and neutralised for spreadsheets.
QString registerCell(const QString &value);
// The page as semicolon-separated lines, titles first.
QString registerCopy(const QList<OrderedJson> &rows);

// A field list for QML: {key, label, initialValue, required, choice,
// optionValues, optionLabels}.
QVariantList fieldsForQml(const QList<Field> &fields);

} // namespace RootLegalTreasury
