/*
 * Supplies the fixed French texts for a page whose session has changed.
 */
#include "personal/security/security_texts.h"

QString SecurityTexts::sessionChangedTitle()
{
    return QStringLiteral("Session modifiée");
}

QString SecurityTexts::sessionChangedMessage()
{
    return QStringLiteral("Rouvrez les réglages depuis votre session active.");
}
