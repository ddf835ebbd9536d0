#pragma once

// The platform's fee grid as the operations read it: the one active rule of
// an operation type and a currency prices it, so that the grid the
// superadministrator and root see is the fee charged. The rules live in the
// admin billing feature (features/sandbox_admin_billing.cpp).

#include <QString>

#include <optional>

class SandboxStore;

namespace SandboxFeeGrid {

// The fee, in ten-thousandths, of `units` of `currency` for an operation of
// `type` ("exchange", "withdrawal", "transfer"): the active rule's
// percentage of the amount (in ten-thousandths, the rest dropped), its
// fixed fee or both ("mixed"), then kept within the rule's minimum and
// maximum (a zero bound is none). None when no rule of the grid is active
// for it.
std::optional<qint64> fee(SandboxStore &store, const QString &type, const QString &currency, qint64 units);

} // namespace SandboxFeeGrid
