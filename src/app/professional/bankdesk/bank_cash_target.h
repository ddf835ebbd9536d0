#pragma once

// Who a bank deposit credits: the customer input of the deposit tab (a
// typed account number or the text of a scanned account QR) turned into a
// cash reference, the checks of the service's resolution answer (a holder
// with a name and a current 15-digit number, the same account in `target`,
// and for a versioned QR the same account as the one it carries), and the
// texts the preview shows of the target.
//
//     std::optional<QString> ref = bankCashReference(input);   // none: refused
//     BankCashResolution r = checkBankCashResolution(answer, input);
//     if (!r.refusal.isEmpty()) notice(r.refusal); else keep(r.target, r.identity);

#include "client/json/ordered_json.h"
#include "foundation/scanner/zorvane_qr_identity.h"

#include <QString>

#include <optional>

// A QR text starting with "zorvane:" (any case) that names a transfer
// target, trimmed; else an account number without spaces and hyphens that
// is a current number or a legacy alias; else none.
std::optional<QString> bankCashReference(const QString &input);

// The kind of account of a resolved target, in French.
QString bankCashTargetTypeLabel(const OrderedJson &target);

// One or two capital letters of a name, "?" for none.
QString bankCashInitials(const QString &name);

// The holder of a resolution answer: the answer's own identity (or the one
// of its recipient, payload, target, customer, payer or user), else the
// target, else the customer read as a verified entity. Only a holder with a
// display name and a current 15-digit number counts.
std::optional<ZorvaneQrIdentity> bankCashHolder(const OrderedJson &answer);

struct BankCashResolution {
    // Empty when the answer passed every check.
    QString refusal;
    OrderedJson target;
    ZorvaneQrIdentity identity;
};
// The checks of a resolution answer for `input` (what was sent as qr_data).
BankCashResolution checkBankCashResolution(const OrderedJson &answer, const QString &input);
