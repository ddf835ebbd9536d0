#pragma once

// The administrators' list of the network's structures (international
// agencies and national cash points): filters by status and type, a
// summary of the rows loaded so far, and the status change (sheet, then
// confirmation "Active → Suspendue", then the change).

#include "admin_list_screen.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AdminProvider;
class AuthProvider;

class AdminAgenciesScreenState : public AdminListScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AdminPrompt *statusSheet READ statusSheet CONSTANT)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY changed)
    Q_PROPERTY(QString typeFilter READ typeFilter NOTIFY changed)
    Q_PROPERTY(QVariantList statusFilters READ statusFilters CONSTANT)
    Q_PROPERTY(QVariantList typeFilters READ typeFilters CONSTANT)
    // [{label, value, tone, icon}]
    Q_PROPERTY(QVariantList overview READ overview NOTIFY changed)
    Q_PROPERTY(QString shownText READ shownText NOTIFY changed)
    // [{agencyId, key, title, subtitle, statusLabel, statusTone, pills: [{icon, text}], expanded}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // [{word, label, tone, current}] of the status sheet.
    Q_PROPERTY(QVariantList sheetRows READ sheetRows NOTIFY changed)

public:
    explicit AdminAgenciesScreenState(QObject *parent = nullptr);
    AdminAgenciesScreenState(AdminProvider *admin, AuthProvider *auth, QObject *parent = nullptr);
    ~AdminAgenciesScreenState() override;

    // The card label and tone of a status word ("Dépôt requis" for any
    // word outside the four).
    static QString statusLabel(const QString &status);
    static QString statusTone(const QString &status);
    // A volume in its compact form: "999 USD", "1,5 k USD", "2,5 M USD".
    static QString compactVolume(double value);
    // A volume entry as a real number: 0 when absent or unreadable.
    static double volumeOf(const OrderedJson *value);

    AdminPrompt *statusSheet() const { return statusSheet_; }
    QString statusFilter() const { return statusFilter_; }
    QString typeFilter() const { return typeFilter_; }
    QVariantList statusFilters() const;
    QVariantList typeFilters() const;
    QVariantList overview() const;
    QString shownText() const;
    QVariantList rows() const;
    QVariantList sheetRows() const;

    QCoro::Task<void> loadAgencies();
    Q_INVOKABLE void load();
    Q_INVOKABLE void chooseStatus(const QString &word);
    Q_INVOKABLE void chooseType(const QString &word);
    Q_INVOKABLE void toggle(const QString &agencyId);
    QCoro::Task<void> changeStatusOf(QString agencyId);
    Q_INVOKABLE void changeStatus(const QString &agencyId);

private:
    AdminPrompt *statusSheet_ = nullptr;
    QString statusFilter_ = QStringLiteral("all");
    QString typeFilter_ = QStringLiteral("all");
    QSet<QString> expanded_;
    QString sheetCurrent_;
};
