/*
 * Turns loosely typed records of an organization into display text, and supplies the follow-up
 * reads that go with a change. Flags, numbers and permission lists are read tolerantly: a bad
 * value ends in a fallback, zero or an empty list rather than an error. Codes are matched exactly,
 * case included, and most label lookups hand an unknown code back unchanged so that it stays
 * visible. The two refresh helpers hold the provider through a QPointer, because it may be
 * destroyed while work is pending. The unnamed namespace gives each including source file its own
 * copy of the constants, functions and static tables.
 */
#pragma once

// What the tabs of the organization workspace share: the readings of a
// record, the labels and the texts of their checks.

#include "organization_detail_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/moneystep/money_step.h"
#include "organization_provider.h"
#include "organization_texts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/app_constants.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "client/core/http_client.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

using namespace OrganizationTexts;

namespace {

// A document change of organization `id`, then its validation events read
// again when it was done: whether it was; false on any failure.
inline QCoro::Task<bool> eventsReadAfter(QPointer<OrganizationProvider> holder, QString id, QCoro::Task<bool> change)
{
    bool done = false;
    try {
        // The task is move-only, hence the move. The result stays true if the provider disappears
        // during this wait; only the reload is then skipped.
        done = co_await std::move(change);
        if (done && holder)
            co_await holder->loadValidationEvents(id);
    } catch (...) {
        // The reset matters when the change succeeded but the reload threw: `done` is already true
        // by then.
        done = false;
    }
    co_return done;
}

// 10 * 1024 * 1024 is 10485760 bytes. The text below states the same limit in words, so change
// both together.
constexpr qint64 maxDocumentBytes = 10 * 1024 * 1024;
const QString tooLargeText = QStringLiteral("Le fichier dépasse 10 Mo. Choisissez un fichier plus léger.");
const QString personQrText = QStringLiteral("Scannez un QR ZORVANE utilisateur valide.");
const QString withdrawalAmountText = QStringLiteral("Saisissez un montant valide et vérifiez le compte connecté.");

using OrganizationTexts::orText;

// A flag as the service may write it: a boolean, a number other than 0,
// or the texts 1, true or yes; a missing member gives `fallback`.
inline bool truthy(const OrderedJson &object, QStringView key, bool fallback)
{
    // A missing member and an explicit null both take the fallback; a value that is present but
    // not understood does not.
    const OrderedJson *value = object.find(key);
    if (!value || value->isNull())
        return fallback;
    if (value->isBool())
        return value->toBool();
    // Going through the number's text treats 0 and 0.0 alike as false, while 0.5 is true.
    if (value->isNumber())
        return value->numberText().toDouble() != 0.0;
    if (value->isString()) {
        // Trimming and lowering let " Yes " count as true. Other text, the empty string included,
        // is false even when `fallback` is true.
        const QString text = value->toString().trimmed().toLower();
        return text == u"1" || text == u"true" || text == u"yes";
    }
    // Arrays and objects end here as false.
    return false;
}

// A number or a decimal text as a value; 0 when unreadable.
inline double numberOf(const OrderedJson &object, QStringView key)
{
    bool ok = false;
    const double value = textOf(object, key).trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

inline QString money(const OrderedJson &object, QStringView amountKey)
{
    // The amount passes through a double and is fixed to two decimals, so "1250.5" is handed on as
    // "1250.50" and an unreadable amount as "0.00".
    return financialMoneyText(QString::number(numberOf(object, amountKey), 'f', 2),
                              orText(textOf(object, u"currency"), QStringLiteral("USD")));
}

// Accepts the permissions either as a JSON array or as a string holding one, so the text ["a","b"]
// yields a and b. An empty result can mean no permissions or an unreadable member.
inline QStringList permissionsFrom(const OrderedJson &member)
{
    OrderedJson list = member.value(u"permissions");
    if (list.isString()) {
        const std::optional<OrderedJson> parsed = OrderedJson::parse(list.toString().toUtf8());
        // Text that does not parse is replaced by a default value, which the array check below
        // then handles.
        list = parsed ? *parsed : OrderedJson();
    }
    QStringList out;
    if (!list.isArray())
        return out;
    for (const OrderedJson &element : list.elements())
        out.append(element.isString() ? element.toString() : element.scalarText());
    return out;
}

// Searches the screen's own list of choices, so a label is changed there and not here.
inline QString permissionLabel(const QString &key)
{
    for (const QVariant &choice : OrganizationDetailScreenState::staffPermissionChoices()) {
        const QVariantMap entry = choice.toMap();
        if (entry.value(QStringLiteral("key")).toString() == key)
            return entry.value(QStringLiteral("label")).toString();
    }
    return key;
}

inline QString roleColor(const QString &role)
{
    static const QHash<QString, QString> colors = {
        {"owner", "#7C3AED"},   {"admin", "#2563EB"},      {"manager", "#059669"},
        {"cashier", "#D97706"}, {"accountant", "#0891B2"},
    };
    return colors.value(role); // empty: the palette's secondary grey
}

// "Ana" and "Diop" give "AD"; with only one of the names the result is a single letter. The e-mail
// and then the display name are tried only when both names are blank, and "?" keeps the result
// from ever being empty.
inline QString initialsOf(const OrderedJson &member)
{
    const QString first = textOf(member, u"first_name").trimmed();
    const QString last = textOf(member, u"last_name").trimmed();
    QString out = first.left(1) + last.left(1);
    if (out.isEmpty())
        out = textOf(member, u"email").trimmed().left(1);
    if (out.isEmpty())
        out = textOf(member, u"display_name").trimmed().left(1);
    return out.isEmpty() ? QStringLiteral("?") : out.toUpper();
}

const char16_t *const educationFeeKeys[] = {u"school_fees",  u"academic_fees", u"tuition",   u"registration",
                                            u"exam_fees",    u"library_fees",  u"uniform",   u"transport",
                                            u"canteen",      u"boarding",      u"activity_fee"};

inline bool isEducationFeeCategory(const QString &category)
{
    for (const char16_t *key : educationFeeKeys)
        if (category == QStringView(key))
            return true;
    return false;
}

inline OrderedJson educationRequiredFields()
{
    OrderedJson list = OrderedJson::array();
    // The order of these rows is the order of the resulting list. Only "tranche" is optional.
    for (const auto &[name, label, required] : {std::tuple{"student_name", "Nom eleve/etudiant", true},
                                                std::tuple{"classroom", "Auditoire / Classe", true},
                                                std::tuple{"tranche", "Tranche", false}}) {
        OrderedJson entry = OrderedJson::object();
        entry.set(QStringLiteral("name"), OrderedJson(QString::fromLatin1(name)));
        // Labels are decoded as UTF-8, so they may carry accents; the names are read as Latin-1
        // and should stay plain ASCII.
        entry.set(QStringLiteral("label"), OrderedJson(QString::fromUtf8(label)));
        entry.set(QStringLiteral("type"), OrderedJson(QStringLiteral("text")));
        entry.set(QStringLiteral("required"), OrderedJson(required));
        list.append(entry);
    }
    return list;
}

// Reads organization `id` and its movements again (and its counter
// payments, with `payments`), without waiting: after a money change, or one
// that may have been carried out.
inline std::function<void()> readAgainAfterMoney(QPointer<OrganizationProvider> holder, QString id, bool payments)
{
    // Nothing is read until the returned function is called, and it can be called repeatedly. It
    // captures the guarded pointer, which is why the check sits inside.
    return [holder, id, payments] {
        if (!holder)
            return;
        // QCoro tasks start at once and keep running after their Task object is destroyed, so the
        // reads overlap and their outcome is not reported here.
        QCoro::Task<void> org = holder->getOrganization(id);
        QCoro::Task<void> movements = holder->loadOrgTransactions(id);
        Q_UNUSED(org);
        Q_UNUSED(movements);
        if (payments) {
            QCoro::Task<void> counter = holder->loadAcademicCounterPayments(id);
            Q_UNUSED(counter);
        }
    };
}

inline QString channelLabel(const QString &channel)
{
    if (channel == u"counter_cash")
        return QStringLiteral("Especes au guichet");
    if (channel == u"counter_bank_deposit")
        return QStringLiteral("Bordereau depot banque");
    if (channel == u"manual")
        return QStringLiteral("Depot manuel valide");
    if (channel == u"wallet")
        return QStringLiteral("Wallet");
    return channel;
}

inline QString movementLabel(const QString &type)
{
    static const QHash<QString, QString> labels = {
        {"deposit", "Dépôt"},          {"withdrawal", "Retrait"},          {"transfer_in", "Transfert reçu"},
        {"transfer_out", "Transfert envoyé"}, {"payment_received", "Paiement reçu"}, {"refund", "Remboursement"},
        {"fee", "Frais"},              {"adjustment", "Ajustement"},       {"payroll", "Paie"},
    };
    return labels.value(type, type);
}

inline QString documentTypeLabel(const QString &type)
{
    // These choices use the keys "value" and "text", unlike the "key" and "label" of the
    // permission choices.
    for (const QVariant &choice : OrganizationDetailScreenState::documentTypes()) {
        const QVariantMap entry = choice.toMap();
        if (entry.value(QStringLiteral("value")).toString() == type)
            return entry.value(QStringLiteral("text")).toString();
    }
    return type;
}

inline QString documentStatusRole(const QString &status)
{
    if (status == u"verified")
        return QStringLiteral("success");
    if (status == u"rejected")
        return QStringLiteral("danger");
    if (status == u"expired")
        return QStringLiteral("secondary");
    // Any other status, even an empty or new one, shows as a warning and so never passes for
    // verified.
    return QStringLiteral("warning");
}

inline qint64 integerOf(const OrderedJson &object, QStringView key)
{
    const QString text = textOf(object, key).trimmed();
    bool ok = false;
    // The whole-number reading comes first because a double cannot hold every integer above 2^53
    // exactly.
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    // Reached by text such as "12.00", which gives 12; "12.9" also gives 12, as the cast drops the
    // fraction.
    const double value = text.toDouble(&ok);
    return ok ? qint64(value) : 0;
}

inline QString eventLabel(const QString &type)
{
    static const QHash<QString, QString> labels = {
        {"submitted", "Soumission"},           {"status_changed", "Changement de statut"},
        {"document_added", "Document ajoute"}, {"document_uploaded", "Document uploade"},
        {"document_verified", "Document valide"}, {"document_rejected", "Document rejete"},
        {"note", "Note"},
    };
    // Another word of the service (a status such as "approved") in French.
    return labels.contains(type) ? labels.value(type) : DisplayLabels::status(type);
}

// The trimmed texts of a form map.
inline QString formText(const QVariantMap &form, const char *key)
{
    // An absent key yields an invalid QVariant and thus an empty string, the same as a field left
    // blank.
    return form.value(QLatin1String(key)).toString().trimmed();
}

} // namespace
