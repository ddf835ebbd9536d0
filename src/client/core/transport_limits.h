#pragma once

#include <chrono>
#include <optional>

// How long a request may wait and how far it may be sent on: the
// transport's, and the public reader's over it.
struct TransportLimits {
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds receiveTimeout{30000};
    std::optional<std::chrono::milliseconds> sendTimeout; // none by default
    int maxRedirects = 5;
};
