/*
 * Translates the platform's network status into the engine's numbers. The reachability object is
 * made at the first call and kept, while its status is asked for anew each time.
 */
#include "PlatformDependent/iPhonePlayer/InternetReachability.h"

#include <memory>

#include "Frameworks/network/NetworkStatus.h"
#include "Frameworks/network/Reachability.h"

int GetInternetReachability()
{
    static const std::shared_ptr<network::Reachability> internet =
        network::Reachability::reachabilityForInternetConnection();
    // The engine's numbers differ from the network status's order.
    switch (internet->currentReachabilityStatus())
    {
    case network::NetworkStatus::NotReachable:
        return 0;
    case network::NetworkStatus::ReachableViaWWAN:
        return 1;
    case network::NetworkStatus::ReachableViaWiFi:
        return 2;
    }
    return 0;
}
