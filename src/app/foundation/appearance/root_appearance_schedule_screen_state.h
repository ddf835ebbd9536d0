#pragma once

// "Calendrier des couleurs" (root): the working copy of the schedule of
// colour rules, edited rule by rule, reordered (the order is the priority)
// and published as a whole against the revision it was taken from. A
// document that changed under the page blocks publication until the
// published schedule is taken again.

#include "foundation/appearance/appearance_page_base.h"
#include "foundation/appearance/schedule_rule_dialog_state.h"
#include "theme/app_presentation.h"
#include "theme/appearance_value.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>



class RootAppearanceScheduleScreenState : public AppearancePageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY changed)
    Q_PROPERTY(QString rootError READ rootError NOTIFY changed)
    Q_PROPERTY(QVariantList rules READ rulesValue NOTIFY changed)
    Q_PROPERTY(int ruleCount READ ruleCount NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool stale READ stale NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool canPublish READ canPublish NOTIFY changed)
    Q_PROPERTY(bool showRefresh READ showRefresh NOTIFY changed)
    Q_PROPERTY(ScheduleRuleDialogState *dialog READ dialog CONSTANT)

public:
    using Today = std::function<QDate()>;
    static const QString publishedText;

    explicit RootAppearanceScheduleScreenState(QObject *parent = nullptr);
    ~RootAppearanceScheduleScreenState() override;

    // The day the date picker is bounded from (today in Kinshasa by default).
    void setToday(Today today) { today_ = std::move(today); }

    // The user id, "|" and the session generation while an unlocked root
    // with a user id is signed in.
    std::optional<QString> rootScope() const;
    bool allowed() const { return rootScope().has_value(); }
    bool hasDocument() const;
    QString rootError() const;
    const QList<AppearanceScheduleRule> &rules() const { return rules_; }
    QVariantList rulesValue() const;
    int ruleCount() const { return int(rules_.size()); }
    QString message() const { return message_.value_or(QString()); }
    bool saving() const { return saving_; }
    bool stale() const;
    bool canAdd() const { return !saving_ && rules_.size() < AppearanceScheduleRule::maxRules; }
    bool canPublish() const;
    bool showRefresh() const { return !rootError().isEmpty() || message_.has_value(); }
    ScheduleRuleDialogState *dialog() const { return dialog_; }

    // Opens the rule dialog for the rule at `index`, or for a new rule
    // with -1.
    Q_INVOKABLE void editRule(int index);
    Q_INVOKABLE void moveRule(int from, int to);
    Q_INVOKABLE void removeRule(int index);
    // "Reprendre le calendrier publié": local changes are dropped.
    Q_INVOKABLE void retakePublished();
    Q_INVOKABLE void publish();
    Q_INVOKABLE void reload();

    QCoro::Task<> handlePublish();

protected:
    void holdersChanged() override;

    bool isCurrentScope(const QString &scope) const override;
    void readRootDocument() override { reload(); }

private:
    void takeRule(const AppearanceScheduleRule &rule);
    void takeDocumentIfNeeded();

    ScheduleRuleDialogState *dialog_ = nullptr;
    Today today_;
    std::optional<QList<AppearanceScheduleRule>> working_;
    QList<AppearanceScheduleRule> rules_;
    std::optional<int> baseRevision_;
    std::optional<QString> scope_;
    std::optional<QString> message_;
    bool saving_ = false;
    // The rule the dialog edits and the scope it was opened in.
    std::optional<int> dialogIndex_;
    std::optional<QString> dialogScope_;
};
