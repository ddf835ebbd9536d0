#pragma once

// "Règle de couleur": one rule of root's colour schedule, recurring on
// weekdays or an event between two dates, with its theme and colours. The
// kept rule goes through the record's own checks (written and read back),
// so a rule that the service would refuse never leaves the dialog.

#include "theme/app_presentation.h"
#include "theme/appearance_value.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ScheduleRuleDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the schedule page.")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(bool event READ isEvent WRITE setEvent NOTIFY changed)
    Q_PROPERTY(QVariantList weekdays READ weekdaysValue NOTIFY changed)
    Q_PROPERTY(QVariantList weekdayEntries READ weekdayEntries NOTIFY changed)
    Q_PROPERTY(bool hasDates READ hasDates NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    Q_PROPERTY(QString datesText READ datesText NOTIFY changed)
    Q_PROPERTY(QString firstSelectableText READ firstSelectableText NOTIFY changed)
    Q_PROPERTY(QString lastSelectableText READ lastSelectableText NOTIFY changed)
    Q_PROPERTY(AppearanceValue draft READ draft NOTIFY changed)
    Q_PROPERTY(bool canKeep READ canKeep NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit ScheduleRuleDialogState(QObject *parent = nullptr);

    // Opens the dialog over `main` for `rule` (none: a new rule); `today`
    // bounds the selectable dates.
    void openFor(const AppAppearance &main, const std::optional<AppearanceScheduleRule> &rule, QDate today);
    // Closes it without a rule.
    Q_INVOKABLE void cancel();
    // "Garder la règle": emits `kept` with the checked rule and closes, or
    // stays open with the reason.
    Q_INVOKABLE void keep();

    bool isOpen() const { return open_; }
    QString name() const { return name_; }
    void setName(const QString &name);
    bool isEvent() const { return event_; }
    void setEvent(bool event);
    QVariantList weekdaysValue() const;
    // The seven weekdays as {day, label, selected}.
    QVariantList weekdayEntries() const;
    Q_INVOKABLE void toggleWeekday(int day);
    bool hasDates() const { return dates_.has_value(); }
    QDate startDate() const { return dates_ ? dates_->first : QDate(); }
    QDate endDate() const { return dates_ ? dates_->second : QDate(); }
    QString startText() const;
    QString endText() const;
    QString datesText() const;
    void setDates(QDate start, QDate end);
    // The same from "YYYY-MM-DD" texts (what the picker gives QML).
    Q_INVOKABLE void setDateTexts(const QString &start, const QString &end);
    QDate firstSelectable() const;
    QDate lastSelectable() const;
    QString firstSelectableText() const { return firstSelectable().toString(Qt::ISODate); }
    QString lastSelectableText() const { return lastSelectable().toString(Qt::ISODate); }
    AppearanceValue draft() const { return AppearanceValue(draft_); }
    Q_INVOKABLE void setDraft(const AppearanceValue &draft);
    bool canKeep() const;
    QString errorText() const { return error_; }

    static QString weekdayName(int day);

Q_SIGNALS:
    void changed();
    void openChanged();
    void kept(const AppearanceScheduleRule &rule);

private:
    bool open_ = false;
    QString name_;
    QList<int> weekdays_;
    bool event_ = false;
    std::optional<std::pair<QDate, QDate>> dates_;
    AppAppearance draft_;
    QDate today_;
    QString error_;
};

// The date-range picker of the rule dialog: one month at a time, a first
// tap chooses the start, a second the end (a date before the start starts
// again there). Dates outside the selectable span cannot be chosen.
class DateRangePickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString firstSelectable READ firstSelectableText WRITE setFirstSelectableText NOTIFY changed)
    Q_PROPERTY(QString lastSelectable READ lastSelectableText WRITE setLastSelectableText NOTIFY changed)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    // 42 cells, Monday first: {day, date, inMonth, selectable, inRange, edge}.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY changed)

public:
    explicit DateRangePickerState(QObject *parent = nullptr);

    QDate firstSelectable() const { return first_; }
    void setFirstSelectable(QDate date);
    QDate lastSelectable() const { return last_; }
    void setLastSelectable(QDate date);
    QString firstSelectableText() const { return first_.toString(Qt::ISODate); }
    void setFirstSelectableText(const QString &date) { setFirstSelectable(QDate::fromString(date, Qt::ISODate)); }
    QString lastSelectableText() const { return last_.toString(Qt::ISODate); }
    void setLastSelectableText(const QString &date) { setLastSelectable(QDate::fromString(date, Qt::ISODate)); }
    // The range shown when the picker opens (an invalid start: none).
    void begin(QDate start, QDate end);
    void choose(QDate date);
    // The same from "YYYY-MM-DD" texts; an empty start: no range yet.
    Q_INVOKABLE void beginTexts(const QString &start, const QString &end);
    Q_INVOKABLE void chooseText(const QString &date);
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();

    QString monthTitle() const;
    QVariantList cells() const;
    bool canGoBack() const;
    bool canGoForward() const;
    QDate start() const { return start_; }
    QDate end() const { return end_; }
    QString startText() const;
    QString endText() const;
    bool complete() const { return start_.isValid() && end_.isValid(); }
    QString rangeText() const;

Q_SIGNALS:
    void changed();

private:
    bool selectable(QDate date) const;

    QDate first_;
    QDate last_;
    QDate month_; // the first day of the month shown
    QDate start_;
    QDate end_;
};
