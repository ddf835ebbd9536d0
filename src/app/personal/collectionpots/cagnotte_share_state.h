#pragma once

// The share dialog of a pot: its public page as text (and QR), copied to
// the clipboard or sent through the messaging service's click-to-chat
// link; when that link cannot be opened, the title and the page go to the
// clipboard instead.

#include "foundation/groupfinance/public_link_share_state.h"

class CagnotteShareState : public PublicLinkShareState
{
    Q_OBJECT
    QML_ELEMENT

public:
    static inline const QString copiedNotice = QStringLiteral("Lien copié");
    static inline const QString pasteText = QStringLiteral("Lien copié : collez-le dans WhatsApp.");

    explicit CagnotteShareState(QObject *parent = nullptr);

protected:
    std::optional<QString> page(QStringView token) const override;
    std::optional<QString> chat(const QString &title, QStringView token) const override;
    QString copiedText() const override { return copiedNotice; }
    void chatUnavailable() override;
};
