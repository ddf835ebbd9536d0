/*
 * Holds the fields of one schedule rule while it is edited, and separately the state of a month
 * grid in which a range of days is picked. openFor() fills the rule's fields, the setters change
 * them, and keep() builds a rule, checks it and emits it; cancel() closes without a result. The
 * picker is started with begin(), takes days through choose() and shows six weeks through cells().
 * The two classes do not call each other, and each has its own bounds for the selectable days.
 */
#include "foundation/appearance/schedule_rule_dialog_state.h"

#include <QLocale>
#include <QVariantMap>

#include <algorithm>

ScheduleRuleDialogState::ScheduleRuleDialogState(QObject *parent)
    : QObject(parent)
{
}

QString ScheduleRuleDialogState::weekdayName(int day)
{
    static const QStringList names{QStringLiteral("Lundi"),    QStringLiteral("Mardi"),  QStringLiteral("Mercredi"),
                                   QStringLiteral("Jeudi"),    QStringLiteral("Vendredi"), QStringLiteral("Samedi"),
                                   QStringLiteral("Dimanche")};
    // Days run from 1 for Monday to 7 for Sunday, as QDate::dayOfWeek() counts them. Any other
    // number gives an empty name.
    return day >= 1 && day <= 7 ? names.at(day - 1) : QString();
}

void ScheduleRuleDialogState::openFor(const AppAppearance &main, const std::optional<AppearanceScheduleRule> &rule,
                                      QDate today)
{
    // Every field is set again, so nothing of an earlier rule, such as its dates or error, shows
    // up in the next one.
    today_ = today;
    name_ = rule ? rule->name() : QString();
    weekdays_ = rule ? rule->weekdays() : QList<int>();
    event_ = rule && rule->isEvent();
    dates_.reset();
    // An event lacking one of its dates opens with none, and canKeep() is then false until a range
    // is set.
    if (rule && rule->isEvent() && rule->startDate() && rule->endDate())
        dates_ = std::make_pair(*rule->startDate(), *rule->endDate());
    // An existing rule is laid over the main appearance to give a complete draft; a new rule
    // starts from the main appearance itself.
    draft_ = rule ? rule->applyTo(main) : main;
    error_.clear();
    open_ = true;
    // The fields are announced before the opening, so a listener to openChanged finds them up to
    // date.
    Q_EMIT changed();
    Q_EMIT openChanged();
}

void ScheduleRuleDialogState::cancel()
{
    // Cancelling a closed dialog emits nothing, so an owner can call this without asking whether
    // it is open.
    if (!open_)
        return;
    open_ = false;
    Q_EMIT openChanged();
}

void ScheduleRuleDialogState::setName(const QString &name)
{
    if (name_ == name)
        return;
    name_ = name;
    // The error came from checking the former input, so any edit here takes it away.
    error_.clear();
    Q_EMIT changed();
}

void ScheduleRuleDialogState::setEvent(bool event)
{
    if (event_ == event)
        return;
    // The days and the dates are both kept while switching.
    event_ = event;
    error_.clear();
    Q_EMIT changed();
}

QVariantList ScheduleRuleDialogState::weekdaysValue() const
{
    QVariantList list;
    for (int day : weekdays_)
        list.append(day);
    return list;
}

QVariantList ScheduleRuleDialogState::weekdayEntries() const
{
    QVariantList list;
    for (int day = 1; day <= 7; ++day) {
        list.append(QVariantMap{{QStringLiteral("day"), day},
                                {QStringLiteral("label"), weekdayName(day)},
                                {QStringLiteral("selected"), weekdays_.contains(day)}});
    }
    return list;
}

void ScheduleRuleDialogState::toggleWeekday(int day)
{
    if (day < 1 || day > 7)
        return;
    if (weekdays_.contains(day))
        weekdays_.removeAll(day);
    else
        weekdays_.append(day);
    // Sorting makes the result independent of the order of clicks: choosing 5 and then 1 gives 1,
    // 5.
    std::sort(weekdays_.begin(), weekdays_.end());
    error_.clear();
    Q_EMIT changed();
}

QString ScheduleRuleDialogState::datesText() const
{
    if (!dates_)
        return QStringLiteral("Choisir les dates");
    return AppearanceScheduleRule::dateString(dates_->first) + QStringLiteral(" — ")
        + AppearanceScheduleRule::dateString(dates_->second);
}

void ScheduleRuleDialogState::setDates(QDate start, QDate end)
{
    // A refused range leaves the former dates in place. Equal dates pass and make an event of one
    // day.
    if (!start.isValid() || !end.isValid() || end < start)
        return;
    dates_ = std::make_pair(start, end);
    error_.clear();
    Q_EMIT changed();
}

void ScheduleRuleDialogState::setDateTexts(const QString &start, const QString &end)
{
    // Text that is not an ISO date parses to an invalid date, which setDates() ignores.
    setDates(QDate::fromString(start, Qt::ISODate), QDate::fromString(end, Qt::ISODate));
}

QString ScheduleRuleDialogState::startText() const
{
    return dates_ ? AppearanceScheduleRule::dateString(dates_->first) : QString();
}

QString ScheduleRuleDialogState::endText() const
{
    return dates_ ? AppearanceScheduleRule::dateString(dates_->second) : QString();
}

QDate ScheduleRuleDialogState::firstSelectable() const
{
    // With today in 2025 the first day is 1 January 2015. A rule that starts earlier moves the
    // bound back to its own start, so its range stays inside.
    QDate first(today_.year() - 10, 1, 1);
    if (dates_ && dates_->first < first)
        first = dates_->first;
    return first;
}

QDate ScheduleRuleDialogState::lastSelectable() const
{
    // The same widening at the other end: from 2025 the last day is 31 December 2040, or the
    // rule's own end if later.
    QDate last(today_.year() + 15, 12, 31);
    if (dates_ && dates_->second > last)
        last = dates_->second;
    return last;
}

void ScheduleRuleDialogState::setDraft(const AppearanceValue &draft)
{
    // An equal draft is not announced, so a view that writes back what it was given does not set
    // off another round.
    if (draft_ == draft.record())
        return;
    draft_ = draft.record();
    Q_EMIT changed();
}

bool ScheduleRuleDialogState::canKeep() const
{
    // Only the kind now selected counts: chosen weekdays do not make an event without dates valid.
    return event_ ? dates_.has_value() : !weekdays_.isEmpty();
}

void ScheduleRuleDialogState::keep()
{
    if (!open_ || !canKeep())
        return;
    const QString name = name_.trimmed();
    // The fields of the other kind are left out, though they are kept while switching. canKeep()
    // has made sure that dates_ is set before it is read here.
    const AppearanceScheduleRule built = event_
        ? AppearanceScheduleRule::event(name, dates_->first, dates_->second, draft_.themeId(), draft_.light(), draft_.dark())
        : AppearanceScheduleRule::recurring(name, weekdays_, draft_.themeId(), draft_.light(), draft_.dark());
    AppearanceScheduleRule checked;
    try {
        // Every check of the record applies (the name's length, the days,
        // the dates as calendar days).
        checked = AppearanceScheduleRule::fromJson(built.toJson());
    } catch (const AppearanceFormatError &error) {
        error_ = error.message();
        Q_EMIT changed();
        return;
    }
    // Lowered before kept is emitted, so a listener that calls cancel() in response does not cause
    // a second openChanged.
    open_ = false;
    Q_EMIT kept(checked);
    Q_EMIT openChanged();
}

// ---------------------------------------------------------------- date range

DateRangePickerState::DateRangePickerState(QObject *parent)
    : QObject(parent)
{
    const QDate today = QDate::currentDate();
    first_ = QDate(today.year() - 10, 1, 1);
    last_ = QDate(today.year() + 15, 12, 31);
    // month_ is kept on the first day of a month, which the comparisons in canGoBack() and
    // canGoForward() rely on.
    month_ = QDate(today.year(), today.month(), 1);
}

void DateRangePickerState::setFirstSelectable(QDate date)
{
    if (first_ == date)
        return;
    // Moving a bound changes neither the days already chosen nor the month shown; begin() is what
    // brings the month inside the bounds.
    first_ = date;
    Q_EMIT changed();
}

void DateRangePickerState::setLastSelectable(QDate date)
{
    if (last_ == date)
        return;
    last_ = date;
    Q_EMIT changed();
}

void DateRangePickerState::begin(QDate start, QDate end)
{
    start_ = start.isValid() ? start : QDate();
    // An end is kept only with a valid start and not before it; otherwise the picker waits for the
    // last day.
    end_ = start_.isValid() && end.isValid() && end >= start_ ? end : QDate();
    QDate shown = start_.isValid() ? start_ : QDate::currentDate();
    // Only the month shown is brought within the bounds, not the chosen start. With no start and a
    // last day in December 2024, a picker begun in 2025 opens on December 2024.
    if (first_.isValid() && shown < first_)
        shown = first_;
    if (last_.isValid() && shown > last_)
        shown = last_;
    month_ = QDate(shown.year(), shown.month(), 1);
    Q_EMIT changed();
}

void DateRangePickerState::beginTexts(const QString &start, const QString &end)
{
    begin(QDate::fromString(start, Qt::ISODate), QDate::fromString(end, Qt::ISODate));
}

void DateRangePickerState::chooseText(const QString &date)
{
    choose(QDate::fromString(date, Qt::ISODate));
}

QString DateRangePickerState::startText() const
{
    return start_.isValid() ? start_.toString(Qt::ISODate) : QString();
}

QString DateRangePickerState::endText() const
{
    return end_.isValid() ? end_.toString(Qt::ISODate) : QString();
}

bool DateRangePickerState::selectable(QDate date) const
{
    // An invalid bound means no limit on that side.
    return date.isValid() && (!first_.isValid() || date >= first_) && (!last_.isValid() || date <= last_);
}

void DateRangePickerState::choose(QDate date)
{
    if (!selectable(date))
        return;
    // Choosing 10 and then 15 gives 10 to 15, and a third choice of 12 starts over at 12. With
    // only 10 chosen, 8 replaces it, while 10 again makes a range of one day.
    if (!start_.isValid() || end_.isValid() || date < start_) {
        start_ = date;
        end_ = QDate();
    } else {
        end_ = date;
    }
    Q_EMIT changed();
}

void DateRangePickerState::previousMonth()
{
    if (!canGoBack())
        return;
    month_ = month_.addMonths(-1);
    Q_EMIT changed();
}

void DateRangePickerState::nextMonth()
{
    if (!canGoForward())
        return;
    month_ = month_.addMonths(1);
    Q_EMIT changed();
}

bool DateRangePickerState::canGoBack() const
{
    // The bound is reduced to the first of its month: with a first day of 15 March, going back is
    // possible from April but not from March.
    return !first_.isValid() || month_ > QDate(first_.year(), first_.month(), 1);
}

bool DateRangePickerState::canGoForward() const
{
    return !last_.isValid() || month_ < QDate(last_.year(), last_.month(), 1);
}

QString DateRangePickerState::monthTitle() const
{
    const QString text = QLocale(QLocale::French).toString(month_, QStringLiteral("MMMM yyyy"));
    // French month names are written in lower case, so "mars 2025" is shown as "Mars 2025".
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

QVariantList DateRangePickerState::cells() const
{
    QVariantList list;
    // Goes back to the Monday on or before the first: 1 August 2025 is a Friday, day 5, so the
    // grid starts 4 days earlier, on 28 July.
    const QDate firstCell = month_.addDays(1 - month_.dayOfWeek());
    // Six full weeks, because up to 6 leading days and 31 days of the month make 37, more than
    // five weeks hold. The grid thus keeps one size for every month.
    for (int i = 0; i < 42; ++i) {
        const QDate date = firstCell.addDays(i);
        // Until the last day is chosen, the range is the start day alone.
        const bool inRange = start_.isValid() && date >= start_ && (end_.isValid() ? date <= end_ : date == start_);
        list.append(QVariantMap{{QStringLiteral("day"), date.day()},
                                {QStringLiteral("date"), date.toString(Qt::ISODate)},
                                {QStringLiteral("inMonth"), date.month() == month_.month()},
                                {QStringLiteral("selectable"), selectable(date)},
                                {QStringLiteral("inRange"), inRange},
                                {QStringLiteral("edge"), date == start_ || date == end_}});
    }
    return list;
}

QString DateRangePickerState::rangeText() const
{
    if (!start_.isValid())
        return QStringLiteral("Choisissez le premier jour");
    if (!end_.isValid())
        return AppearanceScheduleRule::dateString(start_) + QStringLiteral(" — choisissez le dernier jour");
    return AppearanceScheduleRule::dateString(start_) + QStringLiteral(" — ") + AppearanceScheduleRule::dateString(end_);
}
