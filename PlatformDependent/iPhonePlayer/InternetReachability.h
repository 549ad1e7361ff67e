#pragma once

// How the internet is reached now: 0 not at all, 1 through the carrier's
// data network, 2 through a local network.
int GetInternetReachability();
