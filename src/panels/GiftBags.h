#pragma once
// Which gift bags the map offers by itself. Bags 4 to 7 are the day's
// super-value offers: one of them, chosen at random among those the build's
// payment channel can sell, comes on the first visit of a new play day, and
// they go again on the next one.
#include <functional>

namespace larder::giftbags {

inline constexpr int kFirstDaily = 4;
inline constexpr int kLastDaily = 7;

bool isGiftBagChaoZhi(int id);
// One of the daily bags that `canOpen` allows (asked with the bag's goods
// id, bag + 6), drawn with the C library's generator; 0 when none is.
int getRandomGift(const std::function<bool(int goodsId)>& canOpen);

}  // namespace larder::giftbags
