#pragma once

// The organizations page: the user's organizations filtered by a search and
// three chip filters, the public actions strip, and the loading, error and
// empty states read from the organization holder.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class OrganizationProvider;

class OrganizationsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY changed)
    Q_PROPERTY(QString typeFilter READ typeFilter NOTIFY changed)
    Q_PROPERTY(QString roleFilter READ roleFilter NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QVariantList publicActions READ publicActions NOTIFY changed)
    Q_PROPERTY(QVariantList statusChips READ statusChips CONSTANT)
    Q_PROPERTY(QVariantList typeChips READ typeChips CONSTANT)
    Q_PROPERTY(QVariantList roleChips READ roleChips CONSTANT)
    Q_PROPERTY(bool showLoading READ showLoading NOTIFY changed)
    Q_PROPERTY(bool showError READ showError NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(bool showNoMatch READ showNoMatch NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)

public:
    explicit OrganizationsScreenState(QObject *parent = nullptr);
    OrganizationsScreenState(OrganizationProvider *holder, QObject *parent = nullptr);
    ~OrganizationsScreenState() override;

    QString search() const { return search_; }
    void setSearch(const QString &text);
    QString statusFilter() const { return statusFilter_; }
    QString typeFilter() const { return typeFilter_; }
    QString roleFilter() const { return roleFilter_; }
    QVariantList rows() const;
    QVariantList publicActions() const;
    QVariantList statusChips() const;
    QVariantList typeChips() const;
    QVariantList roleChips() const;
    bool showLoading() const;
    bool showError() const;
    bool showEmpty() const;
    bool showNoMatch() const;
    QString errorText() const;
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    // The two loads of the opening.
    Q_INVOKABLE void load();
    // "Réessayer": the user's organizations only.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void chooseStatus(const QString &value);
    Q_INVOKABLE void chooseType(const QString &value);
    Q_INVOKABLE void chooseRole(const QString &value);
    // The route of the creation, with its type when one is given.
    Q_INVOKABLE static QString createRoute(const QString &type);
    // A card's tap: its workspace route, or the invalid notice.
    Q_INVOKABLE void open(const QString &organizationId);

Q_SIGNALS:
    void changed();
    void navigate(const QString &route);
    void notice(const QString &text, bool failure);

private:
    QPointer<OrganizationProvider> holder_;
    QString search_;
    QString statusFilter_ = QStringLiteral("all");
    QString typeFilter_ = QStringLiteral("all");
    QString roleFilter_ = QStringLiteral("all");
    bool pageCurrent_ = true;
};
