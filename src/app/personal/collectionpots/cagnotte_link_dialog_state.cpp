/*
 * Holds the field's text and signals only real changes; a paste goes through the same setter, so
 * an unchanged clipboard emits nothing.
 */
#include "personal/collectionpots/cagnotte_link_dialog_state.h"

#include <QClipboard>
#include <QGuiApplication>

CagnotteLinkDialogState::CagnotteLinkDialogState(QObject *parent)
    : QObject(parent)
{
}

void CagnotteLinkDialogState::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT textChanged();
}

void CagnotteLinkDialogState::paste()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    setText(clipboard ? clipboard->text() : QString());
}
