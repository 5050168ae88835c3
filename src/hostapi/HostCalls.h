#pragma once
// The library's calls on the host, typed: each names the host method and
// passes its arguments in the host's order through the host interface.
// Results the host leaves out (or gives in the wrong type) read as false or
// empty text.
#include <string>
#include <vector>

#include "hostapi/HostInterface.h"

namespace larder::host {

// "pay" on the activity, with one argument list per payment channel.
void pay(const std::vector<HostValue>& args);
// "payThridParty" on the activity: the price in whole currency units.
void payThridParty(int price);
// "isWhitePackage" on the activity, without argument or with a goods' pay code.
bool isWhitePackage();
bool isWhitePackage(const std::string& payCode);
// "isOpenPackage" on the activity with a goods' pay code.
bool isOpenPackage(const std::string& payCode);
// "exit" on the activity: the application ends.
void exit();
// "getMeta" on the utility class: a metadata value of the application.
std::string getMeta(const std::string& key);
// "pushNotification" / "cancelNotification" on the utility class.
void pushNotification(int number, const std::string& title, const std::string& body, int delayMs);
void cancelNotification(int number);

}  // namespace larder::host
