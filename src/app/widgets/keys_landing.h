#pragma once

// Where the keys land when the control that should take them back has
// gone (a step's page went home, a notice's "Reçu" went with its press):
// on the page now shown, on the control that page names for it (the one it
// had when it was left: home's "Transférer" after the transfer it opened),
// else on its first control. Never on what the shell puts around every
// page (the account banner, a back arrow, the header's buttons), where a
// Return opens the account switcher or leaves the page, nor on the page
// itself, where keys do nothing.
//     KeysLanding.pageShown(page)      // the router's page now shown
//     KeysLanding.landingIn(window)    // the control, or null
// The page shown names its control with a method `keysReturnTo()` (null
// when it names none). A shell's slot says the keys pass over it with a
// property of its own:
//     readonly property bool keysPassOver: true
// Written here whole, so that the PIN dialog's return of the keys, below
// the widgets, reads the same rule.

#include <QJSValue>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class KeysLanding : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The router's page now shown in `page`'s window.
    Q_INVOKABLE void pageShown(QQuickItem *page)
    {
        if (page && page->window())
            page->window()->setProperty(shownPageKey, QVariant::fromValue(QPointer<QQuickItem>(page)));
    }

    // The control a screen was last left from, by its name: a screen shown
    // afresh (home made anew once the transfer it opened went home) finds
    // it again in its own controls.
    Q_INVOKABLE void leftFrom(const QString &screen, const QString &controlName)
    {
        if (controlName.isEmpty())
            leftFrom_.remove(screen);
        else
            leftFrom_.insert(screen, controlName);
    }
    Q_INVOKABLE QString leftFromName(const QString &screen) const { return leftFrom_.value(screen); }

    // The router's page shown in `window`, if any.
    Q_INVOKABLE static QQuickItem *shownPage(QQuickWindow *window)
    {
        QQuickItem *page = window ? window->property(shownPageKey).value<QPointer<QQuickItem>>().data() : nullptr;
        return page && page->isVisible() && page->window() == window ? page : nullptr;
    }

    // Whether `item` lies in a slot of the shell the keys pass over.
    Q_INVOKABLE static bool passedOver(const QQuickItem *item)
    {
        for (const QQuickItem *up = item; up; up = up->parentItem()) {
            if (up->property("keysPassOver").toBool())
                return true;
        }
        return false;
    }

    // The first control of `scope` in the order Tab follows, past the
    // shell's slots (and, on a page, past the popups); null when none.
    Q_INVOKABLE static QQuickItem *firstControlIn(QQuickItem *scope)
    {
        if (!scope || !scope->window())
            return nullptr;
        const bool popups = inPopup(scope);
        QQuickItem *next = scope->nextItemInFocusChain(true);
        // The chain goes round the window once at the most.
        for (int steps = 0; next && next != scope && steps < 2000; ++steps) {
            if (!scope->isAncestorOf(next))
                return nullptr;
            if (usable(next, scope->window()) && next->activeFocusOnTab() && !passedOver(next)
                && (popups || !inPopup(next)))
                return next;
            next = next->nextItemInFocusChain(true);
        }
        return nullptr;
    }

    // The control the keys land on in `window` (see above), or null; the
    // one its page names may be disabled a moment longer.
    Q_INVOKABLE static QQuickItem *landingIn(QQuickWindow *window)
    {
        if (!window)
            return nullptr;
        if (QQuickItem *page = shownPage(window)) {
            QVariant named;
            if (QMetaObject::invokeMethod(page, "keysReturnTo", Q_RETURN_ARG(QVariant, named))) {
                // A QML function's answer comes as a script value.
                QObject *answer = named.metaType() == QMetaType::fromType<QJSValue>() ? named.value<QJSValue>().toQObject()
                                                                                       : named.value<QObject *>();
                auto *control = qobject_cast<QQuickItem *>(answer);
                // Still disabled (its page reading its balances again once
                // money moved), it is still the one: the caller waits.
                if (control && control->isVisible() && control->window() == window && page->isAncestorOf(control)
                    && !passedOver(control))
                    return control;
            }
            if (QQuickItem *first = firstControlIn(page))
                return first;
        }
        // No page of the router (a screen shown alone): the window's first
        // control past the shell's slots.
        return firstControlIn(window->contentItem());
    }

private:
    // Read and written on the GUI thread only.
    static inline QHash<QString, QString> leftFrom_;
    static constexpr const char *shownPageKey = "_zorvaneShownPage";

    static bool usable(const QQuickItem *item, const QQuickWindow *window)
    {
        return item && item->isVisible() && item->isEnabled() && item->window() == window;
    }
    static bool inPopup(const QQuickItem *item)
    {
        for (const QQuickItem *up = item; up; up = up->parentItem()) {
            if (up->inherits("QQuickOverlay"))
                return true;
        }
        return false;
    }
};
