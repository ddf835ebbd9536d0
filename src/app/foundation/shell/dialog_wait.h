#pragma once

// The dialog a page waits on, named by `*dialog` while open and counted by
// `*openings`. A dialog that closes on its decision tells the decision right
// after it closed: only a close that no answer follows ends the wait, on the
// next turn of the event loop, when the same opening is still waited on;
// then the dialog is forgotten and `refuse` tells the waiting step "no".
// Both texts belong to `owner`.

#include <QObject>
#include <QString>

#include <functional>

void endDialogWaitAfterClose(QObject *owner, QString *dialog, const quint64 *openings, std::function<void()> refuse);
