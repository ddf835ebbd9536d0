#pragma once

#include "foundation/auth/pin_dialog_state.h"
// Where a dialog opened from C++ is shown (dialogWindowOf, dialogEngineOf).
#include "widgets/dialog_window.h"

#include <QCoroTask>
#include <QString>

#include <optional>

#include <QObject>
#include <QPointer>

#include <functional>

// Wakes showPinDialog when its dialog is done or gone.
class PinDialogWaiter : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void done();
};

// Asks the transaction PIN in the shared modal dialog, in the window of
// `context` (an item, or an object created inside one). Completes with the
// validator's record once it accepts, or with none when the user cancelled
// or the dialog could not be shown. The PIN is kept nowhere: it goes from
// the dialog to the caller, whose record is the only copy.
// `step`: the money step that asks it (its name, for the walks over every
// step).
QCoro::Task<std::optional<PinValidationResult>> showPinDialog(
    QObject *context, PinValidator validator, QString title = QStringLiteral("Code PIN"),
    std::optional<QString> subtitle = std::nullopt, QString step = QString());

// The typed transaction PIN, for a page whose service checks it: any four
// digits go while `stillCurrent` (when given) holds, and are refused once it
// no longer does. None when the dialog was dismissed or `where` is gone.
QCoro::Task<std::optional<QString>> askTransactionPin(QPointer<QObject> where, QString title, QString subtitle,
                                                      std::function<bool()> stillCurrent, QString step = QString());
