/*
 * Supplies the accessible interface for Qt Quick buttons. A factory registered with QAccessible
 * wraps each button that has an Accessible attached object; the interface then answers from live
 * item properties, with the attached object giving name, description, role and some states. Tree
 * queries skip items without usable Accessible properties, so parent and child links join only
 * items a reader should meet. Actions run the other way, from the reader through doAction to the
 * button's own methods and signals.
 */
#include "widgets/button_accessible.h"

#include "widgets/quick_item_accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// QML makes the Accessible attached object a direct child of its item.
QObject *accessibleAttached(const QQuickItem *item)
{
    const auto children = item->children();
    for (QObject *child : children) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    }
    return nullptr;
}

// An item that is in the tree: one with Accessible properties that are not
// ignored (what Qt keeps of an item's descendants).
bool isInTree(const QQuickItem *item)
{
    const QObject *attached = accessibleAttached(item);
    return attached && !attached->property("ignored").toBool();
}

// Stops at the first item in the tree on each branch, since deeper ones belong to that item's own
// interface. A label with Accessible properties inside a plain row is thus reported as the
// button's direct child.
void inTreeBelow(const QQuickItem *item, QList<QQuickItem *> *found)
{
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (isInTree(child))
            found->append(child);
        else
            inTreeBelow(child, found);
    }
}

// The states a control keeps on its Accessible attached object.
struct AttachedState {
    // The property read from the attached object, and the function that sets the matching flag;
    // the flags are bit-fields, which no member pointer can address.
    const char *name;
    void (*set)(QAccessible::State &);
};
const AttachedState attachedStates[] = {
    {"checkable", [](QAccessible::State &s) { s.checkable = true; }},
    {"checked", [](QAccessible::State &s) { s.checked = true; }},
    {"checkStateMixed", [](QAccessible::State &s) { s.checkStateMixed = true; }},
    {"pressed", [](QAccessible::State &s) { s.pressed = true; }},
    {"focusable", [](QAccessible::State &s) { s.focusable = true; }},
    {"focused", [](QAccessible::State &s) { s.focused = true; }},
    {"selectable", [](QAccessible::State &s) { s.selectable = true; }},
    {"selected", [](QAccessible::State &s) { s.selected = true; }},
    {"defaultButton", [](QAccessible::State &s) { s.defaultButton = true; }},
    {"readOnly", [](QAccessible::State &s) { s.readOnly = true; }},
};

class ButtonInterface : public QuickItemAccessible
{
public:
    explicit ButtonInterface(QQuickItem *item)
        : QuickItemAccessible(item)
    {
        // A reader keeps the states it was told: tell it when the button
        // becomes usable or not.
        QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
            // The flag set here names the state that changed, not its new value, so one event
            // serves both enabling and disabling; the value itself comes from state().
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        });
    }

    // The nearest ancestor in the tree, or the window for the page's root.
    QAccessibleInterface *parent() const override { return parentIn(isInTree); }

    // Rebuilt on every call in item order. The count, the lookup by index and the reverse lookup
    // all use this list, so their indices agree as long as the item tree does not change between
    // calls.
    QList<QQuickItem *> childItems() const
    {
        QList<QQuickItem *> found;
        if (item_)
            inTreeBelow(item_, &found);
        return found;
    }
    int childCount() const override { return int(childItems().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> children = childItems();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A child whose object is not a QQuickItem casts to null, which is never in the list, so
        // it also gives -1.
        return child ? int(childItems().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QList<QQuickItem *> children = childItems();
        // Walks backwards because later siblings paint over earlier ones at equal z.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            QAccessibleInterface *child = QAccessible::queryAccessibleInterface(*it);
            if (!child)
                continue;
            // Descendants are asked before the child's own rectangle is tested, so one that
            // reaches outside its parent can still be found.
            if (QAccessibleInterface *deeper = child->childAt(x, y))
                return deeper;
            if (!child->state().invisible && child->rect().contains(x, y))
                return child;
        }
        return nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        const QObject *attached = item_ ? accessibleAttached(item_) : nullptr;
        if (!attached)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return attached->property("name").toString();
        case QAccessible::Description:
            return attached->property("description").toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!item_ || !item_->window() || !item_->isVisible() || qFuzzyIsNull(item_->opacity()))
            return {};
        // Sizes are cut to whole pixels, and one empty dimension is enough to switch both to the
        // implicit size: 40 by 0.6 becomes 40 by 0 and is replaced.
        QSize size(int(item_->width()), int(item_->height()));
        if (size.isEmpty())
            size = QSize(int(item_->implicitWidth()), int(item_->implicitHeight()));
        const QPoint topLeft = item_->window()->mapToGlobal(item_->mapToScene(QPointF(0, 0)).toPoint());
        return QRect(topLeft, size);
    }

    // The role the page gives, or the control's own.
    QAccessible::Role role() const override
    {
        const QObject *attached = item_ ? accessibleAttached(item_) : nullptr;
        // A missing property converts to 0, which is NoRole, so it falls through to the control's
        // own role.
        const int role = attached ? attached->property("role").toInt() : int(QAccessible::NoRole);
        return role == int(QAccessible::NoRole) ? controlRole() : QAccessible::Role(role);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!item_)
            return s;
        if (const QObject *attached = accessibleAttached(item_)) {
            // A false property here clears nothing: the checks on the item below can still set the
            // same flag.
            for (const AttachedState &state : attachedStates) {
                if (attached->property(state.name).toBool())
                    state.set(s);
            }
        }
        if (item_->property("checkable").toBool())
            s.checkable = true;
        if (item_->property("checked").toBool())
            s.checked = true;
        if (item_->activeFocusOnTab())
            s.focusable = true;
        if (item_->hasActiveFocus())
            s.focused = true;
        // What Qt never says: the button cannot be used, itself or because
        // a parent is disabled.
        if (!item_->isEnabled()) {
            // Must come after the focus checks above, because it takes back the focusable flag
            // they may have set.
            s.disabled = true;
            s.focusable = false;
        }
        QQuickWindow *window = item_->window();
        // A hidden or zero-opacity item has a null rectangle, which intersects nothing, so within
        // a window it is reported both invisible and offscreen.
        const QRect area = rect();
        if (!window || !window->isVisible() || area.isEmpty())
            s.invisible = true;
        if (window && !QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).intersects(area))
            s.offscreen = true;
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        if (item_ && item_->property("checkable").toBool())
            names.append(toggleAction());
        if (item_ && item_->activeFocusOnTab())
            names.append(setFocusAction());
        return names;
    }
    void doAction(const QString &name) override
    {
        // The action names are offered for a disabled button too; this is where a request on one
        // is dropped.
        if (!item_ || !item_->isEnabled())
            return;
        if (name == setFocusAction()) {
            item_->forceActiveFocus(Qt::OtherFocusReason);
        } else if (name == pressAction()) {
            // Press and toggle share one path, so toggling also triggers the button and pressing a
            // checkable button also changes its check.
            click();
        } else if (name == toggleAction() && item_->property("checkable").toBool()) {
            click();
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QAccessible::Role controlRole() const
    {
        static const struct {
            const char *className;
            QAccessible::Role role;
        } controls[] = {
            {"QQuickTabButton", QAccessible::PageTab},     {"QQuickMenuItem", QAccessible::MenuItem},
            {"QQuickRadioButton", QAccessible::RadioButton}, {"QQuickRadioDelegate", QAccessible::RadioButton},
            {"QQuickCheckBox", QAccessible::CheckBox},     {"QQuickSwitch", QAccessible::CheckBox},
            {"QQuickCheckDelegate", QAccessible::CheckBox}, {"QQuickSwitchDelegate", QAccessible::CheckBox},
            {"QQuickItemDelegate", QAccessible::ListItem},
        };
        // Climbs from the most derived class to its bases, so a type defined in QML still reaches
        // the control it extends. The nearest match wins: a QQuickCheckDelegate is a check box
        // although its base, QQuickItemDelegate, is a list item. Table order therefore has no
        // effect.
        for (const QMetaObject *mo = item_ ? item_->metaObject() : nullptr; mo; mo = mo->superClass()) {
            for (const auto &control : controls) {
                if (qstrcmp(mo->className(), control.className) == 0)
                    return control.role;
            }
        }
        return QAccessible::Button;
    }

    // What a click does: a checkable button changes its check (a checked
    // button of an exclusive group stays checked), then the button, or its
    // action, is triggered.
    void click()
    {
        QQuickItem *item = item_;
        // A selected radio button is checked and autoExclusive, so it skips the toggle but is
        // still triggered below.
        if (item->property("checkable").toBool()
            && !(item->property("checked").toBool() && item->property("autoExclusive").toBool())) {
            QMetaObject::invokeMethod(item, "toggle");
            // Qt emits toggled only for user interaction, not from toggle(), so the signal is
            // invoked separately for handlers that wait for it.
            QMetaObject::invokeMethod(item, "toggled");
        }
        // Handlers run by the two calls above can destroy the button, so the member is tested
        // again before the local pointer is used.
        if (!item_)
            return;
        // Either the action or the button's clicked signal is invoked, not both; a disabled action
        // falls back to clicked.
        QObject *action = item->property("action").value<QObject *>();
        if (action && action->property("enabled").toBool())
            QMetaObject::invokeMethod(action, "trigger", Q_ARG(QObject *, item));
        else
            QMetaObject::invokeMethod(item, "clicked");
    }
};

QAccessibleInterface *buttonFactory(const QString &className, QObject *object)
{
    // Qt calls a factory with the object's class name and then each base class name, so this exact
    // comparison also catches every subclass. Null means the factory declines.
    if (className != QLatin1String("QQuickAbstractButton"))
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(object);
    // Like Qt's own, an item without Accessible properties is not in the
    // tree.
    if (!item || !accessibleAttached(item))
        return nullptr;
    // QAccessible takes ownership of the returned interface.
    return new ButtonInterface(item);
}

} // namespace

void ButtonAccessible::install()
{
    // Later calls return early, so the factory is registered once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(buttonFactory);
}
