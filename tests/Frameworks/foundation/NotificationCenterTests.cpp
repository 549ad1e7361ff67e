/*
 * Registers callbacks on local NotificationCenter objects, posts to them and records who was
 * called. A post goes to observers whose name matches and whose sender filter is null or equals
 * the posting object, in order of registration and on the posting thread. The tests also change
 * the list of observers in the middle of a post.
 */
#include "Frameworks/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using foundation::AnyObject;
using foundation::Notification;
using foundation::NotificationCenter;

// The tag lets a callback show that it got back the very object that was posted, not just some
// sender.
struct Sender : AnyObject {
    int tag = 0;
};

TEST(NotificationCenter, DeliversByNameInRegistrationOrder) {
    NotificationCenter center;
    std::vector<std::string> calls;
    Sender sender;
    sender.tag = 7;
    center.addObserver("SELECTED_PLACES_RESULT_NOTIFICATION", nullptr, [&](const Notification& n) {
        calls.push_back("first " + n.userInfo.get("YelpResult").stringOr() + " " +
                        std::to_string(n.objectAs<Sender>()->tag));
    });
    // Registered between the two matching observers under another name, so its entry must be
    // missing from the result.
    center.addObserver("CLOSE_IPAD_PLACE_DETAIL_VIEW", nullptr, [&](const Notification&) { calls.push_back("other"); });
    center.addObserver("SELECTED_PLACES_RESULT_NOTIFICATION", nullptr,
                       [&](const Notification& n) { calls.push_back("second " + n.name); });

    center.post("SELECTED_PLACES_RESULT_NOTIFICATION", &sender, {{"YelpResult", "Cafe"}});

    EXPECT_EQ(calls, (std::vector<std::string>{"first Cafe 7", "second SELECTED_PLACES_RESULT_NOTIFICATION"}));
}

TEST(NotificationCenter, SenderFilter) {
    NotificationCenter center;
    Sender monitor, other;
    int fromMonitor = 0, fromAnyone = 0;
    center.addObserver("ReachabilityCouldHaveChanged", &monitor, [&](const Notification&) { ++fromMonitor; });
    center.addObserver("ReachabilityCouldHaveChanged", nullptr, [&](const Notification&) { ++fromAnyone; });

    center.post("ReachabilityCouldHaveChanged", &monitor);
    center.post("ReachabilityCouldHaveChanged", &other);
    // A post without a sender reaches only the observer without a filter, which gives counts of 1
    // and 3.
    center.post("ReachabilityCouldHaveChanged");

    EXPECT_EQ(fromMonitor, 1);
    EXPECT_EQ(fromAnyone, 3);
}

TEST(NotificationCenter, RemovingDuringAPostIsSafe) {
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared ahead because the first callback captures both by reference. The second token is
    // filled in after that callback is registered but before the first post, which is when it is
    // read.
    NotificationCenter::ObserverToken self, later;
    self = center.addObserver("N", nullptr, [&](const Notification&) {
        calls.push_back("self");
        center.removeObserver(self);
        center.removeObserver(later);
        // An observer added during a post does not hear that post, only the next one.
        center.addObserver("N", nullptr, [&](const Notification&) { calls.push_back("added"); });
    });
    later = center.addObserver("N", nullptr, [&](const Notification&) { calls.push_back("later"); });

    center.post("N");
    // The second observer was still registered when the post began, yet it is skipped because it
    // was removed before its turn.
    EXPECT_EQ(calls, std::vector<std::string>{"self"});
    center.post("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
}

TEST(NotificationCenter, RemovedObserverHearsNothing) {
    NotificationCenter center;
    int count = 0;
    auto token = center.addObserver("N", nullptr, [&](const Notification&) { ++count; });
    center.removeObserver(token);
    // Removing the same token a second time has no effect.
    center.removeObserver(token);
    center.post("N");
    EXPECT_EQ(count, 0);
}

TEST(NotificationCenter, DeliversOnThePostingThread) {
    NotificationCenter center;
    std::thread::id deliveredOn;
    center.addObserver("PLAYER _PLAYBACK_DID_FINISH_NOTIFICATION", nullptr,
                       [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
    std::thread::id postedOn;
    std::thread poster([&] {
        postedOn = std::this_thread::get_id();
        center.post("PLAYER _PLAYBACK_DID_FINISH_NOTIFICATION");
    });
    // Joining makes both ids, written on the other thread, visible here before they are compared.
    poster.join();
    EXPECT_EQ(deliveredOn, postedOn);
}

}  // namespace
