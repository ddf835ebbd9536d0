/*
 * Turns a host object and subtitle and step callbacks into a reusable PIN request, whose coroutine
 * yields the typed PIN or nullopt.
 */
#include "manual_pin.h"

#include "foundation/auth/pin_dialog.h"

#include <QPointer>

ManualPinAsk manualPinDialogOver(QObject *where, QString subtitle)
{
    return manualPinDialogOver(where, std::function<QString()>([subtitle] { return subtitle; }));
}

ManualPinAsk manualPinDialogOver(QObject *where, std::function<QString()> subtitleOf, std::function<QString()> stepOf)
{
    // Held weakly, so a request kept longer than its screen yields nullopt instead of reaching a
    // destroyed object.
    QPointer<QObject> host(where);
    return [host, subtitleOf, stepOf](QString title, std::function<bool()> stillCurrent) -> QCoro::Task<std::optional<QString>> {
        QPointer<QObject> owner = host;
        if (!owner)
            co_return std::nullopt;
        // Read at each request, not when the request is built, so the text follows the current
        // decision; an empty callback gives an empty string.
        const QString subtitle = subtitleOf ? subtitleOf() : QString();
        const QString step = stepOf ? stepOf() : QString();
        const PinValidator validator = [stillCurrent](QString pin) -> QCoro::Task<PinValidationResult> {
            // Runs on submission, after any wait in the dialog; an empty callback counts as still
            // current.
            if (!stillCurrent || stillCurrent())
                co_return PinValidationResult::accepted(pin);
            std::optional<QString> text = QStringLiteral("La session a changé.");
            co_return PinValidationResult::refused(text);
        };
        const std::optional<PinValidationResult> result = co_await showPinDialog(owner, validator, title, subtitle, step);
        if (!result || !result->isValid)
            co_return std::nullopt;
        co_return result->pin;
    };
}
