// The home screen's prompts and links, through taps: the consent panel and the settings'
// consent status with what the ad service is told, the rating prompt's answers and what they
// store, the link buttons and the addresses the device agrees to open.
#include "game_session.h"
#include "home/link_website.h"

namespace hd::test {
namespace {

// A missing object or one without text gives "(none)", so a wrong name shows up as a readable
// mismatch instead of a null dereference.
std::string textOf(Session& g, const char* name) {
    GameObject* o = g.app->find(name);
    return o && o->text() ? o->text()->text : "(none)";
}

bool interactable(Session& g, const char* name) {
    GameObject* o = g.app->find(name);
    return o && o->button() && o->button()->interactable;
}

std::unique_ptr<PreferenceStore> storeWith(std::initializer_list<std::pair<const char*, int>> kv) {
    auto p = std::make_unique<PreferenceStore>();
    for (auto [k, v] : kv)
        p->setInt(k, v);
    return p;
}

SessionOptions firstLaunch() {
    SessionOptions o;
    o.firstLaunch = true;
    return o;
}

// Refusing is as easy as agreeing: Continue always answers, and the box as it stands is the
// answer, stored with the answered flag in one write and told to the ad service at once.
TEST(Consent, ContinueAnswersWithTheBoxAsItStands) {
    // An even number of taps leaves the box unticked and an odd number ticks it: 0 and 2 give on =
    // 0, 1 gives on = 1. The status names the present choice, the flip text the opposite one that
    // the settings button offers.
    struct Case {
        const char* name;
        int taps; // on the box before Continue
        int on;
        const char* status;
        const char* flip;
    } cases[] = {
        {"left unticked", 0, 0, "Status : Opted Out", "Opt In"},
        {"ticked", 1, 1, "Status : Opted In", "Opt Out"},
        {"ticked and unticked again", 2, 0, "Status : Opted Out", "Opt In"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session g("Home", firstLaunch());
        g.step(2);
        ASSERT_TRUE(g.shown("ConsentPanel"));
        EXPECT_TRUE(g.canTap("ConsentAccept")) << "Continue works before the box is touched";
        for (int i = 0; i < c.taps; ++i)
            g.tap("ConsentToggle");
        EXPECT_TRUE(interactable(g, "ConsentAccept"));
        g.ads().setConsent(c.on == 0); // the opposite, so the answer must reach it
        PreferenceStore& p = g.app->services().prefs();
        // Counted after the box has been tapped, so the difference of one below belongs to
        // Continue alone.
        int commits = p.commits();
        g.tap("ConsentAccept");
        EXPECT_FALSE(g.shown("ConsentPanel"));
        EXPECT_EQ(g.ads().consent(), c.on == 1) << "told at once";
        EXPECT_EQ(p.commits(), commits + 1) << "the answer and the answered flag in one write";
        EXPECT_EQ(p.getInt("GDPRPanel", 0), 1);
        // The fallback of -1 matches neither answer, so a key that was never written fails here
        // even when 0 is expected.
        EXPECT_EQ(p.getInt("GDPRon", -1), c.on);
        EXPECT_EQ(textOf(g, "ConsentStatus"), c.status);
        EXPECT_EQ(textOf(g, "ConsentButtonText"), c.flip);
    }
}

// What the ad service hears as the app starts, and whether the panel asks again.
TEST(Consent, TheStoredAnswerReachesTheAdServiceAtEveryStart) {
    // panel is the stored answered flag and on the stored choice. An unanswered store must both
    // raise the panel and keep consent off.
    struct Case {
        int panel, on;
        bool asked, consent;
        const char* status;
    } cases[] = {{0, 0, true, false, "Status : Opted Out"},
                 {1, 1, false, true, "Status : Opted In"},
                 {1, 0, false, false, "Status : Opted Out"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status + std::string(c.panel ? " answered" : " unanswered"));
        SessionOptions o = firstLaunch();
        o.prefs = storeWith({{"GDPRPanel", c.panel}, {"GDPRon", c.on}});
        Session g("Home", std::move(o));
        // A pass needs the app itself to tell the service: for {1, 1} it holds false here and must
        // hold true after the steps.
        g.ads().setConsent(!c.consent); // whatever it held before the app started
        g.step(2);
        EXPECT_EQ(g.shown("ConsentPanel"), c.asked);
        EXPECT_EQ(g.ads().consent(), c.consent);
        EXPECT_EQ(textOf(g, "ConsentStatus"), c.status);
    }
}

TEST(Consent, TheSettingsFlipChangesTheStatusAndTheAdServiceTogether) {
    SessionOptions o;
    o.prefs = storeWith({{"GDPRPanel", 1}, {"GDPRon", 1}});
    Session g("Home", std::move(o));
    g.step(2);
    g.tap("shiftHomeToSett");
    g.step(20);
    ASSERT_TRUE(g.shown("ConsentRow")) << "shown on a store that never said otherwise";
    g.tap("ConsentButton");
    EXPECT_EQ(textOf(g, "ConsentStatus"), "Status : Opted Out");
    EXPECT_EQ(textOf(g, "ConsentButtonText"), "Opt In");
    EXPECT_FALSE(g.ads().consent()) << "the status never says opted out while ads have consent";
    EXPECT_EQ(g.app->services().prefs().getInt("GDPRon", -1), 0) << "saved by the button";
    g.tap("ConsentButton");
    EXPECT_EQ(textOf(g, "ConsentStatus"), "Status : Opted In");
    EXPECT_TRUE(g.ads().consent());
    // A value that is neither answer flips nothing.
    g.s().universalData.GDPRon = 7;
    // With 7 in place the button must leave both the number and the text alone, so the status
    // still reads as the last flip left it.
    g.tap("ConsentButton");
    EXPECT_EQ(g.s().universalData.GDPRon, 7);
    EXPECT_EQ(textOf(g, "ConsentStatus"), "Status : Opted In");
}

TEST(Consent, AStoreThatHidesTheSectionKeepsItHidden) {
    SessionOptions o;
    o.prefs = storeWith({{"ReqGDPR", 0}});
    Session g("Home", std::move(o));
    g.step(2);
    EXPECT_FALSE(g.shown("ConsentRow"));
    // Changing the live value is enough: one step later the row appears, so its visibility is not
    // settled once and for all as the screen opens.
    g.s().universalData.reqGDPR = 1;
    g.step();
    EXPECT_TRUE(g.shown("ConsentRow"));
}

TEST(Rating, AsksFromTwentyActivityPointsAsTheScreenOpens) {
    // 19 and 20 sit on either side of the threshold, and -10000 is what agreeing to review stores,
    // so that player is not asked again at the next start.
    for (auto [points, asked] : {std::pair{19, false}, {20, true}, {-10000, false}}) {
        SCOPED_TRACE(points);
        SessionOptions o;
        o.prefs = storeWith({{"TimePlayed", points}});
        Session g("Home", std::move(o));
        g.step(2);
        EXPECT_EQ(g.shown("LikedPanel"), asked);
        EXPECT_FALSE(g.shown("ReviewPanel"));
        g.s().universalData.noTimePlayed = 50;
        g.step(2);
        EXPECT_EQ(g.shown("LikedPanel"), asked) << "looked at only as the screen opens";
    }
}

TEST(Rating, EachAnswerStoresTheCounterAtOnce) {
    // -10000 puts the next prompt out of practical reach: at two points for a social link, it
    // takes 5010 of them to climb back to 20.
    struct Case {
        std::vector<const char*> taps;
        int stored;
        bool storeOpened;
    } cases[] = {{{"likeNoButt"}, 0, false},
                 {{"likeYesButt", "reviewNoButt"}, 0, false},
                 {{"likeYesButt", "reviewYesButt"}, -10000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps.back());
        SessionOptions o;
        // 23 is past the threshold, so the prompt opens, and it differs from both stored results,
        // so a counter left unwritten is noticed.
        o.prefs = storeWith({{"TimePlayed", 23}});
        Session g("Home", std::move(o));
        g.step(2);
        for (const char* t : c.taps)
            g.tap(t);
        EXPECT_FALSE(g.shown("RatingPanel"));
        EXPECT_EQ(g.s().universalData.noTimePlayed, c.stored);
        EXPECT_EQ(g.app->services().prefs().getInt("TimePlayed", 99), c.stored);
        std::vector<std::string> opened;
        if (c.storeOpened) opened.push_back(settings(*g.app).storePage);
        // The whole list is compared: a refusal must have opened nothing, and agreeing must have
        // opened the store page once and nothing else.
        EXPECT_EQ(g.app->services().device().opened(), opened);
    }
}

TEST(Rating, AYesToTheFirstQuestionAsksTheSecond) {
    SessionOptions o;
    o.prefs = storeWith({{"TimePlayed", 20}});
    Session g("Home", std::move(o));
    g.step(2);
    g.tap("likeYesButt");
    EXPECT_TRUE(g.shown("RatingPanel"));
    EXPECT_FALSE(g.shown("LikedPanel"));
    EXPECT_TRUE(g.shown("ReviewPanel"));
}

TEST(Links, EachHandlerOpensItsOwnSettingAndTheSocialOnesCountAsActivity) {
    Session g("Home");
    g.step(2);
    GameSettings& set = settings(*g.app);
    // Every link gets an address of its own, so a handler reaching the wrong one shows.
    int n = 0;
    for (const LinkHandler& l : kLinkHandlers)
        set.*l.address = "https://links.example/" + std::to_string(n++);
    // Both loops walk kLinkHandlers in the same order and count from 0, so the handler at position
    // i must open the address ending in i.
    n = 0;
    for (const LinkHandler& l : kLinkHandlers) {
        SCOPED_TRACE(l.handler);
        int before = g.s().universalData.noTimePlayed;
        // An ASSERT, because after a refused visit the list of opened addresses may be empty, and
        // back() on an empty vector is undefined.
        ASSERT_TRUE(linkWebsite::visit(*g.app, l.handler));
        EXPECT_EQ(g.app->services().device().opened().back(),
                  "https://links.example/" + std::to_string(n++));
        bool social = std::string_view(l.handler) == "YouTubeOfficialVisit" ||
                      std::string_view(l.handler) == "PatronVisit" ||
                      std::string_view(l.handler) == "InstaVisit";
        EXPECT_EQ(g.s().universalData.noTimePlayed - before, social ? 2 : 0);
    }
    EXPECT_FALSE(linkWebsite::visit(*g.app, "NoSuchVisit"));
    // Three presses of a social button from the settings: six points.
    g.tap("shiftHomeToSett");
    g.step(20);
    // The loop above has already raised the counter, so a new starting value is taken; three taps
    // at two points each make 6.
    int before = g.s().universalData.noTimePlayed;
    for (int i = 0; i < 3; ++i)
        g.tap("ChannelLink");
    EXPECT_EQ(g.s().universalData.noTimePlayed - before, 6);
}

TEST(Links, OnlyWebAddressesAreOpened) {
    Session g("Home");
    g.step(2);
    // Besides the empty string and other schemes, the list holds an https address with no host and
    // one with a space inside. The session is shared, so one address let through also fails the
    // cases after it.
    for (const char* bad : {"", "javascript:alert(1)", "file:///etc/passwd", "ftp://a.example/",
                            "https://", "https://a.example/ x", "market:details"}) {
        SCOPED_TRACE(bad);
        settings(*g.app).website = bad;
        linkWebsite::visit(*g.app, "WebsiteVisit");
        EXPECT_TRUE(g.app->services().device().opened().empty());
    }
    settings(*g.app).website = "HTTPS://studio.example/";
    linkWebsite::visit(*g.app, "WebsiteVisit");
    // Schemes are matched without regard to case. A size of 1 also confirms that this is the first
    // address opened in the whole test.
    EXPECT_EQ(g.app->services().device().opened().size(), 1u);
}

} // namespace
} // namespace hd::test
