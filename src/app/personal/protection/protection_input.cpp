/*
 * Filters text proposed by input fields, returning what the field should hold.
 */
#include "personal/protection/protection_input.h"

#include "foundation/auth/pin_dialog_state.h"

QString ProtectionInput::pin(const QString &previous, const QString &proposed) const
{
    return transactionPinInputFormatter(previous, proposed);
}

QString ProtectionInput::limited(const QString &text, int limit) const
{
    // Counting code points rather than UTF-16 units keeps the cut from splitting a surrogate pair.
    const QList<uint> characters = text.toUcs4();
    if (characters.size() <= limit)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), limit);
}
