#pragma once

// Gives the popups of a window's overlay the pages' font family. A popup
// over the overlay (every sheet, dialog and menu made there) takes the
// window's font, not the page's: the root page names it here, and each popup
// gets it as it opens, its other font settings kept.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

class OverlayFont : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
    Q_PROPERTY(QString family READ family WRITE setFamily NOTIFY familyChanged)

public:
    explicit OverlayFont(QObject *parent = nullptr);

    QQuickItem *overlay() const;
    void setOverlay(QQuickItem *overlay);
    QString family() const { return family_; }
    void setFamily(const QString &family);

Q_SIGNALS:
    void overlayChanged();
    void familyChanged();

private:
    void apply();

    QPointer<QQuickItem> overlay_;
    QMetaObject::Connection watching_;
    QString family_;
};
