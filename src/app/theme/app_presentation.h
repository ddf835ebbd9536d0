#pragma once

// The presentation the wallet service publishes: the font of each audience,
// the appearance in force (the main appearance in root's document), root's
// schedule of colour rules and the time of the next scheduled palette
// change. Immutable values; a document that fails a check throws an
// AppearanceFormatError carrying the French reason (never shown).
//
// The client never evaluates the schedule: the service sends the appearance
// in force and when it next changes.

#include "client/json/ordered_json.h"
#include "theme/app_appearance.h"
#include "theme/app_audience.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class AppearanceScheduleRule
{
public:
    static constexpr int maxRules = 24;
    static constexpr int maxNameCodePoints = 64;

    AppearanceScheduleRule() = default;
    // A recurring rule (weekdays 1 = Monday … 7 = Sunday, sorted here).
    static AppearanceScheduleRule recurring(QString name, QList<int> weekdays, QString themeId,
                                            AppAppearanceColors light, AppAppearanceColors dark);
    // An event from `startDate` to `endDate`, both included.
    static AppearanceScheduleRule event(QString name, QDate startDate, QDate endDate, QString themeId,
                                        AppAppearanceColors light, AppAppearanceColors dark);

    static AppearanceScheduleRule fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
    OrderedJson toOrderedJson() const;
    // The rules of "appearance_schedule": null gives none.
    static QList<AppearanceScheduleRule> parseList(const QJsonValue &value);
    // "YYYY-MM-DD" of the calendar day (UTC for a time).
    static QString dateString(const QDateTime &time);
    static QString dateString(const QDate &date);
    // A strict "YYYY-MM-DD": no rolled-over days or months.
    static std::optional<QDate> parseDate(const QJsonValue &value);

    // `appearance` with this rule's theme and two colour sets; its font,
    // background, glass and header stay.
    AppAppearance applyTo(const AppAppearance &appearance) const;

    const QString &name() const { return name_; }
    const QList<int> &weekdays() const { return weekdays_; }
    const std::optional<QDate> &startDate() const { return startDate_; }
    const std::optional<QDate> &endDate() const { return endDate_; }
    bool isEvent() const { return startDate_.has_value(); }
    const QString &themeId() const { return themeId_; }
    const AppAppearanceColors &light() const { return light_; }
    const AppAppearanceColors &dark() const { return dark_; }

    bool operator==(const AppearanceScheduleRule &) const = default;

private:
    QString name_;
    QList<int> weekdays_;
    std::optional<QDate> startDate_;
    std::optional<QDate> endDate_;
    QString themeId_ = QStringLiteral("zorvane");
    AppAppearanceColors light_;
    AppAppearanceColors dark_;
};

size_t qHash(const AppearanceScheduleRule &rule, size_t seed = 0);

class AppPresentation
{
public:
    // The default presentation: revision 0, "inter" everywhere, the default
    // appearance, nothing scheduled.
    AppPresentation();
    static const AppPresentation &defaultPresentation();

    // The audience keys in their order: "public", "admin", "root".
    static const QStringList &audienceKeys();

    static AppPresentation fromJson(const OrderedJson &value);
    static AppPresentation fromJson(const QJsonValue &value);
    // The document without its schedule (reading it back gives an empty one).
    OrderedJson toJson() const;

    QString fontFor(AppAudience audience) const;

    int revision() const { return revision_; }
    // Audience key → font id, the three keys in their order.
    const QMap<QString, QString> &fonts() const { return fonts_; }
    bool persisted() const { return revision_ > 0; }
    const std::optional<QDateTime> &updatedAt() const { return updatedAt_; }
    const AppAppearance &appearance() const { return appearance_; }
    const QList<AppearanceScheduleRule> &appearanceSchedule() const { return schedule_; }
    const std::optional<QDateTime> &nextPaletteChangeAt() const { return nextPaletteChangeAt_; }

    // A copy with other values (the holder builds its adopted records so).
    AppPresentation withRevision(int revision, std::optional<QDateTime> updatedAt) const;
    AppPresentation withFonts(QMap<QString, QString> fonts) const;
    AppPresentation withAppearance(AppAppearance appearance) const;
    AppPresentation withSchedule(QList<AppearanceScheduleRule> schedule) const;
    AppPresentation withNextPaletteChangeAt(std::optional<QDateTime> time) const;

    bool operator==(const AppPresentation &) const = default;

private:
    int revision_ = 0;
    QMap<QString, QString> fonts_;
    std::optional<QDateTime> updatedAt_;
    AppAppearance appearance_;
    QList<AppearanceScheduleRule> schedule_;
    std::optional<QDateTime> nextPaletteChangeAt_;
};
