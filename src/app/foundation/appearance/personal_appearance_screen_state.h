#pragma once

// "Mon apparence": the signed-in user's own font, background graphic, glass
// look (diamond accounts) and profile header, on this device only. The
// editor previews what the active account will see; a save stores only
// what differs from the published appearance.

#include "foundation/appearance/appearance_page_base.h"
#include "theme/app_appearance.h"
#include "theme/appearance_value.h"

#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class PersonalAppearanceScreenState : public AppearancePageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(AppearanceValue editorAppearance READ editorAppearance NOTIFY changed)
    Q_PROPERTY(QString audienceFontId READ audienceFontId NOTIFY changed)
    Q_PROPERTY(bool allowGlass READ allowGlass NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool canReset READ canReset NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(bool noticeIsError READ noticeIsError NOTIFY changed)

public:
    static const QString savedText;
    static const QString failedText;

    explicit PersonalAppearanceScreenState(QObject *parent = nullptr);
    ~PersonalAppearanceScreenState() override;

    bool signedIn() const { return userId_.has_value(); }
    // The published appearance.
    AppAppearance base() const;
    // The draft, or the stored overrides on the published appearance.
    AppAppearance shownRecord() const;
    // What the editor gets: the shown appearance with the published theme
    // and colours, under the active account's tier.
    AppAppearance editorRecord() const;
    AppearanceValue editorAppearance() const { return AppearanceValue(editorRecord()); }
    QString audienceFontId() const;
    std::optional<QString> tier() const;
    bool allowGlass() const { return tier() == QStringLiteral("diamond"); }
    bool saving() const { return saving_; }
    bool hasDraft() const { return draft_.has_value(); }
    bool canSave() const { return !saving_ && draft_.has_value(); }
    bool canReset() const { return !saving_ && shownRecord() != base(); }
    QString noticeText() const { return notice_; }
    bool noticeIsError() const { return noticeIsError_; }

    // What the editor handed out: only the personal parts are taken.
    Q_INVOKABLE void edit(const AppearanceValue &edited);
    void editRecord(const AppAppearance &edited);
    // "Utiliser les réglages Zorvane": every personal choice undone in the
    // editor, stored only by a save.
    Q_INVOKABLE void useZorvaneSettings();
    // "Enregistrer".
    Q_INVOKABLE void save();

protected:
    void holdersChanged() override;

private:
    void showNotice(const QString &text, bool error);

    std::optional<QString> userId_;
    std::optional<AppAppearance> draft_;
    bool saving_ = false;
    QString notice_;
    bool noticeIsError_ = false;
    QTimer noticeTimer_;
};
