#include "widgets/operation_review.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QJsonObject>
#include <QVariantMap>

namespace {

QQuickWindow *reviewWindowOf(QObject *context)
{
    for (QObject *o = context; o; o = o->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(o); item && item->window())
            return item->window();
        if (auto *window = qobject_cast<QQuickWindow *>(o))
            return window;
    }
    return nullptr;
}

QQmlEngine *reviewEngineOf(QObject *context, QQuickWindow *window)
{
    for (QObject *o = context; o; o = o->parent()) {
        if (QQmlEngine *engine = qmlEngine(o))
            return engine;
    }
    if (window && window->contentItem()) {
        const auto children = window->contentItem()->childItems();
        for (QQuickItem *child : children) {
            if (QQmlEngine *engine = qmlEngine(child))
                return engine;
        }
    }
    return nullptr;
}

} // namespace

QVariantList operationReviewRows(const OperationReview &review)
{
    QVariantList rows;
    for (const auto &[label, value] : review.lines) {
        if (value.isEmpty())
            continue;
        rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    }
    return rows;
}

QCoro::Task<bool> showOperationReview(QObject *context, OperationReview review)
{
    QQuickWindow *window = reviewWindowOf(context);
    QQmlEngine *engine = reviewEngineOf(context, window);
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
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);

    OperationReviewWaiter waiter;
    QObject::connect(dialog.data(), SIGNAL(answered(bool)), &waiter, SLOT(answer(bool)));
    QObject::connect(dialog.data(), &QObject::destroyed, &waiter, &OperationReviewWaiter::done);
    const QVariant rows = operationReviewRows(review);
    const QVariant closing = review.closing;
    const QVariant title = review.title;
    if (!QMetaObject::invokeMethod(dialog, "showCompanyFundingSummary", Q_ARG(QVariant, rows),
                                   Q_ARG(QVariant, closing), Q_ARG(QVariant, title))) {
        delete dialog;
        co_return false;
    }
    co_await qCoro(&waiter, &OperationReviewWaiter::done);
    const bool confirmed = waiter.confirmed && dialog;
    if (dialog)
        dialog->deleteLater();
    co_return confirmed;
}

QString reviewAccountText(const QJsonObject *account)
{
    const QString label = account ? account->value(QLatin1String("label")).toString().trimmed() : QString();
    const QString number = account ? account->value(QLatin1String("zorvane_account_number")).toString().trimmed() : QString();
    QString text = label.isEmpty() ? QStringLiteral("Compte Zorvane") : label;
    if (!number.isEmpty())
        text += QStringLiteral(" · ") + number;
    return text;
}
