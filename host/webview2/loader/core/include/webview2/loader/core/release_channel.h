// The WebView2 release channels a loader searches when it is given no runtime folder, and the
// order it searches them in.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace larkomir::webview2::loader {

// Most stable first: the default search order.
enum class ReleaseChannel { stable, beta, dev, canary };

inline constexpr std::array all_release_channels{ReleaseChannel::stable, ReleaseChannel::beta,
                                                 ReleaseChannel::dev, ReleaseChannel::canary};

// The channel's EdgeUpdate client GUID, braces included. Stable is the Evergreen WebView2 Runtime;
// the others are the Edge Beta, Dev and Canary browsers, which carry a WebView2 runtime too. (The
// stable Edge browser is not a WebView2 channel and has no entry.)
[[nodiscard]] std::wstring_view client_guid(ReleaseChannel channel);

enum class ChannelSearchKind { most_stable_first, least_stable_first };

// The override values: "1" means least stable first; every other value keeps the default.
[[nodiscard]] ChannelSearchKind parse_channel_search_kind(std::wstring_view value);

// "WEBVIEW2_RELEASE_CHANNELS" / ReleaseChannels: comma-separated channel numbers (stable 0, beta 1,
// dev 2, canary 3). An entry that is not one of these counts as stable, as Microsoft documents.
[[nodiscard]] std::vector<ReleaseChannel> parse_release_channels(std::wstring_view value);

// The selected channels in the order to search them.
[[nodiscard]] std::vector<ReleaseChannel> channel_search_order(
    ChannelSearchKind kind, const std::vector<ReleaseChannel>& selected);

}  // namespace larkomir::webview2::loader
