#pragma once

// The review of a creation quote that a page shows while EntityCreation
// runs: the texts of the review (a map the page's dialog shows), the PIN
// typed into it and its two answers. The PIN is checked for its form only
// (four digits); the service checks it.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EntityCreationReview : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the creation pages.")
    Q_PROPERTY(QVariantMap review READ review NOTIFY changed)
    Q_PROPERTY(QString pinError READ pinError NOTIFY changed)

public:
    explicit EntityCreationReview(QObject *parent = nullptr);
    ~EntityCreationReview() override;

    // The texts of the review of a quote: title, name, source, sourceNumber,
    // fee, explanation, confirmText; `resumed` for a pending creation.
    static QVariantMap texts(const QString &name, const QString &sourceLabel, const QString &sourceNumber,
                             const QString &fee, bool resumed, const QString &explanation);

    const QVariantMap &review() const { return review_; }
    const QString &pinError() const { return pinError_; }

    // Shows `texts` (with "open" set) and waits for an answer: the typed PIN,
    // or none when the review was dismissed or its owner went away.
    QCoro::Task<std::optional<QString>> ask(QVariantMap texts);

    Q_INVOKABLE void confirm(const QString &pin);
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    void decided();

private:
    QVariantMap review_;
    QString pinError_;
    std::optional<QString> decidedPin_;
};
