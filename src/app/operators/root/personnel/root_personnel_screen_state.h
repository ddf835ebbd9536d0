#pragma once

// The root registry of the platform's professional identities: pages of 50
// under a search (350 ms after the last key, at once on enter or clear) and
// two filters, each row with its role, status and active assignments. The
// root holder, the viewer and the root session epoch are taken once, when
// the page is made; once any of them no longer holds the page stops for
// good ("Une session Root active est requise.").

#include "operators/admin/admin_page_controller.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AuthProvider;
class RootProvider;
class WalletService;

class RootPersonnelScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AdminPageController *list READ list CONSTANT)
    Q_PROPERTY(bool usable READ usable NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QString roleFilter READ roleFilter WRITE setRoleFilter NOTIFY changed)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY changed)
    Q_PROPERTY(QVariantList roleFilters READ roleFilters CONSTANT)
    Q_PROPERTY(QVariantList statusFilters READ statusFilters CONSTANT)
    // [{key, number, userId, title, subtitle, assignments}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool firstPageLoading READ firstPageLoading NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)

public:
    static constexpr int searchDelayMs = 350;
    static inline const QString invalidRegistry = QStringLiteral("Le registre du personnel reçu est invalide.");

    explicit RootPersonnelScreenState(QObject *parent = nullptr);
    ~RootPersonnelScreenState() override;

    AdminPageController *list() const { return list_; }
    bool usable() const;
    QString search() const { return search_; }
    void setSearch(const QString &text);
    QString roleFilter() const { return roleFilter_; }
    void setRoleFilter(const QString &key);
    QString statusFilter() const { return statusFilter_; }
    void setStatusFilter(const QString &key);
    QVariantList roleFilters() const;
    QVariantList statusFilters() const;
    QVariantList rows() const;
    bool firstPageLoading() const;
    bool emptyShown() const;
    bool searchPending() const { return searchTimer_.isActive(); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();
    // The address of the detail page of a row, or "" when it cannot open.
    Q_INVOKABLE QString detailRoute(int index) const;

    // The checked page: every entry an object with a staff number and a
    // user id, else the whole page is refused.
    static OrderedJson checkedPage(OrderedJson answer);

    QCoro::Task<void> doLoad();

Q_SIGNALS:
    void changed();

private:
    QPointer<RootProvider> root_;
    QPointer<AuthProvider> auth_;
    QString viewer_;
    qint64 revision_ = -1;
    AdminPageController *list_ = nullptr;
    std::shared_ptr<WalletService> service_;
    QString search_;
    QString roleFilter_ = QStringLiteral("all");
    QString statusFilter_ = QStringLiteral("all");
    QTimer searchTimer_;
};
