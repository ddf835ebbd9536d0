#pragma once

// "Partager l’événement": the event's public page, copied or sent through
// WhatsApp; when the chat link cannot be opened, the user is asked to copy
// the link.

#include "foundation/groupfinance/public_link_share_state.h"

class TicketShareState : public PublicLinkShareState
{
    Q_OBJECT
    QML_ELEMENT

public:
    static inline const QString copiedNotice = QStringLiteral("Lien copié.");
    static inline const QString copyInsteadText = QStringLiteral("Copiez le lien pour le partager sur WhatsApp.");

    explicit TicketShareState(QObject *parent = nullptr);

protected:
    std::optional<QString> page(QStringView token) const override;
    std::optional<QString> chat(const QString &title, QStringView token) const override;
    QString copiedText() const override { return copiedNotice; }
    void chatUnavailable() override { notify(copyInsteadText); }
};
