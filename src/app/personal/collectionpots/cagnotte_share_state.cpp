/*
 * Supplies the pot-specific links and texts to the shared link dialog, whose base class holds the
 * title and the page address.
 */
#include "personal/collectionpots/cagnotte_share_state.h"

#include "foundation/shell/launch_links.h"

#include <QClipboard>
#include <QGuiApplication>

CagnotteShareState::CagnotteShareState(QObject *parent)
    : PublicLinkShareState(parent)
{
}

std::optional<QString> CagnotteShareState::page(QStringView token) const
{
    return CagnotteLinks::publicPage(token);
}

std::optional<QString> CagnotteShareState::chat(const QString &title, QStringView token) const
{
    return CagnotteLinks::whatsApp(title, token);
}

void CagnotteShareState::chatUnavailable()
{
    // The title goes before the address, so a pasted message says what it is about.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(title() + QStringLiteral(" : ") + pageUrl());
    notify(pasteText);
}
