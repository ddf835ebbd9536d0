#include "foundation/auth/pin_dialog.h"

#include "widgets/focus_return.h"
#include "widgets/keys_landing.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// A control the keys can reach: a Tab stop or a field.
bool isControl(const QQuickItem *item)
{
    return item && item->isVisible() && item->isEnabled()
        && (item->activeFocusOnTab() || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

// Once the dialog is closed, the focus goes back to what opened it (Qt
// leaves it on the window, where the keys reach nothing and a screen reader
// reads nothing). When that control is gone (a sheet it sat in has closed),
// a control that took the focus meanwhile keeps it; else they land on the
// page shown (KeysLanding), never on the account banner at its top.
void giveFocusBack(QQuickWindow *window, QQuickItem *opener)
{
    if (!window)
        return;
    if (isControl(opener) && opener->window() == window) {
        FocusReturn::giveTo(opener);
        return;
    }
    // Busy with the step the PIN was for (disabled while its write runs),
    // the control that started it takes the keys back once enabled: they
    // never fall meanwhile on the window's first control (the account
    // banner, where Return opens the account switcher).
    if (opener && opener->isVisible() && !opener->isEnabled() && opener->window() == window
        && opener->activeFocusOnTab() && !isControl(window->activeFocusItem())) {
        FocusReturn::giveTo(opener);
        return;
    }
    if (isControl(window->activeFocusItem()))
        return;
    if (QQuickItem *landing = KeysLanding::landingIn(window))
        FocusReturn::giveTo(landing);
}

} // namespace

QCoro::Task<std::optional<PinValidationResult>> showPinDialog(QObject *context, PinValidator validator, QString title,
                                                              std::optional<QString> subtitle, QString step)
{
    QQuickWindow *window = dialogWindowOf(context);
    QQmlEngine *engine = dialogEngineOf(context, window);
    if (!window || !engine) {
        qDebug() << "[PinDialog] No window to show the PIN dialog in";
        co_return std::nullopt;
    }

    const QPointer<QQuickWindow> shownIn = window;
    const QPointer<QQuickItem> opener = window->activeFocusItem();
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Auth/PinDialog.qml")));
    if (!component.isReady()) {
        qDebug() << "[PinDialog] Dialog unavailable:" << component.errorString();
        co_return std::nullopt;
    }
    QQuickItem *overlayParent = window->contentItem();
    QPointer<QObject> dialog = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(overlayParent)},
         {QStringLiteral("title"), title},
         {QStringLiteral("subtitle"), subtitle.value_or(QString())},
         {QStringLiteral("stepName"), step}});
    if (!dialog) {
        qDebug() << "[PinDialog] Dialog could not be created:" << component.errorString();
        co_return std::nullopt;
    }
    // The window's content owns the dialog, so a closing window takes it
    // along (its state then answers "cancelled").
    dialog->setParent(overlayParent);
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);

    QPointer<PinDialogState> state = dialog->property("dialogState").value<PinDialogState *>();
    if (!state) {
        delete dialog;
        co_return std::nullopt;
    }
    state->setValidator(std::move(validator));

    // The waiter belongs to this call, so the wake-up reaches it even when
    // the dialog goes away with its window.
    PinDialogWaiter waiter;
    QObject::connect(state.data(), &PinDialogState::finished, &waiter, &PinDialogWaiter::done);
    QObject::connect(state.data(), &QObject::destroyed, &waiter, &PinDialogWaiter::done);
    QMetaObject::invokeMethod(dialog, "open");
    if (state && !state->isClosed())
        co_await qCoro(&waiter, &PinDialogWaiter::done);

    std::optional<PinValidationResult> result;
    if (state)
        result = state->takeResult();
    if (dialog)
        dialog->deleteLater();
    giveFocusBack(shownIn, opener);
    co_return result;
}

QCoro::Task<std::optional<QString>> askTransactionPin(QPointer<QObject> where, QString title, QString subtitle,
                                                      std::function<bool()> stillCurrent, QString step)
{
    if (!where)
        co_return std::nullopt;
    const PinValidator validator = [stillCurrent](QString pin) -> QCoro::Task<PinValidationResult> {
        if (!stillCurrent || stillCurrent())
            co_return PinValidationResult::accepted(pin);
        co_return PinValidationResult::refused();
    };
    const std::optional<QString> text = subtitle;
    QCoro::Task<std::optional<PinValidationResult>> showing = showPinDialog(where, validator, title, text, step);
    const std::optional<PinValidationResult> result = co_await std::move(showing);
    if (!result || !result->isValid)
        co_return std::nullopt;
    co_return result->pin;
}
