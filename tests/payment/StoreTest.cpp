// The store, the buy panel, the gift bags and the welcome present with the
// shipped tables and the desktop host's payment sandbox: quantities and
// prices, the daily limits, which host call a pack makes, a panel closed
// while paying, and a present granted once.
#include "PaymentFixture.h"

#include "engine/core/Scene.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "panels/BuyPanel.h"
#include "panels/FirstLoginGiftBagPanel.h"
#include "panels/GiftBagPanel.h"
#include "panels/GiftBags.h"
#include "panels/Items.h"
#include "panels/ShortOfCurrencyPanel.h"
#include "panels/StorePanel.h"
#include "panels/StorePurchases.h"
#include "panels/TableCells.h"
#include "util/ScalableLabel.h"

namespace larder::test {
namespace {

using desktop::PaymentAnswer;

class StoreTest : public PaymentFixture {
protected:
    void SetUp() override {
        PaymentFixture::SetUp();
        // The fixture's scene runs already: the panels live in it.
        scene = eng::Director::getInstance()->getRunningScene();
        ASSERT_NE(scene, nullptr);
        store = StorePanel::create();
        buy = BuyPanel::create();
        bag = GiftBagPanel::create([this](int id) { removed.push_back(id); });
        noDiamond = NoDiamondPanel::create();
        ASSERT_TRUE(store && buy && bag && noDiamond);
        scene->addChild(store, 8);
        scene->addChild(buy, 9);
        scene->addChild(noDiamond, 10);
        scene->addChild(bag, 14);
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        for (const char* name : {events::kShowReward, events::kShowNoDiamond, events::kGiftBag, events::kShowStore,
                                 events::kUpdateGiftBagPanel, events::kNextPanel}) {
            const std::string n = name;
            d->addCustomEventListener(n, [this, n](eng::EventCustom* e) {
                sent.push_back(n);
                if (n == events::kShowReward) rewards.push_back(events::payloadRecord<events::RewardList>(e));
            });
        }
        step();
    }
    static eng::Vec2 centreOf(const eng::Node* node) {
        return node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
    }
    void tap(const eng::Node* w) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchTouch(eng::EventTouch::Code::Began, 1, centreOf(w));
        d->dispatchTouch(eng::EventTouch::Code::Ended, 1, centreOf(w));
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& s : sent) n += s == name;
        return n;
    }
    void openStore(int tab) {
        eng::Value t(tab);
        events::send(events::kShowStore, t);
        step(30);
        ASSERT_TRUE(store->isOpen());
    }
    void openBag(int id) {
        eng::Value v(id);
        events::send(events::kGiftBag, v);
        step(30);
        ASSERT_TRUE(bag->isOpen());
    }
    static std::string text(eng::Node* w) {
        if (auto* t = dynamic_cast<eng::ui::Text*>(w)) return t->getString();
        if (auto* a = dynamic_cast<eng::ui::TextAtlas*>(w)) return a->getString();
        return "?";
    }
    static int diamonds() { return UserData::getInstance()->getItemCount(items::kDiamond); }
    static UserData saved() {
        UserData copy;
        EXPECT_EQ(SaveManager::getInstance()->load(copy), SaveManager::LoadResult::Loaded);
        return copy;
    }

    eng::Scene* scene = nullptr;
    StorePanel* store = nullptr;
    BuyPanel* buy = nullptr;
    GiftBagPanel* bag = nullptr;
    NoDiamondPanel* noDiamond = nullptr;
    std::vector<int> removed;
    std::vector<std::string> sent;
    std::vector<events::RewardList> rewards;
};

TEST_F(StoreTest, TheBuyPanelsQuantityStaysWithinOneToTenAndThePricesFollowIt) {
    UserData::getInstance()->addItem(items::kDiamond, 1000);
    openStore(0);
    const int goods = StorePanel::itemCellGoods(2);  // five tickets
    tap(store->getPageWidget(0, "Image_daoju_2")->getChildByName("Buy"));
    step(30);
    ASSERT_TRUE(buy->isOpen());
    EXPECT_EQ(buy->getGoods(), goods);
    const auto [list, price] = buy->getGoodsPrice();
    struct Case {
        const char* button;
        int taps;
        int want;
    } const cases[] = {{"Jia", 10, 10}, {"Jia", 1, 10}, {"Jian", 3, 7}, {"Jian", 9, 1}, {"Jia", 2, 3}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.taps; ++i) tap(buy->getWidget(c.button));
        EXPECT_EQ(buy->getQuantity(), c.want) << c.button << " x" << c.taps;
        EXPECT_EQ(text(buy->getWidget("shu_liang")), std::to_string(c.want));
        EXPECT_EQ(text(buy->getWidget("zuan_shi_shu")), std::to_string(c.want * price));
        EXPECT_EQ(text(buy->getWidget("yuan_jia")), std::to_string(c.want * list));
    }
    const int item = buy->getItemType();
    const int had = UserData::getInstance()->getItemCount(item);
    tap(buy->getWidget("gou_mai"));
    EXPECT_EQ(diamonds(), 1000 - 3 * price);
    EXPECT_EQ(UserData::getInstance()->getItemCount(item), had + 3 * buy->getCountPerUnit());
    EXPECT_EQ(saved().getItemCount(items::kDiamond), 1000 - 3 * price);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0], (events::RewardList{{item, 3 * buy->getCountPerUnit()}}));
}

TEST_F(StoreTest, TheItemPagesCellsAndTheSpecialOfferStandApartOnTheCard) {
    openStore(0);
    step(30);
    auto box = [](const eng::Node* n) {
        const eng::Vec2 a = n->convertToWorldSpace({0, 0});
        const eng::Vec2 b = n->convertToWorldSpace({n->getContentSize().width, n->getContentSize().height});
        return eng::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    };
    auto apart = [](const eng::Rect& p, const eng::Rect& q) {
        return p.getMaxX() <= q.getMinX() || q.getMaxX() <= p.getMinX() || p.getMaxY() <= q.getMinY() ||
               q.getMaxY() <= p.getMinY();
    };
    std::vector<std::pair<std::string, eng::Rect>> parts;
    for (int k = 1; k <= StorePanel::kItemCells; ++k) {
        const std::string name = "Image_daoju_" + std::to_string(k);
        ASSERT_NE(store->getPageWidget(0, name), nullptr) << name;
        parts.emplace_back(name, box(store->getPageWidget(0, name)));
    }
    eng::ui::Widget* offer = store->getPageWidget(0, "Image_daoju");
    ASSERT_NE(offer, nullptr);
    parts.emplace_back("Image_daoju", box(offer));
    for (const char* tab : {"tab_dao_ju", "tab_zhuan_shi", "tab_li_bao"}) parts.emplace_back(tab, box(store->getWidget(tab)));
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_TRUE(apart(parts[i].second, parts[j].second)) << parts[i].first << " and " << parts[j].first;
    // The offer's words end before its button begins.
    const eng::Rect buyBox = box(offer->getChildByName("buy"));
    for (const char* name : {"ming", "jia"}) {
        eng::Node* t = offer->getChildByName(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_LE(box(t).getMaxX(), buyBox.getMinX()) << name;
    }
}

TEST_F(StoreTest, ShortOfDiamondsTheStoreSendsThePlayerToTheDiamondPage) {
    const int goods = StorePanel::itemCellGoods(1);
    const int price = tables::cellInt(items::kGoodsTable, goods, 4);
    UserData::getInstance()->addItem(items::kDiamond, price - 1);
    openStore(0);
    tap(store->getPageWidget(0, "Image_daoju_1")->getChildByName("Buy"));
    step(30);
    EXPECT_EQ(count(events::kShowNoDiamond), 1);
    EXPECT_FALSE(buy->isVisible());
    ASSERT_TRUE(noDiamond->isOpen());
    tap(eng::ui::Helper::seekWidgetByName(noDiamond->getLayout(), "gou_mai"));
    step(2);
    EXPECT_EQ(store->getTab(), 1);
    // Enough for one, then spent elsewhere before buying: nothing is bought.
    UserData::getInstance()->addItem(items::kDiamond, 1);
    eng::Value g(goods);
    events::send(events::kShowBuy, g);
    step(30);
    ASSERT_TRUE(buy->isOpen());
    ASSERT_TRUE(items::trySpend(items::kDiamond, 1));
    tap(buy->getWidget("gou_mai"));
    EXPECT_EQ(count(events::kShowNoDiamond), 2);
    EXPECT_EQ(diamonds(), price - 1);
    EXPECT_TRUE(rewards.empty());
}

TEST_F(StoreTest, GiftBagOneSellsThreeTimesADayWhereverItIsBought) {
    installHost("oppo", PaymentAnswer::Succeed, 0);
    openStore(2);
    eng::ui::Widget* cell = store->getPageWidget(2, "Image_daoju_1");
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        tap(cell->getChildByName("Buy"));
        step(30);
        ASSERT_TRUE(bag->isOpen());
        EXPECT_EQ(bag->getGiftBag(), 1);
        tap(bag->getWidget(bag->isWhite() ? "Buy_a" : "Buy_b"));
        settle();
        EXPECT_EQ(UserData::getInstance()->giftBagPaymentInfo_.count, n);
        EXPECT_FALSE(bag->isVisible()) << "a bought bag closes";
    }
    EXPECT_EQ(payCalls(), 3);
    EXPECT_TRUE(cell->getChildByName("Buy_no")->isVisible());
    EXPECT_FALSE(cell->getChildByName("Buy")->isVisible());
    // Sold out: neither the store's cell nor the bag's own panel sells a fourth.
    sent.clear();
    store->giftBagBuyCallback(1);
    EXPECT_EQ(count(events::kGiftBag), 0);
    openBag(1);
    tap(bag->getWidget(bag->isWhite() ? "Buy_a" : "Buy_b"));
    settle();
    EXPECT_EQ(payCalls(), 3);
    EXPECT_EQ(UserData::getInstance()->giftBagPaymentInfo_.count, 3);
    EXPECT_EQ(saved().giftBagPaymentInfo_.count, 3);
    // The next play day sells it again.
    UserData::getInstance()->setPlayDay(UserData::getInstance()->getPlayDay() + 1);
    EXPECT_TRUE(store::canBuyGiftBag(1));
    store->updateGiftBagPanelCallback(nullptr);
    EXPECT_TRUE(cell->getChildByName("Buy")->isVisible());
}

TEST_F(StoreTest, DiamondPacksGoThroughTheirGoodsAndPackFourIsAWholeAmountOnDianXin) {
    struct Case {
        int pack;
        int goods;
        const char* method;
    } const cases[] = {{1, 1, "pay"}, {2, 2, "pay"}, {3, 3, "pay"}, {4, 14, "payThridParty"}, {5, 15, "payThridParty"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        *UserData::getInstance() = UserData();
        installHost("dian_xin", PaymentAnswer::Succeed, 0);
        const int calls = payCalls();
        ASSERT_TRUE(store::buyDiamondPack(c.pack));
        const HostCall* call = lastPayCall();
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(payCalls(), calls + 1);
        EXPECT_EQ(call->method, c.method);
        if (c.pack == 4) {
            EXPECT_EQ(call->args, (std::vector<HostValue>{store::goodsPrice(14) / 100}));
        }
        settle();
        EXPECT_EQ(diamonds(), store::diamondPackDiamonds(c.pack));
        EXPECT_EQ(saved().getItemCount(items::kDiamond), store::diamondPackDiamonds(c.pack));
    }
    EXPECT_EQ(store::goodsPrice(14) / 100, 30);
}

TEST_F(StoreTest, TheTicketPackSellsTenTimesADayAndThenOnlyFloatsTheTip) {
    installHost("oppo", PaymentAnswer::Succeed, 0);
    openStore(2);
    for (int n = 0; n < store::kTicketPackDailyLimit; ++n) {
        store->giftBagBuyCallback(StorePanel::kTicketPackCell);
        settle(5);
    }
    EXPECT_EQ(UserData::getInstance()->getItemCount(items::kTicket1), store::kTicketPackDailyLimit);
    store->giftBagBuyCallback(StorePanel::kTicketPackCell);
    settle(5);
    EXPECT_EQ(payCalls(), store::kTicketPackDailyLimit);
    ASSERT_NE(store->getTip(), nullptr);
    EXPECT_TRUE(store->getTip()->isVisible()) << "the store's tip floats";
    EXPECT_EQ(UserData::getInstance()->buyEnergyCount_, store::kTicketPackDailyLimit);
}

TEST_F(StoreTest, ABagWhosePanelClosedWhilePayingIsGrantedOnceAndTheWaitEnds) {
    installHost("oppo", PaymentAnswer::Late, 120);
    Payment::getInstance()->setAnswerTimeout(3.0f);
    UserData::getInstance()->addGiftBagData(2);
    openBag(2);
    const items::ItemList contents = store::giftBagContents(2);
    ASSERT_FALSE(contents.empty());
    tap(bag->getWidget(bag->isWhite() ? "Buy_a" : "Buy_b"));
    tap(bag->getWidget(bag->isWhite() ? "Buy_a" : "Buy_b"));  // a second tap asks nothing more
    bag->close(true);
    step(30);
    EXPECT_FALSE(bag->isVisible());
    settle(200);
    EXPECT_EQ(payCalls(), 1);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0], contents);
    EXPECT_EQ(waitingShown_, 1);
    EXPECT_EQ(waitingClosed_, 1);
    EXPECT_FALSE(UserData::getInstance()->hasGiftBag(2));
    EXPECT_EQ(removed, std::vector<int>{2}) << "the map's icon goes";
    // Gone panel, same grant: a panel removed before the answer hears nothing.
    installHost("oppo", PaymentAnswer::Late, 120);
    openBag(3);
    tap(bag->getWidget(bag->isWhite() ? "Buy_a" : "Buy_b"));
    bag->removeFromParent();
    bag = nullptr;
    settle(200);
    EXPECT_EQ(rewards.size(), 2u);
    EXPECT_EQ(waitingClosed_, 2);
}

TEST_F(StoreTest, AFailedPaymentGrantsNothingAndTheBagStaysOffered) {
    installHost("oppo", PaymentAnswer::Fail, 0);
    UserData::getInstance()->addGiftBagData(5);
    openBag(5);
    const auto before = UserData::getInstance()->getItems();
    tap(bag->getWidget(bag->isWhite() ? "Buy_a" : "Buy_b"));
    settle();
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(UserData::getInstance()->getItems().size(), before.size());
    for (const auto& [id, n] : before) EXPECT_EQ(UserData::getInstance()->getItemCount(id), n.get()) << id;
    EXPECT_TRUE(UserData::getInstance()->hasGiftBag(5));
    EXPECT_TRUE(bag->isOpen());
    EXPECT_EQ(waitingClosed_, 1);
    EXPECT_TRUE(removed.empty());
}

TEST_F(StoreTest, TheDailyBagIsOneTheChannelCanSellOrNone) {
    struct Case {
        const char* name;
        std::function<bool(int)> canOpen;
        std::vector<int> allowed;
    } const cases[] = {
        {"every bag", [](int) { return true; }, {4, 5, 6, 7}},
        {"only goods 12", [](int goods) { return goods == 12; }, {6}},
        {"none of 10 to 13", [](int) { return false; }, {}},
    };
    for (const Case& c : cases) {
        for (int draw = 0; draw < 20; ++draw) {
            const int id = giftbags::getRandomGift(c.canOpen);
            if (c.allowed.empty()) {
                EXPECT_EQ(id, 0) << c.name;
            } else {
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), id), c.allowed.end()) << c.name << " " << id;
            }
        }
    }
}

TEST_F(StoreTest, TheWelcomePresentIsGrantedOnceAndSavedWithTheEndOfTheFirstVisit) {
    UserData* profile = UserData::getInstance();
    ASSERT_TRUE(profile->isFirstLogin());
    auto* welcome = FirstLoginGiftBagPanel::create();
    scene->addChild(welcome, 14);
    events::send(events::kShowFirstLoginGiftBag);
    step(30);
    ASSERT_TRUE(welcome->isOpen());
    eng::ui::Widget* ok = eng::ui::Helper::seekWidgetByName(welcome->getLayout(), "que_ding");
    tap(ok);
    tap(ok);
    step(30);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0], FirstLoginGiftBagPanel::present());
    UserData file = saved();
    EXPECT_FALSE(file.isFirstLogin());
    EXPECT_EQ(file.getItemCount(items::kDiamond), 20);
    EXPECT_EQ(file.getItemCount(items::kGold), 5000);
    EXPECT_EQ(file.getItemCount(items::kInfinitiTicket), 1);
    EXPECT_FALSE(FirstLoginGiftBagPanel::takePresent());
    EXPECT_EQ(profile->getItemCount(items::kDiamond), 20);
}

}  // namespace
}  // namespace larder::test
