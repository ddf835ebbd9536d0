/*
 * A zero-delay timer rechecks the dialog after the current event, so a name cleared or an opening
 * counted meanwhile cancels the refusal.
 */
#include "dialog_wait.h"

#include <QTimer>

void endDialogWaitAfterClose(QObject *owner, QString *dialog, const quint64 *openings, std::function<void()> refuse)
{
    if (dialog->isEmpty())
        return;
    const quint64 opening = *openings;
    QTimer::singleShot(0, owner, [dialog, openings, opening, refuse = std::move(refuse)] {
        if (dialog->isEmpty() || opening != *openings)
            return;
        dialog->clear();
        refuse();
    });
}
