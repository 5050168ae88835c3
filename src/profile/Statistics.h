#pragma once
// The one sink for analytics: scenes and panels report page views,
// milestones, purchases and item use here by name. The game needs no back
// end; one may be plugged in as a StatisticsSink, which then receives every
// report with its fields. Without one, every hook takes its arguments and
// sends nothing.
#include <memory>
#include <string>

#include "data/TableId.h"
#include "profile/PlayRecord.h"

namespace larder {

class StatisticsSink {
public:
    virtual ~StatisticsSink() = default;
    // hook: the name of the Statistics method; fields: its arguments by name.
    virtual void report(const std::string& hook, const Config& fields) = 0;
};

class Statistics {
public:
    static constexpr int kItemTable = table::kItems;  // keyed by item id; column 1 the name

    static Statistics* getInstance();

    // Installs a back end (the statistics own it); null removes it.
    void setSink(std::unique_ptr<StatisticsSink> sink) { sink_ = std::move(sink); }

    void init();
    void onEvent(const std::string& name);
    void triggerEvent(const std::string& page);
    void postGameStart();
    void postGameWinStat(const Config& playRecord);
    void postGameLoseStat(const std::string& reason);  // "exit_game", "replay_game"
    void payBegin(int goods);
    void payEnd();
    void pay(int goods);
    void buy(int goods, int count);
    // A purchase of an item: its name comes from the item table.
    void onPurchase(int item, int count, double price);
    void onPurchase(const std::string& itemName, int count, double price);
    void onUse(int item);

    // "lv_" and the current level number of the play state.
    const std::string& getLevelId();

    // The name of an item in the item table, "" when it has none.
    static std::string itemName(int item);

private:
    void send(const std::string& hook, Config fields);

    std::unique_ptr<StatisticsSink> sink_;
    std::string levelId_;
};

}  // namespace larder
