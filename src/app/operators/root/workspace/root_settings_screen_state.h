#pragma once

// The state of "Paramètres système": the checked catalogue of the service,
// the pending edits of editable settings (a value typed back to its loaded
// text is no edit), their check before anything is sent (one invalid edit
// sends nothing) and the save, after which the catalogue is read again.
// A read of an older load, or after the screen closed, is dropped.

#include "root_settings_rules.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class RootProvider;

class RootSettingsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool saving READ isSaving NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // The catalogue, rebuilt only by a load (so that typing keeps the fields).
    Q_PROPERTY(QVariantList groups READ groups NOTIFY catalogueChanged)
    // Raised by every edit, field error or save state change.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(QString saveBarText READ saveBarText NOTIFY changed)
    Q_PROPERTY(bool hasEditable READ hasEditable NOTIFY changed)
    Q_PROPERTY(QStringList catalogueNotice READ catalogueNotice NOTIFY changed)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY changed)

public:
    static const QString loadFailure;
    static const QString invalidAnswer;

    explicit RootSettingsScreenState(QObject *parent = nullptr);
    ~RootSettingsScreenState() override;

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    QString errorText() const { return error_.value_or(QString()); }
    QVariantList groups() const;
    int pendingCount() const { return int(edits_.size()); }
    QString saveBarText() const;
    bool hasEditable() const;
    QStringList catalogueNotice() const;
    bool isEmpty() const { return !loading_ && !error_ && groups_.isEmpty(); }
    Q_INVOKABLE QString fieldError(const QString &key) const;
    Q_INVOKABLE bool isEdited(const QString &key) const;
    Q_INVOKABLE bool currentChecked(const QString &key) const;
    int revision() const { return revision_; }

    Q_INVOKABLE void load();
    // An edit of a boolean setting, or the typed text of another one.
    Q_INVOKABLE void edit(const QString &key, const QVariant &value);
    Q_INVOKABLE void save();
    Q_INVOKABLE void discard();
    // The text a field shows: its pending edit, else the loaded value.
    Q_INVOKABLE QString currentText(const QString &key) const;
    // Whether a configuration space has its screen.
    Q_INVOKABLE bool opens(const QString &route) const;

    QCoro::Task<void> doLoad();
    QCoro::Task<void> doSave(OrderedJson body);

Q_SIGNALS:
    void changed();
    void catalogueChanged();
    // A short message and its palette role ("warning", "success", "danger").
    void transientMessage(const QString &text, const QString &role);

private:
    const RootSettingsRules::Setting *settingOf(const QString &key) const;
    RootProvider *holder() const;

    bool loading_ = true;
    bool saving_ = false;
    std::optional<QString> error_;
    QList<RootSettingsRules::Group> groups_;
    // In the order they were first made.
    std::vector<std::pair<QString, QVariant>> edits_;
    std::vector<std::pair<QString, QString>> fieldErrors_;
    qint64 generation_ = 0;
    int revision_ = 0;
};
