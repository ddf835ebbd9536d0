#pragma once

// "Configurer l’affichage" (root): a draft of the published main
// appearance, edited with every control of the editor and published
// against the revision of root's document. The draft follows the shared
// document while it has no changes; publication is refused while either
// mode lacks contrast.

#include "foundation/appearance/appearance_page_base.h"
#include "theme/app_appearance.h"
#include "theme/appearance_value.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RootAppearanceEditorScreenState : public AppearancePageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(AppearanceValue draft READ draft NOTIFY changed)
    Q_PROPERTY(QString audienceFontId READ audienceFontId NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(bool contrastProblem READ contrastProblem NOTIFY changed)
    Q_PROPERTY(bool canPublish READ canPublish NOTIFY changed)
    Q_PROPERTY(bool canResetToDefault READ canResetToDefault NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY changed)

public:
    static const QString contrastText;

    explicit RootAppearanceEditorScreenState(QObject *parent = nullptr);
    ~RootAppearanceEditorScreenState() override;

    bool allowed() const { return activeRoot(); }
    bool busy() const;
    bool saving() const { return saving_; }
    AppearanceValue draft() const { return AppearanceValue(draft_); }
    const AppAppearance &draftRecord() const { return draft_; }
    const std::optional<int> &revision() const { return revision_; }
    QString audienceFontId() const;
    bool dirty() const { return draft_ != published_; }
    bool contrastProblem() const;
    bool canPublish() const;
    bool canResetToDefault() const { return !busy() && draft_ != AppAppearance::defaultAppearance(); }
    QString message() const;
    bool messageIsError() const;

    Q_INVOKABLE void edit(const AppearanceValue &edited);
    void editRecord(const AppAppearance &edited);
    // "Réinitialiser le brouillon sur Zorvane": nothing is published.
    Q_INVOKABLE void resetToDefault();
    // "Publier".
    Q_INVOKABLE void publish();
    // "Actualiser les réglages publiés": unpublished changes are dropped.
    Q_INVOKABLE void reload();

    QCoro::Task<> handlePublish();
    QCoro::Task<> handleReload();

protected:
    void holdersChanged() override;

    void readRootDocument() override { reload(); }

private:
    void takeFromDocument();
    void takeRootDocument();

    AppAppearance draft_ = AppAppearance::defaultAppearance();
    AppAppearance published_ = AppAppearance::defaultAppearance();
    std::optional<int> revision_;
    std::optional<QString> activeScope_;
    std::optional<QString> message_;
    bool failed_ = false;
    bool saving_ = false;
};
