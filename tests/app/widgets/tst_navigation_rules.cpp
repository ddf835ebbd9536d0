// The bottom bar's overflow and label rules, and the destinations, selection
// and chrome of the navigation shell.

#include "foundation/auth/identity_review.h"
#include "foundation/auth/navigation_role_rules.h"
#include "widgets/anchored_navigation_bar_state.h"
#include "widgets/main_navigation_shell_state.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Comparing plain label lists checks the content and the order of the destinations at once.
QStringList labelsOf(const QList<NavDestination> &list)
{
    QStringList out;
    for (const auto &d : list)
        out.append(d.label);
    return out;
}

// Builds a signed-in session and leaves the other inputs at their defaults; tests change single
// fields on the returned copy. The width of 800 is below the range in which the root space swaps
// its bar for a sidebar.
NavigationShellInputs session(const QString &userType, const QString &path, bool professional = false)
{
    NavigationShellInputs in;
    in.signedIn = true;
    in.userType = userType;
    in.currentPath = path;
    in.professionalAgent = professional;
    in.windowWidth = 800;
    return in;
}

} // namespace

// Three things are tested: AnchoredNavigationBarState for slots and labels,
// NavigationShell::compute() as a function from inputs to a layout, and MainNavigationShellState,
// which takes the same facts through setters and answers with signals. initTestCase() runs before
// the first test and sets the role rules through a static call, so they hold for the whole run.
class TestNavigationRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The role model's rules, as the application hands them in.
    void initTestCase() { NavigationRoles::setRules(appNavigationRoleRules()); }

    void barOverflow_data()
    {
        // The first three columns are given to the bar, the last three are what it must answer.
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("maxVisible");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("slots");
        QTest::addColumn<bool>("overflow");
        QTest::addColumn<int>("selectedSlot");
        QTest::newRow("five fit in five") << 5 << 5 << 2 << 5 << false << 2;
        // Six items do not fit in five slots, so four items and "Plus" fill them. Index 1 is among
        // the four and keeps its own slot.
        QTest::newRow("six in five") << 6 << 5 << 1 << 5 << true << 1;
        QTest::newRow("six in six") << 6 << 6 << 5 << 6 << false << 5;
        QTest::newRow("beyond shown selects Plus") << 7 << 5 << 6 << 5 << true << 4;
        // The edge case: with overflow, slot 4 belongs to "Plus", so item 4 is the first one
        // hidden behind it. In the row "six in six" nothing overflows and item 5 keeps slot 5.
        QTest::newRow("index 4 selects Plus") << 7 << 5 << 4 << 5 << true << 4;
        // Three items end at index 2, so 9 becomes 2.
        QTest::newRow("too large clamps to last") << 3 << 5 << 9 << 3 << false << 2;
        QTest::newRow("negative clamps to first") << 3 << 5 << -1 << 3 << false << 0;
        // With no items there is nothing to clamp to, and the selected slot is -1 instead of 0.
        QTest::newRow("no items") << 0 << 5 << 0 << 0 << false << -1;
    }
    void barOverflow()
    {
        QFETCH(int, items);
        QFETCH(int, maxVisible);
        QFETCH(int, selected);
        QFETCH(int, slots);
        QFETCH(bool, overflow);
        QFETCH(int, selectedSlot);
        AnchoredNavigationBarState bar;
        bar.setItemCount(items);
        bar.setMaxVisible(maxVisible);
        bar.setSelectedIndex(selected);
        bar.setWidth(500);
        QCOMPARE(bar.slotCount(), slots);
        QCOMPARE(bar.overflow(), overflow);
        QCOMPARE(bar.selectedSlot(), selectedSlot);
        // 500 px over five slots gives 100 px each. Without slots the bar answers its full width,
        // which avoids a division by zero.
        QCOMPARE(bar.slotWidth(), slots > 0 ? 500.0 / slots : 500.0);
        // The fixed numbers below hold because every overflowing row has five slots. A new row
        // with another maxVisible would need them derived from it.
        if (overflow) {
            // Slot 4 is "Plus" and stands for no single item, hence -1; slot 3 is the last one
            // that maps to an item.
            QCOMPARE(bar.indexForSlot(4), -1);
            QCOMPARE(bar.indexForSlot(3), 3);
            QCOMPARE(bar.moreIndices().first(), 4);
            // The menu takes over at item 4: seven items leave 4, 5 and 6 to it, which is 7 - 4 =
            // 3.
            QCOMPARE(bar.moreIndices().size(), items - 4);
        } else {
            QVERIFY(bar.moreIndices().isEmpty());
        }
    }

    void labelShortening_data()
    {
        // The width is that of the whole bar; a label gets a fifth of it.
        QTest::addColumn<QString>("label");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("textScale");
        QTest::addColumn<QString>("shown");
        // 5 slots: 450 px gives 90 px slots, 500 px gives 100 px.
        QTest::newRow("public narrow") << "Accueil public" << 450.0 << 1.0 << "Public";
        // At 7 px a character this label measures 98 px and is shown whole in a 100 px slot.
        // "Transactions" is refused with 3 px to spare, so the two labels do not share one fitting
        // rule.
        QTest::newRow("public wide") << "Accueil public" << 500.0 << 1.0 << "Accueil public";
        // The fake measure: 7 px a character (84 px for "Transactions") times the scale.
        QTest::newRow("transactions fit") << "Transactions" << 450.0 << 1.0 << "Transactions";
        // 440 px gives slots of 88 px, 4 px more than the text, and the label stays. 435 px gives
        // 87 px, and 3 px to spare is too little.
        QTest::newRow("transactions just fit") << "Transactions" << 440.0 << 1.0 << "Transactions";
        QTest::newRow("transactions too wide") << "Transactions" << 435.0 << 1.0 << "Activité";
        // The text scale of 2.0 counts as 1.3: 84 px becomes 109.2 px, which fits a slot of 114
        // px. Uncapped it would be 168 px. In the next row the slot is 112 px, which leaves 2.8 px
        // and forces the short form.
        QTest::newRow("scale capped at 1.3") << "Transactions" << 570.0 << 2.0 << "Transactions";
        QTest::newRow("scale 1.3 too wide") << "Transactions" << 560.0 << 2.0 << "Activité";
        // A slot of 20 px is far too narrow for the 63 px of this label, yet it comes back
        // unchanged: a label without a short form is not cut here.
        QTest::newRow("other label") << "Découvrir" << 100.0 << 1.0 << "Découvrir";
    }
    void labelShortening()
    {
        QFETCH(QString, label);
        QFETCH(qreal, width);
        QFETCH(qreal, textScale);
        QFETCH(QString, shown);
        AnchoredNavigationBarState bar;
        // Five items with five visible keep the bar free of overflow, so the slot width is the bar
        // width divided by five.
        bar.setItemCount(5);
        bar.setMaxVisible(5);
        bar.setWidth(width);
        bar.setTextScale(textScale);
        // The measure is passed in, so the widths do not depend on the fonts of the machine, and
        // no GUI application is needed.
        bar.setMeasurer([](const QString &text, qreal scale) { return text.size() * 7.0 * scale; });
        QCOMPARE(bar.displayLabel(label), shown);
    }

    void destinations_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("professional");
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<QVariantMap>("capabilities");
        QTest::addColumn<QStringList>("labels");
        // An empty map and a map of refusals mean different things. With none, no capabilities are
        // held and the role's defaults apply; with nothing, they are held and each one is false.
        const QVariantMap none;
        const QVariantMap usersOnly{{"dashboard", false}, {"users", true}, {"transactions", false}, {"kyc", false}};
        const QVariantMap nothing{{"dashboard", false}, {"users", false}, {"transactions", false}, {"kyc", false}};
        QTest::newRow("individual") << "individual" << "/dashboard" << false << "" << none
                                    << QStringList{"Accueil", "Transactions", "QR", "Découvrir", "Profil"};
        // The path decides as well as the role: on a public page root gets the usual five entries
        // plus "Admin" and "Root", and under /root a set of its own.
        QTest::newRow("root outside root space") << "root" << "/dashboard" << false << "" << none
            << QStringList{"Accueil", "Transactions", "QR", "Découvrir", "Profil", "Admin", "Root"};
        QTest::newRow("root in root space") << "root" << "/root/users/42" << false << "" << none
            << QStringList{"Accueil", "Outils", "Utilisateurs", "Finance", "Audit", "Accueil public"};
        QTest::newRow("admin on admin pages") << "admin" << "/admin/users" << false << "" << none
            << QStringList{"Admin", "Utilisateurs", "Opérations", "Rapports", "Public"};
        // A held map narrows the admin entries to what it grants, and "Public" stays as the way
        // out.
        QTest::newRow("admin granted users") << "admin" << "/admin/users" << false << "" << usersOnly
            << QStringList{"Utilisateurs", "Public"};
        // With every grant refused, "Profil" joins "Public", so the bar still offers two entries.
        QTest::newRow("admin granted nothing") << "admin" << "/admin/users" << false << "" << nothing
            << QStringList{"Public", "Profil"};
        // The path is the one of the plain admin rows above, but the professional flag and the
        // workspace replace the whole set.
        QTest::newRow("admin as agent") << "admin" << "/admin/users" << true << "administration" << none
            << QStringList{"Clients", "KYC", "Comptes", "Agent"};
        QTest::newRow("bank staff public") << "bank_staff" << "/dashboard" << false << "" << none
            << QStringList{"Guichet", "Tickets", "QR", "Admin", "Historique", "Public"};
        QTest::newRow("bank staff on agency") << "bank_staff" << "/agency" << false << "" << none
            << QStringList{"Accueil", "Agence", "Opérations", "QR", "Admin", "Benefices", "Historique", "Banque"};
        // On a bank page the superuser gets the same six entries as the bank staff do on
        // /dashboard.
        QTest::newRow("superuser on bank") << "superuser" << "/bank/tickets" << false << "" << none
            << QStringList{"Guichet", "Tickets", "QR", "Admin", "Historique", "Public"};
        // /agency/create lies under /agency by its path but does not open the agency set; the
        // individual keeps the public entries.
        QTest::newRow("agency create not agency") << "individual" << "/agency/create" << false << "" << none
            << QStringList{"Accueil", "Transactions", "QR", "Découvrir", "Profil"};
        QTest::newRow("bank agent") << "bank_staff" << "/bank" << true << "bank" << none
            << QStringList{"Banque", "Tickets", "Admin", "Historique", "Comptes", "Agent"};
        QTest::newRow("cabine agent") << "agency" << "/cabine" << true << "cabine" << none
            << QStringList{"Cabine", "Comptes", "Agent"};
        QTest::newRow("merchant on discover") << "merchant" << "/discover/x" << false << "" << none
            << QStringList{"Accueil", "Encaisser", "QR", "Shopnest", "Profil", "Découvrir"};
    }
    void destinations()
    {
        QFETCH(QString, userType);
        QFETCH(QString, path);
        QFETCH(bool, professional);
        QFETCH(QString, workspace);
        QFETCH(QVariantMap, capabilities);
        QFETCH(QStringList, labels);
        NavigationShellInputs in = session(userType, path, professional);
        in.agentWorkspace = workspace;
        in.capabilities = capabilities;
        // The role says whose capabilities are held. It stays empty along with the map, so that
        // the rows using none stand for a session whose capabilities have not been loaded.
        in.capabilitiesRole = capabilities.isEmpty() ? QString() : userType;
        QCOMPARE(labelsOf(NavigationShell::compute(in).destinations), labels);
    }

    void signedOut()
    {
        // signedIn is left at its default, which has to mean signed out for this test to hold; the
        // state object below relies on the same.
        NavigationShellInputs in;
        in.currentPath = QStringLiteral("/discover");
        const auto layout = NavigationShell::compute(in);
        QCOMPARE(labelsOf(layout.destinations), (QStringList{"Découvrir", "Connexion"}));
        QCOMPARE(layout.selectedIndex, 0);
        MainNavigationShellState state;
        state.setCurrentPath(QStringLiteral("/discover"));
        QSignalSpy go(&state, &MainNavigationShellState::goRequested);
        // Index 1 is "Connexion" in the list checked above, so choosing it asks for the login
        // page.
        state.choose(1);
        QCOMPARE(go.takeFirst().first().toString(), QStringLiteral("/login"));
        // Two destinations exist, so 7 is out of range and must ask for nothing. takeFirst() has
        // already removed the earlier signal, hence the count of 0.
        state.choose(7);
        QCOMPARE(go.count(), 0);
    }

    void selection_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("selected");
        // The pages back leads through, nearest first (none unless given).
        QTest::addColumn<QStringList>("backPaths");
        QTest::newRow("exact") << "individual" << "/transactions" << "Transactions" << QStringList();
        QTest::newRow("extra route") << "individual" << "/settings/security" << "Profil" << QStringList();
        QTest::newRow("extra exact") << "individual" << "/scan" << "QR" << QStringList();
        QTest::newRow("prefix of route") << "root" << "/root/users/42" << "Utilisateurs" << QStringList();
        // When a path lies under the routes of several entries, the longest route decides, not the
        // order of the entries.
        QTest::newRow("longest route wins") << "root" << "/root/finance/x" << "Finance" << QStringList();
        QTest::newRow("extra under root tools") << "root" << "/root/settings" << "Outils" << QStringList();
        // The pages the merchant's "Encaisser" opens stay under it.
        QTest::newRow("merchant extras") << "merchant" << "/merchant-extras/manage" << "Encaisser" << QStringList();
        QTest::newRow("merchant vouchers") << "merchant" << "/merchant/targeted-vouchers" << "Encaisser" << QStringList();
        QTest::newRow("merchant registration") << "merchant" << "/merchant/register" << "Encaisser" << QStringList();
        // Pages under /merchant are split between two entries, so one rule for the whole prefix
        // would put this one under "Encaisser".
        QTest::newRow("merchant keys") << "merchant" << "/merchant/api-keys" << "Shopnest" << QStringList();
        // When nothing claims the path and no back path is given, the first entry is selected.
        QTest::newRow("no match") << "individual" << "/nowhere" << "Accueil" << QStringList();
        // A prefix has to end at a path segment: "/profilex" starts with the letters of "/profile"
        // but is not a page under it.
        QTest::newRow("letters only") << "individual" << "/profilex" << "Accueil" << QStringList();
        // A page no entry claims stays under the entry of the page it was
        // opened from: the payment a scanned QR leads to, under "QR".
        QTest::newRow("checkout over the scanner") << "individual" << "/checkout/MP42" << "QR"
                                                   << QStringList{"/scan", "/receive"};
        // The back path is given with its query string and must still lead to "QR". The next row
        // opens the same /transfer from /dashboard and lands on "Accueil", so the back paths make
        // the difference.
        QTest::newRow("transfer over the scanner") << "individual" << "/transfer" << "QR"
                                                   << QStringList{"/qr/scan?from=receive", "/receive"};
        QTest::newRow("transfer from home") << "individual" << "/transfer" << "Accueil"
                                            << QStringList{"/dashboard"};
        // The search goes outwards from the page: "/elsewhere" belongs to no entry and is passed
        // over, "/settings" gives "Profil", and "/scan" is not reached.
        QTest::newRow("nearest claimed page") << "individual" << "/nowhere" << "Profil"
                                              << QStringList{"/elsewhere", "/settings", "/scan"};
        // Back paths count just when the page has no entry of its own; here "/scan" must not pull
        // the selection to "QR".
        QTest::newRow("own entry first") << "individual" << "/transactions" << "Transactions"
                                         << QStringList{"/scan"};
        QTest::newRow("nothing claimed") << "individual" << "/nowhere" << "Accueil"
                                         << QStringList{"/elsewhere"};
    }
    void selection()
    {
        QFETCH(QString, userType);
        QFETCH(QString, path);
        QFETCH(QString, selected);
        QFETCH(QStringList, backPaths);
        NavigationShellInputs in = session(userType, path);
        in.backPaths = backPaths;
        const auto layout = NavigationShell::compute(in);
        // at() needs a valid index, so compute() has to select an existing entry even for a path
        // that matches nothing.
        QCOMPARE(layout.destinations.at(layout.selectedIndex).label, selected);
    }

    // An agent's own money pages stay under "Comptes", where his account
    // is: the founder's transfer is not drawn under "Clients".
    void agentSelection_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("selected");
        // For an individual, /transfer belongs to no entry and follows the back paths. For an
        // agent it has an entry of its own, "Comptes".
        QTest::newRow("founder transfer") << "superadmin" << "administration" << "/transfer" << "Comptes";
        QTest::newRow("founder history") << "superadmin" << "administration" << "/transactions/statements" << "Comptes";
        QTest::newRow("founder users") << "superadmin" << "administration" << "/admin/users" << "Clients";
        QTest::newRow("cash point withdrawal") << "agency" << "cabine" << "/withdraw" << "Comptes";
        QTest::newRow("cash point desk") << "agency" << "cabine" << "/cabine" << "Cabine";
        // The page that falls under "Profil" for an individual falls under "Agent" here.
        QTest::newRow("agent settings") << "agency" << "cabine" << "/settings" << "Agent";
    }
    void agentSelection()
    {
        QFETCH(QString, userType);
        QFETCH(QString, workspace);
        QFETCH(QString, path);
        QFETCH(QString, selected);
        // The last argument marks the professional agent. No back paths are given, so the entries
        // have to claim each path by themselves.
        NavigationShellInputs in = session(userType, path, true);
        in.agentWorkspace = workspace;
        const auto layout = NavigationShell::compute(in);
        QCOMPARE(layout.destinations.at(layout.selectedIndex).label, selected);
    }

    void chrome_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("textScale");
        QTest::addColumn<qreal>("keyboard");
        QTest::addColumn<bool>("sidebar");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<int>("maxVisible");
        // For a root page at normal text size, the sidebar needs a width somewhere above 1179 px
        // and at most 1200 px; this row and the next hold both sides of that limit.
        QTest::newRow("root wide") << "root" << "/root/users/42" << 1200.0 << 1.0 << 0.0 << true << false << 6;
        QTest::newRow("root narrow") << "root" << "/root/users/42" << 1179.0 << 1.0 << 0.0 << false << true << 6;
        // Large text turns the sidebar off even at 1400 px. A scale of 20/14, about 1.43, still
        // keeps it, so the limit lies between that and 1.5.
        QTest::newRow("root large text") << "root" << "/root" << 1400.0 << 1.5 << 0.0 << false << true << 6;
        QTest::newRow("root text 20") << "root" << "/root" << 1400.0 << 20.0 / 14.0 << 0.0 << true << false << 6;
        // Sidebar and six slots go with the root space, not with the role: on /dashboard, root has
        // the bottom bar with five.
        QTest::newRow("root public") << "root" << "/dashboard" << 1400.0 << 1.0 << 0.0 << false << true << 5;
        QTest::newRow("withdraw") << "individual" << "/withdraw" << 800.0 << 1.0 << 0.0 << false << false << 5;
        // A single ticket hides the bar as /withdraw does, while the ticket list in the next row
        // keeps it, although its path is a prefix of this one.
        QTest::newRow("ticket") << "individual" << "/withdraw/tickets/T1" << 800.0 << 1.0 << 0.0 << false << false << 5;
        QTest::newRow("ticket list") << "individual" << "/withdraw/tickets" << 800.0 << 1.0 << 0.0 << false << true << 5;
        QTest::newRow("kyc") << "individual" << "/kyc" << 800.0 << 1.0 << 0.0 << false << false << 5;
        QTest::newRow("kyc step") << "individual" << "/kyc/step" << 800.0 << 1.0 << 0.0 << false << false << 5;
        QTest::newRow("profile edit") << "individual" << "/profile/edit" << 800.0 << 1.0 << 0.0 << false << false << 5;
        QTest::newRow("agency register") << "individual" << "/agency/register" << 800.0 << 1.0 << 0.0 << false << false << 5;
        // An open keyboard, given as an inset of 300 px, takes the bar away on a page that
        // otherwise has it.
        QTest::newRow("keyboard up") << "individual" << "/dashboard" << 800.0 << 1.0 << 300.0 << false << false << 5;
        // The keyboard hides the wide sidebar as well, and maxVisible stays at 6 because it
        // follows the page.
        QTest::newRow("root keyboard up") << "root" << "/root" << 1400.0 << 1.0 << 300.0 << false << false << 6;
    }
    void chrome()
    {
        QFETCH(QString, userType);
        QFETCH(QString, path);
        QFETCH(qreal, width);
        QFETCH(qreal, textScale);
        QFETCH(qreal, keyboard);
        QFETCH(bool, sidebar);
        QFETCH(bool, bar);
        QFETCH(int, maxVisible);
        NavigationShellInputs in = session(userType, path);
        in.windowWidth = width;
        in.textScale = textScale;
        in.keyboardInset = keyboard;
        // With 3 of 10 steps done the strip has something to show. Without this, the check that
        // hidden chrome hides the strip would prove nothing.
        in.hasCompletion = true;
        in.completionDone = 3;
        in.completionTotal = 10;
        const auto layout = NavigationShell::compute(in);
        QCOMPARE(layout.sidebarVisible, sidebar);
        QCOMPARE(layout.bottomBarVisible, bar);
        QCOMPARE(layout.maxVisible, maxVisible);
        if (layout.chromeHidden)
            QVERIFY(!layout.stripVisible);
    }

    void completionStrip_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("nextLabel");
        QTest::addColumn<QString>("nextRoute");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("pushes");
        // 7 of 10 gives 70 %. The route of the next step is passed on with its query, and the thin
        // space before the colon is spelled out as an escape because it can't be told from a plain
        // space.
        QTest::newRow("next field") << 7 << 10 << "Adresse" << "/profile/edit?section=contact" << "" << 0
                                    << QString::fromUtf8("70 % · À renseigner\u2009: Adresse")
                                    << "/profile/edit?section=contact" << true;
        // 2 of 3 is 66.7 %, shown as 67 %. Without a next step the strip falls back to the profile
        // page, which is asked for with goRequested instead of pushRequested.
        QTest::newRow("no next step") << 2 << 3 << "" << "" << "" << 0
                                      << QString::fromUtf8("67 % · Compléter le profil") << "/profile" << false;
        QTest::newRow("waits for root") << 10 << 10 << "" << "" << "rootApproval" << 2
                                        << QString::fromUtf8("100 % · En attente d’un autre Root") << "/kyc" << true;
        // Level 3 changes both the title and the route, which gains "?level=3"; the level 2 rows
        // keep plain "/kyc".
        QTest::newRow("reinforced") << 10 << 10 << "" << "" << "identityReview" << 3
                                    << QString::fromUtf8("100 % · Vérification renforcée en cours") << "/kyc?level=3" << true;
        // The profile is incomplete, yet the strip speaks of the review and not of completing the
        // profile: a running review comes first.
        QTest::newRow("review") << 9 << 10 << "" << "" << "identityReview" << 2
                                << QString::fromUtf8("90 % · Vérification en cours") << "/kyc" << true;
        // Once the profile is complete and verified there is nothing left to say, and the strip
        // disappears. An empty label in a row stands for a hidden strip.
        QTest::newRow("complete, verified") << 10 << 10 << "" << "" << "verified" << 2 << "" << "" << false;
        QTest::newRow("empty total") << 0 << 0 << "" << "" << "" << 0 << "" << "" << false;
    }
    void completionStrip()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, nextLabel);
        QFETCH(QString, nextRoute);
        QFETCH(QString, stage);
        QFETCH(int, level);
        QFETCH(QString, label);
        QFETCH(QString, route);
        QFETCH(bool, pushes);
        MainNavigationShellState state;
        state.setSignedIn(true);
        state.setUserType(QStringLiteral("individual"));
        state.setCurrentPath(QStringLiteral("/dashboard"));
        // The percentage is worked out here and handed over with the counts, with 0 for an empty
        // total to avoid dividing by zero.
        const int percent = total == 0 ? 0 : qRound(done * 100.0 / total);
        state.setCompletion({{"done", done},
                             {"total", total},
                             {"percent", percent},
                             {"nextLabel", nextLabel},
                             {"nextRoute", nextRoute}});
        // Rows without a stage leave the review unset, which is not the same as passing an empty
        // one.
        if (!stage.isEmpty()) {
            // The review as the holder hands it out: its own title.
            KycProfileReview review;
            // A stage other than the two named here becomes identityReview, so a new stage in the
            // rows needs its own branch.
            review.stage = stage == u"rootApproval" ? KycReviewStage::rootApproval
                : stage == u"verified"             ? KycReviewStage::verified
                                                   : KycReviewStage::identityReview;
            // Set before title() is called, since the wording for the same stage differs between
            // level 2 and level 3.
            review.requestedLevel = level;
            state.setReview({{"stage", review.stageKey()}, {"level", level}, {"title", review.title()}});
        }
        QCOMPARE(state.stripVisible(), !label.isEmpty());
        QCOMPARE(state.stripLabel(), label);
        // In these rows the page body runs under the bar exactly when the strip is shown.
        QCOMPARE(state.bodyExtendsUnderBar(), !label.isEmpty());
        QSignalSpy go(&state, &MainNavigationShellState::goRequested);
        QSignalSpy push(&state, &MainNavigationShellState::pushRequested);
        state.pressStrip();
        if (label.isEmpty()) {
            // Both spies are counted together, so a hidden strip must send neither signal.
            QCOMPARE(go.count() + push.count(), 0);
        } else {
            // The row says which of the two signals has to carry the route.
            auto &spy = pushes ? push : go;
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.first().first().toString(), route);
        }
    }

    void noCompletionForAgentsOrWithoutWallet()
    {
        // One set of inputs is changed step by step and the changes add up, so the order of the
        // checks matters; compute() is called afresh after each.
        NavigationShellInputs in = session(QStringLiteral("individual"), QStringLiteral("/dashboard"));
        in.hasCompletion = true;
        in.completionDone = 1;
        in.completionTotal = 2;
        QVERIFY(NavigationShell::compute(in).stripVisible);
        // Losing the personal wallet is enough to hide the strip for an individual.
        in.hasPersonalWallet = false;
        QVERIFY(!NavigationShell::compute(in).stripVisible);
        // Root keeps the strip although the inputs still say that there is no wallet.
        in.userType = QStringLiteral("root");
        QVERIFY(NavigationShell::compute(in).stripVisible);
        // A locked session hides it for root too, so the lock outweighs the role.
        in.locked = true;
        QVERIFY(!NavigationShell::compute(in).stripVisible);
    }

    void adminLoadRequestedUntilHeld()
    {
        MainNavigationShellState state;
        // The spy has to exist before the first setter, or a request sent at once would be missed.
        QSignalSpy load(&state, &MainNavigationShellState::adminPermissionsLoadRequested);
        state.setSignedIn(true);
        state.setUserType(QStringLiteral("admin"));
        state.setCurrentPath(QStringLiteral("/admin"));
        state.setCurrentPath(QStringLiteral("/admin/users"));
        // Sign-in, role and two admin paths together must lead to a single request. QTRY_COMPARE
        // runs the event loop while it waits, so the request may also come later than the setter.
        QTRY_COMPARE(load.count(), 1);
        QCOMPARE(load.first().first().toString(), QStringLiteral("admin"));

        // Loaded: nothing more is asked while the page changes.
        state.setCapabilitiesRole(QStringLiteral("admin"));
        // The role held now matches the user type, which is what ends the requests.
        state.setCapabilities({{QStringLiteral("users"), true}});
        state.setCurrentPath(QStringLiteral("/admin/kyc"));
        // That nothing happens can't be waited for, so the event loop runs for 20 ms to let a late
        // request arrive before the count is read.
        QTest::qWait(20);
        QCOMPARE(load.count(), 1);

        // An account reset empties the holder: the capabilities are asked
        // again instead of falling back to the role's defaults.
        state.setCapabilitiesRole(QString());
        // With role and map both empty the state is back to not loaded, although user type and
        // path have not changed; that alone has to bring the second request.
        state.setCapabilities({});
        QTRY_COMPARE(load.count(), 2);
        QCOMPARE(load.last().first().toString(), QStringLiteral("admin"));

        // A role that is no admin role asks nothing.
        state.setUserType(QStringLiteral("individual"));
        // The capabilities are still empty here, so it is the role that must keep a third request
        // from being sent.
        state.setCurrentPath(QStringLiteral("/dashboard"));
        QTest::qWait(20);
        QCOMPARE(load.count(), 2);
    }
};

// These classes need an event loop but no window or font, so the test runs on a plain
// QCoreApplication. A test that measured real text would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestNavigationRules)
#include "tst_navigation_rules.moc"
