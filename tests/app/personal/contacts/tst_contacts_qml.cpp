// The contacts page and its dialogs and sheets loaded offscreen in light and
// dark, with no QML warning, and screenshots of their main states under the
// build folder. The code field is typed into with real key events.

#include "contacts_fixture.h"

#include "personal/contacts/contact_invite_code_dialog_state.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {

const QUrl screenUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Contacts/BeneficiariesScreen.qml"));

// The order of the members matters: app is built on the session's client inside f, and members are
// destroyed in reverse order, so app goes first while that client still exists.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // The lambda keeps this and hands out a pointer that the session goes on owning, so the
        // fixture has to stay at its address as long as app is used.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
    }
    ContactsFixture f;
    std::unique_ptr<WalletApp> app;
};

// Depth first, the root itself included, and null when nothing matches. It follows visual
// children, so an item drawn in the window's overlay is found only when the search starts at the
// window's content item.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The page in the given theme mode.
QQuickItem *loadPage(QmlHarness &harness, bool dark, const QVariantMap &properties = {})
{
    // The mode is set on the engine before the page is created, so its first bindings already read
    // the right theme.
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
    return harness.load(screenUrl, properties);
}

QString suffixOf(bool dark)
{
    return dark ? QStringLiteral("-dark") : QStringLiteral("-light");
}

// The items below `root` whose names start with `prefix`, in tree order.
void collectNamed(QQuickItem *root, const QString &prefix, QList<QQuickItem *> &found)
{
    if (!root)
        return;
    // A hidden item is not collected. isVisible() also takes the ancestors into account, so what
    // lies in a closed part of the page stays out as well.
    if (root->objectName().startsWith(prefix) && root->isVisible())
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectNamed(child, prefix, found);
}

// Sends one key click per character to the window, which passes it to the item with active focus.
// The field must have focus beforehand, and it formats after every character, as with a real
// keyboard.
void typeInto(QWindow &window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(&window, *c);
}

// Two persons and two structures, so both tabs have rows. Amani is the contact with a user id, and
// the others show a card with an email, with a phone and with neither.
QJsonArray sampleContacts()
{
    QJsonObject amani = userContact("c-1", "Amani Kalala", userTwoId);
    amani.insert("phone", "+243 81 000 0001");
    amani.insert("is_favorite", true);
    // Counted back from the current time, 5400 seconds or 90 minutes, so the age on the card does
    // not change with the day the test runs.
    amani.insert("last_transfer_at", QDateTime::currentDateTimeUtc().addSecs(-5400).toString(Qt::ISODate));
    return {amani,
            contactRow("c-2", "Kito Mbala", {{"contact_email", "kito@exemple.cd"}}),
            contactRow("c-3", "Cabine Gombe", {{"contact_type", "cabine"}, {"phone", "+243990000002"}}),
            contactRow("c-4", "Banque du Centre", {{"contact_type", "Bank"}})};
}

// The texts of the Labels below `item`, depth first.
QStringList labelTexts(QQuickItem *item)
{
    QStringList texts;
    if (!item)
        return texts;
    // Types defined in QML get generated class names with a suffix, so the name is searched for
    // "Label" and not compared whole. Labels with no text are left out.
    if (QByteArray(item->metaObject()->className()).contains("Label") && !item->property("text").toString().isEmpty())
        texts.append(item->property("text").toString());
    for (QQuickItem *child : item->childItems())
        texts.append(labelTexts(child));
    return texts;
}

} // namespace

// Each test builds its own fixture and harness, so no contacts, replies or warnings pass from one
// row to the next.
class TestContactsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt then points its standard paths at test folders, so the run does not touch the settings
    // and data of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The light and dark rows are shared: the other _data slots of the themed tests call this one.
    void page_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void page()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        ContactsFixture &f = fixture.f;
        QVERIFY(f.started);
        // Contacts and requests are in place before the page is loaded, so its first lists already
        // show them.
        f.contacts = sampleContacts();
        f.requests = {QJsonObject{{"invite_id", "inv-1"}, {"first_name", "Nadia"}, {"last_name", "Ilunga"},
                                  {"requester_note", "Collègue du marché de Matete"}}};
        // This reply is used near the end of the test, when a scanned code is handed to the state.
        f.service().on("POST", "/v1/qr/scan",
                       FakeResponse::json({{"success", true},
                                           {"identity", QJsonObject{{"display_name", "Amani Kalala"},
                                                                    {"zorvane_account_number", "100200300400500"},
                                                                    {"phone", "+243810000001"}}}}));
        // Declared after the fixture and so destroyed before it: the page and its state go while
        // the app and session they use still exist.
        QmlHarness harness;
        const QString suffix = suffixOf(dark);
        QQuickItem *page = loadPage(harness, dark);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<BeneficiariesScreenState *>();
        QVERIFY(state);
        QVERIFY(ContactsFixture::settled(*state));
        QTest::qWait(400); // the cards' entrance
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-people") + suffix).isEmpty());

        state->setTab(1);
        QTest::qWait(300);
        QVERIFY(harness.render(440, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-structures") + suffix).isEmpty());
        state->setTab(0);

        // The action sheet of a user contact; Up and Down walk its entries
        // and stop at either end.
        state->openContactActions(0);
        QTest::qWait(300);
        QVERIFY(harness.render(440, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-actions") + suffix).isEmpty());
        QList<QQuickItem *> entries;
        collectNamed(harness.window().contentItem(), QStringLiteral("contact-action-"), entries);
        // Two entries are the minimum for the walk below, which also reads the last but one.
        QVERIFY2(entries.size() >= 2, qPrintable(QString::number(entries.size())));
        // An item has active focus only in an active window, and activation may take a few turns
        // of the event loop, hence the retried check below.
        harness.window().requestActivate();
        entries.first()->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(entries.first()->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Up);
        QVERIFY(entries.first()->hasActiveFocus());
        // The entries were collected in tree order, so this also proves that Down follows that
        // order and skips no visible entry.
        for (int i = 1; i < entries.size(); ++i) {
            QTest::keyClick(&harness.window(), Qt::Key_Down);
            QVERIFY2(entries.at(i)->hasActiveFocus(), qPrintable(entries.at(i)->objectName()));
        }
        QTest::keyClick(&harness.window(), Qt::Key_Down);
        QVERIFY(entries.last()->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Up);
        QVERIFY(entries.at(entries.size() - 2)->hasActiveFocus());
        // The sheet is dismissed before the next dialog, so that it neither keeps the keyboard nor
        // shows in the next picture.
        state->dismissActions();

        // The deletion's confirmation.
        state->deleteContact(1);
        QTest::qWait(200);
        QVERIFY(harness.render(440, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-delete") + suffix).isEmpty());
        state->answerDelete(false);

        // The holder of a scanned QR.
        state->openQrScanner();
        QTest::qWait(200);
        QVERIFY(harness.render(440, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-qr-sheet") + suffix).isEmpty());
        // The text goes straight to the state, as if a scanner had read it, so no camera is
        // needed. The confirmation waits for the reply to the scan request, which is why it is
        // polled for.
        state->qrCodesDetected({QStringLiteral("ZORVANE:USER:V3:abc")});
        QTRY_VERIFY(state->qrConfirmOpen());
        QTest::qWait(200);
        QVERIFY(harness.render(440, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-qr-confirm") + suffix).isEmpty());
        state->answerQrContact(false);
        // Checked again, since the sheets and dialogs opened after the first check may have added
        // warnings of their own.
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void emptyAndFailing_data() { page_data(); }
    void emptyAndFailing()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        // No contacts or requests are given to the fixture, so the page first shows what it has
        // for empty lists.
        ContactsFixture &f = fixture.f;
        QmlHarness harness;
        const QString suffix = suffixOf(dark);
        QQuickItem *page = loadPage(harness, dark);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<BeneficiariesScreenState *>();
        QVERIFY(ContactsFixture::settled(*state));
        QCOMPARE(state->emptyState(), 3);
        QVERIFY(harness.render(440, 800));
        QVERIFY(findItem(page, QStringLiteral("contacts-empty"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-empty") + suffix).isEmpty());

        state->setTab(1);
        QVERIFY(harness.render(440, 800));
        QVERIFY(findItem(page, QStringLiteral("contacts-structures-empty"))->isVisible());
        // Each tab has its own empty message, and the first must disappear when the second shows.
        QVERIFY(!findItem(page, QStringLiteral("contacts-empty"))->isVisible());
        state->setTab(0);

        // Both requests fail within one refresh, with different statuses, so the page has to show
        // an error for the contacts and another for the requests at the same time.
        f.service().enqueue("GET", "/v1/contacts", FakeResponse::json(503, {{"error", "Service en maintenance."}}));
        f.service().enqueue("GET", "/v1/contacts/requests", FakeResponse::json(500, {{"error", "Erreur interne."}}));
        state->refresh();
        QVERIFY(ContactsFixture::settled(*state));
        QVERIFY(harness.render(440, 800));
        QVERIFY(findItem(page, QStringLiteral("contacts-error"))->isVisible());
        QVERIFY(findItem(page, QStringLiteral("contact-requests-error"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-errors") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The picker of a money counterpart over an answer that names one
    // contact twice: one row for it, at its first place, with the later
    // row's name and account.
    void pickerShowsOneRowPerContact()
    {
        AppFixture fixture;
        ContactsFixture &f = fixture.f;
        QVERIFY(f.started);
        // Three rows for two contacts: c-1 comes back last with a longer name and an account
        // ending in 509 where the first ended in 501.
        f.contacts = {userContact("c-1", "Amani Kalala", userTwoId, QStringLiteral("100200300400501")),
                      userContact("c-2", "Kito Mbala", QStringLiteral("user-3"), QStringLiteral("100200300400502")),
                      userContact("c-1", "Amani Kalala Mwamba", userTwoId, QStringLiteral("100200300400509"))};
        QmlHarness harness;
        // An id in QML cannot be reached from C++, so the alias makes the picker a property of the
        // host that can be read below.
        QQuickItem *host = harness.loadInline("import QtQuick\nimport Zorvane.Contacts\n"
                                              "Item { width: 520; height: 700\n"
                                              "  property alias picker: picker\n"
                                              "  ZorvaneContactPicker { id: picker } }\n");
        QVERIFY2(host, qPrintable(harness.warnings().join(u'\n')));
        QObject *picker = host->property("picker").value<QObject *>();
        QVERIFY(picker);
        // open is called by name through the meta-object, so the test needs no C++ type for the
        // picker.
        QMetaObject::invokeMethod(picker, "open");
        QVERIFY(harness.render(520, 700));
        QQuickItem *list = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("contact-picker-list"));
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        // The rows come with a reply, so the count is polled for until the three received rows
        // have become two.
        QTRY_COMPARE(list->property("count").toInt(), 2);
        // A list view creates its delegates during layout, and itemAtIndex gives null for a row
        // that has none yet, so a frame is rendered before the rows are read.
        QVERIFY(harness.render(520, 700));
        QStringList rows;
        for (int i = 0; i < 2; ++i) {
            QQuickItem *row = nullptr;
            QVERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, i)));
            rows.append(labelTexts(row).join(u" / "));
        }
        // Only the last four digits of an account are shown: 100200300400509 becomes ••••0509. A
        // picker that kept the first c-1 row would show 0501 here, and one that moved the contact
        // to its later place would list Kito first.
        QCOMPARE(rows, (QStringList{QStringLiteral("Amani Kalala Mwamba / Compte Zorvane · ••••0509"),
                                    QStringLiteral("Kito Mbala / Compte Zorvane · ••••0502")}));
        // Up and Down walk the rows, as far as either end.
        const auto rowAt = [list](int i) {
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, i));
            return row;
        };
        harness.window().requestActivate();
        rowAt(0)->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(rowAt(0)->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Down);
        QVERIFY(rowAt(1)->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Down);
        QVERIFY(rowAt(1)->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Up);
        QVERIFY(rowAt(0)->hasActiveFocus());
        // Pressing Down on the last row must neither wrap around nor close the picker.
        QVERIFY(picker->property("opened").toBool());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The profile's contacts tab embeds the page as a block of its own view.
    void embedded_data() { page_data(); }
    void embedded()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        fixture.f.contacts = sampleContacts();
        QmlHarness harness;
        // Both values are given as initial properties, so the page is built as a block from the
        // start and does not switch over after loading.
        QQuickItem *page = loadPage(harness, dark, {{"embedded", true}, {"bottomInset", 40}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<BeneficiariesScreenState *>();
        QVERIFY(state->embedded());
        QVERIFY(ContactsFixture::settled(*state));
        QTest::qWait(400);
        // Wider than in the other page tests, as the page here stands inside another view.
        QVERIFY(harness.render(900, 900));
        QVERIFY(findItem(page, QStringLiteral("contacts-embedded-refresh"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-embedded") + suffixOf(dark)).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void invitations_data() { page_data(); }
    void invitations()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        ContactsFixture &f = fixture.f;
        // The two replies serve the two halves of the test: the first gives the code to share, the
        // second describes the invitation behind a code that is typed in.
        f.service().on("POST", "/v1/contacts/invites", FakeResponse::json({{"success", true}, {"code", "K7MT-4R9X"}}));
        f.service().on("POST", "/v1/contacts/invites/preview",
                       FakeResponse::json({{"success", true},
                                           {"invite", QJsonObject{{"status", "open"}, {"owner_name", "Amani Kalala"}}}}));
        QmlHarness harness;
        const QString suffix = suffixOf(dark);
        QQuickItem *page = loadPage(harness, dark);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<BeneficiariesScreenState *>();
        QVERIFY(ContactsFixture::settled(*state));

        state->generateInviteCode();
        QTRY_VERIFY(state->inviteShareOpen());
        QTest::qWait(200);
        QVERIFY(harness.render(440, 800));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-invite-code") + suffix).isEmpty());
        // The copy button draws the shared icon (no text glyph) and stands
        // inside the dialog's frame, with the body's margins.
        QQuickItem *copy = findItem(page->window()->contentItem(), QStringLiteral("invite-code-copy"));
        QVERIFY(copy && copy->isVisible());
        QCOMPARE(copy->property("text").toString(), QStringLiteral("Copier le code"));
        QCOMPARE(copy->property("iconName").toString(), QStringLiteral("content_copy"));
        QQuickItem *frame = findItem(page->window()->contentItem(), QStringLiteral("invite-code-text"));
        QVERIFY(frame);
        // Climbs from the code's text to the last ancestor below the overlay or the content item,
        // which is the outer item of the dialog. The overlay is recognised by its class name, as
        // its class is not part of Qt's public headers.
        QQuickItem *dialogItem = frame;
        while (dialogItem->parentItem() && dialogItem->parentItem() != page->window()->contentItem()
               && !dialogItem->parentItem()->inherits("QQuickOverlay"))
            dialogItem = dialogItem->parentItem();
        // Both rectangles are mapped to the scene, because the button and the dialog have
        // different parents and their own coordinates cannot be compared.
        const QRectF shown = copy->mapRectToScene(QRectF(0, 0, copy->width(), copy->height()));
        const QRectF box = dialogItem->mapRectToScene(QRectF(0, 0, dialogItem->width(), dialogItem->height()));
        // The button must end at least 20 pixels before the right and bottom edges: in a dialog
        // whose right edge is at 400 it may reach 380. The message gives both corners when it does
        // not.
        QVERIFY2(shown.right() <= box.right() - 20 && shown.bottom() <= box.bottom() - 20,
                 qPrintable(QStringLiteral("button %1,%2 in %3,%4").arg(shown.right()).arg(shown.bottom()).arg(box.right()).arg(box.bottom())));
        // The session is locked while the share dialog is still open, so the picture shows what
        // becomes of the code on a locked app.
        f.session.auth->lock();
        QVERIFY(harness.render(440, 800));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-invite-locked") + suffix).isEmpty());
        state->closeInviteShare();
        f.session.auth->unlock();
        // The page has to settle again after the unlocking before the next dialog is opened.
        QVERIFY(ContactsFixture::settled(*state));

        // The code field, typed into with key events.
        state->enterInviteCode();
        QTest::qWait(200);
        // A popup is a QObject and not an item, so findItem cannot see it; it is looked up among
        // the page's object children.
        auto *dialog = page->findChild<QObject *>(QStringLiteral("contact-invite-code-dialog"));
        QVERIFY(dialog);
        auto *dialogState = dialog->property("dialogState").value<ContactInviteCodeDialogState *>();
        QVERIFY(dialogState);
        QQuickItem *field = nullptr;
        // The dialog's items are searched as its object descendants, and the name picks out the
        // field.
        for (QQuickItem *item : dialog->findChildren<QQuickItem *>()) {
            if (item->objectName() == u"invite-code-field")
                field = item;
        }
        QVERIFY(field);
        field->forceActiveFocus();
        // Pasting keeps the code characters, at most eight.
        QGuiApplication::clipboard()->setText(QStringLiteral("I0L1-abcd-EFGH-2"));
        QTest::keyClick(&harness.window(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->property("text").toString(), QStringLiteral("ABCD-EFGH"));
        QCOMPARE(field->property("cursorPosition").toInt(), 9);
        // Deleting a selection empties the field; the rule for a backspace over the hyphen must
        // not interfere.
        QTest::keyClick(&harness.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&harness.window(), Qt::Key_Backspace);
        QCOMPARE(field->property("text").toString(), QString());
        typeInto(harness.window(), "abcd");
        // The hyphen appears with the fourth letter, and the caret stands after it, ready for the
        // fifth.
        QCOMPARE(field->property("text").toString(), QStringLiteral("ABCD-"));
        QCOMPARE(field->property("cursorPosition").toInt(), 5);
        // The backspace removes the hyphen just added, and D goes with it; otherwise the hyphen
        // would return and the text would never get shorter.
        QTest::keyClick(&harness.window(), Qt::Key_Backspace);
        QCOMPARE(field->property("text").toString(), QStringLiteral("ABC"));
        QCOMPARE(field->property("cursorPosition").toInt(), 3);
        // The d completes the first group again and brings the hyphen back, then K7M follows it.
        typeInto(harness.window(), "dk7m");
        QCOMPARE(field->property("text").toString(), QStringLiteral("ABCD-K7M"));
        // The caret moved back to just after the hyphen: a backspace takes
        // the hyphen and the letter before it.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&harness.window(), Qt::Key_Left);
        QCOMPARE(field->property("cursorPosition").toInt(), 5);
        QTest::keyClick(&harness.window(), Qt::Key_Backspace);
        // D and the hyphen are gone, leaving ABCK7M; K moves into the first group and the hyphen
        // is placed after it. The caret stays at 3, between C and K.
        QCOMPARE(field->property("text").toString(), QStringLiteral("ABCK-7M"));
        QCOMPARE(field->property("cursorPosition").toInt(), 3);
        // With everything selected, the first letter typed replaces the old text, so the code
        // starts afresh.
        QTest::keyClick(&harness.window(), Qt::Key_A, Qt::ControlModifier);
        typeInto(harness.window(), "abcdk7m");
        QCOMPARE(field->property("text").toString(), QStringLiteral("ABCD-K7M"));
        QVERIFY(!dialogState->canSubmit());
        QTest::keyClick(&harness.window(), Qt::Key_Return); // seven characters: nothing
        // Leaves time for a request to be sent by mistake before the count is read; counting at
        // once could miss it.
        QTest::qWait(50);
        QCOMPARE(f.service().countOf("POST", "/v1/contacts/invites/preview"), 0);
        // The eighth character completes the code, and from here Return may ask for the preview.
        typeInto(harness.window(), "t");
        QCOMPARE(dialogState->code(), QStringLiteral("ABCD-K7MT"));
        QVERIFY(harness.render(440, 800));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-enter-code") + suffix).isEmpty());
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        // The preview comes from the reply registered at the start of the test and arrives after
        // the key press, so it is polled for.
        QTRY_VERIFY(dialogState->hasPreview());
        QVERIFY(harness.render(440, 800));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("contacts-confirm-code") + suffix).isEmpty());
        // Covers the whole run, from the share dialog and the locked state to the typed code and
        // its confirmation.
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Windows, focus and the clipboard need a GUI application, unlike the row tests, which run on a
// core one.
QTEST_MAIN(TestContactsQml)
#include "tst_contacts_qml.moc"
