/*
 * Gives the screen's state sources their common includes and the two channel names, which are
 * compared with the channel a quote or ticket carries.
 */
#pragma once

// What the withdrawal screen's state files share. Included by
// withdraw_screen_state.cpp and withdraw_screen_steps.cpp only.

#include "personal/withdrawal/withdraw_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/withdrawal/withdrawal_data_source.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "client/core/identifiers.h"
#include "client/intents/financial_intent.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/payments/payment_step_checks.h"

#include <QUrl>

namespace {

// Sits in an unnamed namespace, so each source that includes it has its own copy.
inline const QString cabine = QStringLiteral("cabine");

inline const QString bank = QStringLiteral("bank");

} // namespace
