/*
 * The connection kinds a reachability check can answer with, unreachable first.
 */
#pragma once

namespace network {

enum class NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

}  // namespace network
