#pragma once

// The round of a vote as the root console edits it: the stage of the
// competition, its common key and the place the vote is reserved to. Used
// by the creation form (on an empty vote) and by the place and stage dialog
// (on the vote itself); only the fields the stage and level show are
// checked and sent.

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class VoteRoundFieldsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int stage READ stage WRITE setStage NOTIFY changed)
    Q_PROPERTY(int standaloneLevel READ standaloneLevel WRITE setStandaloneLevel NOTIFY changed)
    Q_PROPERTY(QString competitionKey READ competitionKey WRITE setCompetitionKey NOTIFY changed)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY changed)
    Q_PROPERTY(QString province READ province WRITE setProvince NOTIFY changed)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY changed)
    Q_PROPERTY(QVariantList stages READ stages CONSTANT)
    Q_PROPERTY(QVariantList levels READ levels CONSTANT)
    Q_PROPERTY(bool isFinal READ isFinal NOTIFY changed)
    Q_PROPERTY(bool showKey READ showKey NOTIFY changed)
    Q_PROPERTY(bool showLevel READ showLevel NOTIFY changed)
    Q_PROPERTY(bool showCountry READ showCountry NOTIFY changed)
    Q_PROPERTY(bool showProvince READ showProvince NOTIFY changed)
    Q_PROPERTY(bool showCity READ showCity NOTIFY changed)
    Q_PROPERTY(QString placeNote READ placeNote NOTIFY changed)
    Q_PROPERTY(QString keyError READ keyError NOTIFY changed)
    Q_PROPERTY(QString countryError READ countryError NOTIFY changed)
    Q_PROPERTY(QString provinceError READ provinceError NOTIFY changed)
    Q_PROPERTY(QString cityError READ cityError NOTIFY changed)

public:
    explicit VoteRoundFieldsState(QObject *parent = nullptr);

    // Starts from `vote` (an empty map for a new vote).
    Q_INVOKABLE void initFromVote(const QVariantMap &vote);

    int stage() const { return stage_; }
    void setStage(int stage);
    int standaloneLevel() const { return standaloneLevel_; }
    void setStandaloneLevel(int level);
    QString competitionKey() const { return key_; }
    void setCompetitionKey(const QString &text);
    QString country() const { return country_; }
    void setCountry(const QString &text);
    QString province() const { return province_; }
    void setProvince(const QString &text);
    QString city() const { return city_; }
    void setCity(const QString &text);

    QVariantList stages() const;
    QVariantList levels() const;
    // The effective level: province for a provincial round, country for the
    // final, the chosen one for a standalone vote.
    int level() const;
    bool isFinal() const;
    bool showKey() const;
    bool showLevel() const;
    bool showCountry() const;
    bool showProvince() const;
    bool showCity() const;
    QString placeNote() const;
    QString keyError() const { return keyError_; }
    QString countryError() const { return countryError_; }
    QString provinceError() const { return provinceError_; }
    QString cityError() const { return cityError_; }

    // Checks the shown fields; their messages stay until the next check.
    Q_INVOKABLE bool validate();
    // competition_stage, competition_key (null when standalone), geographic_scope.
    Q_INVOKABLE QVariantMap payload() const;

Q_SIGNALS:
    void changed();

private:
    void set(QString &field, const QString &text);

    int stage_ = 0;
    int standaloneLevel_ = 0;
    QString key_;
    QString country_ = QStringLiteral("CD");
    QString province_;
    QString city_;
    QString keyError_;
    QString countryError_;
    QString provinceError_;
    QString cityError_;
};
