#include "tools/fakeservices/FakeMultiplayerServices.h"

#include <chrono>

#include "External/netkit/Peer.h"

namespace quorva::fakeservices {

namespace {

constexpr std::chrono::milliseconds kServeInterval{5};

}  // namespace

FakeMultiplayerServices::FakeMultiplayerServices()
    : master_(netkit::Peer::Create()), facilitator_(netkit::Peer::Create()), proxy_(netkit::Peer::Create()), tester_(netkit::Peer::Create())
{
}

FakeMultiplayerServices::~FakeMultiplayerServices()
{
    // The thread uses the members, so it must have ended before they are destroyed.
    stop();
}

bool FakeMultiplayerServices::start()
{
    if (!(master_.Start() && facilitator_.Start() && proxy_.Start() && tester_.Start()))
        return false;
    server_ = std::thread([this] {
        while (!stopping_) {
            master_.Update();
            facilitator_.Update();
            proxy_.Update();
            tester_.Update();
            std::this_thread::sleep_for(kServeInterval);
        }
    });
    return true;
}

void FakeMultiplayerServices::stop()
{
    stopping_ = true;
    // Skips the join when no thread was started or an earlier stop already joined it.
    if (server_.joinable())
        server_.join();
}

}  // namespace quorva::fakeservices
