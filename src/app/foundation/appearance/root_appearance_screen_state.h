#pragma once

// "Apparence et polices" (root): the font of each of the three spaces,
// edited together and saved against the revision of root's document. The
// fonts follow the shared document until the operator edits them; a change
// of root session drops the edits.

#include "foundation/appearance/appearance_page_base.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RootAppearanceScreenState : public AppearancePageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool rootLoading READ rootLoading NOTIFY changed)
    Q_PROPERTY(QString rootError READ rootError NOTIFY changed)
    Q_PROPERTY(bool documentMissing READ documentMissing NOTIFY changed)
    Q_PROPERTY(QVariantMap fonts READ fontsValue NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QVariantList faces READ faces CONSTANT)
    Q_PROPERTY(QVariantList audiences READ audiences CONSTANT)

public:
    explicit RootAppearanceScreenState(QObject *parent = nullptr);
    ~RootAppearanceScreenState() override;

    bool allowed() const { return activeRoot(); }
    bool busy() const;
    bool saving() const { return saving_; }
    bool rootLoading() const;
    QString rootError() const;
    bool documentMissing() const;
    const QMap<QString, QString> &fonts() const { return fonts_; }
    QVariantMap fontsValue() const;
    bool dirty() const { return dirty_; }
    bool canSave() const;
    QString message() const { return message_.value_or(QString()); }
    bool failed() const { return failed_; }
    int revision() const { return revision_; }
    // The catalogue's faces as {id, label}; a list shows each in itself
    // through ZorvaneTheme.faceFamily(id).
    QVariantList faces() const;
    // The three audiences as {key, label}.
    QVariantList audiences() const;

    Q_INVOKABLE int faceIndex(const QString &fontId) const;
    Q_INVOKABLE void setFont(const QString &audienceKey, const QString &fontId);
    Q_INVOKABLE void chooseInterForAll();
    Q_INVOKABLE void save();
    Q_INVOKABLE void reload();
    // The line of a preview card: "<audience label> · clair|sombre".
    Q_INVOKABLE QString previewTitle(const QString &audienceKey, bool dark) const;

    QCoro::Task<> handleSave();
    QCoro::Task<> handleReload();

protected:
    void holdersChanged() override;

    void readRootDocument() override { reload(); }

private:
    void takeDocument(const AppPresentation &shared);

    std::optional<QString> activeScope_;
    QMap<QString, QString> fonts_;
    bool haveFonts_ = false;
    int revision_ = 0;
    bool dirty_ = false;
    bool saving_ = false;
    std::optional<QString> message_;
    bool failed_ = false;
};

// The licences of the shipped fonts (their OFL texts, read from the
// assets), for the licence page: {package, text} in catalogue order.
class FontLicenceList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    Q_PROPERTY(QString errorText READ errorText CONSTANT)

public:
    explicit FontLicenceList(QObject *parent = nullptr);

    QVariantList entries() const { return entries_; }
    QString errorText() const { return errorText_; }

private:
    QVariantList entries_;
    QString errorText_;
};
