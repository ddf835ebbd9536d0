/*
 * Asks for a yes or no on a money step in a QML dialog, suspending the calling coroutine until it
 * is answered or destroyed. showOperationReview() finds the window and engine, creates the dialog,
 * ties it to a waiter, fills in its texts and then shows it with the rows of
 * operationReviewRows(). A failure on the way gives false, the same result as a person going back.
 * reviewAccountText() separately builds the text naming an account.
 */
#include "widgets/operation_review.h"

#include "client/core/identifiers.h"
#include "widgets/dialog_window.h"
#include "widgets/focus_return.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>


QVariantList operationReviewRows(const OperationReview &review)
{
    QVariantList rows;
    for (qsizetype line = 0; line < review.lines.size(); ++line) {
        const auto &[label, value] = review.lines.at(line);
        // A skipped line still counts in `line`, because `restated` holds indexes into
        // review.lines, not into the rows. With values "500", "" and "500" and restated {0, 2},
        // two rows come out, both restated.
        if (value.isEmpty())
            continue;
        rows.append(QVariantMap{{QStringLiteral("label"), label},
                                {QStringLiteral("value"), value},
                                {QStringLiteral("restated"), review.restated.contains(line)}});
    }
    return rows;
}

QCoro::Task<bool> showOperationReview(QObject *context, OperationReview review)
{
    QQuickWindow *window = dialogWindowOf(context);
    QQmlEngine *engine = dialogEngineOf(context, window);
    if (!window || !engine) {
        qDebug() << "[OperationReview] No window to show the review in";
        co_return false;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Widgets/CompanyFundingSummaryDialog.qml")));
    if (!component.isReady()) {
        qDebug() << "[OperationReview] Review unavailable:" << component.errorString();
        co_return false;
    }
    QQuickItem *overlayParent = window->contentItem();
    // Held weakly because the dialog may be destroyed while the coroutine is suspended; the
    // pointer then reads null after the wait.
    QPointer<QObject> dialog = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(overlayParent)},
         {QStringLiteral("objectName"), QStringLiteral("operation-review")}});
    if (!dialog) {
        qDebug() << "[OperationReview] Review could not be created:" << component.errorString();
        co_return false;
    }
    // The window's content owns the dialog: a closing window takes it along
    // (the waiter then wakes with "no").
    dialog->setParent(overlayParent);
    // Keeps the QML garbage collector from deleting the dialog during the wait. It is freed by the
    // deletes below or by its parent.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);

    OperationReviewWaiter waiter;
    QObject::connect(dialog.data(), SIGNAL(answered(bool)), &waiter, SLOT(answer(bool)));
    // Destruction without an answer ends the wait too, with `confirmed` still false.
    QObject::connect(dialog.data(), &QObject::destroyed, &waiter, &OperationReviewWaiter::done);
    QStringList told;
    for (const auto &[label, value] : review.lines) {
        if (!value.isEmpty())
            told.append(label + QStringLiteral(" : ") + value);
    }
    if (!review.closing.isEmpty())
        told.append(review.closing);
    // Lines ("Montant", "500") and ("Frais", "5") alone read "Montant : 500. Frais : 5". A
    // description replaces the whole text, closing included.
    dialog->setProperty("summaryText", review.description.isEmpty() ? told.join(QStringLiteral(". ")) : review.description);
    if (!review.confirmLabel.isEmpty())
        dialog->setProperty("confirmText", review.confirmLabel);
    const QVariant rows = operationReviewRows(review);
    const QVariant closing = review.closing;
    const QVariant title = review.title;
    // If the dialog can't be shown, no answer would come and the wait could hang, so it is deleted
    // here instead of awaited.
    if (!QMetaObject::invokeMethod(dialog, "showCompanyFundingSummary", Q_ARG(QVariant, rows),
                                   Q_ARG(QVariant, closing), Q_ARG(QVariant, title))) {
        delete dialog;
        co_return false;
    }
    co_await qCoro(&waiter, &OperationReviewWaiter::done);
    const bool confirmed = waiter.confirmed && dialog;
    if (dialog) {
        // The keys go back to the control that opened the review now, not
        // once its closing animation is over: the PIN card asked next then
        // gives them back there too, not to a button of the review gone by
        // then.
        QObject *access = dialog->property("access").value<QObject *>();
        auto *opener = access ? access->property("opener").value<QQuickItem *>() : nullptr;
        // Focus goes only to a control that can still take it in the same window. After the wait
        // `window` is only compared, not dereferenced.
        if (opener && opener->isVisible() && opener->isEnabled() && opener->window() == window)
            FocusReturn::giveTo(opener);
        // The coroutine may be resuming from inside the dialog's own signal, so its deletion is
        // left to the event loop.
        dialog->deleteLater();
    }
    co_return confirmed;
}

QString reviewAccountText(const QJsonObject *account)
{
    const QString label = account ? account->value(QLatin1String("label")).toString().trimmed() : QString();
    const QString number = account ? account->value(QLatin1String("zorvane_account_number")).toString().trimmed() : QString();
    // A null account, or one with neither field, gives just "Compte Zorvane".
    QString text = label.isEmpty() ? QStringLiteral("Compte Zorvane") : label;
    // The number as the account banner writes it ("243 000000000017").
    if (!number.isEmpty())
        text += QStringLiteral(" · ") + ZorvaneAccountNumber::format(number);
    return text;
}
