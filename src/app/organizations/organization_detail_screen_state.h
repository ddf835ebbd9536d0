#pragma once

// The workspace of one organization: the loading of the whole workspace,
// its six tabs, the information tab (record, profile, balances), the
// editing and the closing of the organization. The record is shown only
// once the holder's organization is the route's one.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class OrganizationProvider;

class OrganizationDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orgId READ orgId WRITE setOrgId NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasOrganization READ hasOrganization NOTIFY changed)
    Q_PROPERTY(bool showInfoError READ showInfoError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY changed)
    Q_PROPERTY(QVariantList profileRows READ profileRows NOTIFY changed)
    Q_PROPERTY(QString balanceUsd READ balanceUsd NOTIFY changed)
    Q_PROPERTY(QString balanceCdf READ balanceCdf NOTIFY changed)
    Q_PROPERTY(bool isEducation READ isEducation NOTIFY changed)
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY changed)
    Q_PROPERTY(QVariantList staffRows READ staffRows NOTIFY changed)
    Q_PROPERTY(QVariantList transactionRows READ transactionRows NOTIFY changed)
    Q_PROPERTY(QVariantList definitionRows READ definitionRows NOTIFY changed)
    Q_PROPERTY(QVariantList counterRows READ counterRows NOTIFY changed)
    Q_PROPERTY(QVariantList documentRows READ documentRows NOTIFY changed)
    // Money actions wait for the route's organization.
    Q_PROPERTY(bool moneyActionsEnabled READ moneyActionsEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList menuEntries READ menuEntries CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The add-member dialog: the offered roles and the permissions in the
    // order the dialog lists them ({value, text} and {key, label}).
    Q_PROPERTY(QVariantList staffRoleChoices READ staffRoleChoices CONSTANT)
    Q_PROPERTY(QVariantList staffPermissionChoices READ staffPermissionChoices CONSTANT)
    Q_PROPERTY(bool addingStaff READ addingStaff NOTIFY changed)

public:
    explicit OrganizationDetailScreenState(QObject *parent = nullptr);
    OrganizationDetailScreenState(OrganizationProvider *holder, QObject *parent = nullptr);
    ~OrganizationDetailScreenState() override;

    QString orgId() const { return orgId_; }
    void setOrgId(const QString &id);
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    // The holder's organization when it is the route's one.
    std::optional<OrderedJson> organization() const;
    QString title() const;
    bool hasOrganization() const { return organization().has_value(); }
    bool showInfoError() const;
    QString errorText() const;
    QVariantList infoRows() const;
    QVariantList profileRows() const;
    QString balanceUsd() const;
    QString balanceCdf() const;
    bool isEducation() const;
    bool listLoading() const;
    QVariantList staffRows() const;
    QVariantList transactionRows() const;
    QVariantList definitionRows() const;
    QVariantList counterRows() const;
    QVariantList documentRows() const;
    bool moneyActionsEnabled() const { return hasOrganization(); }
    QVariantList menuEntries() const;
    bool busy() const { return busy_; }
    static QVariantList staffRoleChoices();
    static QVariantList staffPermissionChoices();
    bool addingStaff() const { return addingStaff_; }

    // The whole workspace: the record, then the five lists together, then
    // the counter payments of an education organization.
    Q_INVOKABLE void reload();
    // A menu entry or a header action by its value.
    Q_INVOKABLE void act(const QString &value);
    // The edit dialog: its fields (base then profile), and "Enregistrer".
    Q_INVOKABLE QVariantList editFields() const;
    Q_INVOKABLE void saveEdit(const QVariantList &fields);
    // "Fermer" of the close confirmation.
    Q_INVOKABLE void confirmClose();

    // The ordered set of the dialog's ticked permissions: a key ticked is
    // appended once, a key unticked is taken out, the others keep their place.
    Q_INVOKABLE static QStringList toggledPermissions(const QStringList &keys, const QString &key, bool ticked);
    // The refusal of a scanned text as a member ("" for a personal QR).
    Q_INVOKABLE static QString staffScanRefusal(const QString &qrText);
    // "Ajouter" of the add-member dialog: the scanned QR's raw text is
    // classified again here, so only a personal QR is ever sent; the list is
    // reloaded after a success. Answers through `notice`.
    Q_INVOKABLE void addStaffMember(const QString &qrText, const QString &role, const QStringList &permissions);

    // The route under the workspace (`rest` without its leading "/").
    QString routeTo(const QString &rest) const;
    // The edit body for the given texts (base keys then profile_data).
    OrderedJson editBody(const QVariantList &fields) const;

Q_SIGNALS:
    void changed();
    void navigate(const QString &route);
    void back();
    void editRequested();
    void closeRequested();
    void notice(const QString &text, bool failure);

private:
    QCoro::Task<void> loadWorkspace();
    QCoro::Task<void> save(OrderedJson body);
    QCoro::Task<void> close();
    QCoro::Task<void> addStaffTask(QString userId, QString qrText, QString role, QStringList permissions);

    QPointer<OrganizationProvider> holder_;
    QString orgId_;
    bool pageCurrent_ = true;
    bool started_ = false;
    bool busy_ = false;
    bool addingStaff_ = false;
};
