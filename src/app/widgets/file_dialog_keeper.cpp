/*
 * Waits for a dialog to become visible, picks its drawn counterpart out of the parent window's
 * direct children, and deletes that object when the keeper itself is destroyed. Finding it also
 * starts the widening of the detail rows, which then follows the list's width and its changing
 * rows.
 */
#include "file_dialog_keeper.h"

#include <QQuickItem>
#include <QWindow>

FileDialogKeeper::FileDialogKeeper(QObject *parent)
    : QObject(parent)
{
}

FileDialogKeeper::~FileDialogKeeper()
{
    if (drawn_)
        drawn_->deleteLater();
}

void FileDialogKeeper::setDialog(QObject *dialog)
{
    if (dialog_ == dialog)
        return;
    if (dialog_)
        disconnect(dialog_, nullptr, this, nullptr);
    dialog_ = dialog;
    // The dialog is known only as a QObject, so the signal is looked up and connected by name; an
    // object without it is kept but not watched.
    if (dialog_ && dialog_->metaObject()->indexOfSignal("visibleChanged()") >= 0)
        connect(dialog_, SIGNAL(visibleChanged()), this, SLOT(noteShown()));
    Q_EMIT dialogChanged();
}

void FileDialogKeeper::noteShown()
{
    // Once the drawn dialog is found, later showings stop here, so the row connections are made
    // once for it. Should it be destroyed, the guarded pointer clears and the next showing
    // searches again.
    if (drawn_ || !dialog_ || !dialog_->property("visible").toBool())
        return;
    auto *window = qobject_cast<QWindow *>(dialog_->property("parentWindow").value<QObject *>());
    if (!window)
        return;
    // A modal dialog: the one drawn dialog shown now is this one's.
    const QList<QObject *> children = window->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    for (QObject *child : children) {
        if (child->inherits("QQuickFileDialogImpl") && child->property("visible").toBool()) {
            drawn_ = child;
            widenDetailRows();
            return;
        }
    }
}

void FileDialogKeeper::widenDetailRows()
{
    auto *list = drawn_ ? drawn_->findChild<QQuickItem *>(QStringLiteral("fileDialogListView")) : nullptr;
    auto *rows = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!rows)
        return;
    const QPointer<QQuickItem> view = list;
    const auto widen = [view, rows] {
        if (!view)
            return;
        const int width = int(view->width());
        for (QQuickItem *row : rows->childItems()) {
            // The property test matters because setProperty on another kind of child would add a
            // dynamic property to it.
            if (row->metaObject()->indexOfProperty("fileDetailRowWidth") >= 0
                && row->property("fileDetailRowWidth").toInt() != width)
                row->setProperty("fileDetailRowWidth", width);
        }
    };
    connect(list, &QQuickItem::widthChanged, this, widen);
    // A list view creates rows as it scrolls, and these need the width as well.
    connect(rows, &QQuickItem::childrenChanged, this, widen);
    widen();
}
