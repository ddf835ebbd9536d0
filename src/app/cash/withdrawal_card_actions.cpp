/*
 * Copies text to the receipt platform's clipboard, returning false for empty text.
 */
#include "cash/withdrawal_card_actions.h"

#include "receipts/receipt_platform.h"

bool WithdrawalCardActions::copy(const QString &text) const
{
    return !text.isEmpty() && ReceiptPlatform::clipboard().setText(text);
}
