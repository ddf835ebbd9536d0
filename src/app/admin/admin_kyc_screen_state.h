#pragma once

// The administrators' queue of identity dossiers: a status filter always
// sent ("all" included), pages of dossiers with their identity data and
// document files, and the three decisions (review, rejection with a
// reason, approval), each confirmed first and one at a time per dossier.
// A change of admin session or viewer during a dialog or a request drops
// its result silently.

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
class HttpClient;
class UrlLauncher;

class AdminKycScreenState : public AdminListScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AdminPrompt *reasonDialog READ reasonDialog CONSTANT)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY changed)
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    // [{userId, key, title, subtitle, statusLabel, statusTone, chips: [text],
    //   documents: [{label, path}], busy, expanded}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)

public:
    explicit AdminKycScreenState(QObject *parent = nullptr);
    AdminKycScreenState(AdminProvider *admin, AuthProvider *auth, HttpClient *client, UrlLauncher *launcher,
                        QObject *parent = nullptr);
    ~AdminKycScreenState() override;

    AdminPrompt *reasonDialog() const { return reasonDialog_; }
    QString statusFilter() const { return statusFilter_; }
    QVariantList filters() const;
    QVariantList rows() const;
    bool emptyShown() const;
    bool isBusy(const QString &userId) const { return busy_.contains(userId); }

    QCoro::Task<void> loadDossiers();
    Q_INVOKABLE void load();
    Q_INVOKABLE void chooseFilter(const QString &word);
    Q_INVOKABLE void toggle(const QString &userId);
    QCoro::Task<void> updateStatus(QString userId, QString status);
    Q_INVOKABLE void decide(const QString &userId, const QString &status);
    // The absolute address of a stored file, as the service serves it.
    QString fileUrl(const QString &path) const;
    Q_INVOKABLE void openDocument(const QString &path);

private:
    HttpClient *client_ = nullptr;
    QPointer<UrlLauncher> launcher_;
    AdminPrompt *reasonDialog_ = nullptr;
    QString statusFilter_ = QStringLiteral("pending");
    QSet<QString> busy_;
    QSet<QString> expanded_;
};
