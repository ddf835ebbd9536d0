/*
 * Keeps the fields given at construction and derives two things from a notice's tone: its French
 * card title and its display time.
 */
#include "operation_feedback_notice.h"

OperationFeedbackNotice::OperationFeedbackNotice(const QString &message, OperationFeedbackTone::Tone tone,
                                                 bool authoritative, const QString &key, const QString &actionLabel,
                                                 bool untilDismissed, QObject *parent)
    : QObject(parent)
    , message_(message)
    , tone_(tone)
    , authoritative_(authoritative)
    , key_(key)
    , actionLabel_(actionLabel)
    , untilDismissed_(untilDismissed)
{
}

QString OperationFeedbackNotice::title() const
{
    switch (tone_) {
    case OperationFeedbackTone::Info:
        return QStringLiteral("Information");
    case OperationFeedbackTone::Pending:
        return QStringLiteral("Opération en attente");
    case OperationFeedbackTone::Success:
        return QStringLiteral("Opération réussie");
    case OperationFeedbackTone::Error:
        // Only an error reads the authoritative flag: true words it as a refused operation, false
        // as an action that could not be done.
        return authoritative_ ? QStringLiteral("Opération refusée") : QStringLiteral("Action impossible");
    case OperationFeedbackTone::Warning:
        return QStringLiteral("Résultat à vérifier");
    }
    return QStringLiteral("Information");
}

int OperationFeedbackNotice::displayTimeMs(OperationFeedbackTone::Tone tone)
{
    // Success and Info get 4 seconds, the other tones 6. Being static, it can't see
    // untilDismissed_, so a caller has to test that flag itself.
    return (tone == OperationFeedbackTone::Success || tone == OperationFeedbackTone::Info) ? 4000 : 6000;
}
