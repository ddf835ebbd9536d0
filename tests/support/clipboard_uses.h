#pragma once

// The places of a source tree that put text on the system clipboard, found
// by reading it. A secret (a voucher, ticket, pick-up or invitation code, a
// recovery phrase, an API secret) leaves only through SecretClipboard, which
// keeps it out of the clipboard's history; every other copy is one of a
// short list of plain ones (an account number, a reference, a link).
//
// Found in C++: QGuiApplication's (or QApplication's, qApp's) clipboard,
// QClipboard's setText and setMimeData, and ReceiptPlatform::clipboard(), the
// receipts' plain copy; in QML: a `copy()` or `cut()` call, the text
// controls' way to the clipboard, and a read-only text control whose text
// is a code, a secret, a token or a phrase (a click and Ctrl+C copy it as
// plain text: such a code is shown with ZorvaneSecretText). Each use is named by its file and the
// function it sits in (`Class::function` in C++, the receiver in QML), so
// that a list of allowed uses survives edits around them.

#include <QList>
#include <QString>

struct ClipboardUse {
    QString file; // relative to the folder read
    int line = 0;
    QString where; // "ProfilePageState::copyNumber", or "root.secretState.copy()" in QML
};

namespace ClipboardUses {

// SecretClipboard's own files are left out.
QList<ClipboardUse> under(const QString &folder);
QList<ClipboardUse> inCpp(const QString &text, const QString &file);
QList<ClipboardUse> inQml(const QString &text, const QString &file);

} // namespace ClipboardUses
