#pragma once

// The dates and status dialog of the root console: start, end and
// candidature deadline as typed wall-clock texts, the status after the
// change (a national final without two finalists offers only draft and
// cancelled), and the tick that keeps candidatures open for the whole vote.

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class VoteScheduleState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString startText READ startText WRITE setStartText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText WRITE setEndText NOTIFY changed)
    Q_PROPERTY(QString deadlineText READ deadlineText WRITE setDeadlineText NOTIFY changed)
    Q_PROPERTY(bool keepOpen READ keepOpen WRITE setKeepOpen NOTIFY changed)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(QVariantList statuses READ statuses NOTIFY changed)
    Q_PROPERTY(bool isFinal READ isFinal NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit VoteScheduleState(QObject *parent = nullptr);

    void init(const QVariantMap &vote, const QDateTime &now);
    Q_INVOKABLE void initFromVote(const QVariantMap &vote);

    QString startText() const { return start_; }
    void setStartText(const QString &text);
    QString endText() const { return end_; }
    void setEndText(const QString &text);
    QString deadlineText() const { return deadline_; }
    void setDeadlineText(const QString &text);
    bool keepOpen() const { return keepOpen_; }
    // Ticking copies the end into the deadline at once.
    void setKeepOpen(bool keep);
    QString status() const { return status_; }
    void setStatus(const QString &status);
    QVariantList statuses() const { return statuses_; }
    bool isFinal() const { return final_; }
    QString error() const { return error_; }

    // Reads the three dates; true when they hold (the result is then in
    // the accessors below), else the error line says why.
    Q_INVOKABLE bool apply();
    QDateTime start() const { return startAt_; }
    QDateTime end() const { return endAt_; }
    QDateTime deadline() const { return deadlineAt_; }

Q_SIGNALS:
    void changed();

private:
    QString start_;
    QString end_;
    QString deadline_;
    bool keepOpen_ = false;
    QString status_;
    QVariantList statuses_;
    bool final_ = false;
    QString error_;
    QDateTime startAt_;
    QDateTime endAt_;
    QDateTime deadlineAt_;
};
