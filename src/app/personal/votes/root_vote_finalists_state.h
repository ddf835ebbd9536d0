#pragma once

// The import of a national final's finalists: the operator ticks at least
// two closed provincial rounds of the same competition and country, the
// service names their winners with a review hash, and the import sends
// exactly that reviewed list. Changing the selection drops the review; a
// failed import needs a new preview.

#include "vote_records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class VoteProvider;

class RootVoteFinalistsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Ouvert par la console des votes")
    Q_PROPERTY(QVariantList rounds READ rounds NOTIFY changed)
    Q_PROPERTY(bool enoughRounds READ enoughRounds NOTIFY changed)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY changed)
    Q_PROPERTY(QVariantList finalists READ finalists NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canPreview READ canPreview NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // The eligible rounds are taken once, from the holder's list as it is now.
    RootVoteFinalistsState(VoteProvider *holder, const QVariantMap &final, QObject *parent = nullptr);

    QVariantList rounds() const;
    bool enoughRounds() const { return rounds_.size() >= 2; }
    bool reviewing() const { return review_.has_value(); }
    QVariantList finalists() const;
    bool busy() const { return busy_; }
    bool canPreview() const { return !busy_ && selected_.size() >= 2; }
    QString error() const { return error_; }
    const QStringList &selected() const { return selected_; }

    Q_INVOKABLE void toggle(const QString &voteId, bool on);
    Q_INVOKABLE void preview();
    Q_INVOKABLE void confirm();
    // Back to the choice, the ticks kept.
    Q_INVOKABLE void editSelection();
    Q_INVOKABLE void cancel();
    QCoro::Task<void> doPreview();
    QCoro::Task<void> doImport();

Q_SIGNALS:
    void changed();
    void finished(bool imported);

private:
    // Marks the dialog busy with no error for one request to the holder,
    // and hands the holder back.
    QPointer<VoteProvider> startRequest();

    QPointer<VoteProvider> holder_;
    QString voteId_;
    QVariantList rounds_;
    QStringList selected_;
    std::optional<VoteFinalistReview> review_;
    bool busy_ = false;
    bool closed_ = false;
    QString error_;
};
