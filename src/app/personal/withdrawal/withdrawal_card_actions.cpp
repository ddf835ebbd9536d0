#include "personal/withdrawal/withdrawal_card_actions.h"

#include "platform/secret_clipboard.h"


// A ticket's code pays out its money to whoever shows it: it leaves no copy
// in the clipboard's history.
bool WithdrawalCardActions::copy(const QString &text) const
{
    return !text.isEmpty() && SecretClipboard::put(text);
}
