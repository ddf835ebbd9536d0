#include "widgets/secret_field_accessible.h"

#include "widgets/quick_item_accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The QML type every secret field is, or derives from.
bool isSecretField(QObject *object)
{
    for (const QMetaObject *mo = object->metaObject(); mo; mo = mo->superClass()) {
        if (qstrncmp(mo->className(), "ZorvaneSecretField_QML", 22) == 0)
            return true;
    }
    return false;
}

// Whether an item carries Accessible properties of its own: QML makes the
// Accessible attached object a direct child of the item it is attached to.
bool hasAccessibleAttached(const QQuickItem *item)
{
    const auto children = item->children();
    for (QObject *child : children) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return true;
    }
    return false;
}

class SecretFieldInterface : public QuickItemAccessible
{
public:
    explicit SecretFieldInterface(QQuickItem *item)
        : QuickItemAccessible(item)
    {
    }

    // The nearest ancestor in the tree: one that carries Accessible
    // properties, or the window for the page's root.
    QAccessibleInterface *parent() const override { return parentIn(hasAccessibleAttached); }
    // Its one child is the eye that shows or hides the text, while shown;
    // nothing else of the field is read.
    QQuickItem *eye() const
    {
        if (!item_)
            return nullptr;
        const auto children = item_->childItems();
        for (QQuickItem *child : children) {
            if (child->objectName() == QLatin1String("password-visibility"))
                return child->isVisible() ? child : nullptr;
        }
        return nullptr;
    }
    int childCount() const override { return eye() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        QQuickItem *shown = index == 0 ? eye() : nullptr;
        return shown ? QAccessible::queryAccessibleInterface(shown) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QQuickItem *shown = eye();
        return shown && child && child->object() == shown ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *shown = child(0);
        return shown && shown->rect().contains(x, y) ? shown : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!item_)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return item_->property("accessibleName").toString();
        case QAccessible::Description:
            return item_->property("accessibleDescription").toString();
        default:
            // The value, the help and everything else would be the text.
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!item_ || !item_->window())
            return {};
        const QRectF scene = item_->mapRectToScene(QRectF(0, 0, item_->width(), item_->height()));
        const QPoint topLeft = item_->window()->mapToGlobal(scene.topLeft().toPoint());
        return QRect(topLeft, scene.size().toSize());
    }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!item_)
            return s;
        s.passwordEdit = true;
        s.editable = true;
        s.focusable = item_->isEnabled();
        s.focused = item_->hasActiveFocus();
        s.disabled = !item_->isEnabled();
        s.invisible = !item_->isVisible();
        s.offscreen = !item_->isVisible();
        return s;
    }

    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString &name) override
    {
        if (item_ && name == setFocusAction())
            item_->forceActiveFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *secretFieldFactory(const QString &, QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item || !isSecretField(object))
        return nullptr;
    return new SecretFieldInterface(item);
}

} // namespace

void SecretFieldAccessible::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(secretFieldFactory);
}
