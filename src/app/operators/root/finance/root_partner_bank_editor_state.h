#pragma once

// The partner bank's record ("fiche"): a new bank is sent as a draft; an
// edit sends only the fields changed, with the values they replace, and
// the service applies it or keeps it for a second root. The form closes
// with true only for a write applied at once; a proposal leaves it open and
// read only.

#include "client/json/ordered_json.h"
#include "root_editor_opening.h"
#include "widgets/form_rows_model.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RootProvider;

class RootPartnerBankEditorState : public QObject, public RootEditorOpening
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // key, label, text, error, helper, max, decimal, email, phone.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY changed)
    // The same fields, changed in place: the model of the editor's fields.
    Q_PROPERTY(FormRowsModel *fieldRows READ fieldRows CONSTANT)
    // The organization link's entries: text, value; and the chosen one.
    Q_PROPERTY(QVariantList organizations READ organizations NOTIFY changed)
    Q_PROPERTY(int organizationIndex READ organizationIndex NOTIFY changed)
    Q_PROPERTY(bool loadingOrganizations READ loadingOrganizations NOTIFY changed)
    Q_PROPERTY(QString organizationHelper READ organizationHelper NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString feedback READ feedback NOTIFY changed)
    Q_PROPERTY(QVariantMap bank READ bank NOTIFY changed)

public:
    explicit RootPartnerBankEditorState(QObject *parent = nullptr);
    ~RootPartnerBankEditorState() override;

    void open(std::optional<OrderedJson> record);

    bool isEdit() const { return record_.has_value(); }
    QString title() const;
    QVariantList fields() const;
    FormRowsModel *fieldRows() { return &fieldRows_; }
    QVariantList organizations() const;
    int organizationIndex() const;
    bool loadingOrganizations() const { return loadingOrganizations_; }
    QString organizationHelper() const;
    bool saving() const { return saving_; }
    bool pending() const { return pending_; }
    QString feedback() const { return feedback_; }
    QVariantMap bank() const;

    QString value(const QString &key) const { return texts_.value(key).trimmed(); }
    QString initialValue(const QString &key) const;
    // Typing: the field validates from its first edit on.
    Q_INVOKABLE void setText(const QString &key, const QString &text);
    Q_INVOKABLE void chooseOrganization(int index);
    // The body that would be sent (none when nothing changed or a field is
    // invalid, the reason in `feedback` or the fields' errors).
    std::optional<OrderedJson> body();
    Q_INVOKABLE void save();
    QCoro::Task<void> saveNow();
    QCoro::Task<void> loadOrganizations();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    void finished(bool applied);

private:
    QString errorOf(const QString &key) const;

    std::optional<OrderedJson> record_;
    QHash<QString, QString> texts_;
    FormRowsModel fieldRows_{nullptr, QStringLiteral("key")};
    QSet<QString> touched_;
    QList<OrderedJson> organizations_;
    bool loadingOrganizations_ = false;
    bool pending_ = false;
    bool validateAll_ = false;
    QString feedback_;
};
