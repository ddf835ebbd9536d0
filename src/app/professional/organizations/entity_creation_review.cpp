/*
 * Carries one question to a page and its answer back: ask() publishes the texts in review_ and
 * sleeps until decided(), which confirm(), cancel() and the destructor raise. The answer travels
 * in decidedPin_, so it is set or reset before the signal. An empty review_ means that no question
 * is open, and both answers are then ignored.
 */
#include "professional/organizations/entity_creation_review.h"

#include "client/core/identifiers.h"
#include "professional/organizations/entity_creation.h"

#include <QPointer>

EntityCreationReview::EntityCreationReview(QObject *parent)
    : QObject(parent)
{
}

EntityCreationReview::~EntityCreationReview()
{
    // A review still open ends as dismissed.
    decidedPin_.reset();
    Q_EMIT decided();
}

QVariantMap EntityCreationReview::texts(const QString &name, const QString &sourceLabel, const QString &sourceNumber,
                                        const QString &fee, bool resumed, const QString &explanation)
{
    return QVariantMap{
        {"title", resumed ? QStringLiteral("Vérifier la création en attente") : QStringLiteral("Confirmer la création")},
        {"name", name},
        {"source", QStringLiteral("Compte source : ") + (sourceLabel.isEmpty() ? QStringLiteral("Compte actif") : sourceLabel)},
        {"sourceNumber", sourceNumber},
        {"fee", fee},
        {"explanation",
         resumed ? QStringLiteral("La référence initiale sera réutilisée pour retrouver le résultat, sans doubler les frais.")
                 : explanation},
        {"confirmText", resumed ? QStringLiteral("Vérifier avec la même référence") : QStringLiteral("Confirmer")},
    };
}

QCoro::Task<std::optional<QString>> EntityCreationReview::ask(QVariantMap texts)
{
    QPointer<EntityCreationReview> self(this);
    pinError_.clear();
    decidedPin_.reset();
    texts.insert(QStringLiteral("open"), true);
    review_ = texts;
    Q_EMIT changed();
    co_await qCoro(this, &EntityCreationReview::decided);
    // On waking, the object may be gone, and then no member can be touched.
    if (!self)
        co_return std::nullopt;
    review_.clear();
    Q_EMIT changed();
    // Taken out and then reset, so the PIN does not stay here once the caller has it.
    std::optional<QString> pin = decidedPin_;
    decidedPin_.reset();
    co_return pin;
}

void EntityCreationReview::confirm(const QString &pin)
{
    if (review_.isEmpty())
        return;
    // A malformed PIN, such as "12a4", only sets pinError_: decided() is not raised and ask() goes
    // on waiting.
    if (!isValidTransactionPin(pin)) {
        pinError_ = EntityCreation::pinText;
        Q_EMIT changed();
        return;
    }
    pinError_.clear();
    decidedPin_ = pin;
    Q_EMIT decided();
}

void EntityCreationReview::cancel()
{
    if (review_.isEmpty())
        return;
    decidedPin_.reset();
    Q_EMIT decided();
}
