#pragma once

// The review of a money step before its transaction PIN, for a page that
// has no review of its own on screen: the shared summary dialog
// (CompanyFundingSummaryDialog: its rows, "Revenir" and "Continuer avec mon
// PIN") opened in the window of the page and awaited like the PIN dialog.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <utility>

class QQuickWindow;

struct OperationReview {
    // "Vérifier la cotisation"
    QString title;
    // Label, value: the amount, fee, total, recipient, account debited.
    QList<std::pair<QString, QString>> lines;
    // A closing text under the lines; none when empty.
    QString closing;
    // The confirmation's label; "Continuer avec mon PIN" when empty.
    QString confirmLabel;
    // What a screen reader hears of the review with its confirmation (the
    // focus opens on it); the lines joined when empty.
    QString description;
    // The lines (their indexes in `lines`) the PIN card restates after this
    // review: the amount, fee, total, who and the account debited.
    QList<qsizetype> restated;
};

// Wakes showOperationReview with the person's answer.
class OperationReviewWaiter : public QObject
{
    Q_OBJECT
public:
    bool confirmed = false;
public Q_SLOTS:
    void answer(bool yes)
    {
        confirmed = yes;
        Q_EMIT done();
    }
Q_SIGNALS:
    void done();
};

// Shows `review` in the window of `context` (an item, or an object created
// inside one): true once the person pressed "Continuer avec mon PIN";
// false when he went back, the dialog was closed from outside or could not
// be shown (no window: a money step is never sent unreviewed).
QCoro::Task<bool> showOperationReview(QObject *context, OperationReview review);

// The rows a review shows, for the dialog: a list of { label, value } maps,
// with `restated` true on the rows its PIN card restates.
QVariantList operationReviewRows(const OperationReview &review);

class QJsonObject;

// The account a step debits as a review names it: the money account's own
// label ("Compte Zorvane" without one) and its number.
QString reviewAccountText(const QJsonObject *account);
